/*
 * Reads regular files without ever blocking, replaces or creates files through a synced temporary
 * file, follows symlink chains, makes folders and holds an exclusive lock file. Reads go through
 * openRegular, which stats the path, opens it with O_NONBLOCK, then fstats the open descriptor so
 * the file checked is the file read. Writes go through writeTemporary, then a rename (replace) or
 * a link (create), then a sync of the folder so the new name is durable too. A failure is a Fault,
 * either System with its errno or a kind of its own.
 */
#include "platform/posix_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tw {
namespace posix {
namespace {

// A chain of links longer than this stops being followed, and the last path reached is returned as
// it is.
constexpr int kMaxSymlinkHops = 40;
constexpr useconds_t kLockPollUs = 5000;

Fault systemFault(int err)
{
    return {Fault::System, err};
}

// A maxBytes of 0 skips the size check; with a cap of 1000, a 2000-byte file gives TooLarge.
bool acceptable(const struct stat& st, size_t maxBytes, Fault& fault)
{
    if (!S_ISREG(st.st_mode))
        fault = {Fault::NotRegular, 0};
    else if (maxBytes != 0 && static_cast<unsigned long long>(st.st_size) > maxBytes)
        fault = {Fault::TooLarge, 0};
    else
        return true;
    return false;
}

// Opens a regular file of at most `maxBytes` without waiting: stat first, so
// a FIFO or device is never opened, then the file it opened is checked again.
// -1 with `absent` set when there is no file (or it went away in between).
int openRegular(const std::string& path, size_t maxBytes, struct stat& st, bool& absent, Fault& fault)
{
    absent = false;
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            absent = true;
        else
            fault = systemFault(errno);
        return -1;
    }
    if (!acceptable(st, maxBytes, fault))
        return -1;
    // O_NONBLOCK keeps the open from waiting on a FIFO swapped in after the stat; O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            absent = true;
        else
            fault = systemFault(errno);
        return -1;
    }
    if (fstat(fd, &st) != 0 || !acceptable(st, maxBytes, fault)) {
        // When fstat itself fails, acceptable is never reached and the fault has no kind yet, so
        // fstat's errno is recorded; a refusal by acceptable keeps its own kind.
        if (fault.kind == Fault::None)
            fault = systemFault(errno);
        close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes `text` to a new file `temp` and syncs it; the file is gone again
// when that fails.
bool writeTemporary(const std::string& temp, const std::string& text, const struct stat* mode, Fault& fault)
{
    // O_EXCL with O_NOFOLLOW refuses a file or symlink already at the temporary name instead of
    // writing through it.
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        fault = systemFault(errno);
        return false;
    }
    if (mode)
        (void)fchmod(fd, mode->st_mode & 07777);
    const bool written = writeAll(fd, text) && fsync(fd) == 0;
    // Saved before close, which may overwrite errno, so a failed write or fsync is reported rather
    // than close's result.
    const int writeErrno = errno;
    if (close(fd) != 0 || !written) {
        fault = systemFault(written ? errno : writeErrno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// A rename or a new name must reach the disk too.
void syncFolderOf(const std::string& path)
{
    const std::string folder = folderOf(path);
    // A bare name has the folder "", which is the current directory.
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)fsync(dir);
        close(dir);
    }
}

} // namespace

std::string Fault::systemText() const
{
    return std::generic_category().message(err);
}

Probe probe(const std::string& path, size_t headBytes, size_t maxBytes)
{
    Probe p;
    bool absent = false;
    const int fd = openRegular(path, maxBytes, p.st, absent, p.fault);
    if (fd < 0) {
        p.status = absent ? Probe::Absent : Probe::Refused;
        return p;
    }
    p.head.resize(headBytes);
    size_t got = 0;
    while (got < headBytes) {
        const ssize_t n = read(fd, p.head.data() + got, headBytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            p.status = Probe::Refused;
            p.fault = systemFault(errno);
            close(fd);
            return p;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    // A short file shrinks the head to what was read: asking 16 bytes of a 10-byte file gives 10.
    p.head.resize(got);
    close(fd);
    p.status = Probe::Regular;
    return p;
}

FileRead readRegular(const std::string& path, size_t maxBytes)
{
    FileRead r;
    bool absent = false;
    const int fd = openRegular(path, maxBytes, r.st, absent, r.fault);
    if (fd < 0) {
        r.status = absent ? FileRead::Absent : FileRead::Failed;
        return r;
    }
    // Set before reading so every early return below reports failure.
    r.status = FileRead::Failed;
    // The size may change under us: read to the end, but never past the cap.
    r.text.reserve(static_cast<size_t>(r.st.st_size) + 1);
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.fault = systemFault(errno);
            close(fd);
            return r;
        }
        if (n == 0)
            break;
        r.text.append(buffer, static_cast<size_t>(n));
        // The cap is checked after each append, so a file that grew after the fstat still stops:
        // with a cap of 100000, a growing file fails after the second 64 KiB chunk.
        if (r.text.size() > maxBytes) {
            r.fault = {Fault::TooLarge, 0};
            close(fd);
            return r;
        }
    }
    close(fd);
    r.status = FileRead::Ok;
    return r;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "/a/b.ini" gives "/a/", and "b.ini" gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string resolveTarget(std::string path)
{
    for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        // A symlink's size is the length of its target; a size of 0 falls back to 255, and the
        // extra byte lets a truncated read show as n filling the buffer.
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size())
            return path; // unreadable or growing link: let the write fail on it
        link.resize(static_cast<size_t>(n));
        // A relative target is taken from the link's own folder: /home/u/c.ini pointing to
        // ../x.ini becomes /home/u/../x.ini.
        path = link.front() == '/' ? link : folderOf(path) + link;
    }
    return path;
}

