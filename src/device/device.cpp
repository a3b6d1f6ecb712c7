#include "device/device.h"

#include <algorithm>
#include <utility>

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
    static std::optional<int64_t> stepDue(const Procedures& p)
    {
        const TimedActivity* loop = p.activeLoop();
        return loop ? loop->nextDue() : std::nullopt;
    }
    static void step(Procedures& p) { p.activeLoop()->pass(); }

    static std::optional<int64_t> timer1Due(const Procedures& p) { return ticksOf(p.f.Timer1); }
    static void timer1(Procedures& p)
    {
        p.f.Timer1.ticked();
        p.blink.Timer1_Timer();
    }

    static std::optional<int64_t> modeBlinkDue(const Procedures& p) { return ticksOf(p.f.ModeBlink); }
    static void modeBlink(Procedures& p)
    {
        p.f.ModeBlink.ticked();
        p.blink.ModeBlink_Timer();
    }

    static std::optional<int64_t> scoreBlinkDue(const Procedures& p) { return ticksOf(p.f.ScoreBlink); }
    static void scoreBlink(Procedures& p)
    {
        p.f.ScoreBlink.ticked();
        p.shooting.ScoreBlink_Timer();
    }

    // On a tie the activity's step comes first, then the timers in this order.
    using List = Scheduler<Procedures, TimedEntry<stepDue, step>, TimedEntry<timer1Due, timer1>,
                           TimedEntry<modeBlinkDue, modeBlink>, TimedEntry<scoreBlinkDue, scoreBlink>>;
};

Device::Procedures::Procedures(State& s, RandomSource& random, SettingsStore& store, WindowHost& window)
    : f(s.f), type{s.f, s.type, random, s.outbox, s.outside}, blink{s.f, s.blink, type}, countdown{s.f, s.countdown},
      stopwatch{s.f, s.stopwatch, countdown, blink}, slot{s.f, s.slot, random}, shooting{s.f, s.shooting, s.outbox,
                                                                                         s.outside},
      clock{s.f, s.clock, s.outside}, skins{s.f.SkinNo, s.f.lcd, s.f.menu, s.f.hot}, views{s.f.ViewType, s.f.lcd,
                                                                                           s.f.menu, window},
      clockKinds{s.f.ClockType, s.f.menu}, settings{s.f, store, window, skins, views, clockKinds},
      modes{s.f, shooting, clock, stopwatch, countdown, slot, type}, dispatcher{s.f, modes, stopwatch, views}
{
}

TimedActivity* Device::Procedures::activeLoop() const
{
    return modes.activeLoop();
}

Device::Device(const Services& services)
    : m_services(services), m_random(*services.random, m_s.draw), m_window(*services.window),
      m_p(m_s, m_random, *services.store, m_window)
{
}

void Device::readOutside(bool best)
{
    const int64_t wall = m_services.history ? m_services.history->wallClockMs() : 0;
    m_s.outside.readClocks(m_latest, m_services.clock->now(), wall);
    if (!best)
        return;
    try {
        m_s.outside.storedBest = m_p.settings.readBestScore();
    } catch (const SettingsError&) {
        // Only a file edited while the program runs gets here: the best
        // score in memory is still right, so keep it.
        m_s.outside.storedBest.reset();
    }
}

void Device::Form_Load(int64_t now)
{
    Form& f = m_s.f;
    f.now = now;
    m_latest = now;
    m_committed = now;
    DefaltVar(f);
    // SetForm: the outline, then the slots in their places.
    m_p.views.MakeRgn_L();
    SetForm(f.lcd);
    DspGraphic(f.lcd);
    try {
        m_p.settings.Load_FormSkn();
        m_p.settings.Load_FormPos();
        m_p.settings.Load_TimeMode();
        readOutside(false);
        m_s.outside.storedBest = m_p.settings.readBestScore();
        m_p.shooting.Load_MAX(m_s.outside.storedBest);
        f.ModeNo = m_p.settings.Load_Mode();
        m_p.dispatcher.Form_KeyDown(Key::SELECT);
    } catch (const SettingsError& e) {
        m_startupError = e.what();
        return;
    }
    noteChanges(now);
    m_checkpoints.push_back({now, 0, m_s});
}

