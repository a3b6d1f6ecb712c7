// The mode marker's blink: Timer1_Timer while the stopwatch shows a split,
// ModeBlink_Timer while a TYPE game is timed, and the marker's steady and
// blinking states that the stopwatch switches between.
#pragma once

#include <cstdint>

#include "activities/form.h"

namespace tw {

class TypeGame;

// The blinks' phases: plain data, kept in the device's state.
struct MarkerBlinkData {
    // 1: the next tick hides the marker; -1: it shows it.
    int16_t Timer1Phase = 1;
    int16_t ModeBlinkPhase = 1;
};

class MarkerBlink {
public:
    MarkerBlink(Form& form, MarkerBlinkData& data, const TypeGame& type) : f(form), d(data), m_type(type) {}

    void Timer1_Timer();
    void ModeBlink_Timer();

    // Timer1 stopped with the marker shown.
    void markerSteady();
    // Timer1 started with the marker hidden: shown again 450 ms later.
    void markerBlinking();

private:
    Form& f;
    MarkerBlinkData& d;
    const TypeGame& m_type;
};

} // namespace tw
