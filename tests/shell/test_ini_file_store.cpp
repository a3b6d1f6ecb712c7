// The settings file on disk: the device started, played and ended over a real
// file; hand-edited files; paths that hold no regular file; symlinks; two
// programs on one file; saves that cannot be made or are killed half way.
#include "platform/ini_file_store.h"
#include "text/terminal_text.h"

#include "support/fakes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tw::IniFileStore;
using tw::test::Rig;

// A section and key pair the device reads at its start and writes at its exit.
struct Owned {
    const char* section;
    const char* key;
};
// Eight pairs, in the order the round-trip test indexes its texts and ownedKeys() writes its
// lines: seven in SETUP, then the one in MAX.
const Owned kOwned[] = {{"SETUP", "POSI_X"}, {"SETUP", "POSI_Y"}, {"SETUP", "SKIN"}, {"SETUP", "COMPACT"},
                        {"SETUP", "TIME"},   {"SETUP", "BEHIND"}, {"SETUP", "MODE"}, {"MAX", "SEC010"}};

// Started by the kill tests as a program of its own: saves every key the
// device owns as `TAPWICK_TEST_SAVE_TEXT` into `TAPWICK_TEST_SAVE` and ends.
[[maybe_unused]] const bool kSaveChild = [] {
    // Runs while the program's globals are set up, before any test: unless both variables are set,
    // it does nothing and the tests run as usual.
    const char* path = std::getenv("TAPWICK_TEST_SAVE");
    const char* text = std::getenv("TAPWICK_TEST_SAVE_TEXT");
    if (!path || !text)
        return false;
    // One store, one save of all eight keys and one flush, so the traced run makes a single save
    // that a rename can be caught in.
    IniFileStore store(path);
    for (const Owned& o : kOwned)
        store.SaveSetting(o.section, o.key, text);
    store.flush();
    // _Exit skips static destructors and atexit handlers, so the child never reaches the test
    // runner and ends right after its flush.
    std::_Exit(0);
}();

// What exit writes to a file that holds none of the keys, in its order.
const std::string kExitKeys = "POSI_X=294\nPOSI_Y=240\nSKIN=0\nCOMPACT=0\nTIME=0\nBEHIND=True\nMODE=0\n";

// Every owned key holding `text`, as the device writes a file of its own.
std::string ownedKeys(const std::string& text)
{
    // Writes the SETUP keys in kOwned order, then a blank line and MAX; for example,
    // ownedKeys("1") gives "[SETUP]\nPOSI_X=1\n…MODE=1\n\n[MAX]\nSEC010=1\n", the layout a fresh
    // save produces.
    std::string out = "[SETUP]\n";
    for (const Owned& o : kOwned) {
        if (std::string(o.section) == "SETUP")
            out += std::string(o.key) + "=" + text + "\n";
    }
    return out + "\n[MAX]\nSEC010=" + text + "\n";
}

// What a player finds after the start: the settings as the device took them
// and the LCD.
std::string seen(Rig& r)
{
    // The error is printed as empty when the device reports none, so a clean start and an error
    // with empty text read alike.
    const tw::Form& f = r.form();
    std::ostringstream out;
    out << "error '" << r.device->startupError().value_or("") << "' skin " << f.SkinNo << " view "
        << static_cast<int>(f.ViewType) << " in front " << r.window.topMost << " clock "
        << static_cast<int>(f.ClockType) << " at " << r.window.pos.x << "," << r.window.pos.y << " limit "
        << f.ModeLimit << " mode " << static_cast<int>(f.ModeNo) << " lcd '" << r.lcd() << "'";
    return out.str();
}

// What seen() gives when no setting was read: the window at 294,240, mode limit 1 and a best of 0
// on the LCD.
const char* const kStartValues = "error '' skin 0 view 0 in front 1 clock 0 at 294,240 limit 1 mode 0 lcd '   0   '";

// A shooting run of `hits` from START; returns when it ends, for finish().
int64_t play(Rig& r, int hits)
{
    // Taps START, then `hits` taps nine clock ticks apart, alternating B (even i) and A (odd i);
    // for 131 hits the last tap is at start + 1170.
    const int64_t start = r.elapsed();
    r.tap(tw::Key::START);
    for (int i = 0; i < hits; ++i) {
        r.at(start + i * 9);
        r.tap(i % 2 ? tw::Key::A : tw::Key::B);
    }
    // The end point is one tick past start + 10000, so the run is over only once finish() moves
    // the clock there; splitting play() from finish() lets two rigs play at once and end in a
    // chosen order.
    return start + 10001;
}
void finish(Rig& r, int64_t end)
{
    r.at(end);
}
void playToTheEnd(Rig& r, int hits)
{
    finish(r, play(r, hits));
}

