// The kernel's event devices: what each node tells of itself, and reading
// one. Plain C++ over the system calls, so the command line and the
// benchmark use it without a window.
#pragma once

#include <memory>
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

// Every node in `dir` that is a game controller, or that may be one but can
// be neither read nor looked up, in the order of their numbers.
std::vector<EvdevInfo> scanControllers(const std::string& dir = kInputDir, const std::string& sysDir = kInputSysDir);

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

} // namespace tw
