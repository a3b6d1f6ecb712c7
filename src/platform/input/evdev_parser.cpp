#include "platform/input/evdev_parser.h"

#include <utility>

namespace tw {

namespace {

int64_t stampOf(const input_event& e)
{
    return int64_t{e.input_event_sec} * 1'000'000 + e.input_event_usec;
}

} // namespace

EvdevParser::EvdevParser(ReadKeys readKeys, const KeyBits& held) : m_readKeys(std::move(readKeys)), m_held(held) {}

void EvdevParser::change(uint16_t code, bool down, int64_t timeUs, std::vector<ButtonEdge>& out)
{
    if (m_held[code] == down)
        return;
    m_held[code] = down;
    out.push_back({code, down, timeUs});
}

void EvdevParser::feed(const input_event& event, std::vector<ButtonEdge>& out)
{
    if (event.type == EV_SYN && event.code == SYN_DROPPED) {
        m_frame.clear();
        m_dropping = true;
        return;
    }
    if (event.type != EV_SYN || event.code != SYN_REPORT) {
        if (!m_dropping && event.type == EV_KEY && event.code < KEY_CNT)
            m_frame.push_back(event);
        return;
    }
    const int64_t at = stampOf(event);
    if (std::exchange(m_dropping, false)) {
        m_frame.clear();
        KeyBits now;
        if (!m_readKeys || !m_readKeys(now)) {
            // Without the state, the safe guess is that nothing is held: a
            // button still down reports a press again only after a release.
            now.reset();
        }
        // Releases first, so a press reported here never follows a press of
        // the same button that was not let go.
        for (size_t code = 0; code < KEY_CNT; ++code) {
            if (m_held[code] && !now[code])
                change(static_cast<uint16_t>(code), false, at, out);
        }
        for (size_t code = 0; code < KEY_CNT; ++code) {
            if (!m_held[code] && now[code])
                change(static_cast<uint16_t>(code), true, at, out);
        }
        return;
    }
    for (const input_event& e : m_frame) {
        // 2 is the keyboard's automatic repeat of a held key.
        if (e.value == 0 || e.value == 1)
            change(e.code, e.value == 1, at, out);
    }
    m_frame.clear();
}

void EvdevParser::releaseAll(int64_t timeUs, std::vector<ButtonEdge>& out)
{
    m_frame.clear();
    m_dropping = false;
    for (size_t code = 0; code < KEY_CNT; ++code) {
        if (m_held[code])
            change(static_cast<uint16_t>(code), false, timeUs, out);
    }
}

} // namespace tw
