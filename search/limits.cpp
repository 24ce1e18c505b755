// Limits and strength: the ponder hit that lets the time limits count, the
// per-node test of the hard time and node limits, and the pause that holds the search to its
// node rate.
#include <climits>

#include "base/io.h"
#include "base/numbers.h"
#include "search/search.h"

void Search::PonderHit(const std::optional<SearchLimits>& limits) {
  m_pondering = false;
  m_restTime = m_ponderRest;
  m_hardLimit = m_ponderHard;
  m_softLimit = m_ponderSoft;
  m_clockFrom = Elapsed();
  if (!limits) return;
  m_restTime = limits->m_restTime;
  m_depthLimit = limits->m_depth;
  m_nodesLimit = limits->m_nodes;
  m_hardLimit = limits->m_hard;
  m_softLimit = limits->m_soft;
}

void Search::CheckLimits(bool readClock) {
  // Only thinking and test runs are limited; analysis runs until it is told to stop.
  if (m_mode != MODE_THINKING && m_mode != MODE_EPDTEST) return;
  // The hard time limit acts from the first node, whatever the first iteration costs.
  if (readClock && m_hardLimit != 0 && ClockElapsed() >= m_hardLimit) m_stop = true;
  // The node limit waits for the first iteration's move: however small, it leaves a search
  // of depth 1. With helpers it counts the nodes of every thread, summed whenever the clock
  // is read.
  if (m_nodesLimit != 0 && !m_iterPV.empty() &&
      (m_helpers.empty() ? m_nodes >= m_nodesLimit : readClock && SearchedNodes() >= m_nodesLimit))
    m_stop = true;
}

long long Search::AheadOfRate(long long elapsed) const {
  // nodes * 1000 / rate without overflow; a rate below 1 counts as 1.
  const U64 rate = m_settings.m_npsLimit > 0 ? U64(m_settings.m_npsLimit) : 1;
  const U64 nodes = SearchedNodes();
  const U64 allowed = nodes / rate * 1000 + nodes % rate * 1000 / rate;
  const long long ahead = (long long)(allowed > U64(LLONG_MAX / 2) ? LLONG_MAX / 2 : allowed);
  return ahead - elapsed;
}

long long Search::KNPSPause(long long elapsed) const {
  // Milliseconds ahead of the allowed rate.
  long long d = AheadOfRate(elapsed);
  // On a clock the pause never carries the search past its hard limit.
  const long long hard = (long long)m_hardLimit + m_clockFrom;
  if (m_restTime != 0 && elapsed + d > hard) d = hard - elapsed;
  return d;
}

U64 Search::FirstCountAheadOfRate(long long elapsed) const {
  // The first count with count * 1000 / rate >= elapsed + 1: (elapsed + 1) * rate / 1000
  // rounded up; both factors stay below 2^31, the product below 2^62.
  const U64 rate = m_settings.m_npsLimit > 0 ? U64(m_settings.m_npsLimit) : 1;
  const U64 ms = elapsed > 0 ? U64(elapsed) + 1 : 1;
  return (ms * rate + 999) / 1000;
}

void Search::AdjustKNPS() {
  if (!m_settings.m_limitStrength) return;
  const long long elapsed = Elapsed();
  const long long pause = KNPSPause(elapsed);
  StrengthPause(pause);
  // A whole pause leaves the clock at least at its end. The count is that of every thread;
  // this search's own nodes reach the rest of the way to it no sooner.
  const U64 first = FirstCountAheadOfRate(elapsed + (pause > 0 ? pause : 0));
  const U64 searched = SearchedNodes();
  m_rateCheckNodes = m_nodes + (first > searched ? first - searched : 0);
}

void Search::StrengthPause(long long ms) {
  // The pause ends when the rate would have reached it, as one sleep would; it sleeps in short
  // slices and looks at the input after each, so that an interface is answered at once and a
  // stop request ends the pause.
  const long long end = NowMilliseconds() + ms;
  for (long long left = ms; left > 0 && !m_stop; left = end - NowMilliseconds()) {
    SleepMilliseconds(int(left < PAUSE_SLICE_MS ? left : PAUSE_SLICE_MS));
    CheckInput();
  }
}
