// The コントローラー window: the controllers there are, whether each can be
// read (and what to do when not), and their bindings, changed by pressing
// the controller's button. Not modal: the device plays on beside it.
#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "platform/input/evdev_device.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace tw {

class Controllers;

class ControllersWindow : public QWidget {
    Q_OBJECT
public:
    explicit ControllersWindow(Controllers& controllers, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    void showChosen();
    void startBinding(int16_t key);
    void stopBinding();
    std::optional<EvdevInfo> chosen() const;
    static QString nameOf(const EvdevInfo& controller);

    Controllers& m_controllers;
    std::vector<EvdevInfo> m_list;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_none = nullptr;
    QLabel* m_problem = nullptr;
    QGroupBox* m_buttons = nullptr;
    std::vector<QLabel*> m_bound;     // per bindable key
    std::vector<QPushButton*> m_bind; // per bindable key
    QLabel* m_bindingProblems = nullptr;
    QLabel* m_prompt = nullptr;
    std::optional<int16_t> m_binding; // the key waiting for a button
    std::string m_bindingPath;
};

} // namespace tw
