// tapwick-bench: measures the figures the program is held to and prints one
// line per figure with its target. Run by hand; it is no test.
//
// The core is driven directly in virtual time. Everything else runs the built
// program (next to this binary) on $DISPLAY, or on a private Xvfb when there
// is none, with a scratch settings folder, and talks to it through XTest.
// Game controllers are a pad that tapwick-fake-pad (beside this binary)
// serves, which needs root.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The core first: Xlib's macros (None, Bool) would break its headers.
#include "bench_history.h"
#include "bench_report.h"
#include "device/device.h"
#include "parts/key_codes.h"
#include "platform/ini_file_store.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using tw::bench::medianOf;
using tw::bench::report;

double secondsSince(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

void sleepMs(double ms)
{
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(ms * 1000)));
}

std::string fmt(const char* f, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// --- the core in virtual time -------------------------------------------------

struct NullStore : tw::SettingsStore {
    std::optional<std::string> GetSetting(const std::string&, const std::string&) override { return std::nullopt; }
    void SaveSetting(const std::string&, const std::string&, const std::string&) override {}
    void flush() override {}
    std::optional<std::string> update(const std::string&, const std::string&, const Decide&) override
    {
        return std::nullopt;
    }
};
struct FixedClock : tw::LocalClock {
    tw::TimeOfDay now() override { return {12, 0, 0, 1000}; }
};
struct FixedRandom : tw::RandomSource {
    void reseed() override {}
    double next() override { return 0.5; }
};
// Takes every run the way the program's recorder does: a copy to hand on.
struct CopyingHistory : tw::RunHistory {
    int64_t wallClockMs() override { return 0; }
    void shotRunFinished(const tw::ShotRun& run) override { last = run; }
    void typeRaceFinished(const tw::TypeRace&) override {}
    void lastRunNotBest() override { last.newBest = false; }
    tw::ShotRun last;
};
struct StillWindow : tw::WindowHost {
    tw::Point position() override { return pos; }
    void move(tw::Point p) override { pos = p; }
    std::vector<tw::Rect> screens() override { return {{0, 0, 1024, 768}}; }
    void setShape(tw::View) override {}
    void setTopMost(bool) override {}
    void minimize() override {}
    tw::Point pos{0, 0};
};

void benchCore()
{
    NullStore store;
    FixedClock clock;
    FixedRandom random;
    StillWindow window;
    CopyingHistory history;
    tw::Device device(tw::Services{&store, &clock, &random, &window, &history});
    int64_t now = 0;
    device.Form_Load(now);
    long hits = 0;
    const auto start = Clock::now();
    // Runs of 10 000 hits spread over the ten seconds, until a second of
    // real time has gone by.
    while (secondsSince(start) < 1.0) {
        device.keyDown(tw::Key::START, ++now);
        device.keyUp(tw::Key::START, now);
        for (int i = 0; i < 10000; ++i) {
            const int16_t key = (i & 1) ? tw::Key::A : tw::Key::B;
            device.keyDown(key, now);
            device.keyUp(key, now);
            now += (i % 10 == 0) ? 1 : 0;
        }
        hits += 10000;
        now += 11000;
        device.advance(now);
        // As the window does: nothing older can come, the run leaves.
        device.commit(now);
        // Over: the score capped at four figures, no seconds left.
        if (device.lcd().text() != "9999  0" || history.last.hits.size() != 10000) {
            std::fprintf(stderr, "core run did not end\n");
            return;
        }
    }
    const double rate = static_cast<double>(hits) / secondsSince(start);
    report("core hits/s", fmt("%.1f M", rate / 1e6), ">= 5 M", rate >= 5e6);
}

// The CPU a held-up program spends on waking, per input read late: the
// stopwatch runs and a key repeats 30 times a second through a hold-up of
// 10, 60 and 300 s; on waking, the timer fires first, then the queue is
// read, as the window hands it in (all of it, then one look at the LCD).
// Each late input must cost the same whatever the hold-up's length.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// One hold-up of `holdUpS` seconds caught up: the CPU per late input.
double catchUpOnce(int holdUpS)
{
    NullStore store;
    FixedClock clock;
    FixedRandom random;
    StillWindow window;
    CopyingHistory history;
    tw::Device device(tw::Services{&store, &clock, &random, &window, &history});
    int64_t now = 1'000'000;
    device.Form_Load(now);
    for (int i = 0; i < 2; ++i) {
        device.keyDown(tw::Key::SELECT, ++now);
        device.keyUp(tw::Key::SELECT, now);
    }
    device.keyDown(tw::Key::A, ++now); // the stopwatch runs
    device.keyUp(tw::Key::A, now);
    device.commit(now);
    const int64_t stopped = now;
    now += holdUpS * 1000;
    device.advance(now); // the timer fires first
    const int inputs = holdUpS * 30;
    const double before = threadCpuSeconds();
    for (int i = 0; i < inputs; ++i)
        device.keyDown(tw::Key::digit(5), stopped + (i + 1) * 1000 / 30);
    const bool shows = device.lcd().text().size() == 8;
    device.commit(now);
    const double spent = threadCpuSeconds() - before;
    return shows ? spent / inputs : -1;
}

void benchCatchUp()
{
    std::string value;
    std::vector<double> perInput;
    for (int holdUpS : {10, 60, 300}) {
        std::vector<double> tries;
        for (int i = 0; i < 5; ++i)
            tries.push_back(catchUpOnce(holdUpS) * 1e6);
        perInput.push_back(medianOf(tries));
        if (perInput.back() < 0) {
            std::fprintf(stderr, "catch-up shows nothing\n");
            return;
        }
        value += (value.empty() ? "" : " / ") + fmt("%.2f", perInput.back());
    }
    value += " us";
    report("CPU per late input after a hold-up of 10 / 60 / 300 s, 30 inputs/s (median of 5)", value,
           "flat: 300 s <= 2 x 10 s", perInput[2] <= 2 * perInput[0]);
}

// --- the settings file ---------------------------------------------------------

// The best-score read that every START makes, on a settings file grown to
// the 1 MiB that is read at all: once fresh, then again unchanged.
void benchSettings()
{
    char folder[] = "/tmp/tapwick-bench-XXXXXX";
    if (!mkdtemp(folder))
        return;
    const std::string path = std::string(folder) + "/TAPWICK.ini";
    {
        std::ofstream out(path, std::ios::binary);
        out << "[SETUP]\nMODE=0\n";
        const std::string line = "; a line of notes kept by hand, thirty-two bytes\n";
        for (size_t size = 0; size + line.size() < tw::IniFileStore::kMaxBytes - 64; size += line.size())
            out << line;
        out << "[MAX]\nSEC010=A5\n";
    }
    const auto timeRead = [&](tw::IniFileStore& store) {
        const auto t = Clock::now();
        const bool read = store.GetSetting("MAX", "SEC010") == "A5";
        return read ? secondsSince(t) * 1000 : -1.0;
    };
    std::vector<double> fresh, again;
    for (int i = 0; i < 20; ++i) {
        tw::IniFileStore store(path);
        fresh.push_back(timeRead(store));
        again.push_back(timeRead(store));
    }
    const double first = medianOf(fresh);
    const double unchanged = medianOf(again);
    report("settings read, 1 MiB file, first", fmt("%.2f ms", first), "<= 10 ms", first >= 0 && first <= 10);
    report("settings re-read at START, 1 MiB file unchanged", fmt("%.2f ms", unchanged), "<= 1 ms",
           unchanged >= 0 && unchanged <= 1);
    unlink(path.c_str());
    rmdir(folder);
}

// --- the program on an X server ---------------------------------------------

std::string programPath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "tapwick";
    buf[n] = 0;
    std::string dir(buf);
    return dir.substr(0, dir.rfind('/')) + "/tapwick";
}

