/*
 * Replays recorded draws while each call matches the tape, and at the first mismatch (a reseed
 * where a value was recorded, a value where a reseed was, or the end of the tape) cuts the tape at
 * the current position and records fresh draws from the source.
 */
#include "device/random_tape.h"

namespace tw {

void RandomTape::reseed()
{
    if (m_position < m_draws.size() && m_draws[m_position].reseed) {
        ++m_position;
        return;
    }
    m_draws.resize(m_position);
    m_source.reseed();
    m_draws.push_back({true, 0.0});
    ++m_position;
}

double RandomTape::next()
{
    if (m_position < m_draws.size() && !m_draws[m_position].reseed)
        return m_draws[m_position++].value;
    m_draws.resize(m_position);
    const double value = m_source.next();
    m_draws.push_back({false, value});
    ++m_position;
    return value;
}

void RandomTape::forget(size_t position)
{
    // The position is shifted by the same amount, so it still points at the same draw after the
    // front of the tape is dropped.
    m_draws.erase(m_draws.begin(), m_draws.begin() + static_cast<std::ptrdiff_t>(position));
    m_position -= position;
}

} // namespace tw
