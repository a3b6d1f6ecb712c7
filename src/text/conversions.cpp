/*
 * Converts settings text to 16- and 32-bit integers, booleans and a hex best score, and turns
 * values back into text. Numbers go through parseDecimal, which splits them into sign, whole
 * digits and fraction digits. roundedInRange then rounds that half to even and range-checks it,
 * and toBool reuses the same parse. Every rejected input throws SettingsError through fail:
 * kTypeMismatch for text that is no number, kOverflow for one out of range.
 */
#include "text/conversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tw {
namespace {

[[noreturn]] void fail(const char* what)
{
    throw SettingsError(what);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A decimal number split into its parts; the digits stay text so rounding is
// exact however long the fraction is.
struct Decimal {
    bool negative = false;
    std::string_view whole;    // digits before the point (may be empty)
    std::string_view fraction; // digits after the point (may be empty)
};

// [sign] digits [. digits] | [sign] . digits, surrounded by blanks; at least
// one digit. Anything else is no number.
Decimal parseDecimal(std::string_view text)
{
    std::string_view s = trimBlanks(text);
    Decimal d;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        d.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    size_t i = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    d.whole = s.substr(0, i);
    if (i < s.size() && s[i] == '.') {
        size_t start = ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        d.fraction = s.substr(start, i - start);
    }
    // Rejects trailing text such as "1e5" or "1.2.3", and a lone sign or point such as "-" or ".";
    // both "5." and ".5" pass.
    if (i != s.size() || (d.whole.empty() && d.fraction.empty()))
        fail(kTypeMismatch);
    return d;
}

// Rounds half to even and range-checks. Magnitudes beyond 2^62 saturate: they
// are out of every range asked for anyway.
int64_t roundedInRange(std::string_view text, int64_t min, int64_t max)
{
    const Decimal d = parseDecimal(text);
    constexpr uint64_t kCap = uint64_t{1} << 62;
    uint64_t magnitude = 0;
    for (char c : d.whole) {
        // Past kCap/10 another digit could overflow, so the magnitude pins at kCap; the check
        // below catches a last digit that pushes just past it.
        magnitude = magnitude > kCap / 10 ? kCap : magnitude * 10 + static_cast<uint64_t>(c - '0');
        if (magnitude > kCap)
            magnitude = kCap;
    }
    if (!d.fraction.empty()) {
        const char first = d.fraction.front();
        // The first fraction digit decides, and the rest only break a tie: "2.5" goes to the even
        // 2, "3.5" to 4 and "2.51" to 3.
        bool up = first > '5';
        if (first == '5') {
            bool aboveHalf = d.fraction.find_first_not_of('0', 1) != std::string_view::npos;
            up = aboveHalf || (magnitude % 2 == 1);
        }
        if (up && magnitude < kCap)
            ++magnitude;
    }
    // Rounding works on the magnitude, so "-2.5" gives -2 and "-3.5" gives -4; a saturated 2^62
    // lies outside every 16- or 32-bit range and fails.
    const int64_t value = d.negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (value < min || value > max)
        fail(kOverflow);
    return value;
}

} // namespace

int16_t toInt16(std::string_view text)
{
    return static_cast<int16_t>(roundedInRange(text, INT16_MIN, INT16_MAX));
}

int32_t toInt32(std::string_view text)
{
    return static_cast<int32_t>(roundedInRange(text, INT32_MIN, INT32_MAX));
}

bool toBool(std::string_view text)
{
    const std::string_view s = trimBlanks(text);
    auto equalsNoCase = [&](std::string_view word) {
        if (s.size() != word.size())
            return false;
        for (size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i])
                return false;
        }
        return true;
    };
    // The words match in any case after trimming, so "TRUE" works; "yes" falls through to the
    // number parse and throws kTypeMismatch.
    if (equalsNoCase("true"))
        return true;
    if (equalsNoCase("false"))
        return false;
    // Truth is the unrounded value: "0.4" counts as true.
    const Decimal d = parseDecimal(s);
    auto hasNonZero = [](std::string_view digits) { return digits.find_first_not_of('0') != std::string_view::npos; };
    return hasNonZero(d.whole) || hasNonZero(d.fraction);
}

int16_t bestScoreFromText(std::string_view text)
{
    // Only hex digits are allowed, with no blanks, sign or prefix; leading zeros don't count
    // toward the four-digit limit, so "0000FFFF" passes while "10000" overflows.
    if (text.empty())
        fail(kTypeMismatch);
    for (char c : text) {
        const bool hex = isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            fail(kTypeMismatch);
    }
    const size_t firstSignificant = text.find_first_not_of('0');
    if (firstSignificant == std::string_view::npos)
        return 0;
    const std::string_view digits = text.substr(firstSignificant);
    if (digits.size() > 4)
        fail(kOverflow);
    unsigned value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // A four-digit literal is a 16-bit value: 8000..FFFF are negative.
    return static_cast<int16_t>(value >= 0x8000 ? static_cast<int>(value) - 0x10000 : static_cast<int>(value));
}

std::string bestScoreToText(int score)
{
    // Negative scores are written as 0; up to 0xFF the text is padded to two digits (5 gives
    // "05"), and above that the plain digits stand (0x100 gives "100").
    if (score < 0)
        score = 0;
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(score));
    std::string hex = "00" + std::string(buf, static_cast<size_t>(n));
    return score <= 0xFF ? hex.substr(hex.size() - 2) : std::string(buf, static_cast<size_t>(n));
}

std::string positionToText(float value)
{
    // NaN and infinities become "0", and so does -0, which compares equal to 0.
    if (!std::isfinite(value) || value == 0.0f)
        return "0";
    // Fewest significant digits (up to 7) that read back as the same float.
    char buf[64];
    std::to_chars_result r{};
    // Precision counts the digits after the first, so this tries 1 to 7 significant digits; if
    // none reads back equal, r keeps the 7-digit try.
    for (int precision = 0; precision < 7; ++precision) {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision);
        float back = 0.0f;
        std::from_chars(buf, r.ptr, back);
        if (back == value)
            break;
    }
    // buf holds "[-]d[.ddd]e±XX"; lay the digits out without an exponent.
    const std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
    const size_t e = sci.find('e');
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    std::string digits;
    bool negative = false;
    for (char c : sci.substr(0, e)) {
        if (c == '-')
            negative = true;
        else if (isDigit(c))
            digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    // For 0.05 the loop stops at "5e-02": pointAt is -1, giving "0.05". For 1500 it stops at
    // "1.5e+03": digits "15", pointAt 4, giving "1500".
    const int pointAt = exponent + 1; // digits before the decimal point
    std::string out;
    if (pointAt <= 0) {
        out = "0." + std::string(static_cast<size_t>(-pointAt), '0') + digits;
    } else if (static_cast<size_t>(pointAt) >= digits.size()) {
        out = digits + std::string(static_cast<size_t>(pointAt) - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<size_t>(pointAt)) + "." + digits.substr(static_cast<size_t>(pointAt));
    }
    return negative ? "-" + out : out;
}

std::string intToText(int value)
{
    return std::to_string(value);
}

std::string boolToText(bool value)
{
    return value ? "True" : "False";
}

} // namespace tw
