#include "activities/shooting.h"

#include "activities/digits.h"

namespace tw {

void Shooting::arm()
{
    if (d.ShotState != ShootingState::Idle)
        return;
    d.ShotState = ShootingState::Armed;
    d.ScoreBlinkOn = false;
    for (Slot s : kLargeDigits)
        f.lcd.setVisible(s, true);
    f.ScoreBlink.setInterval(0, f.now);
    d.B_Count = 0;
    d.A_Count = 0;
    d.ShotTotal = 0;
    d.recorder.arm();
    f.lcd.show(Slot::t10, GlyphSet::b, 1);
    f.lcd.show(Slot::t01, GlyphSet::b, 0);
    DispMode_Shooting();
}

void Shooting::hit(Button button, const HitFrom& from)
{
    bool& downFlag = button == Button::A ? f.A_Down : f.B_Down;
    int16_t& counter = button == Button::A ? d.A_Count : d.B_Count;
    if (downFlag)
        return;
    downFlag = true;
    // The score stops at kMaxScore: a script or a stuck device could
    // otherwise carry it past its 16 bits, where it would wrap.
    if (d.ShotTotal >= kMaxScore)
        return;
    const HitButton recorded = button == Button::A ? HitButton::A : HitButton::B;
    if (!d.ShotRunning && d.ShotState == ShootingState::Armed) {
        // The starting hit counts here and only here: the run goes on as a
        // state machine, so this press never reaches the counting branch.
        ++counter;
        d.recorder.begin(f.now, m_outside.wallAt(f.now), recorded, from.source, from.name);
        d.ShotRunning = true;
        Mode_Shooting();
        Mode_ShootingCount();
        return;
    }
    if (d.ShotRunning) {
        ++counter;
        d.recorder.hit(f.now, recorded, from.source, from.name);
        Mode_Shooting();
    }
}

void Shooting::showNumber(int value)
{
    // Leading places stay blank; the units always show.
    const ScoreDigits s = splitScore(value);
    f.lcd.show(Slot::s1000, GlyphSet::a, value >= 1000 ? s.thousands : Glyph::Blank);
    f.lcd.show(Slot::s0100, GlyphSet::a, value >= 100 ? s.hundreds : Glyph::Blank);
    f.lcd.show(Slot::s0010, GlyphSet::a, value >= 10 ? s.tens : Glyph::Blank);
    f.lcd.show(Slot::s0001, GlyphSet::a, s.units);
}

void Shooting::Mode_Shooting()
{
    d.ShotTotal = static_cast<int16_t>(d.A_Count + d.B_Count);
    // Four places hold at most 9999; a run of a script can pass it (up to
    // kMaxScore), and the LCD then stays at 9999.
    showNumber(d.ShotTotal > 9999 ? 9999 : d.ShotTotal);
}

void Shooting::Mode_ShootingCount()
{
    f.TimeStart = f.now;
    d.ShotState = ShootingState::Running;
    d.ShotRunning = true;
    d.ShotSecondsLeft = kRunSeconds;
}

void Shooting::pass()
{
    if (!d.ShotRunning)
        return;
    if (!kSecond.take(f))
        return;
    --d.ShotSecondsLeft;
    f.lcd.show(Slot::t01, GlyphSet::b, d.ShotSecondsLeft);
    f.lcd.show(Slot::t10, GlyphSet::b, Glyph::Blank);
    if (d.ShotSecondsLeft == 0)
        endOfWindow();
}

void Shooting::unlock(int16_t score)
{
    if (score >= 160)
        f.ModeLimit = 3;
    else if (score >= 130)
        f.ModeLimit = 2;
}

void Shooting::Load_MAX(std::optional<int16_t> stored)
{
    if (stored)
        d.BestScore = *stored;
    unlock(d.BestScore);
}

void Shooting::endOfWindow()
{
    // The run's own score, before the comparison: a run of 130 to 159 sets
    // level 2 even above a better stored best, until the best is read again.
    unlock(d.ShotTotal);
    const bool newBest = d.ShotTotal > d.BestScore;
    d.ShotState = ShootingState::Idle;
    d.ShotRunning = false;
    d.showsScore = true;
    // The run goes out before its best: released in this order, a kill
    // between the two leaves a run without its best, never a best without
    // its run.
    m_out.put(f.now, d.recorder.finish(d.ShotTotal, d.A_Count, d.B_Count, newBest));
    if (!newBest)
        return;
    d.BestScore = d.ShotTotal;
    d.ScoreBlinkOn = true;
    d.ScoreBlinkPhase = 1;
    f.ScoreBlink.setInterval(BlinkTimer::kBlinkMs, f.now);
    m_out.put(f.now, NewBest{d.BestScore});
}

void Shooting::DispMode_Shooting()
{
    // The best as stored, or as still waiting to be stored: both are the
    // player's.
    std::optional<int16_t> best = m_outside.storedBest;
    if (const std::optional<int16_t> held = m_out.heldBest(); held && (!best || *held > *best))
        best = held;
    Load_MAX(best);
    d.showsScore = false;
    int shown = d.BestScore;
    if (shown >= 9999)
        shown = 9999;
    // Only a hand-edited store gives a negative best; show it as nothing won.
    if (shown < 0)
        shown = 0;
    showNumber(shown);
    f.lcd.setVisible(Slot::dot, false);
}

void Shooting::ScoreBlink_Timer()
{
    // ScoreBlink ticks only in STNG after a new best; the original design's guard is kept as it costs nothing.
    if (!d.ScoreBlinkOn || f.ModeNo != Mode::STNG)
        return;
    const bool show = d.ScoreBlinkPhase != 1;
    for (Slot s : kLargeDigits)
        f.lcd.setVisible(s, show);
    d.ScoreBlinkPhase = static_cast<int16_t>(-d.ScoreBlinkPhase);
}

} // namespace tw
