// tapwick-fake-pad: kernel event devices without a kernel driver, for the
// window tests and the benchmark on machines without /dev/input or uinput.
//
//   tapwick-fake-pad CONTROL_SOCKET [--plug SPEC | --lock NODE | --hang "NODE WHAT"]... PROGRAM [ARGS...]
//
// Enters a private mount namespace, serves /dev/input from a FUSE file system
// there (on a private copy of /dev when the machine has no /dev/input), runs
// PROGRAM in it and exits with PROGRAM's status; the mounts go with the
// namespace. Nodes answer the reads, the ioctls and the poll that a reader of
// the kernel's event devices uses, and queue events the way the kernel does,
// overflow and SYN_DROPPED included. --plug (SPEC as for the command plug
// below), --lock and --hang make nodes before PROGRAM starts. SIGTERM and SIGINT are
// passed on to PROGRAM, which gets SIGTERM when this ends first. Every change of the folder (a node
// plugged in or pulled out) goes through the file system, so inotify sees it
// as it sees udev's.
//
// A test drives it through CONTROL_SOCKET, one command a line, each answered
// by one line starting with "ok" or "error":
//   plug NODE KIND VENDOR PRODUCT NAME...   KIND: pad, stick or keyboard
//   unplug NODE
//   lock NODE | unlock NODE                 opening refused with EACCES, or
//                                           not any more (a change of mode,
//                                           as udev makes when it gives
//                                           access)
//   hang NODE open|ioctl|none               a driver that hangs: every open,
//                                           or every ioctl, of the node waits
//                                           until "hang NODE none" or until
//                                           its caller gets a signal, which
//                                           it answers with EINTR (as an
//                                           interruptible driver does, so a
//                                           program can still end); given
//                                           before "plug NODE", from the
//                                           moment it is plugged in
//   key NODE CODE VALUE                     one event and its SYN_REPORT
//   tap NODE CODE                           a press and a release
//   burst NODE CODE CODE COUNT PERIOD_US    COUNT taps, alternating, on a
//                                           fixed schedule
//   pause NODE | resume NODE                readers see nothing while paused;
//                                           the queue fills (and overflows)
//   clients NODE                            open files, and the clock of the
//                                           newest ("ok 1 monotonic")
//   queued NODE                             for the newest open file: whether
//                                           its queue holds a SYN_DROPPED, and
//                                           the presses a reader that throws
//                                           away the frame it cut takes from
//                                           it ("ok 1 3")
// CODE is a number or a name (BTN_SOUTH).
#define FUSE_USE_VERSION 312

#include <fuse_lowlevel.h>
#include <libevdev/libevdev.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/input.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kDir = "/dev/input";
constexpr const char* kSysDir = "/sys/class/input";
bool g_sysfs = false;
// The queue the kernel gives each reader of a gamepad with six axes and a
// hat: room for eight frames of (8 axes + 7) events, to a power of two.
constexpr size_t kQueueSize = 128;

struct Node;

// One open file of a node: its own queue and clock, as each reader of a real
// device has.
struct Client {
    Node* node = nullptr;
    bool nonblocking = true;
    clockid_t clock = CLOCK_REALTIME;
    std::array<input_event, kQueueSize> ring{};
    size_t head = 0, tail = 0, packetHead = 0;
    fuse_pollhandle* poll = nullptr;
};

struct Node {
    std::string name;
    fuse_ino_t ino = 0;
    std::string kind;
    std::string title;
    uint16_t vendor = 0, product = 0;
    std::bitset<KEY_CNT> keys; // the buttons it has
    std::bitset<KEY_CNT> down; // the buttons held now
    bool locked = false;
    bool gone = false;
    bool paused = false;
    std::string hang; // "open", "ioctl", or empty
    std::set<Client*> clients;
    Client* newest = nullptr;
};

