/*
 * Learns what each kernel event node is, and reads button events from one. probeNode() opens a
 * node and asks it by ioctl for its event types, keys, name and id; when the node cannot be
 * opened, it falls back to sysfs text files. scanControllers() starts a NodeOpening for each
 * eventN node, so every probe runs on a detached thread of its own, then waits for them all
 * against one shared deadline. EvdevReader::open() probes the same way but keeps the fd, and
 * readAvailable() drains that fd into an EvdevParser, which turns the records into button edges.
 */
#include "platform/input/evdev_device.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace tw {

namespace {

// Bit i is bit i%8 of byte i/8, so byte 1 = 0x04 sets bit 10. The loop stops at N bits or at the
// end of the buffer, whichever comes first, and bits beyond the buffer stay clear.
template <size_t N> void fromBytes(const unsigned char* bytes, size_t size, std::bitset<N>& out)
{
    out.reset();
    for (size_t i = 0; i < N && i / 8 < size; ++i)
        out[i] = (bytes[i / 8] >> (i % 8)) & 1;
}

bool readKeyState(int fd, KeyBits& out)
{
    // One byte past KEY_CNT/8 so that a last partial byte fits; zeroed so that bits the kernel
    // does not write read as up.
    unsigned char bytes[KEY_CNT / 8 + 1] = {};
    if (ioctl(fd, EVIOCGKEY(sizeof bytes), bytes) < 0)
        return false;
    fromBytes(bytes, sizeof bytes, out);
    return true;
}

// Gives an empty string when the file is missing, which the strtoul calls below turn into 0.
std::string firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A bitmap as sysfs writes it: hexadecimal longs, the highest first.
KeyBits sysfsBitmap(const std::string& text)
{
    std::istringstream in(text);
    std::vector<unsigned long long> longs;
    std::string word;
    // Each whitespace-separated word is one long. On a 64-bit system "1 0" is two longs, and the
    // last word covers codes 0–63, so the "1" sets code 64.
    while (in >> word)
        longs.push_back(std::strtoull(word.c_str(), nullptr, 16));
    KeyBits out;
    constexpr size_t kLong = sizeof(long) * 8;
    for (size_t i = 0; i < longs.size(); ++i) {
        // Indexed from the end, because the last word holds the lowest codes.
        const unsigned long long value = longs[longs.size() - 1 - i];
        for (size_t bit = 0; bit < kLong; ++bit) {
            const size_t code = i * kLong + bit;
            // Bits at or past KEY_CNT are dropped.
            if (code < KEY_CNT && (value >> bit) & 1)
                out[code] = true;
        }
    }
    return out;
}

// Returns false, leaving known false, when there is no device name file; otherwise it fills in
// name, id and buttons.
bool fromSysfs(EvdevInfo& info, const std::string& sysDir)
{
    const std::string dev = sysDir + "/" + info.node() + "/device";
    std::ifstream name(dev + "/name");
    if (!name)
        return false;
    std::getline(name, info.name);
    // The id files hold hexadecimal; a missing file parses as 0.
    info.vendor = static_cast<uint16_t>(std::strtoul(firstLine(dev + "/id/vendor").c_str(), nullptr, 16));
    info.product = static_cast<uint16_t>(std::strtoul(firstLine(dev + "/id/product").c_str(), nullptr, 16));
    info.buttons = sysfsBitmap(firstLine(dev + "/capabilities/key"));
    info.known = true;
    return true;
}

// Name, id and buttons from an open node; false when it is no event device.
bool fromNode(int fd, EvdevInfo& info)
{
    // A failure here means the fd is not an event device; fromNode's caller then reports ENOTTY.
    unsigned char types[EV_CNT / 8 + 1] = {};
    if (ioctl(fd, EVIOCGBIT(0, sizeof types), types) < 0)
        return false;
    std::bitset<EV_CNT> typeBits;
    fromBytes(types, sizeof types, typeBits);
    // Key bits are read only when the node reports EV_KEY; otherwise buttons stays empty and
    // isController() is false.
    if (typeBits[EV_KEY]) {
        unsigned char keys[KEY_CNT / 8 + 1] = {};
        if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) >= 0)
            fromBytes(keys, sizeof keys, info.buttons);
    }
    // One byte is kept back from the ioctl, so the name stays zero-terminated even when the kernel
    // fills the buffer.
    char name[256] = {};
    if (ioctl(fd, EVIOCGNAME(sizeof name - 1), name) >= 0)
        info.name = name;
    input_id id{};
    if (ioctl(fd, EVIOCGID, &id) >= 0) {
        info.vendor = id.vendor;
        info.product = id.product;
    }
    // Set even when the name or id ioctl failed: only the type query decides.
    info.known = true;
    return true;
}

