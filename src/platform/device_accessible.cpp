/*
 * Gives assistive tools a view of the device window and of the described popup menu items through
 * a Qt accessibility factory. The window's name is its reading's mode name, and its description is
 * the sentence ReadingWords builds from that reading. A QAction carrying the description property
 * appears as a menu item whose description is that property. setAccessibleDescription installs the
 * factory before storing the property.
 */
#include "platform/device_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QVariant>

#include "platform/device_window.h"
#include "platform/reading_words.h"

namespace tw {

namespace {

// This is the name of the dynamic property that holds an action's description. The factory wraps
// only actions that carry it.
const char kDescription[] = "tapwickAccessibleDescription";

class DeviceAccessible : public QAccessibleWidget {
public:
    explicit DeviceAccessible(DeviceWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* window = static_cast<const DeviceWindow*>(widget());
        switch (t) {
        // Name and description are computed on every query from the window's current reading, so
        // they follow the device without extra state.
        case QAccessible::Name: return ReadingWords::modeName(window->reading().mode);
        case QAccessible::Description: return ReadingWords::sentence(window->reading());
        default: return QAccessibleWidget::text(t);
        }
    }
};

// An item of the popup menu as Qt's own menu item presents it, with the
// description added: Qt's item offers its caption only, and the captions
// are Japanese in every language.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuItemAccessible(QAction* action) : m_action(action) {}

    // The interface is valid only while the action exists and sits in a menu. QPointer becomes
    // null once the action is destroyed.
    bool isValid() const override { return m_action && owner(); }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return owner() ? owner()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner()); }
    QAccessibleInterface* child(int index) const override
    {
        // An item with a submenu has that menu as its only child, at index 0.
        return index == 0 && m_action->menu() ? QAccessible::queryAccessibleInterface(m_action->menu()) : nullptr;
    }
    int childCount() const override { return m_action->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && m_action->menu() && child->object() == m_action->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* sub = child(0);
        return sub && sub->rect().contains(x, y) ? sub : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return m_action->text();
        case QAccessible::Description: return m_action->property(kDescription).toString();
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        QMenu* menu = owner();
        if (!menu)
            return {};
        const QRect r = menu->actionGeometry(m_action);
        // actionGeometry is in the menu's coordinates, so the top-left is mapped to global screen
        // coordinates.
        return QRect(menu->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        QMenu* menu = owner();
        // The item counts as invisible without an owning menu, while that menu is closed, or when
        // the action itself is hidden.
        s.invisible = !menu || !menu->isVisible() || !m_action->isVisible();
        s.focusable = true;
        s.focused = menu && menu->activeAction() == m_action;
        s.disabled = !m_action->isEnabled();
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        s.hasPopup = m_action->menu() != nullptr;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered. Every other interface type yields nullptr.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // Items with a submenu offer showMenu, and all others offer press.
    QStringList actionNames() const override { return {m_action->menu() ? showMenuAction() : pressAction()}; }
    void doAction(const QString& name) override
    {
        QMenu* menu = owner();
        // Disabled items and items in no menu ignore every action.
        if (!menu || !m_action->isEnabled())
            return;
        if (name == pressAction()) {
            m_action->trigger();
            // After triggering the action, the popup is hidden.
            menu->hide();
        } else if (name == showMenuAction()) {
            // This makes the item the menu's active action instead of triggering it.
            menu->setActiveAction(m_action);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The menu the item stands in.
    QMenu* owner() const
    {
        if (!m_action)
            return nullptr;
        // An action with a submenu is also associated with that submenu, whose menuAction it is.
        // Skipping it leaves the menu the item appears in.
        for (QObject* o : m_action->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(o); menu && menu->menuAction() != m_action)
                return menu;
        }
        return nullptr;
    }

    QPointer<QAction> m_action;
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // className is the meta-object class name, so the namespace is part of it.
    if (className == QLatin1String("tw::DeviceWindow"))
        return new DeviceAccessible(static_cast<DeviceWindow*>(object));
    // Actions without a description get nullptr here, so Qt's default handling serves them.
    if (className == QLatin1String("QAction") && object->property(kDescription).isValid())
        return new MenuItemAccessible(static_cast<QAction*>(object));
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    // The static initializer runs once, so repeated calls install the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void setAccessibleDescription(QAction& action, const QString& description)
{
    // The factory is installed first, so it is in place before the described action is first
    // queried.
    installAccessibleFactory();
    action.setProperty(kDescription, description);
}

} // namespace tw
