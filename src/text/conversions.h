// Text forms of the stored settings and their conversions. The readers are
// strict and exact so that a hand-edited file reads the same on every start:
// an unconvertible text throws SettingsError whose what() is the whole
// description shown to the user.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tw {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kTypeMismatch = "Type mismatch";
inline constexpr const char* kOverflow = "Overflow";

// Decimal number with optional sign and surrounding spaces; a fraction rounds
// half to even. Throws "Type mismatch" for no number, "Overflow" outside range.
int16_t toInt16(std::string_view text);
int32_t toInt32(std::string_view text);

// "True"/"False" in any case, or a decimal number (non-zero is true).
bool toBool(std::string_view text);

// The best score: "&h" + text read as a hexadecimal literal of at most four
// significant digits; 8000..FFFF read as negative 16-bit values.
int16_t bestScoreFromText(std::string_view text);

// Upper-case hex, at least two digits: 5 -> "05", 165 -> "A5", 256 -> "100".
std::string bestScoreToText(int score);

// Shortest decimal text of a 32-bit float: "294", "-19", "294.5".
std::string positionToText(float value);

// Decimal text without leading zeros or plus sign: "2", "-1".
std::string intToText(int value);

// "True" or "False".
std::string boolToText(bool value);

} // namespace tw