// Counts newline bytes, so each complete message line on stderr counts once and a message without
// a trailing newline counts as none.
int lineCount(const std::string& s)
{
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// Each test gets a fresh temporary folder, removed when the fixture is destroyed; file() names
// paths inside it.
class IniFileStoreTest : public ::testing::Test {
protected:
    // If the temporary folder could not be made, the test stops here, before any path under it is
    // used.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    std::string file(const std::string& name = "TAPWICK.ini") const
    {
        // The name may hold subfolders, as in "a/b/TAPWICK.ini", which are joined as given and not
        // created.
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    static void writeFile(const std::string& path, const std::string& content)
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete when the next line runs; binary mode keeps CR bytes exactly as given.
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string readFile(const std::string& path)
    {
        // A missing or unreadable file reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names in a folder, sorted.
    static std::vector<std::string> names(const std::string& folder)
    {
        std::vector<std::string> out;
        // A folder that cannot be opened gives an empty list.
        if (DIR* d = opendir(folder.c_str())) {
            while (const dirent* e = readdir(d)) {
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    out.emplace_back(e->d_name);
            }
            closedir(d);
        }
        // Sorted so comparisons against an expected list do not depend on readdir's order.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> names() const { return names(dir_.path().toStdString()); }

    QTemporaryDir dir_;
};

TEST_F(IniFileStoreTest, EveryKeyRoundTripsThroughTheFile)
{
    // One text for each entry of kOwned, by position.
    const std::vector<std::string> texts = {"294", "-19", "4", "1", "3", "False", "2", "A5"};
    {
        // The store lives only in this scope, so it is destroyed before the file is opened again.
        IniFileStore store(file());
        for (size_t i = 0; i < texts.size(); ++i)
            store.SaveSetting(kOwned[i].section, kOwned[i].key, texts[i]);
        store.flush();
    }
    // A new store has only the file to go by, so these reads prove the texts were written.
    IniFileStore reopened(file());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(reopened.GetSetting(kOwned[i].section, kOwned[i].key), texts[i]) << kOwned[i].key;
    // Keys appear in the order they were saved, with a blank line before the second section.
    EXPECT_EQ(readFile(file()), "[SETUP]\nPOSI_X=294\nPOSI_Y=-19\nSKIN=4\nCOMPACT=1\nTIME=3\nBEHIND=False\nMODE=2\n"
                                "\n[MAX]\nSEC010=A5\n");
}

TEST_F(IniFileStoreTest, ReadsWhatWasJustSavedWithoutFlushOrRestart)
{
    IniFileStore store(file());
    // No file exists yet, so the key is missing.
    EXPECT_EQ(store.GetSetting("SETUP", "POSI_X"), std::nullopt);
    store.SaveSetting("SETUP", "POSI_X", "294");
    EXPECT_EQ(store.GetSetting("SETUP", "POSI_X"), "294");
    store.SaveSetting("SETUP", "POSI_X", "-19");
    EXPECT_EQ(store.GetSetting("SETUP", "POSI_X"), "-19");
    // Lookups are per section: POSI_X saved under SETUP is still missing under MAX.
    EXPECT_EQ(store.GetSetting("MAX", "POSI_X"), std::nullopt);
}

TEST_F(IniFileStoreTest, MissingFileReadsAsMissingKeysAndSaysNothing)
{
    // Stderr is captured so the test can check that a missing file prints nothing.
    testing::internal::CaptureStderr();
    IniFileStore store(file("absent.ini"));
    EXPECT_EQ(store.GetSetting("SETUP", "MODE"), std::nullopt);
    // Even a path whose folders do not exist reads as missing keys.
    EXPECT_EQ(IniFileStore(file("no/such/folder/TAPWICK.ini")).GetSetting("MAX", "SEC010"), std::nullopt);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(IniFileStoreTest, CreatesMissingFolders)
{
    // Neither a nor a/b exists before the flush.
    const std::string path = file("a/b/TAPWICK.ini");
    IniFileStore store(path);
    store.SaveSetting("SETUP", "MODE", "1");
    // The flush has to create both folders for the reopened store to find the key.
    store.flush();
    EXPECT_EQ(IniFileStore(path).GetSetting("SETUP", "MODE"), "1");
}

TEST_F(IniFileStoreTest, ReadsAChangeMadeByAnotherProgram)
{
    writeFile(file(), "[MAX]\nSEC010=0A\n");
    IniFileStore store(file());
    ASSERT_EQ(store.GetSetting("MAX", "SEC010"), "0A");
    // An editor that replaces the file, one that rewrites it longer, and one
    // that rewrites it in place at the same size a second later.
    writeFile(file("new"), "[MAX]\nSEC010=0B\n");
    // The rename swaps in a new file under the same name, as an editor that writes a copy does.
    ASSERT_EQ(rename(file("new").c_str(), file().c_str()), 0);
    EXPECT_EQ(store.GetSetting("MAX", "SEC010"), "0B");
    // Written in place over the same file, one byte longer than before.
    writeFile(file(), "[MAX]\nSEC010=10C\n");
    EXPECT_EQ(store.GetSetting("MAX", "SEC010"), "10C");
    // Taken before the next write, so the old times can be moved on from.
    struct stat before {};
    ASSERT_EQ(stat(file().c_str(), &before), 0);
    // Same length as "10C", so only the content and the time set below differ.
    writeFile(file(), "[MAX]\nSEC010=10D\n");
    // Index 0 keeps the access time; index 1 sets the modification time one second past the old
    // one, so a change is visible even where the clock would not move between two writes.
    const timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, file().c_str(), later, 0), 0);
    EXPECT_EQ(store.GetSetting("MAX", "SEC010"), "10D");
}

TEST_F(IniFileStoreTest, SaveKeepsTheFilesPermissions)
{
    // Each round rewrites the file and sets a different mode before its save.
    for (mode_t mode : {0600, 0640, 0664}) {
        writeFile(file(), "[SETUP]\nMODE=1\n");
        ASSERT_EQ(chmod(file().c_str(), mode), 0);
        IniFileStore store(file());
        store.SaveSetting("SETUP", "MODE", "2");
        store.flush();
        struct stat st {};
        ASSERT_EQ(stat(file().c_str(), &st), 0);
        // Masking with 07777 compares the permission, setuid, setgid and sticky bits, leaving out
        // the file type.
        EXPECT_EQ(st.st_mode & 07777, mode);
        // The save also replaces the old MODE line rather than adding a second one.
        EXPECT_EQ(readFile(file()), "[SETUP]\nMODE=2\n");
    }
}

TEST_F(IniFileStoreTest, DefaultFileIsPerUserUnderTheConfigHome)
{
    // Both the value and whether it was set are kept, so an unset variable is unset again rather
    // than left set to empty.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const bool hadSaved = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    // The default path is built from this variable, so the store lands in the temporary folder.
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    {
        IniFileStore store;
        // The default is TAPWICK/TAPWICK.ini under the config home.
        EXPECT_EQ(store.path(), file("TAPWICK/TAPWICK.ini"));
        store.SaveSetting("SETUP", "SKIN", "0");
        store.flush();
    }
    EXPECT_EQ(readFile(file("TAPWICK/TAPWICK.ini")), "[SETUP]\nSKIN=0\n");
    // EXPECT failures do not return early, so the environment is restored whatever the checks
    // found.
    if (hadSaved)
        qputenv("XDG_CONFIG_HOME", saved);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

// --- hand-edited files --------------------------------------------------------

struct EditedCase {
    // Printed by SCOPED_TRACE when a case fails.
    const char* what;
    // The hand-edited file as written before the first start.
    std::string before;
    std::string after; // the file after one exit
    // True when each session is expected to print one line, so two sessions give two.
    bool reported = false;
};

TEST_F(IniFileStoreTest, HandEditedFilesReadTheSameAfterAnExit)
{
    // A million bytes, a long line that a start still reads.
    const std::string longLine(1'000'000, 'x');
    std::string nearCap = "[MAX]\nSEC010=A5\n;";
    // Brings the total to exactly kMaxBytes: nearCap's s bytes, kMaxBytes - s - 1 dashes, then the
    // newline. That is one byte less than the Oversized file that a start refuses.
    nearCap += std::string(IniFileStore::kMaxBytes - nearCap.size() - 1, '-') + "\n";
    // In each `after`, keys the file lacks go at the end of its last SETUP section, with that
    // file's line ending and its spelling of names. Where there is no SETUP section, a new one is
    // added at the end. Keys already present anywhere are left as written, as SKIN and TIME are in
    // the duplicate case.
    const std::vector<EditedCase> cases = {
        {"an unclosed quote", "[SETUP]\nNOTE=\"my best\n[MAX]\nSEC010=A5\n",
         "[SETUP]\nNOTE=\"my best\n" + kExitKeys + "[MAX]\nSEC010=A5\n"},
        {"a value ending in a backslash", "[SETUP]\nPATH=C:\\x\\y\\\n[MAX]\nSEC010=A5\n",
         "[SETUP]\nPATH=C:\\x\\y\\\n" + kExitKeys + "[MAX]\nSEC010=A5\n"},
        {"a header with a backslash", "[MAX]\\\n[MAX]\nSEC010=A5\n",
         "[MAX]\\\n[MAX]\nSEC010=A5\n\n[SETUP]\n" + kExitKeys},
        {"a vertical tab after the best", "[MAX]\nSEC010=A5\v\n", "[MAX]\nSEC010=A5\v\n\n[SETUP]\n" + kExitKeys},
        {"a form feed after the best", "[MAX]\nSEC010=A5\f\n", "[MAX]\nSEC010=A5\f\n\n[SETUP]\n" + kExitKeys},
        {"a lone CR after the best", "[MAX]\nSEC010=A5\r", "[MAX]\nSEC010=A5\r\n[SETUP]\n" + kExitKeys},
        {"comments, unknown keys, keys before any section, other encodings",
         "; mine\nNOTE=outside\n[SETUP]\nPATH=C:\\x\\y\nNAME=caf\xe9\n# the best\n[MAX]\nSEC010=A5\n",
         "; mine\nNOTE=outside\n[SETUP]\nPATH=C:\\x\\y\nNAME=caf\xe9\n" + kExitKeys + "# the best\n[MAX]\nSEC010=A5\n"},
        {"CRLF", "[SETUP]\r\nPOSI_X=294\r\nPOSI_Y=240\r\nSKIN=2\r\nMODE=1\r\n[MAX]\r\nSEC010=0A\r\n",
         "[SETUP]\r\nPOSI_X=294\r\nPOSI_Y=240\r\nSKIN=2\r\nMODE=1\r\nCOMPACT=0\r\nTIME=0\r\nBEHIND=True\r\n"
         "[MAX]\r\nSEC010=0A\r\n"},
        {"a BOM", "\xEF\xBB\xBF[SETUP]\nSKIN=3\n",
         "\xEF\xBB\xBF[SETUP]\nSKIN=3\nPOSI_X=294\nPOSI_Y=240\nCOMPACT=0\nTIME=0\nBEHIND=True\nMODE=0\n"},
        {"duplicate keys and sections", "[SETUP]\nSKIN=1\nSKIN=2\n[MAX]\nSEC010=05\n[SETUP]\nTIME=1\n",
         "[SETUP]\nSKIN=1\nSKIN=2\n[MAX]\nSEC010=05\n[SETUP]\nTIME=1\n"
         "POSI_X=294\nPOSI_Y=240\nCOMPACT=0\nBEHIND=True\nMODE=0\n"},
        {"lower-case names", "[setup]\nskin=4\nMode=2\nposi_x = 294\nposi_y = 240\n[max]\nsec010=a5\n",
         "[setup]\nskin=4\nMode=2\nposi_x = 294\nposi_y = 240\nCOMPACT=0\nTIME=0\nBEHIND=True\n[max]\nsec010=a5\n"},
        {"'=' inside a value", "[SETUP]\nNOTE=a=b\nBEHIND = False\n",
         "[SETUP]\nNOTE=a=b\nBEHIND = False\nPOSI_X=294\nPOSI_Y=240\nSKIN=0\nCOMPACT=0\nTIME=0\nMODE=0\n"},
        {"a 1 MB line", "[SETUP]\n;" + longLine + "\nSKIN=1\n[MAX]\nSEC010=A5\n",
         "[SETUP]\n;" + longLine +
             "\nSKIN=1\nPOSI_X=294\nPOSI_Y=240\nCOMPACT=0\nTIME=0\nBEHIND=True\nMODE=0\n"
             "[MAX]\nSEC010=A5\n"},
        // The exit's keys would take it past what a start reads: it stays.
        {"a file just under 1 MiB", nearCap, nearCap, true},
    };
    for (const EditedCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file(), c.before);
        testing::internal::CaptureStderr();
        // A fresh rig and store for each case, so nothing carries over from the previous file.
        Rig first;
        IniFileStore firstStore(file());
        first.load(firstStore);
        // Taken before the exit writes, to compare with what the next start reads.
        const std::string before = seen(first);
        // The exit writes the device's keys into the file.
        first.device->Quit_Click();
        EXPECT_EQ(readFile(file()), c.after);

        Rig second;
        IniFileStore secondStore(file());
        second.load(secondStore);
        // The second start must take the same settings, so the keys the exit added agree with what
        // the first start read.
        EXPECT_EQ(seen(second), before);
        second.device->Quit_Click();
        // A second exit leaves the bytes as the first left them.
        EXPECT_EQ(readFile(file()), c.after) << "a second exit changed the file";
        // No temporary or lock file remains beside the settings file.
        EXPECT_EQ(names(), std::vector<std::string>{"TAPWICK.ini"});
        // A case the store reports prints one line per session; the others print nothing.
        EXPECT_EQ(lineCount(testing::internal::GetCapturedStderr()), c.reported ? 2 : 0);
    }
}

// --- paths that hold no regular file --------------------------------------------

enum class Odd { Fifo, Directory, Socket, Oversized, LinkToFifo, Device, LinkToDevice };

// `reason` is the text expected after "path: " in the store's message.
struct OddCase {
    Odd kind;
    const char* what;
    const char* reason;
};

class OddFile {
public:
    // Makes the odd path; the link kinds make the odd node at path + ".target" and link path to
    // it. m_made records whether the system calls succeeded, and the caller prints errno when they
    // did not.
    OddFile(const std::string& path, Odd kind) : m_path(path)
    {
        const std::string target = path + ".target";
        switch (kind) {
        case Odd::Fifo: m_made = mkfifo(path.c_str(), 0600) == 0; break;
        case Odd::Directory: m_made = mkdir(path.c_str(), 0700) == 0; break;
        case Odd::Socket: {
            // The socket is made only to bind it; binding creates the socket file on disk, which
            // stays after the descriptor is closed.
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            // snprintf keeps the path within sun_path's size.
            std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
            m_made = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
            if (fd >= 0)
                close(fd);
            break;
        }
        case Odd::Oversized: {
            // A file that would read as a best of 165 if it were read.
            std::string text = "[MAX]\nSEC010=A5\n";
            // Padding with ';' makes the file one byte over kMaxBytes, with the SEC010 line first,
            // so reading even part of it would change the best.
            text.resize(IniFileStore::kMaxBytes + 1, ';');
            std::ofstream(path, std::ios::binary) << text;
            m_made = true;
            break;
        }
        case Odd::LinkToFifo:
            // && stops at the first failure, so no link is made without its target.
            m_made = mkfifo(target.c_str(), 0600) == 0 && symlink(target.c_str(), path.c_str()) == 0;
            break;
        // /dev/zero's numbers: a node that never ends when read.
        case Odd::Device: m_made = mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0; break;
        case Odd::LinkToDevice:
            m_made =
                mknod(target.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0 && symlink(target.c_str(), path.c_str()) == 0;
            break;
        }
        // Snapshot taken right after creation, compared with describe() once a session has run.
        m_before = describe();
    }
    bool made() const { return m_made; }

    // The type of the path and of what it links to, with a device's numbers,
    // a file's bytes and time.
    std::string describe() const
    {
        // Each of the path and its target is described on its own line; either one may be absent.
        std::ostringstream out;
        for (const std::string& p : {m_path, m_path + ".target"}) {
            struct stat st {};
            // lstat describes a link itself, not what it points to; a missing path is skipped, so
            // a file created later would add a line and show up as a change.
            if (lstat(p.c_str(), &st) != 0)
                continue;
            out << p << ": type " << (st.st_mode & S_IFMT) << " device " << st.st_rdev;
            // Only regular files are opened for their size, so describing a FIFO never blocks on
            // it.
            if (S_ISREG(st.st_mode)) {
                std::ifstream in(p, std::ios::binary);
                out << " bytes " << std::string(std::istreambuf_iterator<char>(in), {}).size() << " modified "
                    << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec;
            }
            out << "\n";
        }
        return out.str();
    }
    const std::string& before() const { return m_before; }

private:
    std::string m_path;
    bool m_made = false;
    std::string m_before;
};

class IniFileStoreOddTest : public IniFileStoreTest {
protected:
    void check(const OddCase& c)
    {
        SCOPED_TRACE(c.what);
        // Each kind gets its own name, e.g. Odd::Oversized, the fourth enumerator, gives "odd-3".
        const std::string path = file(std::string("odd-") + std::to_string(static_cast<int>(c.kind)));
        const OddFile odd(path, c.kind);
        // errno is the one left by whichever creating call failed.
        ASSERT_TRUE(odd.made()) << std::strerror(errno);
        // The folder listing before the session, compared after it so no temporary or lock file
        // goes unnoticed.
        const std::vector<std::string> folder = names();
        testing::internal::CaptureStderr();
        // A read that blocked or never ended would hold the start up: let
        // the clock end the test instead.
        alarm(20);
        Rig r;
        IniFileStore store(path);
        r.load(store);
        // The start goes on as if no file existed.
        EXPECT_EQ(seen(r), kStartValues);
        // A run of 20 hits, so the exit has a new best to try to store.
        playToTheEnd(r, 20);
        r.tap(tw::Key::START);
        EXPECT_EQ(r.lcd(), "  20 10"); // the session keeps the best it could not store
        // The exit's save is refused too.
        r.device->Quit_Click();
        // Cancels the pending alarm once the session is over.
        alarm(0);
        const std::string said = testing::internal::GetCapturedStderr();
        // Neither the odd path nor its target changed.
        EXPECT_EQ(odd.describe(), odd.before());
        EXPECT_EQ(names(), folder) << "a temporary or lock file was left";
        // Exactly one line for the whole session, though both the start's read and the exit's save
        // met the path.
        EXPECT_EQ(lineCount(said), 1) << said;
        // The line names the path, then the reason.
        EXPECT_NE(said.find(path + ": " + c.reason), std::string::npos) << said;

        testing::internal::CaptureStderr();
        Rig next;
        IniFileStore nextStore(path);
        next.load(nextStore);
        EXPECT_EQ(seen(next), kStartValues);
        // The next session prints the same line again, so the once-only rule is kept per session
        // and not stored on disk.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), said) << "each session says it once";
    }
};

TEST_F(IniFileStoreOddTest, PathsHoldingNoRegularFileAreNeitherReadNorWritten)
{
    const OddCase cases[] = {
        {Odd::Fifo, "a FIFO", "not a regular file"},
        {Odd::LinkToFifo, "a symlink to a FIFO", "not a regular file"},
        {Odd::Directory, "a directory", "not a regular file"},
        {Odd::Socket, "a socket", "not a regular file"},
        {Odd::Oversized, "a file over 1 MiB", "larger than 1 MiB"},
    };
    for (const OddCase& c : cases)
        check(c);
}

TEST_F(IniFileStoreOddTest, DeviceNodesAreNeitherReadNorWritten)
{
    // Root is needed for mknod of a character device.
    if (geteuid() != 0)
        GTEST_SKIP() << "creating a device node needs root; run the suite as root (as CI does) to cover it";
    // Both the device itself and a link to it are checked.
    check({Odd::Device, "a device node", "not a regular file"});
    check({Odd::LinkToDevice, "a symlink to a device node", "not a regular file"});
}

// --- symlinks -----------------------------------------------------------------

TEST_F(IniFileStoreTest, ASymlinkIsFollowedAndStaysASymlink)
{
    struct LinkCase {
        const char* what;
        // Written as the symlink's own text, so relative targets resolve from cfg.
        std::string link;                  // what the settings path links to
        // Either empty or exactly two entries.
        std::vector<std::string> chain;    // further links: {path, target}...
        std::optional<std::string> target; // its content, or no file
        const char* seen;
        std::string after;
    };
    // cfg holds the settings link; dots holds the file it leads to.
    ASSERT_EQ(mkdir(file("cfg").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(file("dots").c_str(), 0700), 0);
    // What a start shows when the file holds SEC010=A5: mode limit 3 and a best of 165.
    const std::string best = "error '' skin 0 view 0 in front 1 clock 0 at 294,240 limit 3 mode 0 lcd ' 165   '";
    const std::vector<LinkCase> cases = {
        {"relative",
         "../dots/TAPWICK.ini",
         {},
         "[MAX]\nSEC010=A5\n",
         best.c_str(),
         "[MAX]\nSEC010=A5\n\n[SETUP]\n" + kExitKeys},
        {"absolute",
         file("dots/TAPWICK.ini"),
         {},
         "[MAX]\nSEC010=A5\n",
         best.c_str(),
         "[MAX]\nSEC010=A5\n\n[SETUP]\n" + kExitKeys},
        {"through a second link",
         "../dots/link.ini",
         {file("dots/link.ini"), "TAPWICK.ini"},
         "[MAX]\nSEC010=A5\n",
         best.c_str(),
         "[MAX]\nSEC010=A5\n\n[SETUP]\n" + kExitKeys},
        {"to a file not made yet", "../dots/TAPWICK.ini", {}, std::nullopt, kStartValues, "[SETUP]\n" + kExitKeys},
    };
    const std::string path = file("cfg/TAPWICK.ini");
    const std::string target = file("dots/TAPWICK.ini");
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case; unlinking a name that is not there fails and is ignored.
        unlink(path.c_str());
        unlink(target.c_str());
        unlink(file("dots/link.ini").c_str());
        ASSERT_EQ(symlink(c.link.c_str(), path.c_str()), 0);
        if (!c.chain.empty()) {
            // dots/link.ini points to TAPWICK.ini, resolved from dots.
            ASSERT_EQ(symlink(c.chain[1].c_str(), c.chain[0].c_str()), 0);
        }
        // Without content the link dangles, and the exit has to create the file at its far end.
        if (c.target)
            writeFile(target, *c.target);
        Rig r;
        IniFileStore store(path);
        r.load(store);
        EXPECT_EQ(seen(r), c.seen);
        r.device->Quit_Click();

        // readlink adds no terminator; the zeroed buffer, read into at most size - 1 bytes, keeps
        // one.
        char link[4096] = {};
        ASSERT_GT(readlink(path.c_str(), link, sizeof link - 1), 0) << "the symlink was replaced";
        // The link text is unchanged, so the save wrote through the link rather than replacing it.
        EXPECT_EQ(std::string(link), c.link);
        EXPECT_EQ(readFile(target), c.after);
        // Nothing was left beside the link in cfg.
        EXPECT_EQ(names(file("cfg")), std::vector<std::string>{"TAPWICK.ini"});
        std::vector<std::string> dots{"TAPWICK.ini"};
        if (!c.chain.empty())
            dots.push_back("link.ini");
        // Only the target and the second link, where there is one, are in dots.
        EXPECT_EQ(names(file("dots")), dots);
    }
}

// --- two programs on one file -----------------------------------------------

TEST_F(IniFileStoreTest, TwoInstancesNeverLowerTheStoredBest)
{
    for (const bool lowerEndsLast : {true, false}) {
        SCOPED_TRACE(lowerEndsLast ? "20 ends last" : "40 ends last");
        // A fresh file for each order.
        unlink(file().c_str());
        Rig high, low;
        // Two stores on one file stand for two programs.
        IniFileStore highStore(file()), lowStore(file());
        high.load(highStore);
        low.load(lowStore);
        // Both runs start before either ends; play() returns their end times.
        const int64_t highEnds = play(high, 40);
        const int64_t lowEnds = play(low, 20);
        if (lowerEndsLast) {
            finish(high, highEnds);
            finish(low, lowEnds);
        } else {
            finish(low, lowEnds);
            finish(high, highEnds);
        }
        // "28" is hex(40): the run of 40 is stored whichever run ended last.
        EXPECT_EQ(IniFileStore(file()).GetSetting("MAX", "SEC010"), "28");
        // The instance that scored 20 takes the stored 40 as its best.
        low.tap(tw::Key::START);
        // This rig's own best was 20, so the 40 came from the file.
        EXPECT_EQ(low.lcd(), "  40 10");
        // Neither exit lowers the stored best.
        high.device->Quit_Click();
        low.device->Quit_Click();
        EXPECT_EQ(IniFileStore(file()).GetSetting("MAX", "SEC010"), "28");
    }
}

// Upper-case hex with at least two digits: 32 gives "20", 165 gives "A5", 250 gives "FA".
std::string hex(int value)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", value);
    return buf;
}

TEST_F(IniFileStoreTest, ProgramsSavingAtOnceLoseNothingAndNeverLowerTheBest)
{
    constexpr int kPrograms = 4;
    constexpr int kSaves = 30;
    std::vector<pid_t> programs;
    int best = 0;
    for (int p = 0; p < kPrograms; ++p) {
        // Seeded with p + 1, so the parent draws the same scores before fork and knows the best
        // the children should leave.
        std::mt19937 rng(static_cast<unsigned>(p) + 1);
        std::vector<int> scores(kSaves);
        for (int& s : scores)
            s = std::uniform_int_distribution<int>(1, 250)(rng);
        best = std::max(best, *std::max_element(scores.begin(), scores.end()));
        // Each child gets a copy of its own scores.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            IniFileStore store(file());
            for (int i = 0; i < kSaves; ++i) {
                // The decision keeps what is stored when its hex value is at least the score, and
                // offers the score otherwise; the final best is the maximum only if each update
                // reads and writes the file as one step.
                store.update("MAX", "SEC010", [score = scores[i]](const std::optional<std::string>& stored) {
                    return stored && std::stoi(*stored, nullptr, 16) >= score ? std::nullopt
                                                                              : std::optional(hex(score));
                });
                // Each program's own key ends at 29 only if no other program's save wipes it.
                store.SaveSetting("OTHER", "P" + std::to_string(p), std::to_string(i));
                store.flush();
            }
            // Ends the child without returning into the test runner, which would go on running
            // tests in the child.
            std::_Exit(0);
        }
        programs.push_back(pid);
    }
    for (pid_t pid : programs) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child that crashed or ended with any other code fails the test.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    IniFileStore after(file());
    // The best over all 120 scores, as hex().
    EXPECT_EQ(after.GetSetting("MAX", "SEC010"), hex(best));
    for (int p = 0; p < kPrograms; ++p)
        EXPECT_EQ(after.GetSetting("OTHER", "P" + std::to_string(p)), std::to_string(kSaves - 1)) << p;
    // No temporary or lock file is left by the four programs.
    EXPECT_EQ(names(), std::vector<std::string>{"TAPWICK.ini"});
}

// The device's rule for the best, as update() is given it.
tw::SettingsStore::Decide keepBetter(int score)
{
    // For example, a score of 0x20 against a stored "30" (0x30 = 48) keeps "30"; against "10" it
    // gives "20".
    return [score](const std::optional<std::string>& stored) -> std::optional<std::string> {
        // std::stoi throws on text that is not hex.
        if (stored && std::stoi(*stored, nullptr, 16) >= score)
            return std::nullopt;
        return hex(score);
    };
}

TEST_F(IniFileStoreTest, ASaveThatFailedIsMadeWithTheNextOne)
{
    struct Row {
        // Null means no other program writes the file in that row.
        const char* storedMeanwhile; // by another program, once the folder is there
        const char* after;
    };
    // With 30 stored meanwhile, 30 is kept; with 10 stored, the pending 20 replaces it; with
    // nothing stored, 20 is written. MODE and SKIN are written in the order they were saved.
    const Row rows[] = {
        {"[MAX]\nSEC010=30\n", "[MAX]\nSEC010=30\n\n[SETUP]\nMODE=2\nSKIN=1\n"},
        {"[MAX]\nSEC010=10\n", "[MAX]\nSEC010=20\n\n[SETUP]\nMODE=2\nSKIN=1\n"},
        {nullptr, "[MAX]\nSEC010=20\n\n[SETUP]\nMODE=2\nSKIN=1\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.after);
        const std::string folder = file("later");
        const std::string path = folder + "/TAPWICK.ini";
        unlink(path.c_str());
        rmdir(folder.c_str());
        // A plain file where the folder should be makes the first flush fail.
        writeFile(folder, "not a folder yet\n");
        testing::internal::CaptureStderr();
        IniFileStore store(path);
        // update returns the text the key holds after the decision, here the score's "20", though
        // it could not be written.
        EXPECT_EQ(store.update("MAX", "SEC010", keepBetter(0x20)), "20");
        store.SaveSetting("SETUP", "MODE", "2");
        store.flush();
        // The failed save's texts are kept in memory.
        EXPECT_EQ(store.GetSetting("MAX", "SEC010"), "20");

        // A real folder replaces the file, so the next flush can succeed.
        ASSERT_EQ(unlink(folder.c_str()), 0);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        if (row.storedMeanwhile)
            writeFile(path, row.storedMeanwhile);
        // This flush also carries the MODE and best that failed, with the best decided again
        // against what is now in the file.
        store.SaveSetting("SETUP", "SKIN", "1");
        store.flush();
        EXPECT_EQ(readFile(path), row.after);
        // Only the failed flush prints a line.
        EXPECT_EQ(lineCount(testing::internal::GetCapturedStderr()), 1);
    }
}

TEST_F(IniFileStoreTest, ASaveWaitsForAnotherProgramsLockAndGivesUpOnAStuckOne)
{
    writeFile(file(), "[MAX]\nSEC010=05\n");
    // The lock file named as the store's own, held by this process.
    const std::string lockPath = file() + ".lock";
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "released" : "held");
        // The parent takes the lock before fork, so the child's save finds it held.
        const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child's stderr goes into the pipe, for the parent to read once the child ends.
            dup2(pipeFds[1], 2);
            IniFileStore store(file());
            store.update("MAX", "SEC010", keepBetter(0x20));
            std::_Exit(0);
        }
        // The parent keeps only the read end.
        close(pipeFds[1]);
        // Gives the child 0.3 s in which it must still be waiting.
        usleep(300'000);
        EXPECT_EQ(readFile(file()), "[MAX]\nSEC010=05\n") << "written under another program's lock";
        if (released) {
            // The parent removes the lock file and closes its descriptor, letting the child go on.
            unlink(lockPath.c_str());
            close(lock);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        std::string said(256, '\0');
        // A failed read gives -1, which is clamped to an empty string.
        said.resize(static_cast<size_t>(std::max<ssize_t>(0, read(pipeFds[0], said.data(), said.size()))));
        close(pipeFds[0]);
        if (released) {
            EXPECT_EQ(readFile(file()), "[MAX]\nSEC010=20\n");
            EXPECT_EQ(said, "");
            // Restores the file for the held round.
            writeFile(file(), "[MAX]\nSEC010=05\n");
        } else {
            EXPECT_EQ(readFile(file()), "[MAX]\nSEC010=05\n");
            // With the lock never released, the child gives up and says why.
            EXPECT_NE(said.find("another program holds its lock"), std::string::npos) << said;
            unlink(lockPath.c_str());
            close(lock);
        }
    }
    // Both rounds remove the lock file, and no temporary was left.
    EXPECT_EQ(names(), std::vector<std::string>{"TAPWICK.ini"});
}

// --- saves that cannot be made -------------------------------------------------

struct Blocked {
    const char* what;
    std::string path;
    // The listing of this folder is compared before and after.
    std::string folder;                // whose listing must not change
    // Empty when no file exists at the path.
    std::optional<std::string> stored; // what the file holds
};

class IniFileStoreUnwritableTest : public IniFileStoreTest {
protected:
    // Ways to make a settings path unwritable; those that rest on
    // permissions only where they are enforced.
    std::vector<Blocked> blocked()
    {
        std::vector<Blocked> out;
        // A plain file stands where the folder must be.
        writeFile(file("plain"), "not a folder\n");
        out.push_back({"a folder that is a file", file("plain/TAPWICK.ini"), dir_.path().toStdString(), {}});
        // Named to retitle and clear a terminal, which the message names.
        writeFile(file("\x1b]0;owned\x07\x1b[2J"), "not a folder\n");
        out.push_back({"a folder that is a file named with a terminal's commands",
                       file("\x1b]0;owned\x07\x1b[2J/TAPWICK.ini"),
                       dir_.path().toStdString(),
                       {}});
        // Permission bits do not stop root, so only the first two cases apply.
        if (geteuid() == 0)
            return out; // root ignores permission bits
        const std::string locked = file("locked");
        // Writable while the file is put in, then made 0500 so no entry can be added or replaced.
        mkdir(locked.c_str(), 0700);
        const std::string lockedFile = locked + "/TAPWICK.ini";
        writeFile(lockedFile, "[MAX]\nSEC010=05\n");
        chmod(locked.c_str(), 0500);
        out.push_back({"a read-only folder", lockedFile, locked, "[MAX]\nSEC010=05\n"});
        // sub cannot be created inside the read-only folder.
        out.push_back({"a missing folder in a read-only one", locked + "/sub/TAPWICK.ini", locked, {}});
        mkdir(file("open").c_str(), 0700);
        const std::string readOnly = file("open/TAPWICK.ini");
        writeFile(readOnly, "[MAX]\nSEC010=05\n");
        // The file is read-only while its folder stays writable.
        chmod(readOnly.c_str(), 0444);
        out.push_back({"a read-only file", readOnly, file("open"), "[MAX]\nSEC010=05\n"});
        return out;
    }
    // Restores write permission so the temporary folder can be removed; where "locked" was never
    // made, chmod fails and is ignored.
    void TearDown() override { chmod(file("locked").c_str(), 0700); }
};

TEST_F(IniFileStoreUnwritableTest, UnwritableStoreKeepsItsTextsForTheSessionAndSaysSoOnce)
{
    for (const Blocked& b : blocked()) {
        SCOPED_TRACE(b.what);
        const std::vector<std::string> folder = names(b.folder);
        testing::internal::CaptureStderr();
        IniFileStore store(b.path);
        // Each save is flushed at once, so both flushes fail.
        store.SaveSetting("MAX", "SEC010", "A5");
        store.flush();
        EXPECT_EQ(store.GetSetting("MAX", "SEC010"), "A5");
        store.SaveSetting("SETUP", "MODE", "2");
        store.flush();
        EXPECT_EQ(store.GetSetting("SETUP", "MODE"), "2");
        const std::string said = testing::internal::GetCapturedStderr();
        // Two failed flushes print one line.
        EXPECT_EQ(lineCount(said), 1) << said;
        // The path in the message is passed through tw::terminalSafe.
        EXPECT_NE(said.find("cannot save the settings to " + tw::terminalSafe(b.path) + ": "), std::string::npos)
            << said;
        // No ESC byte reaches stderr, so the name's commands cannot act on a terminal.
        EXPECT_EQ(said.find('\x1b'), std::string::npos) << "a terminal's command reached it: " << said;
        // The next session finds the file as it was.
        EXPECT_EQ(names(b.folder), folder);
        if (b.stored) {
            EXPECT_EQ(readFile(b.path), *b.stored);
        }
        // A new store finds nothing from this session in the file.
        EXPECT_EQ(IniFileStore(b.path).GetSetting("SETUP", "MODE"), std::nullopt);
    }
}

TEST_F(IniFileStoreUnwritableTest, UnwritableStoreKeepsANewBestForTheSession)
{
    for (const Blocked& b : blocked()) {
        SCOPED_TRACE(b.what);
        testing::internal::CaptureStderr();
        Rig r;
        IniFileStore store(b.path);
        r.load(store);
        // Taken before play, to compare with the next session's start.
        const std::string before = r.lcd(); // STNG shows the best
        playToTheEnd(r, 20);
        r.tap(tw::Key::START);
        // A run of 20 gives a best of 20 on the LCD.
        EXPECT_EQ(r.lcd(), "  20 10");
        // A lower score later does not bring the old best back either.
        playToTheEnd(r, 12);
        r.tap(tw::Key::START);
        EXPECT_EQ(r.lcd(), "  20 10");
        // 131 beats the best of 20 held in memory.
        playToTheEnd(r, 131);
        r.tap(tw::Key::START);
        EXPECT_EQ(r.lcd(), " 131 10");
        // The mode limit follows the session's best of 131, though it was never stored.
        EXPECT_EQ(r.form().ModeLimit, 2);
        r.device->Quit_Click();
        // One line for the whole session's failed saves.
        EXPECT_EQ(lineCount(testing::internal::GetCapturedStderr()), 1);
        Rig next;
        IniFileStore nextStore(b.path);
        next.load(nextStore);
        // The next session shows what the file held before.
        EXPECT_EQ(next.lcd(), before);
    }
}

// --- saves killed half way ---------------------------------------------------

// Every owned key of the file, if they all hold the same text.
std::optional<std::string> allOwned(const std::string& text)
{
    // Parses with the same ini document type the store uses; if all keys are missing the first is
    // empty and so is the result.
    const tw::ini::Document doc(text);
    const std::optional<std::string> first = doc.value(kOwned[0].section, kOwned[0].key);
    for (const Owned& o : kOwned) {
        // A missing key differs from a present first value, so a file with only some keys gives
        // nothing.
        if (doc.value(o.section, o.key) != first)
            return std::nullopt;
    }
    return first;
}

TEST_F(IniFileStoreTest, AKillDuringASaveLeavesTheOldFileOrTheNew)
{
    // Every owned key starts as "1".
    writeFile(file(), ownedKeys("1"));
    // A fixed seed makes the kill times repeatable.
    std::mt19937 rng(11);
    std::vector<std::string> found;
    for (int round = 0; round < 30; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            IniFileStore store(file());
            // Alternates "2" (even i) and "1" (odd i), so every flush changes every key until the
            // kill.
            for (int i = 0;; ++i) {
                for (const Owned& o : kOwned)
                    store.SaveSetting(o.section, o.key, i % 2 ? "1" : "2");
                store.flush();
            }
        }
        // Waits up to 20 ms, so the kill lands at a different point of a save each round.
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 20000)(rng)));
        // SIGKILL gives the child no chance to finish or clean up its save.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        const std::optional<std::string> values = allOwned(readFile(file()));
        // A torn save would mix "1" and "2" or lose keys, and allOwned() would then return
        // nothing.
        ASSERT_TRUE(values == "1" || values == "2") << "round " << round << ":\n" << readFile(file());
    }
    // The next save clears what the killed ones left behind.
    IniFileStore store(file());
    store.SaveSetting("SETUP", "MODE", "3");
    store.flush();
    EXPECT_EQ(IniFileStore(file()).GetSetting("SETUP", "MODE"), "3");
    EXPECT_EQ(names(), std::vector<std::string>{"TAPWICK.ini"});
}

