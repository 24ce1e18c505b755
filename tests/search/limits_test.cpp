// Limits and strength: the rating-to-rate formula, the pause computations of the per-node
// pacing and of the report, and which kinds of search the limits may stop.
#include <gtest/gtest.h>

#include <climits>

#include "tests/search/search_test_util.h"

namespace search_test {
namespace {

using LimitsTest = SearchTest;

TEST_F(LimitsTest, RatingGivesNodeRate) {
  const struct {
    int elo, rate;
  } cases[] = {{1200, 1124},
               {1500, 6324},
               {1800, 35565},
               {2000, 112468},
               {2100, 200000},
               {2200, 355655},
               {2400, 1124682},
               {2500, 2000000},
               // Kept to 1 .. 2^31-1.
               {-21, 1},
               {-100000, 1},
               {3700, 2000000000},
               {3800, INT_MAX},
               {INT_MAX, INT_MAX},
               {INT_MIN, 1}};
  for (const auto& c : cases) {
    g_search.SetElo(c.elo);
    EXPECT_EQ(g_search.m_npsLimit, c.rate) << c.elo;
  }
}

TEST_F(LimitsTest, PacingPause) {
  const struct {
    int rate;
    U64 nodes;
    int restTime, hardLimit;
    long long elapsed, pause;
  } cases[] = {
      {200000, 100000, 0, 0, 100, 400},         // ahead of the rate
      {200000, 10000, 0, 0, 100, -50},          // behind it: no sleep
      {200000, 280000, 60000, 1000, 900, 100},  // on a clock: not past the hard limit
      {200000, 100000, 60000, 5000, 100, 400},
      {200000, 280000, 0, 1000, 900, 500},  // no clock: the hard limit does not bound it
      {1000000, 3000000, 0, 0, 0, 3000},    // 1000 x nodes beyond 31 bits
      {1000, 5000000000ULL, 0, 0, 0, 5000000000LL},
      {0, 7, 0, 0, 0, 7000},  // a rate below 1 counts as 1
      {-5, 7, 0, 0, 2, 6998},
  };
  for (const auto& c : cases) {
    g_search.m_npsLimit = c.rate;
    g_search.m_nodes = c.nodes;
    g_search.SetLimits(c.restTime, 0, 0, c.hardLimit, 0);
    EXPECT_EQ(g_search.KNPSPause(c.elapsed), c.pause) << c.rate << " " << c.nodes;
  }
}

TEST_F(LimitsTest, ReportPauseOnAClockStaysWithinHalfTheTimeLeft) {
  g_search.m_npsLimit = 200000;
  g_search.m_nodes = 100000;  // 500 ms worth
  const struct {
    int restTime;
    long long elapsed, pause;
  } cases[] = {{0, 100, 400},  {0, 600, -100}, {2000, 100, 400},
               {1001, 100, 0}, {1000, 100, 0}, {10000, 100, 400}};
  for (const auto& c : cases) {
    g_search.SetLimits(c.restTime, 0, 0, 0, 0);
    EXPECT_EQ(g_search.ReportPause(c.elapsed), c.pause) << c.restTime << " " << c.elapsed;
  }
}

TEST_F(LimitsTest, LimitsStopOnlyThinkingAndTestRuns) {
  Search& s = g_search;
  s.m_iterPV.assign(1, Move(E2, E4, PW));
  for (int mode : {MODE_IDLE, MODE_ANALYZE, MODE_THINKING, MODE_EPDTEST}) {
    const bool limited = mode == MODE_THINKING || mode == MODE_EPDTEST;
    s.m_mode = mode;
    // The node limit.
    s.SetLimits(0, 0, 100, 0, 0);
    s.m_nodes = 100;
    s.m_stop = false;
    s.CheckLimits();
    EXPECT_EQ(s.m_stop, limited) << mode;
    s.m_nodes = 99;
    s.m_stop = false;
    s.CheckLimits();
    EXPECT_FALSE(s.m_stop);
    // The hard time limit, also when negative.
    for (int hard : {50, -1}) {
      s.SetLimits(0, 0, 0, hard, 0);
      s.m_t0 = NowMilliseconds() - 60;
      s.m_stop = false;
      s.CheckLimits();
      EXPECT_EQ(s.m_stop, limited) << mode;
    }
  }
  // Nothing stops a search before its first move exists.
  s.m_iterPV.clear();
  s.m_mode = MODE_THINKING;
  s.m_stop = false;
  s.CheckLimits();
  EXPECT_FALSE(s.m_stop);
}

}  // namespace
}  // namespace search_test
