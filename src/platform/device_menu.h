// The device's popup menu as Qt widgets: built once from the menu tree, its
// check marks and availability read from the device each time it opens.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <map>

#include "parts/menu.h"

class QAction;
class QMenu;
class QWidget;

namespace tw {

class DeviceMenu : public QObject {
    Q_OBJECT
public:
    // `state` gives the check marks and availability at every opening;
    // `chosen` runs the item picked. `historyAvailable` and
    // `controllersAvailable` say whether 記録 and コントローラー can open a
    // window at all.
    DeviceMenu(QWidget& owner, std::function<const Menu&()> state, std::function<void(MenuItem)> chosen,
               bool historyAvailable, bool controllersAvailable);

    // Opens the menu at screen point `at`; it does not wait for a choice.
    void popup(QPoint at);

    // What an item does, in the player's language: its tooltip and its
    // description for screen readers wherever the language is not Japanese,
    // the language of the captions. Empty for separators.
    static QString whatItDoes(MenuItem item);

private:
    void build();
    void refresh();

    QWidget& m_owner;
    std::function<const Menu&()> m_state;
    std::function<void(MenuItem)> m_chosen;
    bool m_historyAvailable;
    bool m_controllersAvailable;
    QMenu* m_menu = nullptr;
    std::map<QAction*, MenuItem> m_actions;
};

} // namespace tw
