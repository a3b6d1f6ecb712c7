// TYPE: type 99 random digits as fast as possible.
#pragma once

#include "app/form.h"

namespace tw {

class TypeGame {
public:
    static constexpr int16_t kDigits = 99;
    static constexpr int64_t kLongestMs = 5999999;

    explicit TypeGame(Form& form) : f(form) {}

    void Mode_Type();
    void Mode_Type_run(const int16_t& type_val);

private:
    void showResult();
    Form& f;
    int64_t m_startedAt = 0; // wall clock of the first correct digit
};

} // namespace tw