void Device::release(const Effect& effect)
{
    if (const auto* run = std::get_if<ShotRun>(&effect.what)) {
        if (m_services.history)
            m_services.history->shotRunFinished(*run);
        tell({effect.at, false, run->score, run->newBest, 0});
    } else if (const auto* race = std::get_if<TypeRace>(&effect.what)) {
        if (m_services.history)
            m_services.history->typeRaceFinished(*race);
        tell({effect.at, true, 0, false, race->elapsedMs});
    } else if (const auto* best = std::get_if<NewBest>(&effect.what)) {
        // The one place where the best in the device meets the stored one.
        // Another instance may have stored a better one meanwhile: that one
        // counts from now on, as the next read would have it.
        const std::optional<int16_t> stored = m_p.settings.saveBestScore(best->score);
        if (!stored)
            return;
        // Kept checkpoints keep the best they had: a replay reads nothing
        // that was not there when its inputs were first played.
        m_s.outside.storedBest = stored;
        if (*stored > best->score)
            m_p.shooting.Load_MAX(stored);
        // What the store holds is what the history says: the run released
        // just before set no best if another instance stored one as good.
        if (*stored != best->score) {
            if (m_services.history)
                m_services.history->lastRunNotBest();
            for (Ended& told : m_told) {
                if (!told.race && told.at == effect.at)
                    told.newBest = false;
            }
        }
    }
}

void Device::tell(const Ended& ended)
{
    if (m_told.size() >= kToldKept)
        m_told.erase(m_told.begin());
    m_told.push_back(ended);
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
    catchUp();
    // Nothing can come any more: everything waiting is final.
    for (const Effect& e : m_s.outbox.effects) {
        if (e.serial > m_released) {
            m_released = e.serial;
            release(e);
        }
    }
    m_s.outbox.effects.clear();
    m_p.settings.saveAtExit(Cancel == 2);
    m_p.clock.stop();
    m_p.countdown.cancel();
    m_ended = true;
}

void Device::saveSettings()
{
    if (!m_ended && !m_startupError)
        m_p.settings.saveAtExit(false);
}

void Device::advance(int64_t now)
{
    take({Input::Kind::Advance, 0, now, {}});
}

bool Device::replayPending() const
{
    return m_replayFrom.has_value();
}

std::optional<int64_t> Device::nextDeadline() const
{
    if (m_ended || m_startupError)
        return std::nullopt;
    catchUp();
    return Timed::List::next(m_p);
}

const Form& Device::form() const
{
    catchUp();
    return m_s.f;
}

Reading Device::reading() const
{
    catchUp();
    Reading r;
    m_p.modes.of(m_s.f.ModeNo).read(r);
    return r;
}

void Device::keyDown(int16_t code, int64_t at)
{
    take({Input::Kind::KeyDown, code, at, {}});
}

void Device::padDown(int16_t code, const std::string& controller, int64_t at)
{
    take({Input::Kind::KeyDown, code, at, controller});
}

void Device::keyUp(int16_t code, int64_t at)
{
    take({Input::Kind::KeyUp, code, at, {}});
}

void Device::click(HotArea area, int64_t at)
{
    take({Input::Kind::Click, static_cast<int16_t>(area), at, {}});
}

void Device::menu(MenuItem item, int64_t at)
{
    take({Input::Kind::Menu, static_cast<int16_t>(item), at, {}});
}