std::mutex g_lock;
// Told when a node stops hanging or a held request is interrupted.
std::condition_variable g_hangs;
std::map<std::string, std::unique_ptr<Node>> g_nodes; // by name
std::vector<std::unique_ptr<Node>> g_pulled;          // kept while files are open
fuse_ino_t g_nextIno = 2;
fuse_session* g_session = nullptr;
gid_t g_inputGroup = 0;
// What the next mknod in the folder becomes.
std::unique_ptr<Node> g_pending;
// How nodes not plugged in yet will hang, by name.
std::map<std::string, std::string> g_hangAtPlug;

Node* byIno(fuse_ino_t ino)
{
    for (auto& [name, n] : g_nodes) {
        if (n->ino == ino)
            return n.get();
    }
    return nullptr;
}

input_event stamped(clockid_t clock, uint16_t type, uint16_t code, int32_t value)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    input_event e{};
    e.input_event_sec = ts.tv_sec;
    e.input_event_usec = ts.tv_nsec / 1000;
    e.type = type;
    e.code = code;
    e.value = value;
    return e;
}

void wake(Client& c)
{
    if (c.poll) {
        fuse_lowlevel_notify_poll(c.poll);
        fuse_pollhandle_destroy(c.poll);
        c.poll = nullptr;
    }
}

// The kernel's queue: when it is full, everything unread is dropped but the
// newest event, behind a SYN_DROPPED.
void queue(Client& c, const input_event& e)
{
    c.ring[c.head++] = e;
    c.head %= kQueueSize;
    if (c.head == c.tail) {
        c.tail = (c.head + kQueueSize - 2) % kQueueSize;
        input_event dropped = e;
        dropped.type = EV_SYN;
        dropped.code = SYN_DROPPED;
        dropped.value = 0;
        c.ring[c.tail] = dropped;
        c.packetHead = c.tail;
    }
    if (e.type == EV_SYN && e.code == SYN_REPORT)
        c.packetHead = c.head;
}

void emit(Node& n, uint16_t type, uint16_t code, int32_t value)
{
    // As USB devices do, each button comes with its scan code first; frames
    // of three make a queue overflow cut some frames after their press.
    if (type == EV_KEY)
        emit(n, EV_MSC, MSC_SCAN, 0x90000 + code);
    if (type == EV_KEY && code < KEY_CNT && value != 2)
        n.down[code] = value != 0;
    for (Client* c : n.clients) {
        queue(*c, stamped(c->clock, type, code, value));
        if (type == EV_SYN && !n.paused)
            wake(*c);
    }
}

fuse_entry_param entryOf(const Node& n)
{
    fuse_entry_param e{};
    e.ino = n.ino;
    e.attr.st_ino = n.ino;
    e.attr.st_mode = S_IFREG | (n.locked ? 0600 : 0660);
    e.attr.st_nlink = 1;
    e.attr.st_gid = g_inputGroup;
    return e;
}

// --- the file system --------------------------------------------------------

// The kernel tells of a signal to the caller of a request held below.
void onInterrupt(fuse_req_t, void*)
{
    std::lock_guard l(g_lock);
    g_hangs.notify_all();
}

// Holds a request to a node that hangs in `what` until the node is told to
// answer (then the request goes on as usual, and false is returned), or
// until the caller is interrupted, which is answered with EINTR. Only the
// thread serving the request waits; the others serve the rest.
bool held(fuse_req_t req, fuse_ino_t ino, const char* what)
{
    const auto hangs = [ino, what] {
        const Node* n = byIno(ino);
        return n && n->hang == what;
    };
    {
        std::lock_guard l(g_lock);
        if (!hangs())
            return false;
    }
    // Not under g_lock: the callback may run at once, and takes it.
    fuse_req_interrupt_func(req, onInterrupt, nullptr);
    std::unique_lock l(g_lock);
    g_hangs.wait(l, [&] { return !hangs() || fuse_req_interrupted(req); });
    if (!fuse_req_interrupted(req))
        return false;
    l.unlock();
    fuse_reply_err(req, EINTR);
    return true;
}