bool makeFolders(const std::string& folder, Fault& fault)
{
    // Starting at 1 skips the root's slash; "/a/b/" makes "/a", then "/a/b".
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        // EEXIST is accepted here; whether what exists is a folder is checked once below.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            fault = systemFault(errno);
            return false;
        }
    }
    struct stat st {};
    // An existing non-folder at the final path gives ENOTDIR.
    if (stat(folder.c_str(), &st) != 0)
        fault = systemFault(errno);
    else if (!S_ISDIR(st.st_mode))
        fault = systemFault(ENOTDIR);
    else
        return true;
    return false;
}

bool replaceFile(const std::string& target, const std::string& text, const FileRead& old, Fault& fault)
{
    const std::string temp = target + ".tmp";
    // The temporary name is fixed, so one left by a killed save is removed first; O_EXCL would
    // refuse it otherwise.
    if (unlink(temp.c_str()) != 0 && errno != ENOENT) {
        fault = systemFault(errno);
        return false;
    }
    // The old permissions are copied only when the old file was actually read.
    if (!writeTemporary(temp, text, old.status == FileRead::Ok ? &old.st : nullptr, fault))
        return false;
    // rename swaps the name atomically, so a reader sees either the whole old text or the whole
    // new one.
    if (rename(temp.c_str(), target.c_str()) != 0) {
        fault = systemFault(errno);
        unlink(temp.c_str());
        return false;
    }
    syncFolderOf(target);
    return true;
}

bool createFile(const std::string& target, const std::string& text, Fault& fault)
{
    const std::string temp = target + ".tmp";
    if (unlink(temp.c_str()) != 0 && errno != ENOENT) {
        fault = systemFault(errno);
        return false;
    }
    if (!writeTemporary(temp, text, nullptr, fault))
        return false;
    // A second name, not a rename: it fails rather than replace a file.
    const bool linked = link(temp.c_str(), target.c_str()) == 0;
    // Saved before the unlink below, which may change errno.
    const int linkErrno = errno;
    // The temporary name goes either way; on success the target name still holds the data.
    unlink(temp.c_str());
    if (!linked) {
        fault = systemFault(linkErrno);
        return false;
    }
    syncFolderOf(target);
    return true;
}

FileLock::~FileLock()
{
    // A lock never acquired holds no descriptor and owns no file.
    if (m_fd < 0)
        return;
    // Unlinked while still locked, so a waiter that then locks the removed file finds it no longer
    // at the path.
    unlink(m_path.c_str());
    close(m_fd);
}

bool FileLock::acquire(const std::string& path, std::chrono::milliseconds wait, Fault& fault)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            fault = systemFault(errno);
            return false;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat held {};
            struct stat now {};
            // The locked inode must still be the one at the path; if the holder removed it
            // meanwhile, the loop opens the file now there.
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
        // EWOULDBLOCK means another holder; any other error ends the wait at once.
        if (err != EWOULDBLOCK) {
            fault = systemFault(err);
            return false;
        }
        // The deadline is checked only after a failed try, so a wait of 0 still makes one attempt.
        if (std::chrono::steady_clock::now() > deadline) {
            fault = {Fault::LockHeld, 0};
            return false;
        }
        usleep(kLockPollUs);
    }
}

} // namespace posix
} // namespace tw
