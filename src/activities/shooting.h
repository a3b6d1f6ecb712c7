// STNG: the 10-second rapid-fire measurement, the best score and the unlocks.
#pragma once

#include <optional>
#include <string_view>

#include "activities/activity.h"
#include "activities/fixed_step.h"
#include "activities/form.h"
#include "activities/shot_recorder.h"
#include "host/run_history.h"

namespace tw {

// The stage of a measurement, ShotState; the values are the original design's.
enum class ShootingState : int16_t { Idle = 0, Armed = 1, Running = 2 };

// Where the best score is kept between runs. The device implements it with
// its settings; the run reads and reports through it and knows no more.
class ShootingHost {
public:
    virtual ~ShootingHost() = default;
    // The best score as stored now, or nothing when its text no longer
    // converts (possible only when the store was edited during the run).
    virtual std::optional<int16_t> storedBestScore() = 0;
    // A run has just set a new best: keep it at once. Returns the best now
    // stored, which another instance may have raised further (nothing when
    // its text does not convert).
    virtual std::optional<int16_t> newBestScore(int16_t score) = 0;
};

class Shooting : public TimedActivity {
public:
    static constexpr int kRunSeconds = 10;
    enum class Button { A, B };

    // `history`, when there is one, is told of every finished run.
    Shooting(Form& form, ShootingHost& host, RunHistory* history) : f(form), m_host(host), m_history(history) {}

    // START in STNG.
    void arm();
    // A or B in STNG: the hit step with the button's held flag.
    void hit(Button button);
    // SELECT into TIME drops an armed measurement.
    void disarm() { ShotState = ShootingState::Idle; }
    ShootingState state() const { return ShotState; }
    // After a run the LCD shows its score until START or SELECT; a new best
    // blinks.
    bool showsScore() const { return m_showsScore; }
    bool newBestBlinks() const { return ScoreBlinkOn; }

    // Takes the stored best score (nothing: keep the one in memory) and
    // raises ModeLimit from it; never lowers it.
    void Load_MAX(std::optional<int16_t> stored);

    void Mode_Shooting();
    void Mode_ShootingCount();
    void DispMode_Shooting();
    void ScoreBlink_Timer();

    // How the hits that follow arrive and what plays them, for the record:
    // `name` must outlive the hits it is set for.
    void setHitSource(HitSource source, std::string_view name)
    {
        m_source = source;
        m_sourceName = name;
    }

    bool running() const override { return ShotRunning; }
    std::optional<int64_t> nextDue() const override { return kSecond.due(f); }
    void pass() override;

private:
    void endOfWindow();
    void unlock(int16_t score);
    void showNumber(int value);

    static constexpr FixedStep kSecond{1000};
    Form& f;
    ShootingHost& m_host;
    RunHistory* m_history;
    ShotRecorder m_recorder;
    HitSource m_source = HitSource::Key;
    std::string_view m_sourceName = kKeyboardSource;

    ShootingState ShotState = ShootingState::Idle;
    bool ShotRunning = false;
    int16_t A_Count = 0;
    int16_t B_Count = 0;
    int16_t ShotTotal = 0;
    int16_t BestScore = 0;
    bool ScoreBlinkOn = false;
    int16_t ScoreBlinkPhase = 0;
    int16_t ShotSecondsLeft = 0;
    bool m_showsScore = false;
};

} // namespace tw
