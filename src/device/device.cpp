#include "device/device.h"

#include <algorithm>
#include <memory>

#include "text/conversions.h"

namespace tw {

namespace {

// A timer control is due at its next tick while it runs.
std::optional<int64_t> ticksOf(const BlinkTimer& timer)
{
    return timer.running() ? std::optional<int64_t>(timer.due()) : std::nullopt;
}

} // namespace

// Everything timed, each as when it is next due and what runs then.
struct Device::Timed {
    static std::optional<int64_t> stepDue(const State& s)
    {
        const TimedActivity* loop = s.activeLoop();
        return loop ? loop->nextDue() : std::nullopt;
    }
    static void step(State& s) { s.activeLoop()->pass(); }

    static std::optional<int64_t> timer1Due(const State& s) { return ticksOf(s.f.Timer1); }
    static void timer1(State& s)
    {
        s.f.Timer1.ticked();
        s.blink.Timer1_Timer();
    }

    static std::optional<int64_t> modeBlinkDue(const State& s) { return ticksOf(s.f.ModeBlink); }
    static void modeBlink(State& s)
    {
        s.f.ModeBlink.ticked();
        s.blink.ModeBlink_Timer();
    }

    static std::optional<int64_t> scoreBlinkDue(const State& s) { return ticksOf(s.f.ScoreBlink); }
    static void scoreBlink(State& s)
    {
        s.f.ScoreBlink.ticked();
        s.shooting.ScoreBlink_Timer();
    }

