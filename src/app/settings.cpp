#include "app/settings.h"

#include "app/conversions.h"
#include "display/clock_kinds.h"
#include "display/skins.h"
#include "display/views.h"
#include "display/window_rules.h"

namespace tw {
namespace {

void raiseModeLimit(Form& f)
{
    if (f.BestScore >= 160)
        f.ModeLimit = 3;
    else if (f.BestScore >= 130)
        f.ModeLimit = 2;
}

// The value of a stored best, or nullopt for a text that does not convert.
std::optional<int16_t> storedBest(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    try {
        return bestScoreFromText(*text);
    } catch (const SettingsError&) {
        return std::nullopt;
    }
}

} // namespace

void DefaltVar(Form& f)
{
    f.SkinNo = f.ClockType = 0;
    f.ModeNo = Mode::STNG;
    f.ViewType = View::Normal;
    f.ModeLimit = 1;
    f.A_Count = f.B_Count = f.ShotTotal = f.BestScore = 0;
    f.ShotState = ShootingState::Idle;
    f.ShotRunning = false;
    f.ScoreBlinkPhase = 0;
    f.ScoreBlinkOn = false;
    f.A_Down = f.B_Down = false;
    f.CountdownSelect = 0;
    f.CountType = CountFace::Countdown;
    f.StopState = StopwatchState::Reset;
    f.StopRun = f.ClockRun = false;
    f.CountdownRun = CountdownState::Idle;
    f.SlotStopped = 0;
    f.SlotSpinning = false;
    f.SlotReels = 1;
    f.ModeBlinkPhase = f.Timer1Phase = 1;
    f.TypePos = f.CountMin = f.CountSec = 0;
}

std::string SettingsIo::get(const char* section, const char* key, const std::string& def)
{
    auto text = f.host.store->GetSetting(section, key);
    return text ? *text : def;
}

void SettingsIo::Load_FormSkn()
{
    f.SkinNo = toInt16(get(kSetup, "SKIN", "0"));
    m_skins.select(f.SkinNo);
    if (toInt16(get(kSetup, "COMPACT", "0")) != 0)
        m_views.VIEW_COMPACT_Click();
}

void SettingsIo::Load_FormPos()
{
    WindowHost& w = *f.host.window;
    const std::vector<Rect> screens = w.screens();
    const PointF centre = centredOn(screens.front());
    Point p;
    p.x = toInt32(get(kSetup, "POSI_X", positionToText(centre.x)));
    p.y = toInt32(get(kSetup, "POSI_Y", positionToText(centre.y)));
    const bool compact = toInt16(get(kSetup, "COMPACT", "0")) != 0;
    const bool behind = toBool(get(kSetup, "BEHIND", "True"));
    const View view = compact ? View::Compact : View::Normal;
    p = clampToScreen(p, view, monitorFor(p, view, screens));
    f.menu.setChecked(MenuItem::TOP_VIEW, !behind);
    m_views.TOP_VIEW_Click();
    w.move(p);
    m_positionRestored = true;
}

void SettingsIo::Load_TimeMode()
{
    const int16_t kind = toInt16(get(kSetup, "TIME", "0"));
    m_clockKinds.select(kind >= 1 && kind <= 3 ? kind : 0);
}

void SettingsIo::Load_MAX(Load_MAX_Errors errors)
{
    try {
        f.BestScore = bestScoreFromText(get(kMax, "SEC010", "0"));
    } catch (const SettingsError&) {
        // Only a file edited while the program runs gets here: the best
        // score in memory is still right, so keep it.
        if (errors == ThrowOnError)
            throw;
    }
    raiseModeLimit(f);
}

Mode SettingsIo::Load_Mode()
{
    const int16_t mode = toInt16(get(kSetup, "MODE", "-1"));
    // -1, 0 and a mode out of reach enter STNG, which SELECT reaches from
    // the last mode of the cycle.
    if (mode < 1 || mode > f.ModeLimit + 1)
        return static_cast<Mode>(f.ModeLimit + 1);
    return static_cast<Mode>(mode - 1);
}

void SettingsIo::saveBestScore(int score)
{
    // Another instance on the same file may have stored a better score since
    // this one read it: the stored best only goes up.
    const auto keepBetter = [score](const std::optional<std::string>& stored) -> std::optional<std::string> {
        const std::optional<int16_t> best = storedBest(stored);
        if (best && *best >= score)
            return std::nullopt;
        return bestScoreToText(score);
    };
    const std::optional<int16_t> held = storedBest(f.host.store->update(kMax, "SEC010", keepBetter));
    // The better stored best counts from now on, as the next read would have it.
    if (held && *held > f.BestScore) {
        f.BestScore = *held;
        raiseModeLimit(f);
    }
}

Point SettingsIo::storedOrCentredPosition()
{
    const PointF c = centredOn(f.host.window->screens().front());
    try {
        return {toInt32(get(kSetup, "POSI_X", positionToText(c.x))),
                toInt32(get(kSetup, "POSI_Y", positionToText(c.y)))};
    } catch (const SettingsError&) {
        return {roundHalfEven(c.x), roundHalfEven(c.y)};
    }
}

void SettingsIo::saveAtExit(bool reset)
{
    SettingsStore& s = *f.host.store;
    // A window that was never placed has no place of its own worth keeping.
    const Point p = m_positionRestored ? f.host.window->position() : storedOrCentredPosition();
    s.SaveSetting(kSetup, "POSI_X", positionToText(static_cast<float>(p.x)));
    s.SaveSetting(kSetup, "POSI_Y", positionToText(static_cast<float>(p.y)));
    if (reset) {
        s.SaveSetting(kSetup, "SKIN", "0");
        s.SaveSetting(kSetup, "COMPACT", "0");
        s.SaveSetting(kSetup, "TIME", "0");
        s.SaveSetting(kSetup, "BEHIND", "True");
        s.SaveSetting(kSetup, "MODE", "0");
        s.SaveSetting(kMax, "SEC010", "00");
    } else {
        s.SaveSetting(kSetup, "SKIN", intToText(f.SkinNo));
        s.SaveSetting(kSetup, "COMPACT", f.ViewType == View::Compact ? "1" : "0");
        s.SaveSetting(kSetup, "TIME", intToText(f.ClockType));
        s.SaveSetting(kSetup, "BEHIND", boolToText(f.menu.checked(MenuItem::TOP_VIEW)));
        s.SaveSetting(kSetup, "MODE", intToText(static_cast<int16_t>(f.ModeNo)));
    }
    s.flush();
}

} // namespace tw
