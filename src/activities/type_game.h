// TYPE: type 99 random digits as fast as possible.
#pragma once

#include <array>

#include "activities/form.h"
#include "activities/outbox.h"
#include "activities/outside.h"
#include "host/host.h"

namespace tw {

// A race's state: plain data, kept in the device's state.
struct TypeData {
    // Digits typed correctly so far, and so the index of the next one.
    int16_t TypePos = 0;
    // Entry 99 is drawn but never typed.
    std::array<int16_t, 100> TypeItems{};
    int64_t startedAt = 0; // wall clock of the first correct digit
};

class TypeGame {
public:
    static constexpr int16_t kDigits = 99;
    static constexpr int64_t kLongestMs = 5999999;

    // Finished races go into `out`.
    TypeGame(Form& form, TypeData& data, RandomSource& random, Outbox& out, const Outside& outside)
        : f(form), d(data), m_random(random), m_out(out), m_outside(outside)
    {
    }

    void Mode_Type();
    void Mode_Type_run(const int16_t& type_val);
    // All 99 digits typed: the result shows, and START may begin a new game.
    bool finished() const { return d.TypePos == kDigits; }
    // Digits typed correctly so far.
    int typed() const { return d.TypePos; }

private:
    void showResult();
    Form& f;
    TypeData& d;
    RandomSource& m_random;
    Outbox& m_out;
    const Outside& m_outside;
};

} // namespace tw
