/*
 * Builds the device's popup menu from menuTree() on its first popup, then reuses it. Entries
 * become top-level items, submenus, separators or leaf actions, and each leaf sends its item to
 * the `chosen` callback. Before each opening, refresh reads the current Menu state from `state`
 * and sets every action's enabled and check flags. The only state kept here is the map from action
 * to item.
 */
#include "platform/device_menu.h"

#include <QMenu>
#include <QWidget>

#include "platform/device_accessible.h"
#include "platform/translations.h"

namespace tw {

// The owner becomes the QObject parent, so this object is deleted with the window. Nothing is
// built until the first popup.
DeviceMenu::DeviceMenu(QWidget& owner, std::function<const Menu&()> state, std::function<void(MenuItem)> chosen,
                       bool historyAvailable, bool controllersAvailable)
    : QObject(&owner), m_owner(owner), m_state(std::move(state)), m_chosen(std::move(chosen)),
      m_historyAvailable(historyAvailable), m_controllersAvailable(controllersAvailable)
{
}

QString DeviceMenu::whatItDoes(MenuItem item)
{
    using M = MenuItem;
    switch (item) {
    case M::VIEW: return tr("View: the whole device, only its LCD, or minimised");
    case M::VIEW_MAX: return tr("Normal view: the whole device");
    case M::VIEW_COMPACT: return tr("Compact view: only the LCD");
    case M::VIEW_MIN: return tr("Minimise the window");
    case M::TOP_VIEW: return tr("Always in front of other windows");
    case M::CLOCK: return tr("Clock: how TIME shows the time");
    case M::CLOCK_24: return tr("24-hour clock, to the second");
    case M::CLOCK_12: return tr("12-hour clock, to the second");
    case M::CLOCK_24_ABOUT: return tr("24-hour about clock: only the hour or the half hour");
    case M::CLOCK_12_ABOUT: return tr("12-hour about clock: only the hour or the half hour");
    case M::SKIN: return tr("Skin: the device's look");
    case M::SKIN0: return tr("Skin Tapwick 1");
    case M::SKIN1: return tr("Skin Tapwick 2");
    case M::SKIN2: return tr("Skin Original 1");
    case M::SKIN3: return tr("Skin Original 2");
    case M::SKIN4: return tr("Skin Original 3");
    case M::CONTROLLERS: return tr("Controllers: which buttons of a gamepad or arcade stick play the device");
    case M::HISTORY: return tr("History: every round and race recorded, with charts");
    case M::RESET: return tr("Reset (not available)");
    case M::Quit: return tr("Exit, keeping the settings");
    // These items, and Count, give an empty string, which build() takes as no tooltip and no
    // description.
    case M::HAIFUN0:
    case M::HAIFUN1:
    case M::HAIFUN2:
    case M::Count: break;
    }
    return {};
}

void DeviceMenu::build()
{
    // The captions are Japanese; in any other language each item says what
    // it does.
    const bool explain = currentLanguage() != Language::Japanese;
    m_menu = new QMenu(&m_owner);
    m_menu->setObjectName(QStringLiteral("PM"));
    m_menu->setToolTipsVisible(explain);
    std::map<MenuItem, QMenu*> submenus;
    for (const MenuEntry& e : menuTree()) {
        // A parent of Count means the top level. Any other parent must be a submenu entry that
        // comes earlier in menuTree(), or at() throws std::out_of_range.
        QMenu* into = e.parent == MenuItem::Count ? m_menu : submenus.at(e.parent);
        const QString caption = QString::fromUtf8(e.caption);
        QAction* action = nullptr;
        // The caption "-" marks a separator, not a selectable item.
        if (caption == QLatin1String("-")) {
            action = into->addSeparator();
        } else if (e.submenu) {
            QMenu* sub = into->addMenu(caption);
            sub->setToolTipsVisible(explain);
            submenus[e.item] = sub;
            action = sub->menuAction();
        } else {
            // Only leaf items are connected to `chosen`; separators and submenu headers never
            // report a choice.
            action = into->addAction(caption);
            const MenuItem item = e.item;
            connect(action, &QAction::triggered, this, [this, item] { m_chosen(item); });
        }
        action->setObjectName(QString::fromUtf8(e.name));
        if (const QString what = whatItDoes(e.item); explain && !what.isEmpty()) {
            action->setToolTip(what);
            setAccessibleDescription(*action, what);
        }
        // Separators and submenu headers are recorded too, so refresh can enable or disable them
        // like leaf items.
        m_actions[action] = e.item;
    }
    // Running refresh before every showing lets the checks and availability follow the device
    // without tracking its changes.
    connect(m_menu, &QMenu::aboutToShow, this, &DeviceMenu::refresh);
}

void DeviceMenu::refresh()
{
    const Menu& state = m_state();
    for (const auto& [action, item] : m_actions) {
        // History and Controllers stay disabled when their window cannot open, whatever the state
        // says.
        bool enabled = state.enabled(item);
        if (item == MenuItem::HISTORY)
            enabled = enabled && m_historyAvailable;
        else if (item == MenuItem::CONTROLLERS)
            enabled = enabled && m_controllersAvailable;
        action->setEnabled(enabled);
        // Separators and submenu headers take only the enabled flag, never a check mark.
        if (action->isSeparator() || action->menu())
            continue;
        // Only checked items carry the check indicator, so unchecked ones
        // show no empty box.
        const bool on = state.checked(item);
        action->setCheckable(on);
        action->setChecked(on);
    }
}

void DeviceMenu::popup(QPoint at)
{
    // The menu is built once; after that m_menu is set and the same widgets are shown again.
    if (!m_menu)
        build();
    m_menu->popup(at);
}

} // namespace tw