void readGroup(EvdevInfo& info)
{
    struct stat st {};
    if (stat(info.path.c_str(), &st) != 0)
        return;
    char buf[4096];
    group g{};
    group* found = nullptr;
    // The group's name is stored only when the lookup succeeds and the gid has an entry; otherwise
    // group stays empty.
    if (getgrgid_r(st.st_gid, &g, buf, sizeof buf, &found) == 0 && found)
        info.group = found->gr_name;
}

int eventNumber(const std::string& node)
{
    // Only called on names that isEventNode accepted, so everything from the sixth character on is
    // digits.
    return std::atoi(node.c_str() + 5);
}

} // namespace

bool EvdevInfo::isController() const
{
    // Joystick and gamepad codes run from BTN_JOYSTICK up to BTN_DIGI, with more in the
    // BTN_TRIGGER_HAPPY range; any single one of them makes a controller.
    for (size_t code = BTN_JOYSTICK; code < BTN_DIGI; ++code) {
        if (buttons[code])
            return true;
    }
    for (size_t code = BTN_TRIGGER_HAPPY; code <= BTN_TRIGGER_HAPPY40; ++code) {
        if (buttons[code])
            return true;
    }
    return false;
}

std::string EvdevInfo::modelId() const
{
    char id[16];
    // Four uppercase hex digits each, so vendor 0x54C and product 0x9CC give "054C:09CC"; 16 bytes
    // hold the 9 characters and the terminator.
    std::snprintf(id, sizeof id, "%04X:%04X", vendor, product);
    return id;
}

std::string EvdevInfo::node() const
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isEventNode(const std::string& name)
{
    // At least one character after "event", and all of them digits: "event" alone and "eventX" are
    // rejected.
    return name.size() > 5 && name.compare(0, 5, "event") == 0 &&
           std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

EvdevInfo probeNode(const std::string& path, const std::string& sysDir)
{
    EvdevInfo info;
    info.path = path;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The node cannot be opened: errno is kept, and the group and sysfs still supply what they
    // can, so the node can be named.
    if (fd < 0) {
        info.openError = errno;
        readGroup(info);
        fromSysfs(info, sysDir);
        return info;
    }
    if (!fromNode(fd, info))
        info.openError = ENOTTY;
    ::close(fd);
    return info;
}

std::vector<EvdevInfo> scanControllers(const std::string& dir, const std::string& sysDir,
                                       std::chrono::milliseconds deadline)
{
    std::vector<std::string> nodes;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            if (isEventNode(e->d_name))
                nodes.emplace_back(e->d_name);
        }
        closedir(d);
    }
    // Numeric order, not text order: event10 comes after event9.
    std::sort(nodes.begin(), nodes.end(),
              [](const std::string& a, const std::string& b) { return eventNumber(a) < eventNumber(b); });
    // All at once, so that nodes that hang cost one deadline together.
    std::vector<std::shared_ptr<NodeOpening>> openings;
    for (const std::string& node : nodes)
        openings.push_back(NodeOpening::start(dir + "/" + node, sysDir, false));
    const auto until = std::chrono::steady_clock::now() + deadline;
    std::vector<EvdevInfo> out;
    for (const auto& opening : openings) {
        // Every wait shares one deadline, so once it has passed the remaining waits return at
        // once; an unfinished opening's info() then gives the sysfs view with ETIMEDOUT.
        opening->waitUntil(until);
        EvdevInfo info = opening->info();
        // Keeps recognised controllers, plus nodes that could be neither read nor looked up, since
        // those may be controllers. A node gone by the time it was opened (ENOENT) is dropped.
        if (info.isController() || (!info.known && info.openError != 0 && info.openError != ENOENT))
            out.push_back(std::move(info));
    }
    return out;
}

std::shared_ptr<NodeOpening> NodeOpening::start(const std::string& path, const std::string& sysDir, bool keepOpen,
                                                std::function<void()> finished)
{
    // Built with new because the constructor is private.
    std::shared_ptr<NodeOpening> opening(new NodeOpening(path, sysDir));
    opening->m_unanswered.path = path;
    opening->m_unanswered.openError = ETIMEDOUT;
    // The thread holds a shared_ptr of its own, so the NodeOpening outlives callers that stop
    // waiting; it is detached because the call it makes may never return.
    std::thread([opening, keepOpen, finished = std::move(finished)] {
        // The program's signals are for its other threads: one here would
        // only cut the opening short.
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        opening->run(keepOpen, finished);
    }).detach();
    return opening;
}

