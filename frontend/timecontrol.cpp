// The clock allotment: the share of the time left that one move may use.
#include "frontend/timecontrol.h"

#include <algorithm>

#include "base/numbers.h"

TimeLimits ComputeTimeLimits(long long restMs, int inc) {
  const long long rest = std::max(1LL, static_cast<long long>(ClampToInt(restMs)));
  const long long share = rest / 20;
  long long hard = share + inc;
  if (rest - 1000 < hard) hard = share;  // keep at least a second on the clock
  hard = std::max(1LL, static_cast<long long>(ClampToInt(hard)));
  const long long soft = std::max(1LL, hard / 2);
  return TimeLimits{static_cast<int>(rest), static_cast<int>(hard), static_cast<int>(soft)};
}
