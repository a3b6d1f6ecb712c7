// Reading and writing the stored settings: start values, the startup readers
// and the keys written at shutdown and on a new best score.
#pragma once

#include <optional>
#include <string>

#include "app/form.h"

namespace tw {

class Skins;
class Views;
class ClockKinds;

inline constexpr const char* kApp = "TAPWICK";
inline constexpr const char* kSetup = "SETUP";
inline constexpr const char* kMax = "MAX";

// Sets the form variables to their start values.
void DefaltVar(Form& f);

class SettingsIo {
public:
    enum Load_MAX_Errors { ThrowOnError, KeepOnError };

    SettingsIo(Form& form, Skins& skins, Views& views, ClockKinds& clockKinds)
        : f(form), m_skins(skins), m_views(views), m_clockKinds(clockKinds)
    {
    }

    // Startup readers, in the order they run; each throws SettingsError for a
    // stored text that does not convert.
    void Load_FormSkn();
    void Load_FormPos();
    void Load_TimeMode();
    // Reads the best score and raises ModeLimit from it. During a run of the
    // program a broken text keeps the best score in memory (KeepOnError).
    void Load_MAX(Load_MAX_Errors errors = ThrowOnError);
    // The mode before the stored one in SELECT's cycle, so that the SELECT
    // that follows enters the stored mode exactly as a press would.
    Mode Load_Mode();

    // Written the moment a new best is set, on disk before it returns so a
    // kill keeps it, unless the store already holds a better one (from
    // another instance), which then becomes BestScore.
    void saveBestScore(int score);

    // Shutdown: the position, then the other keys (or their reset values).
    void saveAtExit(bool reset);

private:
    std::string get(const char* section, const char* key, const std::string& def);
    Point storedOrCentredPosition();

    Form& f;
    Skins& m_skins;
    Views& m_views;
    ClockKinds& m_clockKinds;
    // Set once Load_FormPos has placed the window; before that the stored
    // position stands for the window's place.
    bool m_positionRestored = false;
};

} // namespace tw
