// SLOT: three reels of 1-6 or four reels of 0-9, stopped one by one with A.
#pragma once

#include "activities/activity.h"
#include "app/form.h"

namespace tw {

class SlotMachine : public TimedActivity {
public:
    static constexpr int kStepMs = 25;

    explicit SlotMachine(Form& form) : f(form) {}

    void enter();
    void start();
    void stopNext();
    void switchReels();
    void Mode_Slot();
    void Mode_Slot_Clear();

    bool running() const override { return f.SlotSpinning; }
    int64_t nextDue() const override { return f.TimeStart + kStepMs + 1; }
    void pass() override;

private:
    void showReels();
    Form& f;
};

} // namespace tw