class XServer {
public:
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
        if (m_xvfb > 0) {
            kill(m_xvfb, SIGTERM);
            waitpid(m_xvfb, nullptr, 0);
        }
    }

    bool open()
    {
        const char* env = std::getenv("DISPLAY");
        if (env && *env) {
            m_name = env;
        } else {
            int fds[2];
            if (pipe(fds) != 0)
                return false;
            m_xvfb = fork();
            if (m_xvfb == 0) {
                // A benchmark cut short (a closed pipe, Ctrl+C) takes its
                // X server with it.
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                close(fds[0]);
                const std::string fd = std::to_string(fds[1]);
                const int devnull = ::open("/dev/null", O_WRONLY);
                dup2(devnull, 2);
                execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            close(fds[1]);
            std::string number;
            char c;
            while (read(fds[0], &c, 1) == 1 && c != '\n')
                number += c;
            close(fds[0]);
            if (number.empty())
                return false;
            m_name = ":" + number;
            std::printf("(own Xvfb on %s)\n", m_name.c_str());
        }
        m_display = XOpenDisplay(m_name.c_str());
        return m_display != nullptr;
    }

    Display* dpy() const { return m_display; }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    pid_t m_xvfb = -1;
    Display* m_display = nullptr;
};

struct Program {
    pid_t pid = -1;
    std::string config;
};

