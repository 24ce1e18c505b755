// Turning clock times into the search's limits (xboard "time" and "st", UCI "wtime"/"btime"
// and "movetime").
#include "frontend/timecontrol.h"

#include <algorithm>

#include "base/numbers.h"
#include "search/search.h"

TimeLimits ComputeTimeLimits(long long restMs, int inc) {
  const long long rest = std::max(1LL, static_cast<long long>(ClampToInt(restMs)));
  const long long share = rest / 20;
  long long hard = share + inc;
  if (rest - 1000 < hard) hard = share;  // keep at least a second on the clock
  hard = std::max(1LL, static_cast<long long>(ClampToInt(hard)));
  const long long soft = std::max(1LL, hard / 2);
  return TimeLimits{static_cast<int>(rest), static_cast<int>(hard), static_cast<int>(soft)};
}

void SetTimeLimits(long long restMs) {
  const TimeLimits limits = ComputeTimeLimits(restMs, g_search.m_inc);
  g_search.SetLimits(limits.m_restTime, 0, 0, limits.m_hard, limits.m_soft);
}

void SetMoveTime(long long ms) {
  const int t = std::max(1, ClampToInt(ms));
  g_search.SetLimits(t, 0, 0, t, t);
}
