// The clock allotment: examples and the clamps at the edges.
#include "frontend/timecontrol.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TimeLimits, AllotmentExamplesAndClamps) {
  struct Case {
    long long rest;
    int inc;
    int wantRest, wantHard, wantSoft;
  };
  const Case cases[] = {
      {60000, 0, 60000, 3000, 1500},
      {60000, 2000, 60000, 5000, 2500},
      {1500, 2000, 1500, 75, 37},  // the increment would leave less than a second
      {1000, 0, 1000, 50, 25},     // xboard "time 100"
      {300000, 2000, 300000, 17000, 8500},
      {60000, 1000, 60000, 4000, 2000},
      // A clock nearly empty: a tenth of the time above the reserve of 250 ms.
      {500, 0, 500, 25, 12},
      {499, 0, 499, 24, 12},
      {400, 0, 400, 15, 7},
      {400, 20, 400, 15, 7},  // the increment is not added below a second
      {260, 0, 260, 1, 1},
      {39, 0, 39, 1, 1},  // nothing above the reserve: still 1 ms
      {19, 0, 19, 1, 1},
      {2, 0, 2, 1, 1},
      {0, 0, 1, 1, 1},  // no time left is the least clock, not "no clock"
      {-5, 0, 1, 1, 1},
      {-5000000000LL, 1000, 1, 1, 1},
      {999999999990LL, 0, INT_MAX, INT_MAX / 20, INT_MAX / 40},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX / 20, INT_MAX / 40},  // the sum would overflow an int
      {60000, -5000, 60000, 1, 1},  // a negative increment cannot make a negative limit
  };
  for (const Case& c : cases) {
    TimeLimits t = ComputeTimeLimits(c.rest, c.inc);
    EXPECT_EQ(t.m_restTime, c.wantRest) << c.rest << " " << c.inc;
    EXPECT_EQ(t.m_hard, c.wantHard) << c.rest << " " << c.inc;
    EXPECT_EQ(t.m_soft, c.wantSoft) << c.rest << " " << c.inc;
  }
}

}  // namespace
