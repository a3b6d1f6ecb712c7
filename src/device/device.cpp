#include "device/device.h"

#include "device/conversions.h"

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
    static std::optional<int64_t> stepDue(const Device& d)
    {
        const TimedActivity* loop = d.activeLoop();
        return loop ? loop->nextDue() : std::nullopt;
    }
    static void step(Device& d) { d.activeLoop()->pass(); }

    static std::optional<int64_t> timer1Due(const Device& d) { return ticksOf(d.f.Timer1); }
    static void timer1(Device& d)
    {
        d.f.Timer1.ticked();
        d.m_blink.Timer1_Timer();
    }

    static std::optional<int64_t> modeBlinkDue(const Device& d) { return ticksOf(d.f.ModeBlink); }
    static void modeBlink(Device& d)
    {
        d.f.ModeBlink.ticked();
        d.m_blink.ModeBlink_Timer();
    }

    static std::optional<int64_t> scoreBlinkDue(const Device& d) { return ticksOf(d.f.ScoreBlink); }
    static void scoreBlink(Device& d)
    {
        d.f.ScoreBlink.ticked();
        d.m_shooting.ScoreBlink_Timer();
    }

    // On a tie the activity's step comes first, then the timers in this order.
    using List = Scheduler<Device, TimedEntry<stepDue, step>, TimedEntry<timer1Due, timer1>,
                           TimedEntry<modeBlinkDue, modeBlink>, TimedEntry<scoreBlinkDue, scoreBlink>>;
};

Device::Device(const Services& services) : m_services(services) {}

void Device::Form_Load(int64_t now)
{
    f.now = now;
    DefaltVar(f);
    // SetForm: the outline, then the slots in their places.
    m_views.MakeRgn_L();
    SetForm(f.lcd);
    DspGraphic(f.lcd);
    try {
        m_settings.Load_FormSkn();
        m_settings.Load_FormPos();
        m_settings.Load_TimeMode();
        m_shooting.Load_MAX(m_settings.readBestScore());
        f.ModeNo = m_settings.Load_Mode();
        m_dispatcher.Form_KeyDown(Key::SELECT);
    } catch (const SettingsError& e) {
        m_startupError = e.what();
    }
}

std::optional<int16_t> Device::storedBestScore()
{
    try {
        return m_settings.readBestScore();
    } catch (const SettingsError&) {
        // Only a file edited while the program runs gets here: the best
        // score in memory is still right, so keep it.
        return std::nullopt;
    }
}

std::optional<int16_t> Device::newBestScore(int16_t score)
{
    return m_settings.saveBestScore(score);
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
    m_settings.saveAtExit(Cancel == 2);
    m_clock.stop();
    m_countdown.cancel();
    m_ended = true;
}

TimedActivity* Device::activeLoop() const
{
    for (TimedActivity* a : m_loops) {
        if (a->running())
            return a;
    }
    return nullptr;
}

void Device::advance(int64_t now)
{
    if (m_ended || m_startupError)
        return;
    // Never back in time: an input stamped before the last wake-up is
    // applied at the current time.
    if (now < f.now)
        now = f.now;
    Timed::List::runUntil(*this, now, f.now);
    f.now = now;
    if (TimedActivity* loop = activeLoop())
        loop->pass();
}

std::optional<int64_t> Device::nextDeadline() const
{
    if (m_ended || m_startupError)
        return std::nullopt;
    return Timed::List::next(*this);
}

void Device::afterInput()
{
    // The running activity takes a pass after every input: the original's
    // loop polled again as soon as the nested handler returned.
    if (TimedActivity* loop = activeLoop())
        loop->pass();
}

void Device::keyDown(int16_t code, int64_t at)
{
    advance(at);
    if (m_ended || m_startupError)
        return;
    m_dispatcher.Form_KeyDown(code);
    afterInput();
}

void Device::keyUp(int16_t code, int64_t at)
{
    advance(at);
    if (m_ended || m_startupError)
        return;
    m_dispatcher.Form_KeyUp(code);
}

void Device::click(HotArea area, int64_t at)
{
    advance(at);
    if (m_ended || m_startupError || !f.hot.visible(area))
        return;
    const int16_t code = hotAreaInfo(area).code;
    m_shooting.setHitSource(HitSource::Click);
    m_dispatcher.Form_KeyDown(code);
    m_shooting.setHitSource(HitSource::Key);
    // A click is a press and its release at once.
    if (code == Key::A)
        f.A_Down = false;
    else if (code == Key::B)
        f.B_Down = false;
    afterInput();
}

void Device::menu(MenuItem item, int64_t at)
{
    advance(at);
    if (m_ended || m_startupError || !f.menu.enabled(item))
        return;
    switch (item) {
    case MenuItem::VIEW_MAX: m_views.VIEW_MAX_Click(); break;
    case MenuItem::VIEW_COMPACT: m_views.VIEW_COMPACT_Click(); break;
    case MenuItem::VIEW_MIN: m_views.VIEW_MIN_Click(); break;
    case MenuItem::TOP_VIEW: m_views.TOP_VIEW_Click(); break;
    case MenuItem::CLOCK_24: m_clockKinds.CLOCK_24_Click(); break;
    case MenuItem::CLOCK_12: m_clockKinds.CLOCK_12_Click(); break;
    case MenuItem::CLOCK_24_ABOUT: m_clockKinds.CLOCK_24_ABOUT_Click(); break;
    case MenuItem::CLOCK_12_ABOUT: m_clockKinds.CLOCK_12_ABOUT_Click(); break;
    case MenuItem::SKIN0: m_skins.SKIN0_Click(); break;
    case MenuItem::SKIN1: m_skins.SKIN1_Click(); break;
    case MenuItem::SKIN2: m_skins.SKIN2_Click(); break;
    case MenuItem::SKIN3: m_skins.SKIN3_Click(); break;
    case MenuItem::SKIN4: m_skins.SKIN4_Click(); break;
    case MenuItem::Quit: Quit_Click(); return;
    default: return;
    }
    afterInput();
}

} // namespace tw
