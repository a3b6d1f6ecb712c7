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