void fsLookup(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    std::lock_guard l(g_lock);
    const auto it = g_nodes.find(name);
    if (parent != FUSE_ROOT_ID || it == g_nodes.end()) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    fuse_entry_param e = entryOf(*it->second);
    fuse_reply_entry(req, &e);
}

void fsGetattr(fuse_req_t req, fuse_ino_t ino, fuse_file_info*)
{
    std::lock_guard l(g_lock);
    struct stat st {};
    if (ino == FUSE_ROOT_ID) {
        st.st_ino = ino;
        st.st_mode = S_IFDIR | 0755;
        st.st_nlink = 2;
        fuse_reply_attr(req, &st, 0);
        return;
    }
    const Node* n = byIno(ino);
    if (!n) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    st = entryOf(*n).attr;
    fuse_reply_attr(req, &st, 0);
}

void fsReaddir(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, fuse_file_info*)
{
    if (ino != FUSE_ROOT_ID) {
        fuse_reply_err(req, ENOTDIR);
        return;
    }
    std::lock_guard l(g_lock);
    std::vector<std::pair<std::string, fuse_ino_t>> entries{{".", FUSE_ROOT_ID}, {"..", FUSE_ROOT_ID}};
    for (auto& [name, n] : g_nodes)
        entries.emplace_back(name, n->ino);
    std::vector<char> buf(size);
    size_t used = 0;
    for (size_t i = static_cast<size_t>(off); i < entries.size(); ++i) {
        struct stat st {};
        st.st_ino = entries[i].second;
        st.st_mode = i < 2 ? S_IFDIR : S_IFREG;
        const size_t need = fuse_add_direntry(req, buf.data() + used, size - used, entries[i].first.c_str(), &st,
                                              static_cast<off_t>(i + 1));
        if (need > size - used)
            break;
        used += need;
    }
    fuse_reply_buf(req, buf.data(), used);
}

// A change of mode locks the node (0600) or opens it to readers (0660).
void fsSetattr(fuse_req_t req, fuse_ino_t ino, struct stat* attr, int toSet, fuse_file_info*)
{
    std::lock_guard l(g_lock);
    Node* n = byIno(ino);
    if (!n) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    if (toSet & FUSE_SET_ATTR_MODE)
        n->locked = (attr->st_mode & 0060) == 0;
    struct stat st = entryOf(*n).attr;
    fuse_reply_attr(req, &st, 0);
}

void fsMknod(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t, dev_t)
{
    std::lock_guard l(g_lock);
    if (parent != FUSE_ROOT_ID || !g_pending || g_pending->name != name || g_nodes.count(name)) {
        fuse_reply_err(req, EPERM);
        return;
    }
    g_pending->ino = g_nextIno++;
    Node& n = *g_pending;
    if (const auto hang = g_hangAtPlug.find(name); hang != g_hangAtPlug.end()) {
        n.hang = hang->second;
        g_hangAtPlug.erase(hang);
    }
    g_nodes[name] = std::move(g_pending);
    fuse_entry_param e = entryOf(n);
    fuse_reply_entry(req, &e);
}

void fsUnlink(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    std::lock_guard l(g_lock);
    const auto it = g_nodes.find(name);
    if (parent != FUSE_ROOT_ID || it == g_nodes.end()) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    Node& n = *it->second;
    n.gone = true;
    for (Client* c : n.clients)
        wake(*c);
    g_pulled.push_back(std::move(it->second));
    g_nodes.erase(it);
    fuse_reply_err(req, 0);
}

void fsOpen(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi)
{
    if (held(req, ino, "open"))
        return;
    std::lock_guard l(g_lock);
    Node* n = byIno(ino);
    if (!n) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    if (n->locked) {
        fuse_reply_err(req, EACCES);
        return;
    }
    auto* c = new Client;
    c->node = n;
    c->nonblocking = fi->flags & O_NONBLOCK;
    n->clients.insert(c);
    n->newest = c;
    fi->fh = reinterpret_cast<uint64_t>(c);
    fi->direct_io = 1;
    fi->nonseekable = 1;
    fuse_reply_open(req, fi);
}