void Device::focusLost(int64_t at)
{
    take({Input::Kind::FocusLost, 0, at, {}});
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
    // The state may wait for a replay; the time it has reached is the same.
    const int64_t reached = m_s.f.now;
    // Quitting ends everything at once, whatever its stamp.
    if (in.kind == Input::Kind::Menu && static_cast<MenuItem>(in.what) == MenuItem::Quit)
        in.at = std::max(in.at, reached);
    // A time already reached (a wake-up a millisecond behind an input's
    // stamp) has nothing to add.
    if (in.kind == Input::Kind::Advance && in.at <= reached)
        return;
    if (in.at < reached) {
        placeLate(std::move(in));
    } else {
        catchUp();
        // What a replay will need of the outside, read now; the best only
        // where a press may show it, and never during a run.
        readOutside(in.kind != Input::Kind::Advance && !m_p.shooting.running());
        if (in.kind == Input::Kind::Advance) {
            // Steps are due at their own times however the device is woken,
            // so a replay needs no record of the wake-ups: it goes on to the
            // time reached.
            apply(in);
        } else {
            m_inputs.push_back(std::move(in));
            apply(m_inputs.back());
        }
    }
    // No stamp older than this is kept, so nothing older can still come.
    if (!m_ended && m_latest - m_committed > kLongestHoldUpMs + 1000)
        commit(m_latest - kLongestHoldUpMs);
}

void Device::noteChanges(int64_t at)
{
    const uint64_t changes = m_s.f.lcd.revision();
    if (changes == m_lcdChanges)
        return;
    m_lcdChanges = changes;
    ++m_revision;
    m_changeAt = at;
}

void Device::step(int64_t now)
{
    if (now <= m_s.f.now)
        return;
    Timed::List::runUntil(m_p, now, m_s.f.now);
    m_s.f.now = now;
    if (TimedActivity* loop = m_p.activeLoop())
        loop->pass();
}

void Device::apply(const Input& in)
{
    step(in.at);
    noteChanges(m_s.f.now);
    if (in.kind == Input::Kind::Advance)
        return;
    dispatch(in);
    noteChanges(in.at);
}

void Device::afterInput()
{
    // The running activity takes a pass after every input: the original's
    // loop polled again as soon as the nested handler returned.
    if (TimedActivity* loop = m_p.activeLoop())
        loop->pass();
}

void Device::dispatch(const Input& in)
{
    Form& f = m_s.f;
    switch (in.kind) {
    case Input::Kind::Advance: return;
    case Input::Kind::KeyDown:
        if (in.pad.empty())
            m_p.dispatcher.Form_KeyDown(in.what);
        else
            m_p.dispatcher.Form_KeyDown(in.what, {HitSource::Pad, in.pad});
        afterInput();
        return;
    case Input::Kind::KeyUp: m_p.dispatcher.Form_KeyUp(in.what); return;
    case Input::Kind::FocusLost:
        m_p.dispatcher.Form_KeyUp(Key::A);
        m_p.dispatcher.Form_KeyUp(Key::B);
        return;
    case Input::Kind::Click: {
        const auto area = static_cast<HotArea>(in.what);
        if (!f.hot.visible(area))
            return;
        const int16_t code = hotAreaInfo(area).code;
        m_p.dispatcher.Form_KeyDown(code, {HitSource::Click, kMouseSource});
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
    case MenuItem::VIEW_MAX: m_p.views.VIEW_MAX_Click(); break;
    case MenuItem::VIEW_COMPACT: m_p.views.VIEW_COMPACT_Click(); break;
    case MenuItem::VIEW_MIN: m_p.views.VIEW_MIN_Click(); break;
    case MenuItem::TOP_VIEW: m_p.views.TOP_VIEW_Click(); break;
    case MenuItem::CLOCK_24: m_p.clockKinds.CLOCK_24_Click(); break;
    case MenuItem::CLOCK_12: m_p.clockKinds.CLOCK_12_Click(); break;
    case MenuItem::CLOCK_24_ABOUT: m_p.clockKinds.CLOCK_24_ABOUT_Click(); break;
    case MenuItem::CLOCK_12_ABOUT: m_p.clockKinds.CLOCK_12_ABOUT_Click(); break;
    case MenuItem::SKIN0: m_p.skins.SKIN0_Click(); break;
    case MenuItem::SKIN1: m_p.skins.SKIN1_Click(); break;
    case MenuItem::SKIN2: m_p.skins.SKIN2_Click(); break;
    case MenuItem::SKIN3: m_p.skins.SKIN3_Click(); break;
    case MenuItem::SKIN4: m_p.skins.SKIN4_Click(); break;
    case MenuItem::Quit: Quit_Click(); return;
    default: return;
    }
    afterInput();
}

void Device::placeLate(Input late)
{
    // The latest checkpoint at or before the stamp; the first one is at or
    // before m_committed, which the stamp is not before. Later checkpoints
    // lack the late input: played again, the device passes their moments
    // with it.
    const auto after = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), late.at,
                                        [](int64_t at, const Checkpoint& c) { return at < c.at; });
    m_checkpoints.erase(after, m_checkpoints.end());
    const Checkpoint& from = m_checkpoints.back();
    // After everything handed in at or before its stamp: steps due at the
    // stamp and inputs already stamped then come first.
    // A queue read after a hold-up comes in stamp order: each goes last.
    const auto first = m_inputs.begin() + static_cast<std::ptrdiff_t>(from.input);
    const auto place =
        first == m_inputs.end() || m_inputs.back().at <= late.at
            ? m_inputs.end()
            : std::upper_bound(first, m_inputs.end(), late.at, [](int64_t at, const Input& in) { return at < in.at; });
    const size_t index = static_cast<size_t>(place - m_inputs.begin());
    for (size_t& i : m_unplayed) {
        if (i >= index)
            ++i;
    }
    // Only what acts on the window needs telling apart when played.
    if (actsOnWindow(late))
        m_unplayed.push_back(index);
    m_inputs.insert(place, std::move(late));
    m_replayFrom = m_checkpoints.size() - 1;
}

