// SLOT: three reels of 1-6 or four reels of 0-9, stopped one by one with A.
#pragma once

#include "activities/activity.h"
#include "activities/fixed_step.h"
#include "app/form.h"

namespace tw {

class SlotMachine : public TimedActivity {
public:
    explicit SlotMachine(Form& form) : f(form) {}

    void enter();
    void start();
    void stopNext();
    void switchReels();
    void Mode_Slot();
    void Mode_Slot_Clear();

    bool running() const override { return f.SlotSpinning; }
    std::optional<int64_t> nextDue() const override { return kStep.due(f); }
    void pass() override;

private:
    void showReels();
    // 40 steps a second.
    static constexpr FixedStep kStep{25};
    Form& f;
};

} // namespace tw