void fsRelease(fuse_req_t req, fuse_ino_t, fuse_file_info* fi)
{
    std::lock_guard l(g_lock);
    auto* c = reinterpret_cast<Client*>(fi->fh);
    c->node->clients.erase(c);
    if (c->node->newest == c)
        c->node->newest = nullptr;
    if (c->poll)
        fuse_pollhandle_destroy(c->poll);
    delete c;
    fuse_reply_err(req, 0);
}

void fsRead(fuse_req_t req, fuse_ino_t, size_t size, off_t, fuse_file_info* fi)
{
    std::lock_guard l(g_lock);
    auto* c = reinterpret_cast<Client*>(fi->fh);
    if (size != 0 && size < sizeof(input_event)) {
        fuse_reply_err(req, EINVAL);
        return;
    }
    // As the kernel does: a device that is gone reads nothing more.
    if (c->node->gone) {
        fuse_reply_err(req, ENODEV);
        return;
    }
    std::vector<input_event> out;
    while (!c->node->paused && c->tail != c->packetHead && (out.size() + 1) * sizeof(input_event) <= size) {
        out.push_back(c->ring[c->tail]);
        c->tail = (c->tail + 1) % kQueueSize;
    }
    if (out.empty()) {
        // Only non-blocking readers are served; a blocking read would hold
        // the file system's one thread.
        fuse_reply_err(req, EAGAIN);
        return;
    }
    fuse_reply_buf(req, reinterpret_cast<const char*>(out.data()), out.size() * sizeof(input_event));
}

void fsPoll(fuse_req_t req, fuse_ino_t, fuse_file_info* fi, fuse_pollhandle* ph)
{
    std::lock_guard l(g_lock);
    auto* c = reinterpret_cast<Client*>(fi->fh);
    if (ph) {
        if (c->poll)
            fuse_pollhandle_destroy(c->poll);
        c->poll = ph;
    }
    unsigned revents = 0;
    if (!c->node->paused && c->tail != c->packetHead)
        revents |= POLLIN | POLLRDNORM;
    if (c->node->gone)
        revents |= POLLHUP | POLLERR;
    fuse_reply_poll(req, revents);
}

template <size_t N> std::vector<char> bits(const std::bitset<N>& b, size_t size)
{
    std::vector<char> out(size, 0);
    for (size_t i = 0; i < N && i / 8 < size; ++i) {
        if (b[i])
            out[i / 8] = static_cast<char>(out[i / 8] | (1 << (i % 8)));
    }
    return out;
}

