#include "platform/ini_file_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

namespace tw {
namespace {

// Saves take milliseconds; a lock held longer belongs to a stuck program.
constexpr auto kLockWait = std::chrono::milliseconds(2000);
constexpr useconds_t kLockPollUs = 5000;
constexpr int kMaxSymlinkHops = 40;

// What the player reads on standard error, in the player's language.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(IniFileStore)
public:
};

std::string reason(int err)
{
    return std::generic_category().message(err);
}

// Whether two section/key pairs name the same setting.
bool sameSetting(const std::string& section, const std::string& key, const std::string& section2,
                 const std::string& key2)
{
    return ini::sameName(section, section2) && ini::sameName(key, key2);
}

// The folder part of a path with its trailing '/', or "" for a bare name.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

long long nanoseconds(const timespec& t)
{
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

struct FileRead {
    enum Status { Ok, Absent, Failed } status = Absent;
    std::string text;
    struct stat st {};
    std::string why; // Failed
};

bool acceptable(const struct stat& st, std::string& why)
{
    if (!S_ISREG(st.st_mode))
        why = Text::tr("not a regular file").toStdString();
    else if (static_cast<unsigned long long>(st.st_size) > IniFileStore::kMaxBytes)
        why = Text::tr("larger than 1 MiB").toStdString();
    else
        return true;
    return false;
}

// Reads a regular file of at most kMaxBytes. Anything else is refused before
// it is opened, and again after (it may have been swapped in between); the
// open never waits, so a FIFO cannot hold the program up.
FileRead readFile(const std::string& path)
{
    FileRead r;
    if (stat(path.c_str(), &r.st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return r;
        r.status = FileRead::Failed;
        r.why = reason(errno);
        return r;
    }
    r.status = FileRead::Failed;
    if (!acceptable(r.st, r.why))
        return r;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            r.status = FileRead::Absent;
        else
            r.why = reason(errno);
        return r;
    }
    if (fstat(fd, &r.st) != 0 || !acceptable(r.st, r.why)) {
        if (r.why.empty())
            r.why = reason(errno);
        close(fd);
        return r;
    }
    // The size may change under us: read to the end, but never past the cap.
    r.text.reserve(static_cast<size_t>(r.st.st_size) + 1);
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.why = reason(errno);
            close(fd);
            return r;
        }
        if (n == 0)
            break;
        r.text.append(buffer, static_cast<size_t>(n));
        if (r.text.size() > IniFileStore::kMaxBytes) {
            r.why = Text::tr("larger than 1 MiB").toStdString();
            close(fd);
            return r;
        }
    }
    close(fd);
    r.status = FileRead::Ok;
    return r;
}

// The file a path finally names, following symlinks so that the target is
// replaced and the link stays. A link to nowhere names the file to create.
std::string resolveTarget(std::string path)
{
    for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size())
            return path; // unreadable or growing link: let the write fail on it
        link.resize(static_cast<size_t>(n));
        path = link.front() == '/' ? link : folderOf(path) + link;
    }
    return path;
}

bool makeFolders(const std::string& folder, std::string& why)
{
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            why = reason(errno);
            return false;
        }
    }
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0)
        why = reason(errno);
    else if (!S_ISDIR(st.st_mode))
        why = reason(ENOTDIR);
    else
        return true;
    return false;
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces `target` by `text` through a synced temporary file beside it. The
// temporary file has one name, so one left by a killed save goes now.
bool replaceFile(const std::string& target, const std::string& text, const FileRead& old, std::string& why)
{
    const std::string temp = target + ".tmp";
    if (unlink(temp.c_str()) != 0 && errno != ENOENT) {
        why = reason(errno);
        return false;
    }
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = reason(errno);
        return false;
    }
    if (old.status == FileRead::Ok)
        (void)fchmod(fd, old.st.st_mode & 07777);
    const bool written = writeAll(fd, text) && fsync(fd) == 0;
    const int writeErrno = errno;
    if (close(fd) != 0 || !written) {
        why = reason(written ? errno : writeErrno);
        unlink(temp.c_str());
        return false;
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        why = reason(errno);
        unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    const std::string folder = folderOf(target);
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)fsync(dir);
        close(dir);
    }
    return true;
}

