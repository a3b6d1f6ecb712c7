// TYPE: type 99 random digits as fast as possible.
#pragma once

#include <array>

#include "activities/form.h"
#include "host/host.h"

namespace tw {

class TypeGame {
public:
    static constexpr int16_t kDigits = 99;
    static constexpr int64_t kLongestMs = 5999999;

    // `history`, when there is one, is told of every finished race.
    TypeGame(Form& form, RandomSource& random, RunHistory* history) : f(form), m_random(random), m_history(history) {}

    void Mode_Type();
    void Mode_Type_run(const int16_t& type_val);
    // All 99 digits typed: the result shows, and START may begin a new game.
    bool finished() const { return TypePos == kDigits; }
    // Digits typed correctly so far.
    int typed() const { return TypePos; }

private:
    void showResult();
    Form& f;
    RandomSource& m_random;
    RunHistory* m_history;
    // Digits typed correctly so far, and so the index of the next one.
    int16_t TypePos = 0;
    // Entry 99 is drawn but never typed.
    std::array<int16_t, 100> TypeItems{};
    int64_t m_startedAt = 0; // wall clock of the first correct digit
};

} // namespace tw
