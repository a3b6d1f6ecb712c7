// Where the device's milliseconds come from. The device's tick counts the
// time the computer spends suspended, as a counter since power-on does, so a
// stopwatch or countdown left running over a closed lid shows the whole time.
// The X server stamps input with a clock that stops while suspended; a stamp
// becomes a tick through the offset between the two clocks when it is read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tw {

class TickClocks {
public:
    virtual ~TickClocks() = default;
    // Milliseconds since boot, including time spent suspended.
    virtual int64_t bootMs() = 0;
    // Milliseconds of the monotonic clock, which stands still while the
    // computer is suspended; X servers stamp their events with it.
    virtual int64_t monotonicMs() = 0;
};

// The device's tick now.
int64_t tickNow(TickClocks& clocks);

// How far an X server's clock runs behind the monotonic clock. On the same
// computer it is the same clock; a remote display, or a server in another
// time namespace, counts from elsewhere. It is learnt from round trips: an
// event the server stamps on request (a property change on the program's own
// window), read a little after the server stamped it. Each gives the offset
// plus that delay; the smallest of the recent ones is the estimate.
class ServerClock {
public:
    static constexpr int kSamples = 8;
    // The event stamped `stamp` by the server was read at `readAt` on the
    // monotonic clock.
    void learn(int64_t readAt, uint64_t stamp);
    // The offset, modulo 2^32 as the stamps are; nothing until a round trip
    // has been read.
    std::optional<uint32_t> behind() const;

private:
    std::array<uint32_t, kSamples> m_samples{};
    int m_count = 0;
    int m_next = 0;
};

// The tick at which an input stamped `stamp` by the X server arrived: by the
// server's offset once it is learnt, and at arrival until then.
int64_t arrivalTick(TickClocks& clocks, uint64_t stamp, const ServerClock& server);
// The same for a stamp of the monotonic clock itself (a server on this
// computer, the kernel's input events).
int64_t arrivalTick(TickClocks& clocks, uint64_t stamp);

// The same from both clocks read at one moment. The stamp is the monotonic
// clock in milliseconds, less `serverBehind`, cut to 32 bits. A stamp up to
// ten minutes old is placed that long before `bootNow`; an older one (a
// hold-up longer than the stamps are kept) that far back and no further, so
// it still comes before every younger stamp read with it; any other stamp
// (from the future, a synthetic event without one) is taken as `bootNow`.
int64_t eventArrival(int64_t bootNow, int64_t monotonicNow, uint64_t stamp, uint32_t serverBehind = 0);

// How long a stamp is kept: the device may count an input this late.
inline constexpr int64_t kLongestStampAgeMs = 10 * 60 * 1000;

} // namespace tw
