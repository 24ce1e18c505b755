// The time allotment: hard and soft limits from the clock (time left, increment, moves to the
// next control) or from a fixed time per move, and the time every reply costs beyond its search.
#pragma once

struct TimeLimits {
  int m_restTime;  // milliseconds on the clock, at least 1
  int m_hard;      // at least 1
  int m_soft;      // at least 1
};

// The time a clock nearly empty keeps back for the replies still to come, at least: it grows
// to CLOCK_RESERVE_REPLIES times the move overhead.
const int CLOCK_RESERVE_MS = 250;
const int CLOCK_RESERVE_REPLIES = 25;

// "Move Overhead": the milliseconds every reply costs on the interface's clock beyond the
// search (pipes, the interface's own work), kept back from every move's time.
const int MOVE_OVERHEAD_DEFAULT_MS = 10;
const int MOVE_OVERHEAD_MAX_MS = 5000;
extern int g_moveOverhead;  // 0 .. MOVE_OVERHEAD_MAX_MS
// Sets g_moveOverhead, clamped to its range.
void SetMoveOverhead(long long ms);

// The clock's share for one move. Without moves to go (movesToGo 0): one twentieth of the
// clock plus the increment (the increment only when at least one second would remain); below
// twice the reserve, a tenth of the time above it. With movesToGo moves to the next control:
// twice the time above the reserve divided by movesToGo + 1 (so the last move before the
// control may use all of it), plus the increment as above. The hard limit is the share less
// the overhead, the soft limit half the hard one. Computed in 64 bits; negative or tiny
// clocks still give limits of at least 1 ms, so a time never turns into "no limit".
//
// charge is what the interface was measured to take of the clock for every move beyond the
// engine's own time (0: not measured). The overhead counted is the larger of the two. Without
// moves to go, the share is worked out from the clock less CHARGE_HORIZON_MOVES times the
// charge beyond both the overhead and the increment: once the share of a long game falls below
// the charge, every move still costs the charge, and that part of the clock pays for it. A
// charge no larger than the overhead leaves the limits as they are without one.
const int CHARGE_HORIZON_MOVES = 100;
TimeLimits ComputeTimeLimits(long long restMs, int inc, int movesToGo, int overhead,
                             int charge = 0);

// A fixed time of ms milliseconds per move as the interface measures it: the search stops the
// move overhead and a margin (a tenth, at most FIXED_TIME_MARGIN_MS) earlier, at least 1 ms
// after it began. Hard and soft limit and clock are the same.
const int FIXED_TIME_MARGIN_MS = 50;
TimeLimits FixedTimeLimits(long long ms, int overhead);
