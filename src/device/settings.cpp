#include "device/settings.h"

#include "activities/views.h"
#include "parts/clock_kinds.h"
#include "parts/skins.h"
#include "parts/window_rules.h"
#include "text/conversions.h"

namespace tw {
namespace {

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
    f.SkinNo = 0;
    f.ModeNo = Mode::STNG;
    f.ClockType = ClockKind::CLOCK_24;
    f.ViewType = View::Normal;
    f.ModeLimit = 1;
    f.A_Down = f.B_Down = false;
    f.CountType = CountFace::Countdown;
}

std::string SettingsIo::get(const char* section, const char* key, const std::string& def)
{
    auto text = m_store.GetSetting(section, key);
    return text ? *text : def;
}

void SettingsIo::Load_FormSkn()
{
    f.SkinNo = toInt16(get(keys::SKIN));
    m_skins.select(f.SkinNo);
    if (toInt16(get(keys::COMPACT)) != 0)
        m_views.VIEW_COMPACT_Click();
}

void SettingsIo::Load_FormPos()
{
    const std::vector<Rect> screens = m_window.screens();
    const PointF centre = centredOn(screens.front());
    Point p;
    p.x = toInt32(get(kSetup, keys::POSI_X.key, positionToText(centre.x)));
    p.y = toInt32(get(kSetup, keys::POSI_Y.key, positionToText(centre.y)));
    const bool compact = toInt16(get(keys::COMPACT)) != 0;
    const bool inFront = toBool(get(keys::BEHIND));
    const View view = compact ? View::Compact : View::Normal;
    p = clampToScreen(p, view, monitorFor(p, view, screens));
    f.menu.setChecked(MenuItem::TOP_VIEW, !inFront);
    m_views.TOP_VIEW_Click();
    m_window.move(p);
    m_positionRestored = true;
}

void SettingsIo::Load_TimeMode()
{
    const int16_t kind = toInt16(get(keys::TIME));
    m_clockKinds.select(kind >= 1 && kind <= 3 ? static_cast<ClockKind>(kind) : ClockKind::CLOCK_24);
}

int16_t SettingsIo::readBestScore()
{
    return bestScoreFromText(get(keys::SEC010));
}

Mode SettingsIo::Load_Mode()
{
    const int16_t mode = toInt16(get(keys::MODE));
    // -1, 0 and a mode out of reach enter STNG, which SELECT reaches from
    // the last mode of the cycle.
    if (mode < 1 || mode > f.ModeLimit + 1)
        return static_cast<Mode>(f.ModeLimit + 1);
    return static_cast<Mode>(mode - 1);
}

std::optional<int16_t> SettingsIo::saveBestScore(int score)
{
    // Another instance on the same file may have stored a better score since
    // this one read it: the stored best only goes up.
    const auto keepBetter = [score](const std::optional<std::string>& stored) -> std::optional<std::string> {
        const std::optional<int16_t> best = storedBest(stored);
        if (best && *best >= score)
            return std::nullopt;
        return bestScoreToText(score);
    };
    return storedBest(m_store.update(keys::SEC010.section, keys::SEC010.key, keepBetter));
}

Point SettingsIo::storedOrCentredPosition()
{
    const PointF c = centredOn(m_window.screens().front());
    try {
        return {toInt32(get(kSetup, keys::POSI_X.key, positionToText(c.x))),
                toInt32(get(kSetup, keys::POSI_Y.key, positionToText(c.y)))};
    } catch (const SettingsError&) {
        return {roundHalfEven(c.x), roundHalfEven(c.y)};
    }
}

void SettingsIo::saveAtExit(bool reset)
{
    SettingsStore& s = m_store;
    // A window that was never placed has no place of its own worth keeping.
    const Point p = m_positionRestored ? m_window.position() : storedOrCentredPosition();
    save(keys::POSI_X, positionToText(static_cast<float>(p.x)));
    save(keys::POSI_Y, positionToText(static_cast<float>(p.y)));
    if (reset) {
        for (const StoredKey& k : {keys::SKIN, keys::COMPACT, keys::TIME, keys::BEHIND, keys::MODE})
            save(k, k.reset);
        // A best that reads is the player's record, whatever else did not:
        // it stays, and with it what it unlocks.
        if (!storedBest(s.GetSetting(keys::SEC010.section, keys::SEC010.key)))
            save(keys::SEC010, keys::SEC010.reset);
    } else {
        save(keys::SKIN, intToText(f.SkinNo));
        save(keys::COMPACT, f.ViewType == View::Compact ? "1" : "0");
        save(keys::TIME, intToText(static_cast<int16_t>(f.ClockType)));
        save(keys::BEHIND, boolToText(f.menu.checked(MenuItem::TOP_VIEW)));
        save(keys::MODE, intToText(static_cast<int16_t>(f.ModeNo)));
    }
    s.flush();
}

} // namespace tw
