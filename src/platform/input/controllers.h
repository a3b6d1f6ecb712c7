// Game controllers as the device's buttons: finds the kernel's event devices
// at start and as they come and go, reads the ones that are controllers when
// the system wakes it for them (never by polling), and hands each bound
// button on with the kernel's own stamp placed on the device's clock.
//
// Each node is read on a thread of its own: the kernel keeps only a short
// queue for each reader (about twenty presses of a pad), and a window busy
// painting or opening must not let it overflow. Each node is opened and
// asked what it is on a thread of its own too (NodeOpening), since a driver
// may hang in open or in an ioctl; one that has not answered within
// kNodeDeadline is listed as not answering, and read from when it answers.
// Everything else happens on the window's thread; a press read a little
// later still counts at its stamp.
#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/controller_bindings.h"
#include "platform/input/evdev_device.h"

class QSocketNotifier;
class QThread;

namespace tw {

class Controllers : public QObject {
    Q_OBJECT
public:
    // `dir` is where the event nodes live; `sysDir` where sysfs tells of
    // the ones that cannot be opened.
    explicit Controllers(ControllerBindings& bindings, std::string dir = kInputDir, std::string sysDir = kInputSysDir,
                         QObject* parent = nullptr);
    ~Controllers() override;

    // Looks at the controllers there are and watches for others from now on.
    void start();

    // Every controller found, readable or not, in the order of their nodes.
    std::vector<EvdevInfo> list() const;
    ControllerBindings& bindings() { return m_bindings; }

    // The next button pressed on the controller at `path` stands for device
    // key `key` from then on, and presses nothing. nullopt: not any more.
    void bindNext(const std::string& path, std::optional<int16_t> key);

    // Why a controller cannot be read, and what the player can do about it.
    static QString problem(const EvdevInfo& controller);
    // What a binding of the settings file that was not taken means.
    static QString bindingProblem(const EvdevInfo& controller, const BindingProblem& problem);
    // The name a run played with this controller records: its own, or, for
    // one that gives none, its model ("controller 054C:09CC").
    static std::string runName(const EvdevInfo& controller);

signals:
    // A controller came, went, or can now be read or no longer.
    void changed();
    // A bound button went down or up; `at` is its arrival on the device's
    // clock. A press is handed on only when one of the program's windows
    // was active at its stamp, as keys go only to the active window; a
    // release always follows its press.
    void keyDown(int16_t code, int64_t at, const QString& controller);
    void keyUp(int16_t code, int64_t at);
    // bindNext() took a button.
    void bound(const QString& path, int16_t key, uint16_t button);

private:
    struct Open;
    struct Opening {
        uint64_t id = 0;
        std::shared_ptr<NodeOpening> opening;
        bool again = false; // the node changed while it was being opened
    };
    struct Mailbox;
    class Reader;
    void watch();
    void onWatch();
    void rescan();
    void look(const std::string& node, bool gone);
    // The opening known as `id` has finished, or its deadline has passed.
    void onOpened(const std::string& path, uint64_t id);
    void onLate(const std::string& path, uint64_t id);
    // What the reading thread read from the controller it knows as `id`.
    void onRead(uint64_t id, const std::vector<ButtonEdge>& edges, bool alive);
    void close(const std::string& path);
    // Whether one of the program's windows was active at tick `at`.
    bool activeAt(int64_t at) const;
    void startReading(Open& open, EvdevReader* reader);
    void stopReading(Open& open);
    // Names the bindings of the controller's model that were not taken on
    // standard error, once a session.
    void reportBindings(const EvdevInfo& controller);

    ControllerBindings& m_bindings;
    const std::string m_dir;
    const std::string m_sysDir;
    int m_inotify = -1;
    int m_dirWatch = -1;    // on the folder of nodes
    int m_parentWatch = -1; // on its parent, while the folder is missing
    QSocketNotifier* m_watchNotifier = nullptr;
    std::map<std::string, EvdevInfo> m_found; // by path; readable or not
    std::map<std::string, std::unique_ptr<Open>> m_open;
    // The moments the program's windows became active or stopped being,
    // oldest first, as far back as a stamp is kept.
    std::vector<std::pair<int64_t, bool>> m_activeChanges;
    std::map<std::string, Opening> m_opening; // by path; not answered yet
    uint64_t m_nextId = 1;                    // a node plugged in again is another controller
    std::shared_ptr<Mailbox> m_mailbox;
    std::optional<std::pair<std::string, int16_t>> m_binding;
    std::set<std::string> m_reportedModels;
};

} // namespace tw