std::string makeConfig(const std::string& ini)
{
    char tmpl[] = "/tmp/tapwick-bench-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir)
        return "/tmp";
    const std::string base(dir);
    mkdir((base + "/TAPWICK").c_str(), 0700);
    std::ofstream(base + "/TAPWICK/TAPWICK.ini") << ini;
    return base;
}

// Starts `path` (by default the program built beside this one) with scratch
// settings, history and runtime folders, through the command `prefix` when
// one is given.
// How the program finds a session bus: none that answers, or none named at
// all, as for a user started under su, where libdbus would launch one.
enum class Bus { Absent, Unnamed };

Program launch(const XServer& x, const std::string& ini, const std::string& path = programPath(),
               const std::vector<std::string>& prefix = {}, Bus bus = Bus::Absent)
{
    Program p;
    p.config = makeConfig(ini);
    p.pid = fork();
    if (p.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        setenv("DISPLAY", x.name().c_str(), 1);
        // Everything the program or its libraries write stays in the
        // scratch folder, caches included.
        setenv("HOME", p.config.c_str(), 1);
        setenv("XDG_CONFIG_HOME", p.config.c_str(), 1);
        setenv("XDG_DATA_HOME", p.config.c_str(), 1);
        setenv("XDG_CACHE_HOME", p.config.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", p.config.c_str(), 1);
        // No bus: otherwise Qt autolaunches a session bus that outlives the
        // program and writes into the runtime folder while it is removed.
        if (bus == Bus::Absent)
            setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + p.config + "/no-bus").c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::vector<std::string> args = prefix;
        args.push_back(path);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return p;
}

// Ends the program; returns its peak resident size in kB.
long finish(Program& p)
{
    if (p.pid <= 0)
        return 0;
    kill(p.pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(p.pid, &status, 0, &usage);
    p.pid = -1;
    std::string cmd = "rm -rf '" + p.config + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
    return usage.ru_maxrss;
}

std::map<std::string, std::string> readIni(const std::string& config)
{
    std::map<std::string, std::string> out;
    std::ifstream in(config + "/TAPWICK/TAPWICK.ini");
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '[')
            section = line.substr(1, line.find(']') - 1);
        else if (auto eq = line.find('='); eq != std::string::npos)
            out[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

// The device window: viewable, named as the program, face-sized.
Window findWindow(Display* d, Window w)
{
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && a.width == 430 && a.height == 263) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            const bool match = std::strcmp(name, "Tapwick Advanced 2") == 0;
            XFree(name);
            if (match)
                return w;
        }
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i)
        found = findWindow(d, children[i]);
    if (children)
        XFree(children);
    return found;
}

// Error handler: windows come and go while we look.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

Window waitWindow(Display* d, double timeoutS)
{
    const auto start = Clock::now();
    while (secondsSince(start) < timeoutS) {
        XSync(d, False);
        if (Window w = findWindow(d, DefaultRootWindow(d)))
            return w;
        sleepMs(1);
    }
    return 0;
}

// The LCD glass of the window as raw pixels, or empty when not readable.
std::vector<char> grabLcd(Display* d, Window w)
{
    XImage* img = XGetImage(d, w, 220, 48, 150, 52, AllPlanes, ZPixmap);
    if (!img)
        return {};
    std::vector<char> out(img->data, img->data + img->bytes_per_line * img->height);
    XDestroyImage(img);
    return out;
}

bool painted(const std::vector<char>& px)
{
    return std::any_of(px.begin(), px.end(), [](char c) { return c != 0; });
}

void key(Display* d, KeySym sym, bool down)
{
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down, CurrentTime);
}

void tap(Display* d, KeySym sym)
{
    key(d, sym, true);
    key(d, sym, false);
    XFlush(d);
}

Window ready(Display* d, Program& p)
{
    const Window w = waitWindow(d, 10);
    if (!w)
        return 0;
    const auto start = Clock::now();
    while (!painted(grabLcd(d, w)) && secondsSince(start) < 5)
        sleepMs(2);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    sleepMs(200);
    (void)p;
    return w;
}

double cpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = s.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(s.substr(close + 2));
    std::string field;
    std::vector<std::string> f;
    while (rest >> field)
        f.push_back(field);
    // Fields after the name start at "state" (3rd); utime and stime are the 14th and 15th.
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (std::stod(f.at(11)) + std::stod(f.at(12))) / ticks;
}

