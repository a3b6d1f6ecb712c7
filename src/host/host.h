// Services the device borrows from its host. The core sees only these
// interfaces; the Qt shell implements them and tests replace them with fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The fourth service, the desktop window, is in window_host.h.
#include "host/run_history.h"
#include "host/window_host.h"

namespace tw {

// The per-user text store ("TAPWICK" application, sections and keys).
class SettingsStore {
public:
    // What update() is told: the stored text (nullopt when the key is
    // missing) and what to store instead, or nullopt to keep it.
    using Decide = std::function<std::optional<std::string>(const std::optional<std::string>& stored)>;

    virtual ~SettingsStore() = default;
    // The text stored under section/key exactly as the user's file holds it,
    // or nullopt when the key is missing. A text this session saved but the
    // file could not take is read back as saved. Never throws.
    virtual std::optional<std::string> GetSetting(const std::string& section, const std::string& key) = 0;
    // Stores text; it reaches the file at the next flush() or update().
    virtual void SaveSetting(const std::string& section, const std::string& key, const std::string& text) = 0;
    // Pushes everything saved so far to disk before returning. A store that
    // cannot be written keeps the texts for the rest of the session.
    virtual void flush() = 0;
    // Reads one key and stores what `decide` makes of it as one step that no
    // other writer of the store, in this process or another, comes between;
    // on disk before returning, like flush(). Returns the text now stored.
    // `decide` may be asked again (when the store could not be written, at
    // its next save), so it must depend only on the text it is given.
    virtual std::optional<std::string> update(const std::string& section, const std::string& key,
                                              const Decide& decide) = 0;
};

struct TimeOfDay {
    int hour = 0;              // 0..23
    int minute = 0;            // 0..59
    int second = 0;            // 0..59
    int msToNextSecond = 1000; // 1..1000: how long this second still lasts
};

// The local time of day. Read at every clock pass, never cached.
class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual TimeOfDay now() = 0;
};

// Pseudo-random numbers uniform in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Called at the start of each spin and game: a fresh, unpredictable seed.
    virtual void reseed() = 0;
    virtual double next() = 0;
};

// What the device is given to run on.
struct Services {
    SettingsStore* store = nullptr;
    LocalClock* clock = nullptr;
    RandomSource* random = nullptr;
    WindowHost* window = nullptr;
    // Takes finished runs and races; none: they are not kept.
    RunHistory* history = nullptr;
};

} // namespace tw
