/*
 * Shows the controllers that Controllers lists in a tree. Below it the window shows either why the
 * chosen controller cannot be read, or its bindings with a Bind… button for each bindable key.
 * refresh() rebuilds the tree from m_controllers.list() whenever Controllers::changed fires,
 * keeping the same controller chosen by its path, and showChosen() redraws the panels from
 * chosen(). startBinding() asks Controllers to bind the next button pressed on that node. The
 * binding ends when Controllers::bound fires, or when stopBinding() cancels it, and m_binding and
 * m_bindingPath hold the pending key and node meanwhile.
 */
#include "platform/input/controllers_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cerrno>

#include "platform/input/controllers.h"
#include "platform/plain_text.h"

namespace tw {

// An empty name, which the device may report, shows as a translated placeholder rather than a
// blank row or title.
QString ControllersWindow::nameOf(const EvdevInfo& c)
{
    return c.name.empty() ? tr("(name unknown)") : QString::fromStdString(c.name);
}

ControllersWindow::ControllersWindow(Controllers& controllers, QWidget* parent)
    : QWidget(parent, Qt::Window), m_controllers(controllers)
{
    setObjectName(QStringLiteral("controllersWindow"));
    setWindowTitle(QStringLiteral("コントローラー — Tapwick Advanced 2"));
    auto* layout = new QVBoxLayout(this);

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("controllers"));
    m_tree->setHeaderLabels({tr("Controller"), tr("Node"), tr("State")});
    m_tree->setRootIsDecorated(false);
    // Only the name column stretches; refresh() sizes the node and state columns to their
    // contents.
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setStretchLastSection(false);
    layout->addWidget(m_tree);

    m_none = new QLabel(tr("No game controllers found. Plug one in: it shows here at once."));
    m_none->setObjectName(QStringLiteral("none"));
    m_none->setWordWrap(true);
    layout->addWidget(m_none);

    // Names, paths and the system's words are shown as the text they are,
    // never as markup.
    m_problem = new QLabel;
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_problem);

    m_buttons = new QGroupBox;
    auto* grid = new QGridLayout(m_buttons);
    // One row per bindable key, in kBindableKeys order: its name, the bound button, and a Bind…
    // button. m_bound and m_bind are filled in the same order, so showChosen() can use index i of
    // either for kBindableKeys[i].
    for (size_t i = 0; i < kBindableKeys.size(); ++i) {
        const int16_t key = kBindableKeys[i];
        const QString name = QString::fromLatin1(deviceButtonName(key));
        const int row = static_cast<int>(i);
        grid->addWidget(new QLabel(name), row, 0);
        auto* bound = new QLabel;
        bound->setObjectName(QStringLiteral("bound-") + name);
        bound->setTextFormat(Qt::PlainText);
        grid->addWidget(bound, row, 1);
        auto* bind = new QPushButton(tr("Bind…"));
        bind->setObjectName(QStringLiteral("bind-") + name);
        bind->setAutoDefault(false);
        // The key is captured by value, so each button starts the binding of its own key.
        connect(bind, &QPushButton::clicked, this, [this, key] { startBinding(key); });
        grid->addWidget(bind, row, 2);
        m_bound.push_back(bound);
        m_bind.push_back(bind);
    }
    grid->setColumnStretch(1, 1);
    m_bindingProblems = new QLabel;
    m_bindingProblems->setObjectName(QStringLiteral("bindingProblems"));
    m_bindingProblems->setTextFormat(Qt::PlainText);
    m_bindingProblems->setWordWrap(true);
    m_bindingProblems->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The binding problems span all three columns, in the row after the last key.
    grid->addWidget(m_bindingProblems, static_cast<int>(kBindableKeys.size()), 0, 1, 3);
    layout->addWidget(m_buttons);

    m_prompt = new QLabel;
    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setWordWrap(true);
    layout->addWidget(m_prompt);

    // Choosing another controller cancels any pending binding first, because that binding was for
    // the previous controller's path.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        stopBinding();
        showChosen();
    });
    connect(&m_controllers, &Controllers::changed, this, &ControllersWindow::refresh);
    // Once Controllers reports a button bound, the pending key is dropped without calling bindNext
    // again, unlike stopBinding(), and the panel is redrawn so the new button shows.
    connect(&m_controllers, &Controllers::bound, this, [this] {
        m_binding.reset();
        m_prompt->clear();
        showChosen();
    });
    resize(560, 380);
    refresh();
}

