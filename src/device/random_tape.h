// The device's random numbers, kept since the last checkpoint: when the device
// plays its inputs again after a late one, a spin or a TYPE race draws what it
// drew the first time, so the digits a player is typing stay the same.
#pragma once

#include <cstddef>
#include <vector>

#include "host/host.h"

namespace tw {

class RandomTape : public RandomSource {
public:
    // The position on the tape is `position`, which the device keeps in its
    // state so that a rollback puts it back with the rest.
    RandomTape(RandomSource& source, size_t& position) : m_source(source), m_position(position) {}

    // Draws again from the tape while it matches what is asked; from the
    // first difference on, the source draws and the rest of the tape goes.
    void reseed() override;
    double next() override;

    size_t position() const { return m_position; }
    // The draws before `position` will not be asked for again.
    void forget(size_t position);

private:
    struct Draw {
        bool reseed;
        double value;
    };
    RandomSource& m_source;
    std::vector<Draw> m_draws;
    size_t& m_position;
};

} // namespace tw
