// The per-user settings file, read and written with one INI syntax
// (app/ini_text.h) so a save never changes what a hand-edited file means.
//
// Only a regular file of at most 1 MiB is read or written: anything else at
// the path (a FIFO, a device, a socket, a directory, a larger file) reads as
// an absent file and is left alone. A symlink is followed both ways and stays
// a symlink. A save rewrites only the keys it stores, under a lock file beside
// the file, through a temporary file that is synced and renamed over the old
// one, so a kill at any moment leaves the old file or the new one. A save that
// fails is read back as saved for the rest of the session and tried again
// with the next one. The first problem of a session goes to standard error as
// one line; nothing else is reported.
#pragma once

#include "host/host.h"
#include "text/ini_text.h"

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tw {

class IniFileStore : public SettingsStore {
public:
    static constexpr size_t kMaxBytes = size_t{1} << 20;

    // The user's file: $XDG_CONFIG_HOME/TAPWICK/TAPWICK.ini (~/.config by default).
    IniFileStore();
    // An explicit file, for tests and tools.
    explicit IniFileStore(std::string filePath);

    std::optional<std::string> GetSetting(const std::string& section, const std::string& key) override;
    void SaveSetting(const std::string& section, const std::string& key, const std::string& text) override;
    void flush() override;
    std::optional<std::string> update(const std::string& section, const std::string& key,
                                      const Decide& decide) override;

    // Where the file lives (it need not exist yet).
    const std::string& path() const { return m_path; }

private:
    // A change not yet on disk: a text to store, or a decision to make on
    // the stored text.
    struct Change {
        std::string section;
        std::string key;
        std::optional<std::string> text;
        Decide decide;
    };
    // What a read last found, to skip re-reading a file that did not change.
    struct Identity {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
        long long ctimeNs = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity identityOf(const struct stat& st);

    const ini::Document* current();
    // Applies the pending changes to the file's present content under the
    // lock and writes the result. On failure they stay pending, to be tried
    // again with the next save, and the first failure is reported.
    void commit();
    bool writeChanges(const std::string& target, std::string& why);
    void report(const std::string& line);

    std::string m_path;
    // In the order they were made. Reads see the file with these applied.
    std::vector<Change> m_pending;
    std::optional<Identity> m_cachedId;
    ini::Document m_cached;
    bool m_reported = false;
};

} // namespace tw