std::optional<EvdevInfo> ControllersWindow::chosen() const
{
    // The row index maps into m_list because refresh() adds exactly one top-level item per m_list
    // entry, in order; no current item, or a row past the list, gives nullopt.
    const int row = m_tree->currentItem() ? m_tree->indexOfTopLevelItem(m_tree->currentItem()) : -1;
    if (row < 0 || row >= static_cast<int>(m_list.size()))
        return std::nullopt;
    return m_list[static_cast<size_t>(row)];
}

void ControllersWindow::refresh()
{
    // Taken before m_list is replaced, so the same controller, matched by path, can be chosen
    // again; when it is gone, row 0 is chosen.
    const std::optional<EvdevInfo> before = chosen();
    m_list = m_controllers.list();
    // Blocks currentItemChanged while the tree is emptied and refilled, so its handler cannot stop
    // the binding or redraw against a half-built tree; the binding is checked explicitly below
    // instead.
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    int keep = 0;
    for (size_t i = 0; i < m_list.size(); ++i) {
        const EvdevInfo& c = m_list[i];
        const QString name = nameOf(c);
        // ETIMEDOUT marks a node that has not answered its opening; any other nonzero errno means
        // it could not be opened for reading.
        const QString state = c.openError == 0           ? tr("Ready")
                              : c.openError == ETIMEDOUT ? tr("Not answering")
                                                         : tr("Not readable");
        auto* item = new QTreeWidgetItem({name, QString::fromStdString(c.node()), state});
        item->setToolTip(2, plainToolTip(Controllers::problem(c)));
        m_tree->addTopLevelItem(item);
        if (before && before->path == c.path)
            keep = static_cast<int>(i);
    }
    m_tree->resizeColumnToContents(1);
    m_tree->resizeColumnToContents(2);
    // With an empty list no row is current, so chosen() is nullopt and showChosen() hides both
    // panels.
    if (!m_list.empty())
        m_tree->setCurrentItem(m_tree->topLevelItem(keep));
    m_tree->setVisible(!m_list.empty());
    m_none->setVisible(m_list.empty());
    // The controller being bound went away.
    if (m_binding && (!chosen() || chosen()->path != m_bindingPath))
        stopBinding();
    showChosen();
}

void ControllersWindow::showChosen()
{
    const std::optional<EvdevInfo> c = chosen();
    m_problem->setText(c ? Controllers::problem(*c) : QString());
    // The problem shows only for an unreadable node and the buttons only for a readable one; with
    // nothing chosen, both are hidden.
    m_problem->setVisible(c && c->openError != 0);
    m_buttons->setVisible(c && c->openError == 0);
    if (!c || c->openError != 0)
        return;
    m_buttons->setTitle(plainTitle(tr("Buttons of %1").arg(nameOf(*c))));
    for (size_t i = 0; i < kBindableKeys.size(); ++i) {
        const std::optional<uint16_t> b = m_controllers.bindings().buttonFor(*c, kBindableKeys[i]);
        m_bound[i]->setText(b ? QString::fromStdString(buttonName(*b)) : tr("none"));
        // Every Bind… button is disabled while a binding waits, so only one key is pending at a
        // time.
        m_bind[i]->setEnabled(!m_binding);
    }
    QStringList problems;
    for (const BindingProblem& p : m_controllers.bindings().problems(*c))
        problems << Controllers::bindingProblem(*c, p);
    m_bindingProblems->setText(problems.join(QLatin1Char('\n')));
    m_bindingProblems->setVisible(!problems.isEmpty());
}

void ControllersWindow::startBinding(int16_t key)
{
    const std::optional<EvdevInfo> c = chosen();
    if (!c || c->openError != 0)
        return;
    // Set before showChosen() below, so that the Bind… buttons come out disabled.
    m_binding = key;
    m_bindingPath = c->path;
    m_controllers.bindNext(c->path, key);
    m_prompt->setText(tr("Press the button for %1 on %2…").arg(QString::fromLatin1(deviceButtonName(key)), nameOf(*c)));
    showChosen();
}

void ControllersWindow::stopBinding()
{
    if (!m_binding)
        return;
    // Reset before showChosen() below, so the Bind… buttons come back enabled.
    m_binding.reset();
    m_controllers.bindNext(m_bindingPath, std::nullopt);
    m_prompt->clear();
    showChosen();
}

void ControllersWindow::keyPressEvent(QKeyEvent* event)
{
    // Only a plain Escape closes the window; with a modifier held, the key goes on to QWidget's
    // own handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ControllersWindow::closeEvent(QCloseEvent* event)
{
    // A binding started here is cancelled with the window, so it does not stay pending after the
    // window closes.
    stopBinding();
    QWidget::closeEvent(event);
}

} // namespace tw