    // On a tie the activity's step comes first, then the timers in this order.
    using List = Scheduler<State, TimedEntry<stepDue, step>, TimedEntry<timer1Due, timer1>,
                           TimedEntry<modeBlinkDue, modeBlink>, TimedEntry<scoreBlinkDue, scoreBlink>>;
};

Device::State::State(Device& device, const Services& services)
    : type{f, device.m_random, services.history ? &device : nullptr}, blink{f, type}, countdown{f}, stopwatch{f,
                                                                                                              countdown,
                                                                                                              blink},
      slot{f, device.m_random}, shooting{f, device, services.history ? &device : nullptr}, clock{f, *services.clock},
      skins{f.SkinNo, f.lcd, f.menu, f.hot}, views{f.ViewType, f.lcd, f.menu, *services.window},
      clockKinds{f.ClockType, f.menu}, settings{f, *services.store, *services.window, skins, views, clockKinds},
      dispatcher{f, Activities{shooting, clock, stopwatch, countdown, slot, type, views}}, loops{&shooting, &slot,
                                                                                                 &stopwatch, &countdown,
                                                                                                 &clock}
{
}

TimedActivity* Device::State::activeLoop() const
{
    for (TimedActivity* a : loops) {
        if (a->running())
            return a;
    }
    return nullptr;
}

Device::Device(const Services& services) : m_services(services), m_random(*services.random), m_s(*this, services) {}

void Device::Form_Load(int64_t now)
{
    Form& f = m_s.f;
    f.now = now;
    m_latest = now;
    m_committed = now;
    DefaltVar(f);
    // SetForm: the outline, then the slots in their places.
    m_s.views.MakeRgn_L();
    SetForm(f.lcd);
    DspGraphic(f.lcd);
    try {
        m_s.settings.Load_FormSkn();
        m_s.settings.Load_FormPos();
        m_s.settings.Load_TimeMode();
        m_s.shooting.Load_MAX(m_s.settings.readBestScore());
        f.ModeNo = m_s.settings.Load_Mode();
        m_s.dispatcher.Form_KeyDown(Key::SELECT);
    } catch (const SettingsError& e) {
        m_startupError = e.what();
        return;
    }
    m_checkpoints.push_back({now, 0, m_random.position(), m_s});
}

std::optional<int16_t> Device::storedBestScore()
{
    std::optional<int16_t> best;
    try {
        best = m_s.settings.readBestScore();
    } catch (const SettingsError&) {
        // Only a file edited while the program runs gets here: the best
        // score in memory is still right, so keep it.
        return std::nullopt;
    }
    // A best still waiting to be written is already the player's; played
    // again, the device reads only those set by then.
    for (const HeldEffect& e : m_held) {
        if (const auto* held = std::get_if<BestScore>(&e.what); held && held->score > *best && e.at <= m_s.f.now)
            best = held->score;
    }
    return best;
}

std::optional<int16_t> Device::newBestScore(int16_t score)
{
    if (m_replaying)
        return std::nullopt;
    if (m_s.f.now <= m_committed)
        return m_s.settings.saveBestScore(score);
    hold({m_s.f.now, BestScore{score}});
    return std::nullopt;
}

int64_t Device::wallClockMs()
{
    // The wall clock at the device's time, which lags the host's "now" while
    // inputs are played again.
    return m_services.history->wallClockMs() - (m_latest - m_s.f.now);
}

void Device::shotRunFinished(const ShotRun& run)
{
    if (!m_replaying)
        hold({m_s.f.now, run});
}

void Device::typeRaceFinished(const TypeRace& race)
{
    if (!m_replaying)
        hold({m_s.f.now, race});
}

void Device::lastRunNotBest()
{
    // Reached only when the best was stored at once, so its run has already
    // gone to the history.
    if (!m_replaying)
        m_services.history->lastRunNotBest();
}

void Device::hold(HeldEffect effect)
{
    if (effect.at <= m_committed) {
        release(effect);
        return;
    }
    m_held.push_back(std::move(effect));
}

void Device::release(HeldEffect& effect)
{
    if (auto* run = std::get_if<ShotRun>(&effect.what)) {
        m_services.history->shotRunFinished(*run);
    } else if (auto* race = std::get_if<TypeRace>(&effect.what)) {
        m_services.history->typeRaceFinished(*race);
    } else if (auto* best = std::get_if<BestScore>(&effect.what)) {
        // The better stored best counts from now on, as the next read would have it.
        const std::optional<int16_t> stored = m_s.settings.saveBestScore(best->score);
        if (stored && *stored > best->score)
            m_s.shooting.Load_MAX(stored);
        // What the store holds is what the history says: the run released
        // just before set no best if another instance stored one as good.
        if (stored && *stored != best->score && m_services.history)
            m_services.history->lastRunNotBest();
    }
}

void Device::acknowledgeStartupError()
{
    if (m_startupError && !m_ended)
        Form_Unload(2);
}

void Device::Form_Unload(int16_t Cancel)
{
    if (m_ended)
        return;
    // Nothing can come any more: everything held is final.
    for (HeldEffect& e : m_held)
        release(e);
    m_held.clear();
    m_s.settings.saveAtExit(Cancel == 2);
    m_s.clock.stop();
    m_s.countdown.cancel();
    m_ended = true;
}

void Device::saveSettings()
{
    if (!m_ended && !m_startupError)
        m_s.settings.saveAtExit(false);
}

void Device::advance(int64_t now)
{
    take({Input::Kind::Advance, 0, now});
}

std::optional<int64_t> Device::nextDeadline() const
{
    if (m_ended || m_startupError)
        return std::nullopt;
    return Timed::List::next(m_s);
}

void Device::keyDown(int16_t code, int64_t at)
{
    take({Input::Kind::KeyDown, code, at});
}

void Device::padDown(int16_t code, const std::string& controller, int64_t at)
{
    auto known = std::find(m_padNames.begin(), m_padNames.end(), controller);
    if (known == m_padNames.end())
        known = m_padNames.insert(m_padNames.end(), controller);
    Input in{Input::Kind::KeyDown, code, at};
    in.pad = static_cast<int32_t>(known - m_padNames.begin());
    take(in);
}

void Device::keyUp(int16_t code, int64_t at)
{
    take({Input::Kind::KeyUp, code, at});
}

void Device::click(HotArea area, int64_t at)
{
    take({Input::Kind::Click, static_cast<int16_t>(area), at});
}

void Device::menu(MenuItem item, int64_t at)
{
    take({Input::Kind::Menu, static_cast<int16_t>(item), at});
}

bool Device::actsOnWindow(const Input& in) const
{
    return in.kind == Input::Kind::Menu || (in.kind == Input::Kind::KeyDown && in.what == Key::Centre);
}

void Device::take(Input in)
{
    if (m_ended || m_startupError)
        return;
    m_latest = std::max(m_latest, in.at);
    in.at = std::max(in.at, m_committed);
    const int64_t reached = m_s.f.now;
    if (actsOnWindow(in)) {
        // Played once, never again: it is committed with what came before.
        in.at = std::max(in.at, reached);
        m_inputs.push_back(in);
        apply(in);
        commit(m_s.f.now);
        return;
    }
    // A time already reached (a wake-up a millisecond behind an input's
    // stamp) has nothing to add.
    if (in.kind == Input::Kind::Advance && in.at <= reached)
        return;
    if (in.at < reached) {
        replayWith(in);
        return;
    }
    m_inputs.push_back(in);
    apply(in);
    if (!m_ended && m_s.f.now - m_committed > kLongestHoldUpMs + 1000)
        commit(m_s.f.now - kLongestHoldUpMs);
}

void Device::step(int64_t now)
{
    if (now <= m_s.f.now)
        return;
    Timed::List::runUntil(m_s, now, m_s.f.now);
    m_s.f.now = now;
    if (TimedActivity* loop = m_s.activeLoop())
        loop->pass();
}

void Device::apply(const Input& in)
{
    step(in.at);
    if (in.kind != Input::Kind::Advance)
        dispatch(in);
}

void Device::afterInput()
{
    // The running activity takes a pass after every input: the original's
    // loop polled again as soon as the nested handler returned.
    if (TimedActivity* loop = m_s.activeLoop())
        loop->pass();
}

void Device::dispatch(const Input& in)
{
    Form& f = m_s.f;
    switch (in.kind) {
    case Input::Kind::Advance: return;
    case Input::Kind::KeyDown:
        if (in.pad >= 0) {
            m_s.shooting.setHitSource(HitSource::Pad, m_padNames[static_cast<size_t>(in.pad)]);
            m_s.dispatcher.Form_KeyDown(in.what);
            m_s.shooting.setHitSource(HitSource::Key, kKeyboardSource);
        } else {
            m_s.dispatcher.Form_KeyDown(in.what);
        }
        afterInput();
        return;
    case Input::Kind::KeyUp: m_s.dispatcher.Form_KeyUp(in.what); return;
    case Input::Kind::Click: {
        const auto area = static_cast<HotArea>(in.what);
        if (!f.hot.visible(area))
            return;
        const int16_t code = hotAreaInfo(area).code;
        m_s.shooting.setHitSource(HitSource::Click, kMouseSource);
        m_s.dispatcher.Form_KeyDown(code);
        m_s.shooting.setHitSource(HitSource::Key, kKeyboardSource);
        // A click is a press and its release at once.
        if (code == Key::A)
            f.A_Down = false;
        else if (code == Key::B)
            f.B_Down = false;
        afterInput();
        return;
    }
    case Input::Kind::Menu: break;
    }
    const auto item = static_cast<MenuItem>(in.what);
    if (!f.menu.enabled(item))
        return;
    switch (item) {
    case MenuItem::VIEW_MAX: m_s.views.VIEW_MAX_Click(); break;
    case MenuItem::VIEW_COMPACT: m_s.views.VIEW_COMPACT_Click(); break;
    case MenuItem::VIEW_MIN: m_s.views.VIEW_MIN_Click(); break;
    case MenuItem::TOP_VIEW: m_s.views.TOP_VIEW_Click(); break;
    case MenuItem::CLOCK_24: m_s.clockKinds.CLOCK_24_Click(); break;
    case MenuItem::CLOCK_12: m_s.clockKinds.CLOCK_12_Click(); break;
    case MenuItem::CLOCK_24_ABOUT: m_s.clockKinds.CLOCK_24_ABOUT_Click(); break;
    case MenuItem::CLOCK_12_ABOUT: m_s.clockKinds.CLOCK_12_ABOUT_Click(); break;
    case MenuItem::SKIN0: m_s.skins.SKIN0_Click(); break;
    case MenuItem::SKIN1: m_s.skins.SKIN1_Click(); break;
    case MenuItem::SKIN2: m_s.skins.SKIN2_Click(); break;
    case MenuItem::SKIN3: m_s.skins.SKIN3_Click(); break;
    case MenuItem::SKIN4: m_s.skins.SKIN4_Click(); break;
    case MenuItem::Quit: Quit_Click(); return;
    default: return;
    }
    afterInput();
}

void Device::replayWith(Input late)
{
    // The latest checkpoint at or before the stamp; the first one is at or
    // before m_committed, which the stamp is not before.
    const auto after = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), late.at,
                                        [](int64_t at, const Checkpoint& c) { return at < c.at; });
    // Later checkpoints lack the late input: played again, the device
    // passes their moments with it.
    const size_t keep = static_cast<size_t>(after - m_checkpoints.begin());
    while (m_checkpoints.size() > keep)
        m_checkpoints.pop_back();
    const Checkpoint* from = &m_checkpoints.back();
    // After everything handed in at or before its stamp: steps due at the
    // stamp and inputs already stamped then come first.
    const auto place = std::upper_bound(m_inputs.begin() + static_cast<std::ptrdiff_t>(from->input), m_inputs.end(),
                                        late.at, [](int64_t at, const Input& in) { return at < in.at; });
    const size_t lateIndex = static_cast<size_t>(place - m_inputs.begin());
    m_inputs.insert(place, late);
    // What was done after the stamp is done again; what was done up to it
    // stays as it was handed over or held.
    std::erase_if(m_held, [&](const HeldEffect& e) { return e.at > late.at; });
    restore(*from);
    m_replaying = true;
    for (size_t i = from->input; i < m_inputs.size(); ++i) {
        if (i == lateIndex) {
            step(late.at);
            m_replaying = false;
        }
        apply(m_inputs[i]);
        if (m_ended)
            break;
    }
    m_replaying = false;
}

