/*
 * Packs a run's hits into two bytes each and back. Each word holds the gap from the previous hit
 * plus click and B flags, low byte first, and decoding sums the gaps from 0.
 */
#include "analysis/hits_codec.h"

#include <algorithm>
#include <cstdint>

namespace tw {

namespace {

constexpr int kIntervalMask = 0x3FFF;
constexpr int kClickBit = 0x4000;
constexpr int kButtonBBit = 0x8000;

} // namespace

std::string encodeHits(const std::vector<Hit>& hits)
{
    const size_t n = std::min(hits.size(), static_cast<size_t>(kMaxRunHits));
    std::string out(n * 2, '\0');
    int32_t previous = 0;
    for (size_t i = 0; i < n; ++i) {
        // Clamping keeps a backwards or overlong gap out of the flag bits, but later times then
        // shift, since decoding rebuilds them as sums. A key A at 0 ms then a B click at 120 ms
        // give words 0x0000 and 0xC078.
        int word = std::clamp(hits[i].ms - previous, 0, kIntervalMask);
        previous = hits[i].ms;
        if (hits[i].source == HitSource::Click)
            word |= kClickBit;
        if (hits[i].button == HitButton::B)
            word |= kButtonBBit;
        out[2 * i] = static_cast<char>(word & 0xFF);
        out[2 * i + 1] = static_cast<char>(word >> 8);
    }
    return out;
}

std::optional<std::vector<Hit>> decodeHits(std::string_view blob)
{
    if (blob.size() % 2 != 0)
        return std::nullopt;
    const size_t size = std::min(blob.size(), static_cast<size_t>(2 * kMaxRunHits));
    std::vector<Hit> out;
    out.reserve(size / 2);
    int32_t at = 0;
    for (size_t i = 0; i < size; i += 2) {
        const int word = static_cast<uint8_t>(blob[i]) | static_cast<uint8_t>(blob[i + 1]) << 8;
        at += word & kIntervalMask;
        out.push_back({at, (word & kButtonBBit) ? HitButton::B : HitButton::A,
                       (word & kClickBit) ? HitSource::Click : HitSource::Key});
    }
    return out;
}

} // namespace tw