// An exclusive lock on a file beside the settings. The kernel holds it, so
// it ends with the process that holds it: a killed save blocks nobody. The
// holder removes the file when done; a waiter that locked a removed file
// finds it is no longer at the path and tries again.
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock()
    {
        if (m_fd < 0)
            return;
        unlink(m_path.c_str());
        close(m_fd);
    }

    bool acquire(const std::string& path, std::string& why)
    {
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        for (;;) {
            const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                why = reason(errno);
                return false;
            }
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                struct stat held {};
                struct stat now {};
                if (fstat(fd, &held) == 0 && stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
                    held.st_ino == now.st_ino) {
                    m_fd = fd;
                    m_path = path;
                    return true;
                }
                close(fd);
                continue;
            }
            const int err = errno;
            close(fd);
            if (err != EWOULDBLOCK) {
                why = reason(err);
                return false;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                why = Text::tr("another program holds its lock").toStdString();
                return false;
            }
            usleep(kLockPollUs);
        }
    }

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace

IniFileStore::IniFileStore()
    : IniFileStore(QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                     QStringLiteral("/TAPWICK/TAPWICK.ini"))
                       .toStdString())
{
}

IniFileStore::IniFileStore(std::string filePath) : m_path(std::move(filePath)) {}

IniFileStore::Identity IniFileStore::identityOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

const ini::Document* IniFileStore::current()
{
    struct stat st {};
    if (m_cachedId && stat(m_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && *m_cachedId == identityOf(st))
        return &m_cached;
    FileRead r = readFile(m_path);
    m_cachedId.reset();
    if (r.status == FileRead::Failed) {
        report(Text::tr("settings file %1: %2; it is neither read nor written")
                   .arg(QFile::decodeName(m_path.c_str()), QString::fromStdString(r.why))
                   .toStdString());
        return nullptr;
    }
    m_cached = ini::Document(std::move(r.text));
    if (r.status == FileRead::Ok)
        m_cachedId = identityOf(r.st);
    return &m_cached;
}

std::optional<std::string> IniFileStore::GetSetting(const std::string& section, const std::string& key)
{
    const ini::Document* doc = current();
    std::optional<std::string> text = doc ? doc->value(section, key) : std::nullopt;
    for (const Change& c : m_pending) {
        if (!sameSetting(c.section, c.key, section, key))
            continue;
        if (c.text)
            text = ini::storable(*c.text);
        else if (const std::optional<std::string> next = c.decide(text))
            text = ini::storable(*next);
    }
    return text;
}

void IniFileStore::SaveSetting(const std::string& section, const std::string& key, const std::string& text)
{
    // A text replaces whatever was pending for its key.
    std::erase_if(m_pending, [&](const Change& c) { return sameSetting(c.section, c.key, section, key); });
    m_pending.push_back({section, key, text, {}});
}

void IniFileStore::flush()
{
    if (!m_pending.empty())
        commit();
}

std::optional<std::string> IniFileStore::update(const std::string& section, const std::string& key,
                                                const Decide& decide)
{
    m_pending.push_back({section, key, std::nullopt, decide});
    commit();
    return GetSetting(section, key);
}

void IniFileStore::commit()
{
    std::string why;
    const std::string target = resolveTarget(m_path);
    const std::string folder = folderOf(target);
    FileLock lock;
    if ((folder.empty() || makeFolders(folder, why)) && lock.acquire(target + ".lock", why) &&
        writeChanges(target, why)) {
        m_pending.clear();
        return;
    }
    report(Text::tr("cannot save the settings to %1: %2; they are kept until the program ends")
               .arg(QFile::decodeName(m_path.c_str()), QString::fromStdString(why))
               .toStdString());
}

bool IniFileStore::writeChanges(const std::string& target, std::string& why)
{
    const FileRead old = readFile(target);
    if (old.status == FileRead::Failed) {
        why = old.why;
        return false;
    }
    // A file the user made read-only stays as it is.
    if (old.status == FileRead::Ok && access(target.c_str(), W_OK) != 0) {
        why = reason(errno);
        return false;
    }
    ini::Document doc(old.text);
    for (const Change& c : m_pending) {
        if (c.text)
            doc.set(c.section, c.key, *c.text);
        else if (const std::optional<std::string> next = c.decide(doc.value(c.section, c.key)))
            doc.set(c.section, c.key, *next);
    }
    const std::string text = doc.text();
    if (old.status == FileRead::Ok && text == old.text)
        return true;
    // What is written must still read at the next start.
    if (text.size() > kMaxBytes) {
        why = Text::tr("the settings would grow beyond 1 MiB").toStdString();
        return false;
    }
    if (!replaceFile(target, text, old, why))
        return false;
    m_cachedId.reset();
    return true;
}

void IniFileStore::report(const std::string& line)
{
    if (m_reported)
        return;
    m_reported = true;
    std::fprintf(stderr, "tapwick: %s\n", line.c_str());
}

} // namespace tw
