// Button presses and releases from the records a kernel event device hands
// its readers. Plain C++, no Qt and no system calls but the one the caller
// hands in, so tables of records can be fed through a pipe.
//
// It lives beside the other translations of host input (the key map): it
// knows the kernel's protocol, not the device's rules. What a press does,
// and that a held button counts once, stays the dispatcher's; this only
// guarantees that each physical press is reported once and that nothing is
// reported that did not happen.
#pragma once

#include <linux/input.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

namespace tw {

using KeyBits = std::bitset<KEY_CNT>;

struct ButtonEdge {
    uint16_t code = 0; // BTN_SOUTH, BTN_TRIGGER, KEY_A ...
    bool pressed = false;
    int64_t timeUs = 0; // the kernel's stamp of the frame, in its event clock
    bool operator==(const ButtonEdge&) const = default;
};

class EvdevParser {
public:
    // Reads the buttons held now (EVIOCGKEY); false when it cannot.
    using ReadKeys = std::function<bool(KeyBits&)>;

    // `held` is what the device reported held when it was opened: a button
    // held then reports its release, never a press.
    EvdevParser(ReadKeys readKeys, const KeyBits& held = {});

    // Takes one record. Events take effect at the SYN_REPORT that ends their
    // frame, all with its stamp: a repeat (value 2) never, a press of a
    // button already down or a release of one already up neither. After
    // SYN_DROPPED everything up to the next SYN_REPORT is thrown away, and
    // the buttons are read afresh: a button down now that was up is a press,
    // one up now that was down a release, at the stamp of that SYN_REPORT.
    // Presses and releases lost inside the gap are not made up.
    void feed(const input_event& event, std::vector<ButtonEdge>& out);

    // The device is gone: every button still down is let go at `timeUs`.
    void releaseAll(int64_t timeUs, std::vector<ButtonEdge>& out);

    const KeyBits& held() const { return m_held; }

private:
    void change(uint16_t code, bool down, int64_t timeUs, std::vector<ButtonEdge>& out);

    ReadKeys m_readKeys;
    KeyBits m_held;
    std::vector<input_event> m_frame; // events of the frame not yet ended
    bool m_dropping = false;
};

} // namespace tw
