/*
 * Gives each of the five modes its own ModeRules: what entering it shows on the LCD and stops, and
 * which activity START, A, B or a digit drives. Modes owns all five in one heap-allocated Units
 * and keeps pointers to them in SELECT's order, which the dispatcher asks for by ModeNo. Each mode
 * also lists the timed activities it runs, and activeLoop searches those lists across every mode.
 */
#include "device/modes.h"

namespace tw {

namespace {

class Stng : public ModeRules {
public:
    Stng(Form& form, Shooting& shooting, Clock& clock, SlotMachine& slot)
        : f(form), m_shooting(shooting), m_clock(clock), m_slot(slot)
    {
    }
    void enter() override
    {
        f.ModeBlink.setInterval(0, f.now);
        f.lcd.showLabel(Label::STNG);
        f.lcd.show(Slot::t10, GlyphSet::b, Glyph::Blank);
        f.lcd.show(Slot::t01, GlyphSet::b, Glyph::Blank);
        // The clock runs as Time's loop; stopping it keeps activeLoop, which searches every mode,
        // from finding it still running here.
        m_clock.stop();
        for (Slot s : kLargeDigits)
            f.lcd.setVisible(s, true);
        f.lcd.setVisible(Slot::mode, true);
        f.lcd.setVisible(Slot::dot, false);
        m_slot.Mode_Slot_Clear();
        m_shooting.DispMode_Shooting();
    }
    // START arms the shooting game, and A and B count as hits that record how the press arrived.
    void start() override { m_shooting.arm(); }
    void buttonA(const HitFrom& from) override { m_shooting.hit(Shooting::Button::A, from); }
    void buttonB(const HitFrom& from) override { m_shooting.hit(Shooting::Button::B, from); }
    // A shooting run cannot be abandoned.
    bool holdsSelect() const override { return m_shooting.state() == ShootingState::Running; }
    std::span<TimedActivity* const> loops() const override { return m_loops; }
    void read(Reading& r) const override
    {
        r.mode = Label::STNG;
        readShooting(f, m_shooting, r);
    }

private:
    Form& f;
    Shooting& m_shooting;
    Clock& m_clock;
    SlotMachine& m_slot;
    // The one timed activity this mode runs; activeLoop walks this list.
    const std::array<TimedActivity*, 1> m_loops{&m_shooting};
};

class Time : public ModeRules {
public:
    Time(Form& form, Shooting& shooting, Clock& clock) : f(form), m_shooting(shooting), m_clock(clock) {}
    void enter() override
    {
        f.lcd.showLabel(Label::TIME);
        // Entering TIME disarms a shooting game that START may have armed in STNG.
        m_shooting.disarm();
        f.ScoreBlink.setInterval(0, f.now);
        for (Slot s : kLargeDigits)
            f.lcd.setVisible(s, true);
        m_clock.Mode_Clock();
    }
    std::span<TimedActivity* const> loops() const override { return m_loops; }
    void read(Reading& r) const override
    {
        r.mode = Label::TIME;
        readClock(f, r);
    }

private:
    Form& f;
    Shooting& m_shooting;
    Clock& m_clock;
    const std::array<TimedActivity*, 1> m_loops{&m_clock};
};

// Mode 2: the stopwatch, or the countdown when START has switched to it.
class Stop : public ModeRules {
public:
    Stop(Form& form, Clock& clock, Stopwatch& stopwatch, Countdown& countdown)
        : f(form), m_clock(clock), m_stopwatch(stopwatch), m_countdown(countdown)
    {
    }
    void enter() override
    {
        f.lcd.showLabel(Label::STOP);
        m_clock.stop();
        // Entering always starts on the stopwatch face, even if the countdown was showing when the
        // mode was left.
        f.CountType = CountFace::Stopwatch;
        m_stopwatch.Mode_Stop();
    }
    // START flips between the two faces after clearing both: from the stopwatch it blanks s1000,
    // shows the countdown preset and the CNTD label; pressed again it goes back to the stopwatch
    // and STOP.
    void start() override
    {
        m_stopwatch.Mode_Countdown_Stop_Clear();
        if (f.CountType == CountFace::Countdown) {
            f.CountType = CountFace::Stopwatch;
            m_stopwatch.Mode_Stop();
            f.lcd.showLabel(Label::STOP);
        } else {
            f.CountType = CountFace::Countdown;
            f.lcd.show(Slot::s1000, GlyphSet::a, Glyph::Blank);
            m_countdown.showPreset();
            f.lcd.showLabel(Label::CNTD);
        }
    }
    // A and B go to whichever face CountType says is showing.
    void buttonA(const HitFrom&) override
    {
        if (f.CountType == CountFace::Countdown)
            m_countdown.buttonA();
        else
            m_stopwatch.buttonA();
    }
    void buttonB(const HitFrom&) override
    {
        if (f.CountType == CountFace::Countdown)
            m_countdown.buttonB();
        else
            m_stopwatch.buttonB();
    }
    std::span<TimedActivity* const> loops() const override { return m_loops; }
    void read(Reading& r) const override
    {
        if (f.CountType == CountFace::Countdown) {
            r.mode = Label::CNTD;
            readCountdown(f, m_countdown, r);
        } else {
            r.mode = Label::STOP;
            readStopwatch(f, m_stopwatch, r);
        }
    }

private:
    Form& f;
    Clock& m_clock;
    Stopwatch& m_stopwatch;
    Countdown& m_countdown;
    // Both are listed so that activeLoop finds either one while it runs, whichever face is shown.
    const std::array<TimedActivity*, 2> m_loops{&m_stopwatch, &m_countdown};
};

class SlotMode : public ModeRules {
public:
    SlotMode(Form& form, SlotMachine& slot) : f(form), m_slot(slot) {}
    void enter() override
    {
        f.lcd.showLabel(Label::SLOT);
        m_slot.enter();
    }
    void start() override { m_slot.start(); }
    void buttonA(const HitFrom&) override { m_slot.stopNext(); }
    void buttonB(const HitFrom&) override { m_slot.switchReels(); }
    std::span<TimedActivity* const> loops() const override { return m_loops; }
    void read(Reading& r) const override
    {
        r.mode = Label::SLOT;
        readSlot(f, m_slot, r);
    }

private:
    Form& f;
    SlotMachine& m_slot;
    const std::array<TimedActivity*, 1> m_loops{&m_slot};
};

class Type : public ModeRules {
public:
    Type(Form& form, SlotMachine& slot, TypeGame& type) : f(form), m_slot(slot), m_type(type) {}
    void enter() override
    {
        f.lcd.showLabel(Label::TYPE);
        f.lcd.setVisible(Slot::dot, false);
        m_slot.Mode_Slot_Clear();
        m_type.Mode_Type();
    }
    void start() override
    {
        // START begins a new game only after one has finished; during a game it is ignored.
        if (m_type.finished()) {
            f.lcd.setVisible(Slot::dot, false);
            m_type.Mode_Type();
        }
    }
    // Each digit key is one keystroke of the typing game.
    void digit(int16_t d) override { m_type.Mode_Type_run(d); }
    void read(Reading& r) const override
    {
        r.mode = Label::TYPE;
        readType(f, m_type, r);
    }

private:
    Form& f;
    SlotMachine& m_slot;
    TypeGame& m_type;
};

} // namespace

// The one list of modes, in SELECT's order.
struct Modes::Units {
    // The order of these members must match m_byMode and the initializers in the constructor.
    Stng stng;
    Time time;
    Stop stop;
    SlotMode slot;
    Type type;
};

// Units is built by aggregate initialization in member order, and m_byMode takes addresses inside
// it, so it relies on m_units being set first.
Modes::Modes(Form& form, Shooting& shooting, Clock& clock, Stopwatch& stopwatch, Countdown& countdown,
             SlotMachine& slot, TypeGame& type)
    : m_units(new Units{{form, shooting, clock, slot},
                        {form, shooting, clock},
                        {form, clock, stopwatch, countdown},
                        {form, slot},
                        {form, slot, type}}),
      m_byMode{&m_units->stng, &m_units->time, &m_units->stop, &m_units->slot, &m_units->type}
{
}

Modes::~Modes() = default;

// Returns the first running activity across all modes in SELECT's order, not only the current
// mode's, or nullptr when none runs.
TimedActivity* Modes::activeLoop() const
{
    for (const ModeRules* mode : m_byMode) {
        for (TimedActivity* a : mode->loops()) {
            if (a->running())
                return a;
        }
    }
    return nullptr;
}

} // namespace tw