TEST_F(IniFileStoreTest, ASaveKilledAtItsRenameLeavesTheOldFile)
{
    // Checks that strace exists and can inject here, using a harmless fault on `true`.
    if (std::system("strace -f -qq -o /dev/null -e inject=getppid:error=ENOSYS true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace cannot trace and inject here";
    writeFile(file(), ownedKeys("1"));
    char self[4096] = {};
    // The test's own program, run again under strace with the variables that make kSaveChild save.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("TAPWICK_TEST_SAVE", file().c_str(), 1);
        setenv("TAPWICK_TEST_SAVE_TEXT", "2", 1);
        // -f follows children; strace kills the program with SIGKILL at its first rename, the
        // moment the finished temporary file would replace the settings file.
        execlp("strace", "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
               "inject=rename,renameat,renameat2:signal=SIGKILL", self, nullptr);
        // Reached only if exec fails.
        std::_Exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A clean exit would mean the rename was never reached.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save was not killed";
    // The old content is still whole.
    EXPECT_EQ(allOwned(readFile(file())), "1");
    // The killed save left its lock and temporary files beside the settings file.
    EXPECT_EQ(names(), (std::vector<std::string>{"TAPWICK.ini", "TAPWICK.ini.lock", "TAPWICK.ini.tmp"}));

    // A new save over all keys.
    IniFileStore store(file());
    for (const Owned& o : kOwned)
        store.SaveSetting(o.section, o.key, "3");
    store.flush();
    EXPECT_EQ(allOwned(readFile(file())), "3");
    // Saving cleared the lock and temporary files the killed save left.
    EXPECT_EQ(names(), std::vector<std::string>{"TAPWICK.ini"});
}

} // namespace