void fsIoctl(fuse_req_t req, fuse_ino_t ino, unsigned int cmd, void*, fuse_file_info* fi, unsigned, const void* in,
             size_t inSize, size_t outSize)
{
    if (held(req, ino, "ioctl"))
        return;
    std::lock_guard l(g_lock);
    auto* c = reinterpret_cast<Client*>(fi->fh);
    Node& n = *c->node;
    if (n.gone) {
        fuse_reply_err(req, ENODEV);
        return;
    }
    if (_IOC_TYPE(cmd) != 'E') {
        fuse_reply_err(req, ENOTTY);
        return;
    }
    const unsigned nr = _IOC_NR(cmd);
    const size_t len = _IOC_SIZE(cmd);
    auto reply = [&](const void* data, size_t size, int result) {
        fuse_reply_ioctl(req, result, data, std::min(size, outSize));
    };
    if (cmd == EVIOCGVERSION) {
        const int version = EV_VERSION;
        reply(&version, sizeof version, 0);
    } else if (cmd == EVIOCGID) {
        input_id id{BUS_USB, n.vendor, n.product, 0x0111};
        reply(&id, sizeof id, 0);
    } else if (nr == _IOC_NR(EVIOCGNAME(0)) && _IOC_DIR(cmd) == _IOC_READ) {
        const size_t size = std::min(len, n.title.size() + 1);
        std::vector<char> out(n.title.begin(), n.title.end());
        out.push_back(0);
        reply(out.data(), size, static_cast<int>(size));
    } else if ((nr == _IOC_NR(EVIOCGPHYS(0)) || nr == _IOC_NR(EVIOCGUNIQ(0))) && _IOC_DIR(cmd) == _IOC_READ) {
        fuse_reply_err(req, ENOENT);
    } else if (nr == _IOC_NR(EVIOCGPROP(0)) && _IOC_DIR(cmd) == _IOC_READ) {
        const std::vector<char> none(len, 0);
        reply(none.data(), len, static_cast<int>(len));
    } else if (nr == _IOC_NR(EVIOCGKEY(0)) && _IOC_DIR(cmd) == _IOC_READ) {
        const std::vector<char> out = bits(n.down, len);
        reply(out.data(), out.size(), static_cast<int>(std::min(len, size_t{KEY_CNT / 8})));
    } else if (nr >= _IOC_NR(EVIOCGBIT(0, 0)) && nr < _IOC_NR(EVIOCGBIT(EV_MAX, 0)) && _IOC_DIR(cmd) == _IOC_READ) {
        const unsigned type = nr - _IOC_NR(EVIOCGBIT(0, 0));
        std::bitset<KEY_CNT> have;
        if (type == 0) {
            have[EV_SYN] = true;
            have[EV_KEY] = true;
            have[EV_MSC] = true;
        } else if (type == EV_KEY) {
            have = n.keys;
        }
        const std::vector<char> out = bits(have, len);
        reply(out.data(), out.size(), static_cast<int>(out.size()));
    } else if (cmd == EVIOCSCLOCKID && inSize >= sizeof(int)) {
        int clock = 0;
        std::memcpy(&clock, in, sizeof clock);
        if (clock != CLOCK_REALTIME && clock != CLOCK_MONOTONIC && clock != CLOCK_BOOTTIME) {
            fuse_reply_err(req, EINVAL);
            return;
        }
        c->clock = clock;
        reply(nullptr, 0, 0);
    } else if (cmd == EVIOCGRAB) {
        reply(nullptr, 0, 0);
    } else {
        fuse_reply_err(req, ENOTTY);
    }
}

// --- the namespace ----------------------------------------------------------

bool fail(const char* what)
{
    std::fprintf(stderr, "tapwick-fake-pad: %s: %s\n", what, std::strerror(errno));
    return false;
}

