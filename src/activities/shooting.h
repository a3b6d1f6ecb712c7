// STNG: the 10-second rapid-fire measurement, the best score and the unlocks.
#pragma once

#include <optional>

#include "activities/activity.h"
#include "activities/fixed_step.h"
#include "activities/form.h"
#include "activities/outbox.h"
#include "activities/outside.h"
#include "activities/shot_recorder.h"
#include "host/run_history.h"

namespace tw {

// The stage of a measurement, ShotState; the values are the original design's.
enum class ShootingState : int16_t { Idle = 0, Armed = 1, Running = 2 };

// A shooting run's state: plain data, kept in the device's state.
struct ShootingData {
    ShootingState ShotState = ShootingState::Idle;
    bool ShotRunning = false;
    int16_t A_Count = 0;
    int16_t B_Count = 0;
    int16_t ShotTotal = 0;
    int16_t BestScore = 0;
    bool ScoreBlinkOn = false;
    int16_t ScoreBlinkPhase = 0;
    int16_t ShotSecondsLeft = 0;
    bool showsScore = false;
    ShotRecorder recorder;
};

class Shooting : public TimedActivity {
public:
    static constexpr int kRunSeconds = 10;
    // The most a run can score: one hit of each button in every millisecond
    // of the run, as many as the history keeps twice over. Far beyond any
    // hand, it keeps the score inside its 16 bits and the stored best
    // inside its four hexadecimal digits (4E22).
    static constexpr int16_t kMaxScore = 2 * kMaxRunHits;
    enum class Button { A, B };

    // Finished runs and new bests go into `out`; the best stored and the wall
    // clock are read from `outside`.
    Shooting(Form& form, ShootingData& data, Outbox& out, const Outside& outside)
        : f(form), d(data), m_out(out), m_outside(outside)
    {
    }

    // START in STNG.
    void arm();
    // A or B in STNG: the hit step with the button's held flag. `from` says
    // how it arrived and what played it, for the record.
    void hit(Button button, const HitFrom& from = {});
    // SELECT into TIME drops an armed measurement.
    void disarm() { d.ShotState = ShootingState::Idle; }
    ShootingState state() const { return d.ShotState; }
    // After a run the LCD shows its score until START or SELECT; a new best
    // blinks.
    bool showsScore() const { return d.showsScore; }
    bool newBestBlinks() const { return d.ScoreBlinkOn; }

    // Takes the stored best score (nothing: keep the one in memory) and
    // raises ModeLimit from it; never lowers it.
    void Load_MAX(std::optional<int16_t> stored);

    void Mode_Shooting();
    void Mode_ShootingCount();
    void DispMode_Shooting();
    void ScoreBlink_Timer();

    bool running() const override { return d.ShotRunning; }
    std::optional<int64_t> nextDue() const override { return kSecond.due(f); }
    void pass() override;

private:
    void endOfWindow();
    void unlock(int16_t score);
    void showNumber(int value);

    static constexpr FixedStep kSecond{1000};
    Form& f;
    ShootingData& d;
    Outbox& m_out;
    const Outside& m_outside;
};

} // namespace tw
