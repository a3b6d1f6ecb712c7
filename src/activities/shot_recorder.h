// Keeps the arrival of every hit of a shooting run, for the host's history.
// The storage is reserved when the run is armed, so a hit costs one store
// into memory that is already there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/run_history.h"

namespace tw {

class ShotRecorder {
public:
    // Room for a run far beyond any hand (100 hits a second); a faster
    // run still records every hit, it just grows the buffer once.
    static constexpr int kReservedHits = 1000;

    // START armed a run: forget the last one.
    void arm();
    // The run's first hit arrived at tick `now`; `wallClock` dates the run.
    void begin(int64_t now, int64_t wallClock, HitButton button, HitSource source);
    // A further hit of the running run; beyond kMaxRunHits it still counts
    // in the score, but its moment is not kept.
    void hit(int64_t now, HitButton button, HitSource source)
    {
        if (m_run.hits.size() < static_cast<size_t>(kMaxRunHits))
            m_run.hits.push_back({static_cast<int32_t>(now - m_firstTick), button, source});
    }
    // The run has lasted its ten seconds: the finished run, for the host.
    const ShotRun& finish(int score, int aCount, int bCount, bool newBest);

private:
    ShotRun m_run;
    int64_t m_firstTick = 0;
};

} // namespace tw
