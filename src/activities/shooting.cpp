#include "activities/shooting.h"

#include "activities/digits.h"

namespace tw {

void Shooting::arm()
{
    if (ShotState != ShootingState::Idle)
        return;
    ShotState = ShootingState::Armed;
    ScoreBlinkOn = false;
    for (Slot s : kLargeDigits)
        f.lcd.setVisible(s, true);
    f.ScoreBlink.setInterval(0, f.now);
    B_Count = 0;
    A_Count = 0;
    ShotTotal = 0;
    m_recorder.arm();
    f.lcd.show(Slot::t10, GlyphSet::b, 1);
    f.lcd.show(Slot::t01, GlyphSet::b, 0);
    DispMode_Shooting();
}

void Shooting::hit(Button button)
{
    bool& downFlag = button == Button::A ? f.A_Down : f.B_Down;
    int16_t& counter = button == Button::A ? A_Count : B_Count;
    if (downFlag)
        return;
    downFlag = true;
    const HitButton recorded = button == Button::A ? HitButton::A : HitButton::B;
    if (!ShotRunning && ShotState == ShootingState::Armed) {
        // The starting hit counts here and only here: the run goes on as a
        // state machine, so this press never reaches the counting branch.
        ++counter;
        m_recorder.begin(f.now, m_history ? m_history->wallClockMs() : 0, recorded, m_source, m_sourceName);
        ShotRunning = true;
        Mode_Shooting();
        Mode_ShootingCount();
        return;
    }
    if (ShotRunning) {
        ++counter;
        m_recorder.hit(f.now, recorded, m_source, m_sourceName);
        Mode_Shooting();
    }
}

void Shooting::showNumber(int value)
{
    // Leading places stay blank; the units always show.
    const ScoreDigits d = splitScore(value);
    f.lcd.show(Slot::s1000, GlyphSet::a, value >= 1000 ? d.thousands : Glyph::Blank);
    f.lcd.show(Slot::s0100, GlyphSet::a, value >= 100 ? d.hundreds : Glyph::Blank);
    f.lcd.show(Slot::s0010, GlyphSet::a, value >= 10 ? d.tens : Glyph::Blank);
    f.lcd.show(Slot::s0001, GlyphSet::a, d.units);
}

void Shooting::Mode_Shooting()
{
    ShotTotal = static_cast<int16_t>(A_Count + B_Count);
    // Four places hold at most 9999; a run cannot get there by hand.
    showNumber(ShotTotal > 9999 ? 9999 : ShotTotal);
}

void Shooting::Mode_ShootingCount()
{
    f.TimeStart = f.now;
    ShotState = ShootingState::Running;
    ShotRunning = true;
    ShotSecondsLeft = kRunSeconds;
}

void Shooting::pass()
{
    if (!ShotRunning)
        return;
    if (!kSecond.take(f))
        return;
    --ShotSecondsLeft;
    f.lcd.show(Slot::t01, GlyphSet::b, ShotSecondsLeft);
    f.lcd.show(Slot::t10, GlyphSet::b, Glyph::Blank);
    if (ShotSecondsLeft == 0)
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
        BestScore = *stored;
    unlock(BestScore);
}

void Shooting::endOfWindow()
{
    // The run's own score, before the comparison: a run of 130 to 159 sets
    // level 2 even above a better stored best, until the best is read again.
    unlock(ShotTotal);
    const bool newBest = ShotTotal > BestScore;
    ShotState = ShootingState::Idle;
    ShotRunning = false;
    m_showsScore = true;
    // The run goes into the history before its best into the settings: a
    // kill between the two leaves a run without its best, never a best
    // without its run.
    if (m_history)
        m_history->shotRunFinished(m_recorder.finish(ShotTotal, A_Count, B_Count, newBest));
    if (!newBest)
        return;
    BestScore = ShotTotal;
    ScoreBlinkOn = true;
    ScoreBlinkPhase = 1;
    f.ScoreBlink.setInterval(BlinkTimer::kBlinkMs, f.now);
    const std::optional<int16_t> held = m_host.newBestScore(BestScore);
    // The better stored best counts from now on, as the next read would have it.
    if (held && *held > BestScore)
        Load_MAX(held);
    // What the store holds is what the history says: a best as good or
    // better stored by another instance means this run set none.
    if (m_history && held && *held != ShotTotal)
        m_history->lastRunNotBest();
}

void Shooting::DispMode_Shooting()
{
    Load_MAX(m_host.storedBestScore());
    m_showsScore = false;
    int best = BestScore;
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
    // ScoreBlink ticks only in STNG after a new best; the original design's guard is kept as it costs nothing.
    if (!ScoreBlinkOn || f.ModeNo != Mode::STNG)
        return;
    const bool show = ScoreBlinkPhase != 1;
    for (Slot s : kLargeDigits)
        f.lcd.setVisible(s, show);
    ScoreBlinkPhase = static_cast<int16_t>(-ScoreBlinkPhase);
}

} // namespace tw
