// Keeps the arrival of every hit of a shooting run, for the host's history.
// The storage is reserved when the run is armed, so a hit costs one store
// into memory that is already there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    // `sourceName` names what played the hit, for the run's source.
    void begin(int64_t now, int64_t wallClock, HitButton button, HitSource source, std::string_view sourceName);
    // A further hit of the running run; beyond kMaxRunHits it still counts
    // in the score, but its moment is not kept.
    void hit(int64_t now, HitButton button, HitSource source, std::string_view sourceName)
    {
        if (m_run.hits.size() < static_cast<size_t>(kMaxRunHits))
            m_run.hits.push_back({static_cast<int32_t>(now - m_firstTick), button, source});
        // Nearly every hit comes from what played the one before.
        if (sourceName != m_lastSource)
            addSource(sourceName);
    }
    // The run has lasted its ten seconds: the finished run, for the host.
    const ShotRun& finish(int score, int aCount, int bCount, bool newBest);

private:
    void addSource(std::string_view name);

    ShotRun m_run;
    int64_t m_firstTick = 0;
    // The names in m_run.source, one each, and the one used last.
    std::vector<std::string> m_sources;
    std::string m_lastSource;
};

} // namespace tw