// The CPU share of `program` in the state that `keys` bring it to, over 10 s;
// negative when it showed no window.
double cpuShare(XServer& x, const char* ini, const std::vector<KeySym>& keys, const std::string& program)
{
    Display* d = x.dpy();
    Program p = launch(x, ini, program);
    const Window w = ready(d, p);
    if (!w) {
        finish(p);
        return -1;
    }
    for (KeySym k : keys) {
        tap(d, k);
        sleepMs(150);
    }
    sleepMs(1000);
    const double before = cpuSeconds(p.pid);
    const auto start = Clock::now();
    sleepMs(10000);
    const double share = (cpuSeconds(p.pid) - before) / secondsSince(start) * 100;
    finish(p);
    return share;
}

void benchCpu(XServer& x, const char* what, const char* ini, const std::vector<KeySym>& keys, double target)
{
    const double share = cpuShare(x, ini, keys, programPath());
    if (share < 0) {
        report(what, "no window", "", false);
        return;
    }
    char label[96], tgt[32];
    std::snprintf(label, sizeof label, "CPU share, %s", what);
    std::snprintf(tgt, sizeof tgt, "<= %.1f %%", target);
    report(label, fmt("%.3f %%", share), tgt, share <= target);
}

// --- with the accessibility bus --------------------------------------------------

// The program started by the stand-in screen reader (tools/screen_reader.py)
// in a session bus of its own: with `listening`, a screen reader that hears
// every change the program tells; without, a desktop whose accessibility bus
// runs with no screen reader on it.
struct ReaderSession {
    pid_t group = -1;   // dbus-run-session, leading a process group
    pid_t program = -1; // the program, a grandchild
    int out = -1;       // what the reader says, one JSON object a line
    int in = -1;        // its commands: closing it ends the program
    std::string config;
    std::string pending;

    // The lines the reader has said since the last call.
    std::vector<std::string> heard()
    {
        std::vector<std::string> lines;
        char buf[4096];
        ssize_t n;
        while ((n = read(out, buf, sizeof buf)) > 0)
            pending.append(buf, static_cast<size_t>(n));
        size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            lines.push_back(pending.substr(0, eol));
            pending.erase(0, eol + 1);
        }
        return lines;
    }
};

std::string toolsPath(const char* name)
{
    return std::string(TAPWICK_TOOLS_DIR) + "/" + name;
}

