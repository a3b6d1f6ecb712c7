#include "activities/shot_recorder.h"

namespace tw {

void ShotRecorder::arm()
{
    // clear() keeps the capacity of earlier runs.
    m_run.hits.clear();
    m_run.hits.reserve(kReservedHits);
}

void ShotRecorder::begin(int64_t now, int64_t wallClock, HitButton button, HitSource source)
{
    m_firstTick = now;
    m_run.startedAt = wallClock;
    m_run.hits.push_back({0, button, source});
}

const ShotRun& ShotRecorder::finish(int score, int aCount, int bCount, bool newBest)
{
    m_run.score = score;
    m_run.aCount = aCount;
    m_run.bCount = bCount;
    m_run.newBest = newBest;
    return m_run;
}

} // namespace tw