void NodeOpening::run(bool keepOpen, const std::function<void()>& finished)
{
    // What sysfs tells comes first: it names the node should the node
    // itself never answer.
    EvdevInfo told;
    told.path = m_path;
    told.openError = ETIMEDOUT;
    // sysfs is read before the node, so a node that hangs in open still has its name and buttons
    // reported.
    fromSysfs(told, m_sysDir);
    {
        const std::lock_guard l(m_lock);
        m_unanswered = told;
    }
    EvdevInfo info;
    info.path = m_path;
    // With keepOpen the node is opened once and kept. If that fails, or without keepOpen,
    // probeNode opens the node afresh, asks it, closes it, and its result replaces info.
    std::unique_ptr<EvdevReader> reader = keepOpen ? EvdevReader::open(info) : nullptr;
    if (!reader)
        info = probeNode(m_path, m_sysDir);
    {
        const std::lock_guard l(m_lock);
        m_info = std::move(info);
        m_reader = std::move(reader);
        m_finished = true;
    }
    // waitUntil reads m_finished under the same lock, so a notify sent after it is set cannot be
    // missed.
    m_done.notify_all();
    if (finished)
        finished();
}

bool NodeOpening::finished() const
{
    const std::lock_guard l(m_lock);
    return m_finished;
}

bool NodeOpening::waitUntil(std::chrono::steady_clock::time_point deadline) const
{
    std::unique_lock l(m_lock);
    // Returns false when the deadline passes before m_finished is set; the predicate also absorbs
    // spurious wakeups.
    return m_done.wait_until(l, deadline, [this] { return m_finished; });
}

EvdevInfo NodeOpening::info() const
{
    const std::lock_guard l(m_lock);
    // Returned as a copy, so callers use it without holding the lock.
    return m_finished ? m_info : m_unanswered;
}

std::unique_ptr<EvdevReader> NodeOpening::takeReader()
{
    const std::lock_guard l(m_lock);
    // Leaves m_reader empty, so a second call returns null.
    return std::move(m_reader);
}

std::unique_ptr<EvdevReader> EvdevReader::open(EvdevInfo& info)
{
    const int fd = ::open(info.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Unlike probeNode, this path does no sysfs lookup; only errno and the group are recorded.
        info.openError = errno;
        readGroup(info);
        return nullptr;
    }
    info.openError = 0;
    if (!fromNode(fd, info)) {
        info.openError = ENOTTY;
        ::close(fd);
        return nullptr;
    }
    // The kernel stamps events with the wall clock unless told otherwise;
    // an older kernel that cannot switch leaves stamps that are placed at
    // their reading instead.
    int clock = CLOCK_MONOTONIC;
    (void)ioctl(fd, EVIOCSCLOCKID, &clock);
    KeyBits held;
    // When this read fails, held stays all clear and the parser starts with no button down.
    readKeyState(fd, held);
    return std::make_unique<EvdevReader>(
        fd, [fd](KeyBits& keys) { return readKeyState(fd, keys); }, held);
}

EvdevReader::EvdevReader(int fd, EvdevParser::ReadKeys readKeys, const KeyBits& held)
    : m_fd(fd), m_parser(std::move(readKeys), held)
{
}

EvdevReader::~EvdevReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool EvdevReader::readAvailable(std::vector<ButtonEdge>& out, int64_t nowUs)
{
    if (m_gone)
        return false;
    constexpr size_t kRecord = sizeof(input_event);
    char buf[64 * kRecord];
    for (;;) {
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing more is waiting; because the fd is non-blocking, this is where the loop ends.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0) {
            // ENODEV: pulled out. 0: the other end of a pipe closed.
            m_gone = true;
            m_parser.releaseAll(nowUs, out);
            return false;
        }
        // A read may end partway through a record; the leftover bytes stay in m_partial until the
        // next read completes them.
        m_partial.insert(m_partial.end(), buf, buf + n);
        size_t used = 0;
        for (; used + kRecord <= m_partial.size(); used += kRecord) {
            input_event e;
            // Copied out rather than cast, because bytes in the vector need not be aligned for
            // input_event.
            std::memcpy(&e, m_partial.data() + used, kRecord);
            m_parser.feed(e, out);
        }
        m_partial.erase(m_partial.begin(), m_partial.begin() + static_cast<ptrdiff_t>(used));
    }
}

} // namespace tw
