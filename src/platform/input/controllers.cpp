#include "platform/input/controllers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "host/ticks.h"
#include "platform/input/system_clocks.h"
#include "text/terminal_text.h"

namespace tw {

namespace {

constexpr uint32_t kDirEvents =
    IN_CREATE | IN_ATTRIB | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

int64_t monotonicUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1'000'000 + ts.tv_nsec / 1000;
}

// Is it worth listing: a controller, or a node that may be one but tells
// nothing.
bool listed(const EvdevInfo& info)
{
    return info.isController() || (!info.known && info.openError != 0 && info.openError != ENOENT);
}

// How long the program, ending, waits for the reading threads, which a
// driver that hangs in an ioctl may hold; past that they end with the
// program.
constexpr int kReadersStopMs = 250;

} // namespace

struct Controllers::Open {
    uint64_t id = 0;
    EvdevInfo info;
    // The device key each button pressed it as, until the button is let go.
    std::map<uint16_t, int16_t> pressed;
    QThread* thread = nullptr; // reads it
    Reader* reader = nullptr;  // lives on `thread`
};

// Where the other threads hand their news to the window's thread: the
// controllers, for as long as they last. A thread held by a driver that
// hangs may outlive them.
struct Controllers::Mailbox {
    std::mutex lock;
    Controllers* owner = nullptr;

    template <typename F> void post(F f)
    {
        const std::lock_guard l(lock);
        if (owner)
            QMetaObject::invokeMethod(
                owner, [o = owner, f = std::move(f)] { f(*o); }, Qt::QueuedConnection);
    }
};

// One open node, read on a thread of its own when its notifier fires: a
// driver that hangs in the ioctl reading may need (EVIOCGKEY, after the
// kernel's queue overflowed) holds that thread only, and the other
// controllers play on. What it read goes to the window's thread.
class Controllers::Reader : public QObject {
public:
    Reader(std::shared_ptr<Mailbox> mailbox, uint64_t id, EvdevReader* reader)
        : m_mailbox(std::move(mailbox)), m_id(id), m_reader(reader)
    {
    }

    // On its thread: from now on, and until end().
    void begin()
    {
        m_notifier = std::make_unique<QSocketNotifier>(m_reader->fd(), QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &Reader::read);
    }
    void end()
    {
        m_notifier.reset();
        m_reader.reset();
        QThread::currentThread()->quit();
    }

private:
    void read()
    {
        if (!m_reader)
            return;
        std::vector<ButtonEdge> edges;
        const bool alive = m_reader->readAvailable(edges, monotonicUs());
        if (!alive) {
            m_notifier.reset();
            m_reader.reset();
        }
        if (edges.empty() && alive)
            return;
        m_mailbox->post([id = m_id, edges = std::move(edges), alive](Controllers& o) { o.onRead(id, edges, alive); });
    }

    std::shared_ptr<Mailbox> m_mailbox;
    const uint64_t m_id;
    std::unique_ptr<EvdevReader> m_reader;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

Controllers::Controllers(ControllerBindings& bindings, std::string dir, std::string sysDir, QObject* parent)
    : QObject(parent), m_bindings(bindings), m_dir(std::move(dir)), m_sysDir(std::move(sysDir)),
      m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->owner = this;
    m_activeChanges.push_back({systemClocks().bootMs(), QGuiApplication::applicationState() == Qt::ApplicationActive});
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        const int64_t now = systemClocks().bootMs();
        m_activeChanges.push_back({now, state == Qt::ApplicationActive});
        // Nothing older than a kept stamp is asked about; the latest change
        // before that still says how it was then.
        const auto old = std::find_if(m_activeChanges.begin(), m_activeChanges.end(),
                                      [now](const auto& c) { return c.first >= now - kLongestStampAgeMs; });
        if (old - m_activeChanges.begin() > 1)
            m_activeChanges.erase(m_activeChanges.begin(), old - 1);
    });
}

