// The time allotment: examples of the clock with and without moves to go, the move overhead
// and its reserve, the fixed time per move, and the clamps at the edges.
#include "frontend/timecontrol.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TimeLimits, AllotmentExamplesAndClamps) {
  struct Case {
    long long rest;
    int inc, movesToGo, overhead;
    int wantRest, wantHard, wantSoft;
  };
  const Case cases[] = {
      {60000, 0, 0, 0, 60000, 3000, 1500},
      {60000, 2000, 0, 0, 60000, 5000, 2500},
      {1500, 2000, 0, 0, 1500, 75, 37},  // the increment would leave less than a second
      {1000, 0, 0, 0, 1000, 50, 25},     // xboard "time 100"
      {300000, 2000, 0, 0, 300000, 17000, 8500},
      // A clock nearly empty: a tenth of the time above the reserve of 250 ms.
      {500, 0, 0, 0, 500, 25, 12},
      {499, 0, 0, 0, 499, 24, 12},
      {400, 20, 0, 0, 400, 15, 7},  // the increment is not added below a second
      {260, 0, 0, 0, 260, 1, 1},
      {39, 0, 0, 0, 39, 1, 1},  // nothing above the reserve: still 1 ms
      {0, 0, 0, 0, 1, 1, 1},    // no time left is the least clock, not "no clock"
      {-5000000000LL, 1000, 0, 0, 1, 1, 1},
      {999999999990LL, 0, 0, 0, INT_MAX, INT_MAX / 20, INT_MAX / 40},
      {INT_MAX, INT_MAX, 0, 0, INT_MAX, INT_MAX / 20, INT_MAX / 40},  // no int overflow
      {60000, -5000, 0, 0, 60000, 1, 1},  // a negative increment cannot make a negative limit
      // The move overhead comes off every move; the reserve is 25 overheads, at least 250 ms.
      {60000, 0, 0, 10, 60000, 2990, 1495},
      {60000, 2000, 0, 10, 60000, 4990, 2495},
      {500, 0, 0, 10, 500, 15, 7},
      {60000, 0, 0, 100, 60000, 2900, 1450},
      {6000, 0, 0, 100, 6000, 200, 100},  // twice the reserve of 2500 ms: still a twentieth
      {4000, 0, 0, 100, 4000, 50, 25},    // below: a tenth of the 1500 ms above the reserve
      {2600, 0, 0, 100, 2600, 1, 1},
      {60000, 0, 0, 5000, 60000, 1, 1},
      // Moves to go: twice the time above the reserve over one more than the moves.
      {10000, 0, 1, 0, 10000, 9750, 4875},  // the last move of the period may use it all
      {10000, 0, 1, 10, 10000, 9740, 4870},
      {10000, 0, 3, 0, 10000, 4875, 2437},
      {20000, 0, 40, 0, 20000, 963, 481},
      {20000, 1000, 40, 0, 20000, 1963, 981},
      {1000, 0, 40, 0, 1000, 36, 18},  // forty moves in a second
      {200, 0, 1, 0, 200, 1, 1},
      {INT_MAX, 0, 1, 0, INT_MAX, INT_MAX - 250, (INT_MAX - 250) / 2},
  };
  for (const Case& c : cases) {
    const TimeLimits t = ComputeTimeLimits(c.rest, c.inc, c.movesToGo, c.overhead);
    const std::string where = std::to_string(c.rest) + " " + std::to_string(c.inc) + " " +
                              std::to_string(c.movesToGo) + " " + std::to_string(c.overhead);
    EXPECT_EQ(t.m_restTime, c.wantRest) << where;
    EXPECT_EQ(t.m_hard, c.wantHard) << where;
    EXPECT_EQ(t.m_soft, c.wantSoft) << where;
  }
}

TEST(TimeLimits, FixedTimeStopsBeforeTheInterfaceMeasuresTheBudget) {
  struct Case {
    long long ms;
    int overhead;
    int wantHard;
  };
  const Case cases[] = {
      {200, 0, 180},   {200, 10, 170},
      {1000, 10, 940}, {5000, 10, 4940},
      {20, 10, 8},     {10, 10, 1},
      {-5, 0, 1},      {1500, 1000, 450},
      {0, 5000, 1},    {5000000000LL, 0, INT_MAX - 50},
  };
  for (const Case& c : cases) {
    const TimeLimits t = FixedTimeLimits(c.ms, c.overhead);
    EXPECT_EQ(t.m_hard, c.wantHard) << c.ms << " " << c.overhead;
    EXPECT_EQ(t.m_soft, c.wantHard) << c.ms << " " << c.overhead;
    EXPECT_EQ(t.m_restTime, c.ms < 1 ? 1 : c.ms > INT_MAX ? INT_MAX : c.ms) << c.ms;
  }
}

TEST(TimeLimits, MoveOverheadIsKeptInItsRange) {
  for (const long long ms : {-1LL, 0LL, 10LL, 5000LL, 5001LL, 1LL << 40}) {
    SetMoveOverhead(ms);
    EXPECT_EQ(g_moveOverhead, ms < 0 ? 0 : ms > 5000 ? 5000 : ms) << ms;
  }
  SetMoveOverhead(MOVE_OVERHEAD_DEFAULT_MS);
}

}  // namespace
