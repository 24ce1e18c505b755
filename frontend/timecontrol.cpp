// The time allotment: the share of the clock, or of a fixed time per move, that one move may
// use, and the move overhead setting.
#include "frontend/timecontrol.h"

#include <algorithm>

#include "base/numbers.h"

int g_moveOverhead = MOVE_OVERHEAD_DEFAULT_MS;

void SetMoveOverhead(long long ms) {
  g_moveOverhead = int(std::clamp(ms, 0LL, static_cast<long long>(MOVE_OVERHEAD_MAX_MS)));
}

namespace {

// hard as a limit of at least 1 ms, with the soft limit half of it.
TimeLimits Limits(long long rest, long long hard) {
  hard = std::max(1LL, static_cast<long long>(ClampToInt(hard)));
  const long long soft = std::max(1LL, hard / 2);
  return TimeLimits{static_cast<int>(rest), static_cast<int>(hard), static_cast<int>(soft)};
}

}  // namespace

TimeLimits ComputeTimeLimits(long long restMs, int inc, int movesToGo, int moveOverhead,
                             int charge) {
  const long long rest = std::max(1LL, static_cast<long long>(ClampToInt(restMs)));
  const long long overhead = std::max(moveOverhead, charge);
  // The clock the share comes from: in sudden death, less the charges that the increment and
  // the overhead do not cover over the moves still to come.
  const long long uncovered = std::max(0LL, charge - std::max(1LL * moveOverhead, 1LL * inc));
  const long long clock =
      movesToGo > 0 ? rest : std::max(1LL, rest - CHARGE_HORIZON_MOVES * uncovered);
  // What every reply costs beyond its search drains a nearly empty clock: the reserve keeps
  // back at least that of CLOCK_RESERVE_REPLIES replies.
  const long long reserve =
      std::max(static_cast<long long>(CLOCK_RESERVE_MS), CLOCK_RESERVE_REPLIES * overhead);
  const long long above = std::max(0LL, clock - reserve);
  long long share;
  if (movesToGo > 0) {
    // The period spread over its moves: the soft limit is the time above the reserve divided
    // by one more than the moves to go.
    share = 2 * above / (movesToGo + 1LL);
  } else {
    // A twentieth of the clock. Nearly empty, a tenth of the time above the reserve (never
    // more than the twentieth; the two meet at twice the reserve).
    share = clock >= 2 * reserve ? clock / 20 : above / 10;
  }
  long long hard = share + inc;
  if (clock - 1000 < hard) hard = share;  // keep at least a second on the clock
  return Limits(rest, hard - overhead);
}

TimeLimits FixedTimeLimits(long long ms, int overhead) {
  const long long t = std::max(1LL, static_cast<long long>(ClampToInt(ms)));
  const long long margin = std::min(t / 10, static_cast<long long>(FIXED_TIME_MARGIN_MS));
  const int hard = std::max(1, ClampToInt(t - overhead - margin));
  return TimeLimits{static_cast<int>(t), hard, hard};
}