bool Controllers::activeAt(int64_t at) const
{
    bool active = false;
    for (const auto& [since, now] : m_activeChanges) {
        if (since > at)
            break;
        active = now;
    }
    return active;
}

Controllers::~Controllers()
{
    {
        const std::lock_guard l(m_mailbox->lock);
        m_mailbox->owner = nullptr;
    }
    // Never waits long: a node that hangs in an ioctl may hold its thread,
    // which is then left to the program's end.
    const QDeadlineTimer until(kReadersStopMs);
    for (auto& [path, o] : m_open)
        stopReading(*o);
    for (auto& [path, o] : m_open) {
        QObject::disconnect(o->thread, &QThread::finished, nullptr, nullptr);
        if (o->thread->wait(until)) {
            delete o->reader;
            delete o->thread;
        }
    }
    if (m_inotify >= 0)
        ::close(m_inotify);
}

void Controllers::start()
{
    if (m_inotify >= 0)
        return;
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0) {
        m_watchNotifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
        connect(m_watchNotifier, &QSocketNotifier::activated, this, &Controllers::onWatch);
        watch();
    }
    rescan();
}

void Controllers::watch()
{
    if (m_inotify < 0 || m_dirWatch >= 0)
        return;
    // udev makes the node and then gives it its owner and access: both are
    // changes to look at. Without the folder (no input device at all yet),
    // wait for it to appear.
    m_dirWatch = inotify_add_watch(m_inotify, m_dir.c_str(), kDirEvents);
    if (m_dirWatch >= 0) {
        if (m_parentWatch >= 0)
            inotify_rm_watch(m_inotify, m_parentWatch);
        m_parentWatch = -1;
        return;
    }
    if (m_parentWatch < 0) {
        const std::string parent = m_dir.substr(0, m_dir.rfind('/'));
        m_parentWatch =
            inotify_add_watch(m_inotify, parent.empty() ? "/" : parent.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
    }
}

void Controllers::onWatch()
{
    alignas(inotify_event) char buf[4096];
    bool again = false;
    for (;;) {
        const ssize_t n = read(m_inotify, buf, sizeof buf);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            const std::string name = e->len ? e->name : "";
            if (e->mask & IN_Q_OVERFLOW) {
                again = true;
            } else if (e->wd == m_dirWatch && (e->mask & IN_IGNORED)) {
                // The folder went (or was unmounted): so did every node.
                m_dirWatch = -1;
                again = true;
            } else if (e->wd == m_dirWatch && isEventNode(name)) {
                look(name, e->mask & (IN_DELETE | IN_MOVED_FROM));
            } else if (e->wd == m_parentWatch && name == m_dir.substr(m_dir.rfind('/') + 1)) {
                again = true;
            }
        }
    }
    if (again) {
        watch();
        rescan();
    }
    emit changed();
}

void Controllers::rescan()
{
    std::map<std::string, bool> there;
    if (DIR* d = opendir(m_dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            if (isEventNode(e->d_name))
                there[e->d_name] = true;
        }
        closedir(d);
    }
    std::vector<std::string> gone;
    for (const auto& [path, info] : m_found) {
        if (!there.count(info.node()))
            gone.push_back(info.node());
    }
    for (const std::string& node : gone)
        look(node, true);
    for (const auto& [node, yes] : there)
        look(node, false);
}

void Controllers::look(const std::string& node, bool gone)
{
    const std::string path = m_dir + "/" + node;
    if (gone) {
        close(path);
        // What an opening under way opens late is closed where it was opened.
        m_opening.erase(path);
        m_found.erase(path);
        return;
    }
    if (m_open.count(path))
        return;
    if (const auto it = m_opening.find(path); it != m_opening.end()) {
        // Looked at again once the opening under way has its answer.
        it->second.again = true;
        return;
    }
    // Opened once, to read it from then on: a press right after it was
    // plugged in is not lost to a look that closes it again.
    const uint64_t id = m_nextId++;
    auto opening = NodeOpening::start(path, m_sysDir, true, [mailbox = m_mailbox, path, id] {
        mailbox->post([path, id](Controllers& o) { o.onOpened(path, id); });
    });
    m_opening[path] = Opening{id, std::move(opening), false};
    QTimer::singleShot(kNodeDeadline, this, [this, path, id] { onLate(path, id); });
}

