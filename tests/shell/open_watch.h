// Whether anyone opened a file while it was watched (inotify): a text taken
// for rich text loads the pictures it names, so a name that names one is
// caught when it is shown.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <string>

class OpenWatch {
public:
    explicit OpenWatch(const std::string& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch() { close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Opened (or read) since the last call.
    bool opened()
    {
        char buf[4096];
        bool any = false;
        while (read(m_fd, buf, sizeof buf) > 0)
            any = true;
        return any;
    }

private:
    int m_fd;
};
