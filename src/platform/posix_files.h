// Files as the program handles them safely: a path is opened only when it
// holds a regular file, never in a way that could wait (a FIFO or a device
// cannot hold the program up), a file is replaced only through a synced
// temporary file, and writers take turns through a lock file the kernel
// releases when its holder dies.
//
// Plain POSIX: what a failure means to the player is for the caller to say.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace tw {
namespace posix {

// Why a file was refused or an operation failed.
struct Fault {
    enum Kind {
        None,
        System,     // errno in `err`
        NotRegular, // a FIFO, a device, a socket, a folder
        TooLarge,   // beyond the size the caller allows
        LockHeld,   // another program held the lock for the whole wait
    } kind = None;
    int err = 0;
    // The system's own words for a System fault.
    std::string systemText() const;
};

// What is at a path, looked at without waiting on it.
struct Probe {
    enum Status { Absent, Regular, Refused } status = Absent;
    struct stat st {};
    Fault fault;      // Refused
    std::string head; // Regular: its first bytes, as many as asked for
};

// Opens the path without blocking and looks at what it holds (fstat after
// the open, so what was looked at is what was opened), reading its first
// `headBytes`. `maxBytes` 0 means no limit. The file is closed again before
// it returns.
Probe probe(const std::string& path, size_t headBytes = 0, size_t maxBytes = 0);

struct FileRead {
    enum Status { Ok, Absent, Failed } status = Absent;
    std::string text;
    struct stat st {};
    Fault fault; // Failed
};

// Reads a regular file of at most `maxBytes`. Anything else is refused
// before it is opened, and again after (it may have been swapped in
// between); the open never waits.
FileRead readRegular(const std::string& path, size_t maxBytes);

// The file a path finally names, following symlinks so that the target is
// replaced and the link stays. A link to nowhere names the file to create.
std::string resolveTarget(std::string path);

// The folder part of a path with its trailing '/', or "" for a bare name.
std::string folderOf(const std::string& path);

// Makes every missing folder of `folder` (which ends in '/').
bool makeFolders(const std::string& folder, Fault& fault);

// Replaces `target` by `text` through a synced temporary file beside it,
// with the permissions of `old` when that was read. The temporary file has
// one name, so one left by a killed save goes now.
bool replaceFile(const std::string& target, const std::string& text, const FileRead& old, Fault& fault);

// Writes a new file at `target` through a synced temporary file, so it is
// either whole or absent; an existing file is never replaced.
bool createFile(const std::string& target, const std::string& text, Fault& fault);

// An exclusive lock on a file of its own. The kernel holds it, so it ends
// with the process that holds it: a killed holder blocks nobody. The holder
// removes the file when done; a waiter that locked a removed file finds it
// is no longer at the path and tries again.
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Waits at most `wait` for another holder to let go.
    bool acquire(const std::string& path, std::chrono::milliseconds wait, Fault& fault);

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace posix
} // namespace tw