void Device::catchUp()
{
    if (!m_replayFrom)
        return;
    m_replayFrom.reset();
    const int64_t reached = m_s.f.now;
    const Checkpoint& from = m_checkpoints.back();
    // One replay for every late input handed in since the state was last
    // needed: a queue read after a hold-up costs its length once.
    m_s = from.state;
    m_lcdChanges = m_s.f.lcd.revision();
    std::sort(m_unplayed.begin(), m_unplayed.end());
    auto unplayed = m_unplayed.begin();
    for (size_t i = from.input; i < m_inputs.size() && !m_ended; ++i) {
        // What acts on the window did so when first played; only what is
        // played for the first time acts on it now.
        const bool first = unplayed != m_unplayed.end() && *unplayed == i;
        if (first)
            ++unplayed;
        m_window.quiet = !first;
        apply(m_inputs[i]);
    }
    m_window.quiet = false;
    m_unplayed.clear();
    if (!m_ended) {
        step(reached);
        noteChanges(reached);
    }
    // What was released already is not released again.
    std::erase_if(m_s.outbox.effects, [this](const Effect& e) { return e.serial <= m_released; });
    // The LCD came back to an earlier state and went on from there.
    ++m_revision;
}

void Device::commit(int64_t upTo)
{
    if (m_ended || m_startupError)
        return;
    catchUp();
    upTo = std::min(upTo, m_s.f.now);
    if (upTo < m_committed)
        return;
    m_committed = upTo;
    // Released in the order they were done, so a run reaches the history
    // before its new best reaches the settings.
    std::vector<Effect>& effects = m_s.outbox.effects;
    size_t done = 0;
    for (; done < effects.size(); ++done) {
        const Effect& e = effects[done];
        if (e.at > upTo)
            break;
        if (e.serial > m_released) {
            m_released = e.serial;
            release(e);
        }
    }
    effects.erase(effects.begin(), effects.begin() + static_cast<std::ptrdiff_t>(done));
    const Checkpoint& last = m_checkpoints.back();
    if (last.at != m_s.f.now || last.input != m_inputs.size())
        m_checkpoints.push_back({m_s.f.now, m_inputs.size(), m_s});
    // Only the latest checkpoint at or before upTo can still be gone back to.
    while (m_checkpoints.size() > 1 && m_checkpoints[1].at <= upTo)
        m_checkpoints.pop_front();
    const size_t inputs = m_checkpoints.front().input;
    const size_t draws = m_checkpoints.front().state.draw;
    if (inputs > 0 || draws > 0) {
        m_inputs.erase(m_inputs.begin(), m_inputs.begin() + static_cast<std::ptrdiff_t>(inputs));
        m_random.forget(draws);
        for (Checkpoint& c : m_checkpoints) {
            c.input -= inputs;
            c.state.draw -= draws;
        }
    }
}

} // namespace tw
