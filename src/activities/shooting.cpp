#include "activities/shooting.h"

#include "app/settings.h"

namespace tw {

void Shooting::arm()
{
    if (f.ShotState != ShootingState::Idle)
        return;
    f.ShotState = ShootingState::Armed;
    f.ScoreBlinkOn = false;
    for (Slot s : kLargeDigits)
        f.lcd.setVisible(s, true);
    f.ScoreBlink.setInterval(0, f.now);
    f.B_Count = 0;
    f.A_Count = 0;
    f.ShotTotal = 0;
    m_recorder.arm();
    f.lcd.show(Slot::t10, GlyphSet::b, 1);
    f.lcd.show(Slot::t01, GlyphSet::b, 0);
    DispMode_Shooting();
}

void Shooting::hit(bool& downFlag, int16_t& counter)
{
    if (downFlag)
        return;
    downFlag = true;
    // The dispatcher hands in the counter of the button that was pressed.
    const HitButton button = &counter == &f.B_Count ? HitButton::B : HitButton::A;
    if (!f.ShotRunning && f.ShotState == ShootingState::Armed) {
        // The starting hit counts here and only here: the run goes on as a
        // state machine, so this press never reaches the counting branch.
        ++counter;
        m_recorder.begin(f.now, f.host.history ? f.host.history->wallClockMs() : 0, button, m_source);
        f.ShotRunning = true;
        Mode_Shooting();
        Mode_ShootingCount();
        return;
    }
    if (f.ShotRunning) {
        ++counter;
        m_recorder.hit(f.now, button, m_source);
        Mode_Shooting();
    }
}

void Shooting::showNumber(int value)
{
    int rest = value;
    int th = 0, hu = 0, te = 0;
    while (rest >= 1000) {
        rest -= 1000;
        ++th;
    }
    while (rest >= 100) {
        rest -= 100;
        ++hu;
    }
    while (rest >= 10) {
        rest -= 10;
        ++te;
    }
    f.lcd.show(Slot::s1000, GlyphSet::a, value >= 1000 ? th : Glyph::Blank);
    f.lcd.show(Slot::s0100, GlyphSet::a, value >= 100 ? hu : Glyph::Blank);
    f.lcd.show(Slot::s0010, GlyphSet::a, value >= 10 ? te : Glyph::Blank);
    f.lcd.show(Slot::s0001, GlyphSet::a, rest);
}

void Shooting::Mode_Shooting()
{
    f.ShotTotal = static_cast<int16_t>(f.A_Count + f.B_Count);
    // Four places hold at most 9999; a run cannot get there by hand.
    showNumber(f.ShotTotal > 9999 ? 9999 : f.ShotTotal);
}

void Shooting::Mode_ShootingCount()
{
    f.TimeStart = f.now;
    f.ShotState = ShootingState::Running;
    f.ShotRunning = true;
    f.ShotSecondsLeft = kRunSeconds;
}

void Shooting::pass()
{
    if (!f.ShotRunning)
        return;
    if (!kSecond.take(f))
        return;
    --f.ShotSecondsLeft;
    f.lcd.show(Slot::t01, GlyphSet::b, f.ShotSecondsLeft);
    f.lcd.show(Slot::t10, GlyphSet::b, Glyph::Blank);
    if (f.ShotSecondsLeft == 0)
        endOfWindow();
}

void Shooting::endOfWindow()
{
    if (f.ShotTotal >= 160)
        f.ModeLimit = 3;
    else if (f.ShotTotal >= 130)
        f.ModeLimit = 2;
    const bool newBest = f.ShotTotal > f.BestScore;
    if (newBest) {
        f.BestScore = f.ShotTotal;
        f.ScoreBlinkOn = true;
        f.ScoreBlinkPhase = 1;
        f.ScoreBlink.setInterval(BlinkTimer::kBlinkMs, f.now);
        m_settings.saveBestScore(f.BestScore);
    }
    f.ShotState = ShootingState::Idle;
    f.ShotRunning = false;
    if (f.host.history)
        f.host.history->shotRunFinished(m_recorder.finish(f.ShotTotal, f.A_Count, f.B_Count, newBest));
}

void Shooting::DispMode_Shooting()
{
    m_settings.Load_MAX(SettingsIo::KeepOnError);
    int best = f.BestScore;
    if (best >= 9999)
        best = 9999;
    // Only a hand-edited store gives a negative best; show it as nothing won.
    if (best < 0)
        best = 0;
    showNumber(best);
    f.lcd.setVisible(Slot::dot, false);
}

void Shooting::ScoreBlink_Timer()
{
    if (!f.ScoreBlinkOn || f.ModeNo != Mode::STNG)
        return;
    const bool show = f.ScoreBlinkPhase != 1;
    for (Slot s : kLargeDigits)
        f.lcd.setVisible(s, show);
    f.ScoreBlinkPhase = static_cast<int16_t>(-f.ScoreBlinkPhase);
}

} // namespace tw
