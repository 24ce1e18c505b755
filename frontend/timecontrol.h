// The clock allotment: hard and soft limits from the time left on the engine's clock and the
// increment per move.
#pragma once

struct TimeLimits {
  int m_restTime;  // milliseconds on the clock, at least 1
  int m_hard;      // at least 1
  int m_soft;      // at least 1
};

// The time a clock nearly empty keeps back for the replies still to come.
const int CLOCK_RESERVE_MS = 250;

// One twentieth of the clock plus the increment (the increment only when at least one second
// would remain); below twice the reserve, a tenth of the time above it. The soft limit is half
// the hard one. Computed in 64 bits; negative or tiny clocks still give limits of at least
// 1 ms, so a time never turns into "no limit".
TimeLimits ComputeTimeLimits(long long restMs, int inc);
