#include "platform/device_menu.h"

#include <QMenu>
#include <QWidget>

namespace tw {

DeviceMenu::DeviceMenu(QWidget& owner, std::function<const Menu&()> state, std::function<void(MenuItem)> chosen,
                       bool historyAvailable, bool controllersAvailable)
    : QObject(&owner), m_owner(owner), m_state(std::move(state)), m_chosen(std::move(chosen)),
      m_historyAvailable(historyAvailable), m_controllersAvailable(controllersAvailable)
{
}

void DeviceMenu::build()
{
    m_menu = new QMenu(&m_owner);
    m_menu->setObjectName(QStringLiteral("PM"));
    std::map<MenuItem, QMenu*> submenus;
    for (const MenuEntry& e : menuTree()) {
        QMenu* into = e.parent == MenuItem::Count ? m_menu : submenus.at(e.parent);
        const QString caption = QString::fromUtf8(e.caption);
        QAction* action = nullptr;
        if (caption == QLatin1String("-")) {
            action = into->addSeparator();
        } else if (e.submenu) {
            QMenu* sub = into->addMenu(caption);
            submenus[e.item] = sub;
            action = sub->menuAction();
        } else {
            action = into->addAction(caption);
            const MenuItem item = e.item;
            connect(action, &QAction::triggered, this, [this, item] { m_chosen(item); });
        }
        action->setObjectName(QString::fromUtf8(e.name));
        m_actions[action] = e.item;
    }
    connect(m_menu, &QMenu::aboutToShow, this, &DeviceMenu::refresh);
}

void DeviceMenu::refresh()
{
    const Menu& state = m_state();
    for (const auto& [action, item] : m_actions) {
        bool enabled = state.enabled(item);
        if (item == MenuItem::HISTORY)
            enabled = enabled && m_historyAvailable;
        else if (item == MenuItem::CONTROLLERS)
            enabled = enabled && m_controllersAvailable;
        action->setEnabled(enabled);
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
    if (!m_menu)
        build();
    m_menu->popup(at);
}

} // namespace tw