ReaderSession launchWithReader(const XServer& x, const std::string& ini, bool listening)
{
    ReaderSession r;
    r.config = makeConfig(ini);
    int fds[2], commands[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return r;
    if (pipe2(commands, O_CLOEXEC) != 0) {
        close(fds[0]);
        close(fds[1]);
        return r;
    }
    r.group = fork();
    if (r.group == 0) {
        setsid();
        dup2(commands[0], 0);
        dup2(fds[1], 1);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        setenv("DISPLAY", x.name().c_str(), 1);
        for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            setenv(v, r.config.c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (listening)
            setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        const std::string reader = toolsPath("screen_reader.py");
        const std::string program = programPath();
        execlp("dbus-run-session", "dbus-run-session", "--", "/usr/bin/python3", reader.c_str(),
               listening ? program.c_str() : "--deaf", listening ? nullptr : program.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    close(commands[0]);
    r.out = fds[0];
    r.in = commands[1];
    fcntl(r.out, F_SETFL, O_NONBLOCK);
    const auto start = Clock::now();
    // The accessibility bus and its registry start first; give them time on
    // a busy machine.
    while (r.program < 0 && secondsSince(start) < 30) {
        for (const std::string& line : r.heard()) {
            if (line.rfind("{\"started\": ", 0) == 0)
                r.program = std::atoi(line.c_str() + 12);
        }
        sleepMs(10);
    }
    return r;
}

void finish(ReaderSession& r)
{
    // The reader ends the program when its commands end.
    if (r.in >= 0)
        close(r.in);
    if (r.group > 0) {
        const auto start = Clock::now();
        while (waitpid(r.group, nullptr, WNOHANG) == 0 && secondsSince(start) < 5)
            sleepMs(10);
        kill(-r.group, SIGKILL);
        waitpid(r.group, nullptr, WNOHANG);
    }
    if (r.out >= 0)
        close(r.out);
    std::string cmd = "rm -rf '" + r.config + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
}

// The CPU share over 10 s in the state `keys` bring the program to, beside
// the accessibility bus, and how many changes it told in that time.
std::pair<double, int> cpuShareWithReader(XServer& x, const char* ini, const std::vector<KeySym>& keys, bool listening)
{
    Display* d = x.dpy();
    ReaderSession r = launchWithReader(x, ini, listening);
    Program shown;
    if (r.program < 0 || !waitWindow(d, 30) || !ready(d, shown)) {
        finish(r);
        return {-1, 0};
    }
    for (KeySym k : keys) {
        tap(d, k);
        sleepMs(150);
    }
    sleepMs(1000);
    r.heard();
    const double before = cpuSeconds(r.program);
    const auto start = Clock::now();
    sleepMs(10000);
    const double share = (cpuSeconds(r.program) - before) / secondsSince(start) * 100;
    int told = 0;
    for (const std::string& line : r.heard())
        told += line.rfind("{\"told\"", 0) == 0;
    finish(r);
    return {share, told};
}

// Idle and a running stopwatch cost what they cost without a screen reader,
// and a running stopwatch tells a screen reader nothing while it runs.
void benchScreenReader(XServer& x)
{
    if (access("/usr/bin/python3", X_OK) != 0 || std::system("/usr/bin/python3 -c 'import pyatspi' 2>/dev/null") != 0) {
        report("screen reader", "python3-pyatspi missing", "", false);
        return;
    }
    struct Case {
        const char* what;
        const char* ini;
        std::vector<KeySym> keys;
    };
    const Case cases[] = {{"STNG idle", "", {}}, {"running stopwatch", "[SETUP]\nMODE=2\n", {XK_b}}};
    for (const Case& c : cases) {
        const double alone = cpuShare(x, c.ini, c.keys, programPath());
        const auto [bus, busTold] = cpuShareWithReader(x, c.ini, c.keys, false);
        const auto [reader, told] = cpuShareWithReader(x, c.ini, c.keys, true);
        (void)busTold;
        char label[96], value[128];
        std::snprintf(label, sizeof label, "CPU share, %s, without bus / bus only / screen reader", c.what);
        std::snprintf(value, sizeof value, "%.3f %% / %.3f %% / %.3f %%", alone, bus, reader);
        // Equal within the noise of a 10 s sample: 10 % of the share, or 0.1 points.
        const double limit = std::max(alone * 1.1, alone + 0.1);
        report(label, value, "screen reader within +10 % (or +0.1)",
               alone >= 0 && bus >= 0 && reader >= 0 && bus <= limit && reader <= limit);
        std::snprintf(label, sizeof label, "changes told in 10 s, %s", c.what);
        report(label, std::to_string(told), "0", reader >= 0 && told == 0);
    }
}

// Milliseconds from each of 30 presses of SELECT (the next mode always
// changes the glass) to the changed LCD.
std::vector<double> selectToLcd(Display* d, Window w, const std::function<void()>& pressSelect)
{
    std::vector<double> ms;
    for (int i = 0; i < 30; ++i) {
        const std::vector<char> before = grabLcd(d, w);
        const auto start = Clock::now();
        pressSelect();
        double took = -1;
        while (secondsSince(start) < 1) {
            if (grabLcd(d, w) != before) {
                took = secondsSince(start) * 1000;
                break;
            }
        }
        if (took >= 0)
            ms.push_back(took);
        sleepMs(120);
    }
    return ms;
}

// The key's median, which a controller's is held to.
double g_keyToLcd = -1;

void benchLatency(XServer& x)
{
    Display* d = x.dpy();
    Program p = launch(x, "");
    const Window w = ready(d, p);
    if (!w) {
        report("key to LCD", "no window", "", false);
        finish(p);
        return;
    }
    const std::vector<double> ms = selectToLcd(d, w, [d] { tap(d, XK_a); });
    finish(p);
    if (ms.empty()) {
        report("key press to changed LCD", "no change seen", "median <= 16 ms", false);
        return;
    }
    const double median = g_keyToLcd = medianOf(ms);
    report("key press to changed LCD, median of 30", fmt("%.1f ms", median), "<= 16 ms", median <= 16);

    // The first press of a fresh program, with no session bus named, as a
    // player sees it a moment after the window came up.
    std::vector<double> first;
    for (int i = 0; i < 5; ++i) {
        Program fresh = launch(x, "", programPath(), {}, Bus::Unnamed);
        const Window fw = ready(d, fresh);
        if (fw) {
            const std::vector<char> before = grabLcd(d, fw);
            const auto start = Clock::now();
            tap(d, XK_a);
            while (secondsSince(start) < 5) {
                if (grabLcd(d, fw) != before) {
                    first.push_back(secondsSince(start) * 1000);
                    break;
                }
            }
        }
        finish(fresh);
    }
    if (first.size() < 5) {
        report("first key press to changed LCD, no session bus", "no change seen", "median of 5 <= 16 ms", false);
        return;
    }
    const double firstMedian = medianOf(first);
    report("first key press to changed LCD, no session bus, median of 5",
           fmt("%.1f ms", firstMedian) + fmt(" (slowest %.1f ms)", *std::max_element(first.begin(), first.end())),
           "<= 16 ms", firstMedian <= 16);
}

// --- game controllers --------------------------------------------------------

std::string besideThis(const char* name)
{
    const std::string program = programPath();
    return program.substr(0, program.rfind('/') + 1) + name;
}

// The program on a private /dev/input holding one pad, and a line to the
// fake pad's commands.
class PadProgram {
public:
    explicit PadProgram(const XServer& x)
    {
        char tmpl[] = "/tmp/tapwick-bench-pad-XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        m_dir = tmpl;
        m_socket = m_dir + "/pads.sock";
        p = launch(x, "", programPath(),
                   {besideThis("tapwick-fake-pad"), m_socket, "--plug", "event3 pad 054c 09cc Bench Pad"});
    }
    ~PadProgram()
    {
        if (m_fd >= 0)
            close(m_fd);
        finish(p);
        if (!m_dir.empty()) {
            unlink(m_socket.c_str());
            rmdir(m_dir.c_str());
        }
    }
    // The answer to one command; empty when the fake pad cannot be reached.
    std::string command(const std::string& line)
    {
        if (m_fd < 0) {
            m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", m_socket.c_str());
            if (connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                close(m_fd);
                m_fd = -1;
                return {};
            }
        }
        const std::string out = line + "\n";
        if (write(m_fd, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
            return {};
        std::string answer;
        char c;
        while (read(m_fd, &c, 1) == 1 && c != '\n')
            answer += c;
        return answer;
    }
    // Whether the program has opened the pad.
    bool opened()
    {
        const auto start = Clock::now();
        while (secondsSince(start) < 5) {
            if (command("clients event3").rfind("ok 1", 0) == 0)
                return true;
            sleepMs(20);
        }
        return false;
    }

    Program p;

private:
    std::string m_dir, m_socket;
    int m_fd = -1;
};

bool padsPossible()
{
    if (geteuid() == 0 && access("/dev/fuse", R_OK | W_OK) == 0 &&
        access(besideThis("tapwick-fake-pad").c_str(), X_OK) == 0)
        return true;
    report("controller figures", "not measured", "root, /dev/fuse and tapwick-fake-pad", false);
    return false;
}

void benchControllerLatency(XServer& x)
{
    Display* d = x.dpy();
    PadProgram pad(x);
    const Window w = ready(d, pad.p);
    if (!w || !pad.opened()) {
        report("controller press to changed LCD", "no window or pad not opened", "", false);
        return;
    }
    const std::vector<double> ms = selectToLcd(d, w, [&pad] { pad.command("tap event3 BTN_SELECT"); });
    if (ms.empty()) {
        report("controller press to changed LCD", "no change seen", "median <= 16 ms", false);
        return;
    }
    const double median = medianOf(ms);
    char value[96];
    std::snprintf(value, sizeof value, "%.1f ms (a key: %.1f ms)", median, g_keyToLcd);
    report("controller press to changed LCD, median of 30", value, "<= 16 ms and <= a key's + 2 ms",
           median <= 16 && (g_keyToLcd < 0 || median <= g_keyToLcd + 2));
}

void benchControllerLostHits(XServer& x)
{
    Display* d = x.dpy();
    PadProgram pad(x);
    if (!ready(d, pad.p) || !pad.opened()) {
        report("controller hits lost", "no window or pad not opened", "", false);
        return;
    }
    pad.command("tap event3 BTN_START");
    sleepMs(200);
    const int presses = 5000;
    // One press a millisecond, A and B in turn, on a fixed schedule kept by
    // the fake pad.
    const std::string sent = pad.command("burst event3 BTN_EAST BTN_SOUTH " + std::to_string(presses) + " 1000");
    std::string best;
    const auto wait = Clock::now();
    while (secondsSince(wait) < 12 && best.empty()) {
        sleepMs(100);
        best = readIni(pad.p.config)["MAX/SEC010"];
    }
    const long counted = best.empty() ? 0 : std::strtol(best.c_str(), nullptr, 16);
    const long lost = presses - counted;
    char value[128];
    std::snprintf(value, sizeof value, "%ld of %d (stored SEC010=%s, sent in %s s)", lost, presses,
                  best.empty() ? "none" : best.c_str(), sent.size() > 3 ? sent.substr(3).c_str() : "?");
    report("controller hits lost at 1000 presses/s for 5 s", value, "0", lost == 0);
}

void benchLostHits(XServer& x)
{
    Display* d = x.dpy();
    Program p = launch(x, "");
    const Window w = ready(d, p);
    if (!w) {
        report("hits lost", "no window", "", false);
        finish(p);
        return;
    }
    tap(d, XK_s);
    sleepMs(200);
    const int presses = 5000;
    const auto start = Clock::now();
    for (int i = 0; i < presses; ++i) {
        const KeySym k = (i & 1) ? XK_v : XK_b;
        key(d, k, true);
        key(d, k, false);
        XFlush(d);
        // One press a millisecond, on a fixed schedule.
        const auto due = start + std::chrono::microseconds(1000L * (i + 1));
        std::this_thread::sleep_until(due);
    }
    XSync(d, False);
    const double sent = secondsSince(start);
    // The run ends ten seconds after its first hit and stores the new best.
    std::string best;
    const auto wait = Clock::now();
    while (secondsSince(wait) < 12 && best.empty()) {
        sleepMs(100);
        best = readIni(p.config)["MAX/SEC010"];
    }
    finish(p);
    const long counted = best.empty() ? 0 : std::strtol(best.c_str(), nullptr, 16);
    const long lost = presses - counted;
    char value[96];
    std::snprintf(value, sizeof value, "%ld of %d (stored SEC010=%s, sent in %.2f s)", lost, presses,
                  best.empty() ? "none" : best.c_str(), sent);
    report("hits lost at 1000 presses/s for 5 s", value, "0", lost == 0);
}

// One start of `program`: ms to its first painted window (negative when it
// never painted), and its peak resident size in kB.
std::pair<double, long> startOnce(XServer& x, const std::string& program)
{
    Display* d = x.dpy();
    const auto start = Clock::now();
    Program p = launch(x, "", program);
    double took = -1;
    if (const Window w = waitWindow(d, 10)) {
        while (secondsSince(start) < 10) {
            if (painted(grabLcd(d, w))) {
                took = secondsSince(start) * 1000;
                break;
            }
            sleepMs(0.5);
        }
    }
    sleepMs(300);
    const long peak = finish(p);
    sleepMs(200);
    return {took, peak};
}

void benchStartup(XServer& x)
{
    std::vector<double> ms;
    long peak = 0;
    for (int i = 0; i < 5; ++i) {
        const auto [took, rss] = startOnce(x, programPath());
        if (took >= 0)
            ms.push_back(took);
        peak = std::max(peak, rss);
    }
    if (ms.empty()) {
        report("start to first painted window", "never painted", "median of 5 <= 150 ms", false);
    } else {
        const double median = medianOf(ms);
        report("start to first painted window, median of 5", fmt("%.0f ms", median), "<= 150 ms", median <= 150);
    }
    report("peak memory (max RSS)", fmt("%.1f MB", peak / 1024.0), "<= 45 MB", peak / 1024.0 <= 45);
}

// This program beside another build (the one before the history), started
// in turns so that a busy machine slows both alike.
void benchAgainst(XServer& x, const std::string& baseline)
{
    std::vector<double> ours, theirs;
    long ourPeak = 0, theirPeak = 0;
    for (int i = 0; i < 9; ++i) {
        for (const bool mine : {true, false}) {
            const auto [took, rss] = startOnce(x, mine ? programPath() : baseline);
            if (took >= 0)
                (mine ? ours : theirs).push_back(took);
            (mine ? ourPeak : theirPeak) = std::max(mine ? ourPeak : theirPeak, rss);
        }
    }
    const double a = medianOf(ours), b = medianOf(theirs);
    char value[128];
    std::snprintf(value, sizeof value, "%.0f ms against %.0f ms, %+.1f %%", a, b, (a / b - 1) * 100);
    report("start to first painted window beside the baseline, medians of 9", value, "within +10 %",
           a >= 0 && b > 0 && a <= b * 1.1);
    std::snprintf(value, sizeof value, "%.1f MB against %.1f MB, %+.1f %%", ourPeak / 1024.0, theirPeak / 1024.0,
                  (static_cast<double>(ourPeak) / static_cast<double>(theirPeak) - 1) * 100);
    report("peak memory beside the baseline", value, "within +10 %", ourPeak <= theirPeak * 1.1);
    const double cpuA = cpuShare(x, "", {}, programPath()), cpuB = cpuShare(x, "", {}, baseline);
    std::snprintf(value, sizeof value, "%.3f %% against %.3f %%", cpuA, cpuB);
    report("CPU share, STNG idle, beside the baseline", value, "within +10 % (or both under 0.1 %)",
           cpuA >= 0 && (cpuA <= cpuB * 1.1 || (cpuA < 0.1 && cpuB < 0.1)));
}

} // namespace

const char kBenchUsage[] = "usage: tapwick-bench [--baseline PATH] [--only GROUP,...] [--history-only]\n"
                           "       tapwick-bench --make-history FILE [RUNS]\n"
                           "       tapwick-bench --make-years FILE [DAYS]\n"
                           "--baseline: also start another build of tapwick beside this one and compare\n"
                           "--only: just these of core, settings, startup, latency, lost, controllers, cpu,\n"
                           "        reader, history\n"
                           "--history-only: only the history's figures (as --only history)\n"
                           "--make-history: write a history of RUNS (default 200) made-up runs to FILE\n"
                           "--make-years: write DAYS (default 2000) evenings of 50 made-up runs to FILE\n";

int main(int argc, char** argv)
{
    std::string baseline;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--baseline" && i + 1 < argc) {
            baseline = argv[++i];
        } else if (arg == "--history-only") {
            only = ",history,";
        } else if (arg == "--open-history-window" && i + 1 < argc) {
            return tw::bench::openWindowOnce(argc, argv, QString::fromLocal8Bit(argv[i + 1]));
        } else if (arg == "--make-years" && i + 1 < argc) {
            const int days = i + 2 < argc ? std::atoi(argv[i + 2]) : 2000;
            tw::bench::makeYears(QString::fromLocal8Bit(argv[i + 1]), days, 50,
                                 std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
            return 0;
        } else if (arg == "--only" && i + 1 < argc) {
            only = "," + std::string(argv[++i]) + ",";
        } else if (arg == "--make-history" && i + 1 < argc) {
            const int runs = i + 2 < argc ? std::atoi(argv[i + 2]) : 200;
            tw::bench::makeHistory(QString::fromLocal8Bit(argv[i + 1]), runs,
                                   std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
            return 0;
        } else {
            std::fputs(kBenchUsage, stderr);
            return 2;
        }
    }
    const auto wanted = [&only](const char* group) {
        return only.empty() || only.find("," + std::string(group) + ",") != std::string::npos;
    };
    if (wanted("core")) {
        benchCore();
        benchCatchUp();
    }
    if (wanted("settings"))
        benchSettings();

    XServer x;
    if (!x.open()) {
        std::fprintf(stderr, "tapwick-bench: no X display and no Xvfb to start\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    int ev, er, maj, min;
    if (!XTestQueryExtension(x.dpy(), &ev, &er, &maj, &min)) {
        std::fprintf(stderr, "tapwick-bench: the X server has no XTest\n");
        return 1;
    }

    if (wanted("startup"))
        benchStartup(x);
    if (wanted("latency"))
        benchLatency(x);
    if (wanted("lost"))
        benchLostHits(x);
    if (wanted("controllers") && padsPossible()) {
        benchControllerLatency(x);
        benchControllerLostHits(x);
    }
    if (wanted("cpu")) {
        benchCpu(x, "STNG idle", "", {}, 0.1);
        benchCpu(x, "TIME", "[SETUP]\nMODE=1\n", {}, 0.2);
        benchCpu(x, "running stopwatch", "[SETUP]\nMODE=2\n", {XK_b}, 5);
        benchCpu(x, "running countdown", "[SETUP]\nMODE=2\n", {XK_s, XK_b}, 0.2);
        benchCpu(x, "spinning slot", "[SETUP]\nMODE=3\n[MAX]\nSEC010=A0\n", {XK_s}, 5);
    }
    if (wanted("reader"))
        benchScreenReader(x);
    if (!baseline.empty())
        benchAgainst(x, baseline);
    if (wanted("history"))
        tw::bench::benchHistory(argc, argv, x.name());
    return 0;
}
