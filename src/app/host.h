// Services the device borrows from its host. The core sees only these
// interfaces; the Qt shell implements them and tests replace them with fakes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The fourth service, the desktop window, belongs to the display.
#include "display/window_host.h"

namespace tw {

// The per-user text store ("TAPWICK" application, sections and keys).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The text stored under section/key exactly as the user's file holds it,
    // or nullopt when the key is missing. Never throws.
    virtual std::optional<std::string> GetSetting(const std::string& section, const std::string& key) = 0;
    // Stores text; a store that cannot be written drops it silently.
    virtual void SaveSetting(const std::string& section, const std::string& key, const std::string& text) = 0;
    // Pushes everything saved so far to disk before returning.
    virtual void flush() = 0;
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
};

} // namespace tw
