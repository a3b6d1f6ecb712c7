// STNG: the 10-second rapid-fire measurement, the best score and the unlocks.
#pragma once

#include "activities/activity.h"
#include "activities/fixed_step.h"
#include "activities/shot_recorder.h"
#include "app/form.h"

namespace tw {

class SettingsIo;

class Shooting : public TimedActivity {
public:
    static constexpr int kRunSeconds = 10;

    Shooting(Form& form, SettingsIo& settings) : f(form), m_settings(settings) {}

    // START in STNG.
    void arm();
    // A (code 66) or B (code 86) in STNG: the hit step with the held flag.
    void hit(bool& downFlag, int16_t& counter);

    void Mode_Shooting();
    void Mode_ShootingCount();
    void DispMode_Shooting();
    void ScoreBlink_Timer();

    // Whether the hits that follow are key presses or clicks, for the record.
    void setHitSource(HitSource source) { m_source = source; }

    bool running() const override { return f.ShotRunning; }
    std::optional<int64_t> nextDue() const override { return kSecond.due(f); }
    void pass() override;

private:
    void endOfWindow();
    void showNumber(int value);

    static constexpr FixedStep kSecond{1000};
    Form& f;
    SettingsIo& m_settings;
    ShotRecorder m_recorder;
    HitSource m_source = HitSource::Key;
};

} // namespace tw