void Controllers::onOpened(const std::string& path, uint64_t id)
{
    const auto it = m_opening.find(path);
    if (it == m_opening.end() || it->second.id != id)
        return;
    const Opening done = std::move(it->second);
    m_opening.erase(it);
    const EvdevInfo info = done.opening->info();
    std::unique_ptr<EvdevReader> reader = done.opening->takeReader();
    if (!listed(info)) {
        m_found.erase(path);
    } else {
        if (reader) {
            auto open = std::make_unique<Open>();
            open->id = id;
            open->info = info;
            startReading(*open, reader.release());
            m_open[path] = std::move(open);
            reportBindings(info);
        }
        m_found[path] = info;
    }
    if (done.again)
        look(info.node(), false);
    emit changed();
}

void Controllers::onLate(const std::string& path, uint64_t id)
{
    const auto it = m_opening.find(path);
    if (it == m_opening.end() || it->second.id != id || it->second.opening->finished())
        return;
    // Listed for what sysfs tells of it, until it answers.
    const EvdevInfo info = it->second.opening->info();
    if (listed(info))
        m_found[path] = info;
    emit changed();
}

void Controllers::reportBindings(const EvdevInfo& controller)
{
    if (!m_reportedModels.insert(controller.modelId()).second)
        return;
    for (const BindingProblem& p : m_bindings.problems(controller))
        std::fprintf(stderr, "tapwick: %s\n", terminalSafe(bindingProblem(controller, p).toStdString()).c_str());
}

void Controllers::onRead(uint64_t id, const std::vector<ButtonEdge>& edges, bool alive)
{
    const auto it = std::find_if(m_open.begin(), m_open.end(), [id](const auto& o) { return o.second->id == id; });
    if (it == m_open.end())
        return;
    const std::string path = it->first;
    Open& o = *it->second;
    // One reading of both clocks places every stamp of this batch.
    const int64_t bootNow = systemClocks().bootMs();
    const int64_t monoNow = systemClocks().monotonicMs();
    const QString name = QString::fromStdString(runName(o.info));
    for (const ButtonEdge& e : edges) {
        const uint64_t stamp = static_cast<uint32_t>(e.timeUs / 1000);
        const int64_t at = eventArrival(bootNow, monoNow, stamp);
        if (!e.pressed) {
            if (const auto p = o.pressed.find(e.code); p != o.pressed.end()) {
                const int16_t key = p->second;
                o.pressed.erase(p);
                emit keyUp(key, at);
            }
            continue;
        }
        if (m_binding && m_binding->first == path) {
            const int16_t key = m_binding->second;
            m_binding.reset();
            m_bindings.bind(o.info, key, e.code);
            emit bound(QString::fromStdString(path), key, e.code);
            continue;
        }
        if (!activeAt(at))
            continue;
        if (const std::optional<int16_t> key = m_bindings.keyFor(o.info, e.code)) {
            o.pressed[e.code] = *key;
            emit keyDown(*key, at, name);
        }
    }
    if (!alive) {
        close(path);
        m_found.erase(path);
        emit changed();
    }
}

void Controllers::startReading(Open& o, EvdevReader* reader)
{
    o.thread = new QThread;
    o.thread->setObjectName(QStringLiteral("controller"));
    o.reader = new Reader(m_mailbox, o.id, reader);
    o.reader->moveToThread(o.thread);
    o.thread->start(QThread::TimeCriticalPriority);
    QMetaObject::invokeMethod(
        o.reader, [r = o.reader] { r->begin(); }, Qt::QueuedConnection);
}

