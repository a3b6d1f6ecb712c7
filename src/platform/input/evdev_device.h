// The kernel's event devices: what each node tells of itself, and reading
// one. Plain C++ over the system calls, so the command line and the
// benchmark use it without a window.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/input/evdev_parser.h"

namespace tw {

inline constexpr const char* kInputDir = "/dev/input";
inline constexpr const char* kInputSysDir = "/sys/class/input";

// What can be learnt of one event node, readable or not.
struct EvdevInfo {
    std::string path; // /dev/input/event5
    std::string name; // as the device names itself; empty when unknown
    uint16_t vendor = 0;
    uint16_t product = 0;
    bool known = false; // name, id and buttons were read, from the node or sysfs
    KeyBits buttons;    // the EV_KEY codes it has
    int openError = 0;  // errno of opening it for reading, 0 when readable
    std::string group;  // the group owning the node, when it has a name

    // Has joystick or gamepad buttons (not a keyboard, mouse or power button).
    bool isController() const;
    // Vendor and product as "054C:09CC": the same model shares its bindings.
    std::string modelId() const;
    // "event5"
    std::string node() const;
};

// True for a name the kernel gives its event nodes ("event12").
bool isEventNode(const std::string& name);

// What `path` tells of itself: opened and asked when readable, else from
// sysfs (`sysDir`/eventN/device), which anyone may read.
EvdevInfo probeNode(const std::string& path, const std::string& sysDir = kInputSysDir);

// How long a node may take to open and answer before it is taken for one
// that hangs. A node answers within milliseconds; a driver that hangs never
// does.
inline constexpr std::chrono::milliseconds kNodeDeadline{1000};

// Every node in `dir` that is a game controller, or that may be one but can
// be neither read nor looked up, in the order of their numbers. A node that
// has not answered by `deadline` is listed as not answering (openError
// ETIMEDOUT) with what sysfs tells of it; it keeps nobody waiting.
std::vector<EvdevInfo> scanControllers(const std::string& dir = kInputDir, const std::string& sysDir = kInputSysDir,
                                       std::chrono::milliseconds deadline = kNodeDeadline);

// Reads button presses and releases from an open node.
class EvdevReader {
public:
    // Opens `info.path` non-blocking, with the kernel's stamps on the
    // monotonic clock. Null when it cannot (info.openError says why).
    static std::unique_ptr<EvdevReader> open(EvdevInfo& info);

    // Reads from an fd it then owns (a pipe in tests); `readKeys` stands for
    // EVIOCGKEY.
    EvdevReader(int fd, EvdevParser::ReadKeys readKeys, const KeyBits& held = {});
    ~EvdevReader();
    EvdevReader(const EvdevReader&) = delete;
    EvdevReader& operator=(const EvdevReader&) = delete;

    int fd() const { return m_fd; }

    // Takes every record waiting and adds its presses and releases to
    // `out`; never blocks. False once the device is gone (pulled out, or
    // the writer closed): every button still down is then released at
    // `nowUs`, and nothing more is read.
    bool readAvailable(std::vector<ButtonEdge>& out, int64_t nowUs);

private:
    int m_fd = -1;
    EvdevParser m_parser;
    std::vector<char> m_partial; // bytes of a record not read whole yet
    bool m_gone = false;
};

// One node opened and asked what it is on a thread of its own: a driver that
// hangs in open or in an ioctl keeps that thread waiting, never the caller.
// The thread cannot be stopped; it ends when the call returns (a signal
// interrupts it, as at the program's exit), and what it opened late is
// closed there when nobody wants it any more.
class NodeOpening : public std::enable_shared_from_this<NodeOpening> {
public:
    // Starts at once. With `keepOpen` the node stays open for reading when
    // it can be read (takeReader()); else it is only asked. `finished` runs
    // on the opening thread when it is done, however late.
    static std::shared_ptr<NodeOpening> start(const std::string& path, const std::string& sysDir, bool keepOpen,
                                              std::function<void()> finished = {});

    bool finished() const;
    // Waits until it has finished or `deadline` has passed; true when it
    // has finished.
    bool waitUntil(std::chrono::steady_clock::time_point deadline) const;
    // Once finished, what the node told; until then what sysfs tells of it,
    // with openError ETIMEDOUT: it has not answered (yet).
    EvdevInfo info() const;
    // The node open for reading, once finished, when it could be read.
    std::unique_ptr<EvdevReader> takeReader();

private:
    NodeOpening(std::string path, std::string sysDir) : m_path(std::move(path)), m_sysDir(std::move(sysDir)) {}
    void run(bool keepOpen, const std::function<void()>& finished);

    const std::string m_path;
    const std::string m_sysDir;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_done;
    bool m_finished = false;
    EvdevInfo m_unanswered;
    EvdevInfo m_info;
    std::unique_ptr<EvdevReader> m_reader;
};

} // namespace tw