// A private /dev that holds everything the real one does, and an empty
// input folder: the real /dev is changed in no way.
bool privateDev(const std::string& scratch)
{
    const std::string old = scratch + "/dev";
    if (mkdir(old.c_str(), 0755) != 0 || mount("/dev", old.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return fail("keeping /dev");
    if (mount("tmpfs", "/dev", "tmpfs", MS_NOSUID, "mode=755") != 0)
        return fail("mounting a private /dev");
    DIR* d = opendir(old.c_str());
    if (!d)
        return fail("reading /dev");
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string from = old + "/" + name, to = "/dev/" + name;
        struct stat st {};
        if (lstat(from.c_str(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t k = readlink(from.c_str(), target, sizeof target - 1);
            if (k > 0) {
                target[k] = 0;
                [[maybe_unused]] const int r = symlink(target, to.c_str());
            }
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            mkdir(to.c_str(), 0755);
        } else {
            const int fd = open(to.c_str(), O_CREAT | O_WRONLY, 0600);
            if (fd >= 0)
                close(fd);
        }
        mount(from.c_str(), to.c_str(), nullptr, MS_BIND | MS_REC, nullptr);
    }
    closedir(d);
    umount2(old.c_str(), MNT_DETACH);
    rmdir(old.c_str());
    return mkdir(kDir, 0755) == 0 || fail("making /dev/input");
}

// --- sysfs ------------------------------------------------------------------

void writeFile(const std::string& path, const std::string& text)
{
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

// As the kernel writes a capability bitmap: hexadecimal longs, the highest
// first, without the leading empty ones.
std::string bitmapText(const std::bitset<KEY_CNT>& b)
{
    constexpr size_t kLong = 64;
    std::vector<uint64_t> longs((KEY_CNT + kLong - 1) / kLong, 0);
    for (size_t i = 0; i < KEY_CNT; ++i) {
        if (b[i])
            longs[i / kLong] |= uint64_t{1} << (i % kLong);
    }
    while (longs.size() > 1 && longs.back() == 0)
        longs.pop_back();
    std::string out;
    for (size_t i = longs.size(); i-- > 0;) {
        char word[24];
        std::snprintf(word, sizeof word, "%llx", static_cast<unsigned long long>(longs[i]));
        out += word;
        out += i ? " " : "\n";
    }
    return out;
}

void sysfsAdd(const Node& n)
{
    if (!g_sysfs)
        return;
    const std::string dev = std::string(kSysDir) + "/" + n.name + "/device";
    for (const std::string& d : {std::string(kSysDir) + "/" + n.name, dev, dev + "/id", dev + "/capabilities"})
        mkdir(d.c_str(), 0755);
    char hex[8];
    writeFile(dev + "/name", n.title + "\n");
    std::snprintf(hex, sizeof hex, "%04x\n", n.vendor);
    writeFile(dev + "/id/vendor", hex);
    std::snprintf(hex, sizeof hex, "%04x\n", n.product);
    writeFile(dev + "/id/product", hex);
    writeFile(dev + "/capabilities/key", bitmapText(n.keys));
}

void sysfsRemove(const std::string& name)
{
    if (!g_sysfs)
        return;
    const std::string dev = std::string(kSysDir) + "/" + name + "/device";
    for (const char* f : {"/name", "/id/vendor", "/id/product", "/capabilities/key"})
        unlink((dev + f).c_str());
    for (const std::string& d : {dev + "/id", dev + "/capabilities", dev, std::string(kSysDir) + "/" + name})
        rmdir(d.c_str());
}

// --- control ----------------------------------------------------------------

int codeOf(const std::string& s)
{
    if (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0])))
        return std::stoi(s, nullptr, 0);
    return libevdev_event_code_from_name(EV_KEY, s.c_str());
}

std::bitset<KEY_CNT> keysOf(const std::string& kind)
{
    std::bitset<KEY_CNT> k;
    if (kind == "pad") {
        for (int c : {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR, BTN_SELECT, BTN_START, BTN_MODE})
            k[c] = true;
    } else if (kind == "stick") {
        for (int c = BTN_TRIGGER; c <= BTN_BASE6; ++c)
            k[c] = true;
    } else {
        for (int c = KEY_ESC; c <= KEY_KPDOT; ++c)
            k[c] = true;
    }
    return k;
}

std::string command(const std::string& line)
{
    std::istringstream in(line);
    std::string verb, node;
    in >> verb >> node;
    if (verb == "plug") {
        std::string kind, vendor, product, title;
        in >> kind >> vendor >> product;
        std::getline(in >> std::ws, title);
        auto n = std::make_unique<Node>();
        n->name = node;
        n->kind = kind;
        n->title = title;
        n->vendor = static_cast<uint16_t>(std::stoul(vendor, nullptr, 16));
        n->product = static_cast<uint16_t>(std::stoul(product, nullptr, 16));
        n->keys = keysOf(kind);
        sysfsAdd(*n);
        {
            std::lock_guard l(g_lock);
            g_pending = std::move(n);
        }
        // Through the file system, so that watchers of the folder see it.
        const std::string path = std::string(kDir) + "/" + node;
        if (mknod(path.c_str(), S_IFREG | 0660, 0) != 0)
            return std::string("error ") + std::strerror(errno);
        return "ok";
    }
    if (verb == "unplug") {
        const std::string path = std::string(kDir) + "/" + node;
        if (unlink(path.c_str()) != 0)
            return std::string("error ") + std::strerror(errno);
        sysfsRemove(node);
        return "ok";
    }
    if (verb == "lock" || verb == "unlock") {
        // Through the file system, so that watchers see the change.
        const std::string path = std::string(kDir) + "/" + node;
        if (chmod(path.c_str(), verb == "lock" ? 0600 : 0660) != 0)
            return std::string("error ") + std::strerror(errno);
        return "ok";
    }
    if (verb == "burst") {
        std::string a, b;
        long count = 0, period = 0;
        in >> a >> b >> count >> period;
        const int codes[2] = {codeOf(a), codeOf(b)};
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < count; ++i) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(period * i));
            std::lock_guard l(g_lock);
            const auto it = g_nodes.find(node);
            if (it == g_nodes.end())
                return "error no such node";
            for (int value : {1, 0}) {
                emit(*it->second, EV_KEY, static_cast<uint16_t>(codes[i & 1]), value);
                emit(*it->second, EV_SYN, SYN_REPORT, 0);
            }
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return "ok " + std::to_string(took);
    }
    std::lock_guard l(g_lock);
    const auto it = g_nodes.find(node);
    if (verb == "hang") {
        std::string what;
        in >> what;
        if (what != "open" && what != "ioctl" && what != "none")
            return "error hang open, ioctl or none";
        const std::string hang = what == "none" ? "" : what;
        if (it == g_nodes.end())
            g_hangAtPlug[node] = hang;
        else
            it->second->hang = hang;
        g_hangs.notify_all();
        return "ok";
    }
    if (it == g_nodes.end())
        return "error no such node";
    Node& n = *it->second;
    if (verb == "key" || verb == "tap") {
        std::string code;
        int value = 1;
        in >> code;
        if (verb == "key")
            in >> value;
        const int c = codeOf(code);
        if (c < 0)
            return "error unknown code";
        for (int v : verb == "tap" ? std::vector<int>{1, 0} : std::vector<int>{value}) {
            emit(n, EV_KEY, static_cast<uint16_t>(c), v);
            emit(n, EV_SYN, SYN_REPORT, 0);
        }
        return "ok";
    }
    if (verb == "pause" || verb == "resume") {
        n.paused = verb == "pause";
        if (!n.paused) {
            for (Client* c : n.clients)
                wake(*c);
        }
        return "ok";
    }
    if (verb == "clients") {
        std::string clock = "none";
        if (n.newest)
            clock = n.newest->clock == CLOCK_MONOTONIC  ? "monotonic"
                    : n.newest->clock == CLOCK_BOOTTIME ? "boottime"
                                                        : "realtime";
        return "ok " + std::to_string(n.clients.size()) + " " + clock;
    }
    if (verb == "queued") {
        if (!n.newest)
            return "error not open";
        const Client& c = *n.newest;
        bool dropped = false, cut = false;
        int presses = 0, frame = 0;
        for (size_t i = c.tail; i != c.packetHead; i = (i + 1) % kQueueSize) {
            const input_event& e = c.ring[i];
            if (e.type == EV_SYN && e.code == SYN_DROPPED) {
                dropped = cut = true;
                presses = frame = 0;
            } else if (e.type == EV_SYN && e.code == SYN_REPORT) {
                if (!cut)
                    presses += frame;
                cut = false;
                frame = 0;
            } else if (e.type == EV_KEY && e.value == 1) {
                ++frame;
            }
        }
        return "ok " + std::to_string(dropped) + " " + std::to_string(presses);
    }
    return "error unknown command";
}