void Controllers::stopReading(Open& o)
{
    // The thread ends once the reader has let the node go, and both go
    // then; one a hung driver holds is left to the program's end.
    connect(o.thread, &QThread::finished, this, [t = o.thread, r = o.reader] {
        delete r;
        delete t;
    });
    QMetaObject::invokeMethod(
        o.reader, [r = o.reader] { r->end(); }, Qt::QueuedConnection);
}

void Controllers::close(const std::string& path)
{
    const auto it = m_open.find(path);
    if (it == m_open.end())
        return;
    std::unique_ptr<Open> o = std::move(it->second);
    m_open.erase(it);
    stopReading(*o);
    // Nothing stays held by a controller that is gone; a release ends nothing.
    const int64_t now = systemClocks().bootMs();
    for (const auto& [button, key] : o->pressed)
        emit keyUp(key, now);
    if (m_binding && m_binding->first == path)
        m_binding.reset();
}

std::vector<EvdevInfo> Controllers::list() const
{
    std::vector<EvdevInfo> out;
    for (const auto& [path, info] : m_found)
        out.push_back(info);
    std::sort(out.begin(), out.end(), [](const EvdevInfo& a, const EvdevInfo& b) {
        return std::atoi(a.node().c_str() + 5) < std::atoi(b.node().c_str() + 5);
    });
    return out;
}

void Controllers::bindNext(const std::string& path, std::optional<int16_t> key)
{
    if (key && m_open.count(path))
        m_binding = std::make_pair(path, *key);
    else
        m_binding.reset();
}

QString Controllers::problem(const EvdevInfo& c)
{
    if (c.openError == 0)
        return {};
    if (c.openError == EACCES || c.openError == EPERM) {
        const QString path = QString::fromStdString(c.path);
        if (c.group.empty() || c.group == "root")
            return QCoreApplication::translate("tw::Controllers",
                                               "Not readable: permission denied. Your system gives you no access "
                                               "to %1; ask whoever looks after it for access to game controllers.")
                .arg(path);
        return QCoreApplication::translate("tw::Controllers",
                                           "Not readable: permission denied. %1 belongs to the group \"%2\": add "
                                           "yourself to it (sudo usermod -aG %2 $USER), then log out and in "
                                           "again.")
            .arg(path, QString::fromStdString(c.group));
    }
    if (c.openError == ENOTTY)
        return QCoreApplication::translate("tw::Controllers", "Not readable: it does not answer as an input device.");
    if (c.openError == ETIMEDOUT)
        return QCoreApplication::translate("tw::Controllers",
                                           "Not readable: it does not answer. Its driver seems to hang; pulling "
                                           "it out and plugging it in again may help. It is read as soon as it "
                                           "answers.");
    return QCoreApplication::translate("tw::Controllers", "Not readable: %1.")
        .arg(QString::fromLocal8Bit(std::strerror(c.openError)));
}

QString Controllers::bindingProblem(const EvdevInfo& controller, const BindingProblem& p)
{
    const QString key = QString::fromLatin1(deviceButtonName(p.key));
    const QString model = QString::fromStdString(controller.modelId());
    const QString text = QString::fromStdString(p.text);
    if (p.why == BindingProblem::Why::Taken)
        return QCoreApplication::translate("tw::Controllers",
                                           "The settings file binds %1 of the model %2 to %3, which it gives %4 "
                                           "already: %4 keeps it, and %1 stays unbound until it is bound again.")
            .arg(key, model, text, QString::fromLatin1(deviceButtonName(p.takenBy)));
    return QCoreApplication::translate("tw::Controllers",
                                       "The settings file binds %1 of the model %2 to \"%3\", which names no "
                                       "button: %1 stays unbound until it is bound again.")
        .arg(key, model, text);
}

std::string Controllers::runName(const EvdevInfo& controller)
{
    return controller.name.empty() ? "controller " + controller.modelId() : controller.name;
}

} // namespace tw