void Device::restore(const Checkpoint& checkpoint)
{
    const uint64_t shown = m_s.f.lcd.revision();
    std::destroy_at(&m_s);
    std::construct_at(&m_s, checkpoint.state);
    // The shell repaints when the revision moves; it must not come back to
    // the one it painted last.
    m_s.f.lcd.continueAfter(shown);
    m_random.rewind(checkpoint.draw);
}

void Device::commit(int64_t upTo)
{
    if (m_ended || m_startupError)
        return;
    upTo = std::min(upTo, m_s.f.now);
    if (upTo < m_committed)
        return;
    m_committed = upTo;
    // Released in the order they were done, so a run reaches the history
    // before its new best reaches the settings.
    for (HeldEffect& e : m_held) {
        if (e.at <= upTo)
            release(e);
    }
    std::erase_if(m_held, [upTo](const HeldEffect& e) { return e.at <= upTo; });
    const Checkpoint& last = m_checkpoints.back();
    if (last.at != m_s.f.now || last.input != m_inputs.size())
        m_checkpoints.push_back({m_s.f.now, m_inputs.size(), m_random.position(), m_s});
    // Only the latest checkpoint at or before upTo can still be gone back to.
    while (m_checkpoints.size() > 1 && m_checkpoints[1].at <= upTo)
        m_checkpoints.pop_front();
    const size_t inputs = m_checkpoints.front().input;
    const size_t draws = m_checkpoints.front().draw;
    if (inputs > 0 || draws > 0) {
        m_inputs.erase(m_inputs.begin(), m_inputs.begin() + static_cast<std::ptrdiff_t>(inputs));
        m_random.forget(draws);
        for (Checkpoint& c : m_checkpoints) {
            c.input -= inputs;
            c.draw -= draws;
        }
    }
}

} // namespace tw
