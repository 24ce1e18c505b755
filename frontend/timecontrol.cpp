// The clock allotment: the share of the time left that one move may use.
#include "frontend/timecontrol.h"

#include <algorithm>

#include "base/numbers.h"

TimeLimits ComputeTimeLimits(long long restMs, int inc) {
  const long long rest = std::max(1LL, static_cast<long long>(ClampToInt(restMs)));
  // A twentieth of the clock. Nearly empty, it keeps a reserve for the replies still to come:
  // below twice the reserve a move gets a tenth of the time above it (never more than the
  // twentieth; the two meet at twice the reserve), so that what every reply costs beyond its
  // search cannot drain the clock.
  const long long share = rest >= 2 * CLOCK_RESERVE_MS ? rest / 20 : (rest - CLOCK_RESERVE_MS) / 10;
  long long hard = share + inc;
  if (rest - 1000 < hard) hard = share;  // keep at least a second on the clock
  hard = std::max(1LL, static_cast<long long>(ClampToInt(hard)));
  const long long soft = std::max(1LL, hard / 2);
  return TimeLimits{static_cast<int>(rest), static_cast<int>(hard), static_cast<int>(soft)};
}
