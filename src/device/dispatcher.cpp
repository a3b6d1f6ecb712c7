#include "device/dispatcher.h"

#include "activities/clock.h"
#include "activities/countdown.h"
#include "activities/shooting.h"
#include "activities/slot_machine.h"
#include "activities/stopwatch.h"
#include "activities/type_game.h"
#include "parts/views.h"

namespace tw {

void Dispatcher::Form_KeyDown(int16_t KeyCode, const HitFrom& from)
{
    if (const auto digit = Key::digitOf(KeyCode)) {
        if (f.ModeNo == Mode::TYPE)
            m_activities.type.Mode_Type_run(*digit);
        return;
    }
    switch (KeyCode) {
    case Key::SELECT: select(); break;
    case Key::START: start(); break;
    case Key::A: buttonA(from); break;
    case Key::B: buttonB(from); break;
    case Key::Centre: m_activities.views.centre(); break;
    default: break;
    }
}

void Dispatcher::Form_KeyUp(int16_t KeyCode)
{
    if (KeyCode == Key::A)
        f.A_Down = false;
    else if (KeyCode == Key::B)
        f.B_Down = false;
}

void Dispatcher::select()
{
    // A shooting run cannot be abandoned.
    if (m_activities.shooting.state() == ShootingState::Running)
        return;
    const int16_t number = static_cast<int16_t>(f.ModeNo);
    f.ModeNo = number > f.ModeLimit ? Mode::STNG : static_cast<Mode>(number + 1);
    // The marker points at the mode's name printed under the LCD.
    f.lcd.setLeft(Slot::mode, markerLeft(static_cast<int>(f.ModeNo)));
    m_activities.stopwatch.Mode_Countdown_Stop_Clear();
    switch (f.ModeNo) {
    case Mode::STNG:
        f.ModeBlink.setInterval(0, f.now);
        f.lcd.showLabel(Label::STNG);
        f.lcd.show(Slot::t10, GlyphSet::b, Glyph::Blank);
        f.lcd.show(Slot::t01, GlyphSet::b, Glyph::Blank);
        m_activities.clock.stop();
        for (Slot s : kLargeDigits)
            f.lcd.setVisible(s, true);
        f.lcd.setVisible(Slot::mode, true);
        f.lcd.setVisible(Slot::dot, false);
        m_activities.slot.Mode_Slot_Clear();
        m_activities.shooting.DispMode_Shooting();
        break;
    case Mode::TIME:
        f.lcd.showLabel(Label::TIME);
        m_activities.shooting.disarm();
        f.ScoreBlink.setInterval(0, f.now);
        for (Slot s : kLargeDigits)
            f.lcd.setVisible(s, true);
        m_activities.clock.Mode_Clock();
        break;
    case Mode::STOP:
        f.lcd.showLabel(Label::STOP);
        m_activities.clock.stop();
        f.CountType = CountFace::Stopwatch;
        m_activities.stopwatch.Mode_Stop();
        break;
    case Mode::SLOT:
        f.lcd.showLabel(Label::SLOT);
        m_activities.slot.enter();
        break;
    case Mode::TYPE:
        f.lcd.showLabel(Label::TYPE);
        f.lcd.setVisible(Slot::dot, false);
        m_activities.slot.Mode_Slot_Clear();
        m_activities.type.Mode_Type();
        break;
    }
}

void Dispatcher::start()
{
    switch (f.ModeNo) {
    case Mode::STNG: m_activities.shooting.arm(); break;
    case Mode::TIME: break;
    case Mode::STOP:
        m_activities.stopwatch.Mode_Countdown_Stop_Clear();
        if (f.CountType == CountFace::Countdown) {
            f.CountType = CountFace::Stopwatch;
            m_activities.stopwatch.Mode_Stop();
            f.lcd.showLabel(Label::STOP);
        } else {
            f.CountType = CountFace::Countdown;
            f.lcd.show(Slot::s1000, GlyphSet::a, Glyph::Blank);
            m_activities.countdown.showPreset();
            f.lcd.showLabel(Label::CNTD);
        }
        break;
    case Mode::SLOT: m_activities.slot.start(); break;
    case Mode::TYPE:
        if (m_activities.type.finished()) {
            f.lcd.setVisible(Slot::dot, false);
            m_activities.type.Mode_Type();
        }
        break;
    }
}

void Dispatcher::buttonA(const HitFrom& from)
{
    switch (f.ModeNo) {
    case Mode::STNG: m_activities.shooting.hit(Shooting::Button::A, from); break;
    case Mode::STOP:
        if (f.CountType == CountFace::Countdown)
            m_activities.countdown.buttonA();
        else
            m_activities.stopwatch.buttonA();
        break;
    case Mode::SLOT: m_activities.slot.stopNext(); break;
    case Mode::TIME:
    case Mode::TYPE: break;
    }
}

void Dispatcher::buttonB(const HitFrom& from)
{
    switch (f.ModeNo) {
    case Mode::STNG: m_activities.shooting.hit(Shooting::Button::B, from); break;
    case Mode::STOP:
        if (f.CountType == CountFace::Countdown)
            m_activities.countdown.buttonB();
        else
            m_activities.stopwatch.buttonB();
        break;
    case Mode::SLOT: m_activities.slot.switchReels(); break;
    case Mode::TIME:
    case Mode::TYPE: break;
    }
}

} // namespace tw