void serve(int listener)
{
    for (;;) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        std::thread([fd] {
            std::string buf;
            char chunk[512];
            ssize_t k;
            while ((k = read(fd, chunk, sizeof chunk)) > 0) {
                buf.append(chunk, static_cast<size_t>(k));
                size_t eol;
                while ((eol = buf.find('\n')) != std::string::npos) {
                    const std::string reply = command(buf.substr(0, eol)) + "\n";
                    buf.erase(0, eol + 1);
                    [[maybe_unused]] const ssize_t w = write(fd, reply.data(), reply.size());
                }
            }
            close(fd);
        }).detach();
    }
}

pid_t g_child = -1;

void passOn(int sig)
{
    if (g_child > 0)
        kill(g_child, sig);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> before;
    int program = 2;
    for (; program + 1 < argc; program += 2) {
        const std::string opt = argv[program];
        if (opt == "--plug")
            before.push_back(std::string("plug ") + argv[program + 1]);
        else if (opt == "--lock")
            before.push_back(std::string("lock ") + argv[program + 1]);
        else if (opt == "--hang")
            before.push_back(std::string("hang ") + argv[program + 1]);
        else
            break;
    }
    if (argc < 3 || program >= argc) {
        std::fputs("usage: tapwick-fake-pad CONTROL_SOCKET [--plug SPEC | --lock NODE | --hang \"NODE WHAT\"]... "
                   "PROGRAM [ARGS...]\n",
                   stderr);
        return 2;
    }
    // It stands in for the kernel, which a busy machine does not keep
    // waiting: its threads go before ordinary ones (PROGRAM does not).
    setpriority(PRIO_PROCESS, 0, -10);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return fail("a private mount namespace (this needs root)"), 1;
    char scratch[] = "/tmp/tapwick-fake-pad-XXXXXX";
    if (!mkdtemp(scratch))
        return fail("a scratch folder"), 1;
    struct stat st {};
    const bool ok = stat(kDir, &st) == 0 || privateDev(scratch);
    rmdir(scratch);
    if (!ok)
        return 1;
    g_sysfs = mount("tmpfs", kSysDir, "tmpfs", MS_NOSUID, "mode=755") == 0;
    if (const group* g = getgrnam("input"))
        g_inputGroup = g->gr_gid;

    fuse_lowlevel_ops ops{};
    ops.lookup = fsLookup;
    ops.getattr = fsGetattr;
    ops.readdir = fsReaddir;
    ops.mknod = fsMknod;
    ops.setattr = fsSetattr;
    ops.unlink = fsUnlink;
    ops.open = fsOpen;
    ops.release = fsRelease;
    ops.read = fsRead;
    ops.poll = fsPoll;
    ops.ioctl = fsIoctl;
    char arg0[] = "tapwick-fake-pad", optO[] = "-o", opts[] = "allow_other,fsname=fake-pad";
    char* fuseArgv[] = {arg0, optO, opts};
    fuse_args args = FUSE_ARGS_INIT(3, fuseArgv);
    g_session = fuse_session_new(&args, &ops, sizeof ops, nullptr);
    if (!g_session || fuse_session_mount(g_session, kDir) != 0)
        return fail("mounting the fake /dev/input"), 1;
    // Several threads, so that one reader's request never waits for
    // another's, nor for one held by a node that hangs.
    std::thread fs([] {
        fuse_loop_config* config = fuse_loop_cfg_create();
        fuse_loop_cfg_set_max_threads(config, 32);
        fuse_session_loop_mt(g_session, config);
        fuse_loop_cfg_destroy(config);
    });

    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", argv[1]);
    unlink(argv[1]);
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 8) != 0)
        return fail("the control socket"), 1;
    std::thread(serve, listener).detach();
    for (const std::string& c : before) {
        const std::string reply = command(c);
        if (reply.rfind("ok", 0) != 0) {
            std::fprintf(stderr, "tapwick-fake-pad: %s: %s\n", c.c_str(), reply.c_str());
            return 1;
        }
    }

    struct sigaction action {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    const pid_t parent = getpid();
    g_child = fork();
    if (g_child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        setpriority(PRIO_PROCESS, 0, 0);
        execvp(argv[program], argv + program);
        std::perror("tapwick-fake-pad: starting the program");
        _exit(127);
    }
    int status = 0;
    while (waitpid(g_child, &status, 0) < 0 && errno == EINTR) {
    }
    unlink(argv[1]);
    // The mount goes with the namespace; end the loop without waiting on it.
    fuse_session_exit(g_session);
    fuse_session_unmount(g_session);
    fs.detach();
    std::fflush(nullptr);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}
