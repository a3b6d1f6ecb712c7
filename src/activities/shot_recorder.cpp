/*
 * Records a shooting run for the history. arm clears the last run and reserves room, begin dates
 * the run and stamps the first hit at offset 0, and finish fills in the totals and returns the
 * stored run.
 */
#include "activities/shot_recorder.h"

#include <algorithm>

namespace tw {

void ShotRecorder::arm()
{
    // clear() keeps the capacity of earlier runs.
    m_run.hits.clear();
    m_run.hits.reserve(kReservedHits);
    m_run.source.clear();
    m_sources.clear();
    m_lastSource.clear();
}

void ShotRecorder::begin(int64_t now, int64_t wallClock, HitButton button, HitSource source,
                         std::string_view sourceName)
{
    m_firstTick = now;
    m_run.startedAt = wallClock;
    m_run.hits.push_back({0, button, source});
    addSource(sourceName);
}

void ShotRecorder::addSource(std::string_view name)
{
    m_lastSource = name;
    // Each name joins the comma-separated source only once, so hits alternating between X and Y
    // give "X, Y".
    if (std::find(m_sources.begin(), m_sources.end(), name) != m_sources.end())
        return;
    m_sources.emplace_back(name);
    if (!m_run.source.empty())
        m_run.source += ", ";
    m_run.source += name;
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
