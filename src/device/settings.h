// Reading and writing the stored settings: start values, the startup readers
// and the keys written at shutdown and on a new best score.
#pragma once

#include <optional>
#include <string>

#include "activities/form.h"
#include "host/host.h"

namespace tw {

class Skins;
class Views;
class ClockKinds;

inline constexpr const char* kSetup = "SETUP";
inline constexpr const char* kMax = "MAX";

// Every stored key, declared once: where it lives, what a missing key reads
// as, and what a reset stores. The position's keys read as the centre of
// the first monitor when missing, which no constant says.
struct StoredKey {
    const char* section;
    const char* key;
    const char* missing;
    const char* reset;
};
namespace keys {
inline constexpr StoredKey SKIN{kSetup, "SKIN", "0", "0"};
inline constexpr StoredKey COMPACT{kSetup, "COMPACT", "0", "0"};
inline constexpr StoredKey TIME{kSetup, "TIME", "0", "0"};
// "BEHIND" holds the always-in-front state: True keeps the window in front.
inline constexpr StoredKey BEHIND{kSetup, "BEHIND", "True", "True"};
inline constexpr StoredKey MODE{kSetup, "MODE", "-1", "0"};
inline constexpr StoredKey POSI_X{kSetup, "POSI_X", nullptr, nullptr};
inline constexpr StoredKey POSI_Y{kSetup, "POSI_Y", nullptr, nullptr};
inline constexpr StoredKey SEC010{kMax, "SEC010", "0", "00"};
} // namespace keys

// Sets the shared form variables to their start values; each activity starts
// from its own. Spelt as in the original design (ARCHITECTURE.md, glossary).
void DefaltVar(Form& f);

class SettingsIo {
public:
    SettingsIo(Form& form, SettingsStore& store, WindowHost& window, Skins& skins, Views& views, ClockKinds& clockKinds)
        : f(form), m_store(store), m_window(window), m_skins(skins), m_views(views), m_clockKinds(clockKinds)
    {
    }

    // Startup readers, in the order they run; each throws SettingsError for a
    // stored text that does not convert.
    void Load_FormSkn();
    void Load_FormPos();
    void Load_TimeMode();
    // The stored best score, for Load_MAX.
    int16_t readBestScore();
    // The mode before the stored one in SELECT's cycle, so that the SELECT
    // that follows enters the stored mode exactly as a press would.
    Mode Load_Mode();

    // Written the moment a new best is set, on disk before it returns so a
    // kill keeps it, unless the store already holds a better one (from
    // another instance). Returns the best now stored, which the run then
    // takes as its best (nothing when its text does not convert).
    std::optional<int16_t> saveBestScore(int score);

    // Shutdown: the position, then the other keys (or their reset values;
    // a stored best that reads is kept even then).
    void saveAtExit(bool reset);

private:
    std::string get(const char* section, const char* key, const std::string& def);
    std::string get(const StoredKey& key) { return get(key.section, key.key, key.missing); }
    void save(const StoredKey& key, const std::string& text) { m_store.SaveSetting(key.section, key.key, text); }
    Point storedOrCentredPosition();

    Form& f;
    SettingsStore& m_store;
    WindowHost& m_window;
    Skins& m_skins;
    Views& m_views;
    ClockKinds& m_clockKinds;
    // Set once Load_FormPos has placed the window; before that the stored
    // position stands for the window's place.
    bool m_positionRestored = false;
};

} // namespace tw
