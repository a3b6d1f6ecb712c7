// SLOT: three reels of 1-6 or four reels of 0-9, stopped one by one with A.
#pragma once

#include <array>

#include "activities/activity.h"
#include "activities/fixed_step.h"
#include "activities/form.h"
#include "host/host.h"

namespace tw {

// The reels' state: plain data, kept in the device's state.
struct SlotData {
    bool SlotSpinning = false;
    // Reel positions stopped so far, counted from the left; 4 ends the spin.
    int16_t SlotStopped = 0;
    // Reels in play, 3 or 4, from entering SLOT on.
    int16_t SlotReels = 1;
    // The reels' values live across the passes of one spin.
    std::array<int16_t, 4> SlotReel{};
    int16_t SlotTop = 6;
};

class SlotMachine : public TimedActivity {
public:
    SlotMachine(Form& form, SlotData& data, RandomSource& random) : f(form), d(data), m_random(random) {}

    void enter();
    void start();
    void stopNext();
    void switchReels();
    void Mode_Slot();
    void Mode_Slot_Clear();

    // Reels in play (3 or 4), and how many of them a spin has stopped.
    int reels() const { return d.SlotReels; }
    int reelsStopped() const { return d.SlotStopped > 4 - d.SlotReels ? d.SlotStopped - (4 - d.SlotReels) : 0; }

    bool running() const override { return d.SlotSpinning; }
    std::optional<int64_t> nextDue() const override { return kStep.due(f); }
    void pass() override;

private:
    void showReels();
    // 40 steps a second.
    static constexpr FixedStep kStep{25};
    Form& f;
    SlotData& d;
    RandomSource& m_random;
};

} // namespace tw
