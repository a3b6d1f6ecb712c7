#include "text/terminal_text.h"

#include <cstdint>
#include <cstdio>

namespace tw {

namespace {

void appendByte(std::string& out, unsigned char byte)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    out += hex;
}

void appendCodePoint(std::string& out, uint32_t cp)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "\\u{%04x}", static_cast<unsigned>(cp));
    out += hex;
}

// Marks that turn the rest of a line around or isolate it, so that what a
// terminal shows is not what the bytes say.
bool reordersText(uint32_t cp)
{
    return cp == 0x061c || cp == 0x200e || cp == 0x200f || (cp >= 0x202a && cp <= 0x202e) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

// The length of the well-formed UTF-8 sequence at the start of `s` and its
// code point, or 0 when it is not one (overlong, a surrogate, cut short).
size_t decode(std::string_view s, uint32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(s[0]);
    size_t len = 0;
    uint32_t min = 0;
    if (b0 >= 0xc2 && b0 <= 0xdf) {
        len = 2, cp = b0 & 0x1fu, min = 0x80;
    } else if (b0 >= 0xe0 && b0 <= 0xef) {
        len = 3, cp = b0 & 0x0fu, min = 0x800;
    } else if (b0 >= 0xf0 && b0 <= 0xf4) {
        len = 4, cp = b0 & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < len)
        return 0;
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xc0u) != 0x80u)
            return 0;
        cp = (cp << 6) | (b & 0x3fu);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    return len;
}

} // namespace

std::string terminalSafe(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7f)
                appendByte(out, byte);
            else if (byte == '\\')
                out += "\\\\";
            else
                out += static_cast<char>(byte);
            ++i;
            continue;
        }
        uint32_t cp = 0;
        const size_t len = decode(text.substr(i), cp);
        if (len == 0) {
            appendByte(out, byte);
            ++i;
            continue;
        }
        if (cp < 0xa0 || reordersText(cp))
            appendCodePoint(out, cp);
        else
            out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

} // namespace tw
