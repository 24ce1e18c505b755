// Limits and strength: the rating scale and its noise, the pause computations of the per-node
// pacing and of the report, and which kinds of search the limits may stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "frontend/search_input.h"
#include "search/rating.h"
#include "tests/search/search_test_util.h"

namespace search_test {
namespace {

using LimitsTest = SearchTest;

// The rating scale at its measured points, between them (the rate geometric, the noise
// linear), below its bottom and from its top on.
TEST_F(LimitsTest, RatingGivesNodeRateAndNoise) {
  const struct {
    int elo, rate, noise;
  } cases[] = {
      // The points.
      {840, 1000, 300},
      {1150, 1000, 100},
      {1250, 1000, 0},
      {1540, 4000, 0},
      {1545, 6964, 0},
      {1690, 16000, 0},
      {1790, 64000, 0},
      {1910, 300000, 0},
      {1950, 1137344, 0},
      // Between points.
      {995, 1000, 200},
      {1200, 1000, 50},
      {1395, 2000, 0},
      {1542, 4993, 0},
      {1600, 9547, 0},
      {1850, 138564, 0},
      {2000, 1863165, 0},
      {2005, 1957434, 0},
      {2099, 4950885, 0},
      // Below the bottom: the bottom's level; from the top on: no limit.
      {839, 1000, 300},
      {-100000, 1000, 300},
      {INT_MIN, 1000, 300},
      {2100, INT_MAX, 0},
      {2500, INT_MAX, 0},
      {INT_MAX, INT_MAX, 0},
  };
  for (const auto& c : cases) {
    const StrengthLevel level = LevelOfRating(c.elo);
    EXPECT_EQ(level.m_rate, c.rate) << c.elo;
    EXPECT_EQ(level.m_noise, c.noise) << c.elo;
  }
}

// A game as long as the scale's keeps the rate; a longer one gets less, a shorter one more, by
// the measured exponent; full speed stays full speed and a rate stays from 1 to below it.
TEST_F(LimitsTest, RateFollowsTheGameLength) {
  EXPECT_EQ(RateForGame(1000, REFERENCE_GAME_MS), 1000);
  EXPECT_EQ(RateForGame(300000, REFERENCE_GAME_MS), 300000);
  EXPECT_EQ(RateForGame(1000, 4 * REFERENCE_GAME_MS),
            lround(1000 * pow(4.0, -TIME_CONTROL_EXPONENT)));
  EXPECT_EQ(RateForGame(1000, REFERENCE_GAME_MS / 4),
            lround(1000 * pow(4.0, TIME_CONTROL_EXPONENT)));
  int last = INT_MAX;
  for (long long ms : {1LL, 1000LL, 14000LL, 84000LL, 3600000LL}) {
    const int rate = RateForGame(64000, ms);
    EXPECT_LT(rate, last) << ms;
    last = rate;
  }
  EXPECT_EQ(RateForGame(FULL_SPEED_RATE, 84000), FULL_SPEED_RATE);
  EXPECT_EQ(RateForGame(FULL_SPEED_RATE - 1, 1), FULL_SPEED_RATE - 1);
  EXPECT_EQ(RateForGame(1, 1000000000000LL), 1);
  EXPECT_EQ(RateForGame(1000, 0), RateForGame(1000, 1));
}

// A position's noise is fixed by its key, lies within the amplitude and reaches both ends.
TEST_F(LimitsTest, EvalNoiseRange) {
  for (int noise : {1, 100, 300}) {
    int low = noise, high = -noise;
    for (U64 key = 0; key < 20000; ++key) {
      const U64 spread = key * 0x9E3779B97F4A7C15ULL;
      const int n = EvalNoise(spread, noise);
      EXPECT_EQ(n, EvalNoise(spread, noise));
      low = std::min(low, n);
      high = std::max(high, n);
    }
    EXPECT_EQ(low, -noise);
    EXPECT_EQ(high, noise);
  }
}

// The noise changes the tree only while strength limiting is on, and then the same way every
// time; off, a search is node for node the default one.
TEST_F(LimitsTest, EvalNoiseActsOnlyWhileLimited) {
  const Position pos =
      FromFen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  const auto nodes = [&](bool limited, int noise) {
    SearchSettings settings = PlainSettings();
    settings.m_limitStrength = limited;
    settings.m_npsLimit = INT_MAX;  // no pause
    settings.m_evalNoise = noise;
    g_tt.Resize(16);
    Think(pos, DepthLimit(6), settings);
    return U64(g_search.m_nodes);
  };
  const U64 plain = nodes(false, 0);
  EXPECT_EQ(nodes(false, 300), plain);
  EXPECT_EQ(nodes(true, 0), plain);
  const U64 noisy = nodes(true, 300);
  EXPECT_NE(noisy, plain);
  EXPECT_EQ(nodes(true, 300), noisy);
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
    g_search.m_settings.m_npsLimit = c.rate;
    g_search.m_nodes = c.nodes;
    SetLimits(c.restTime, 0, 0, c.hardLimit, 0);
    EXPECT_EQ(g_search.KNPSPause(c.elapsed), c.pause) << c.rate << " " << c.nodes;
  }
}

// The pacing looks at the clock only from the first count that could be ahead of the rate:
// one node fewer is not ahead, that count is.
TEST_F(LimitsTest, FirstCountAheadOfTheRate) {
  for (int rate : {1, 7, 999, 1000, 1001, 200000, 355655, INT_MAX}) {
    for (long long elapsed : {0LL, 1LL, 999LL, 123457LL, (long long)INT_MAX - 1}) {
      g_search.m_settings.m_npsLimit = rate;
      const U64 first = g_search.FirstCountAheadOfRate(elapsed);
      g_search.m_nodes = first;
      EXPECT_GT(g_search.AheadOfRate(elapsed), 0) << rate << " " << elapsed;
      g_search.m_nodes = first - 1;
      EXPECT_LE(g_search.AheadOfRate(elapsed), 0) << rate << " " << elapsed;
    }
  }
}

TEST_F(LimitsTest, ReportPauseOnAClockStaysWithinHalfTheTimeLeftAndTheHardLimit) {
  g_search.m_settings.m_npsLimit = 200000;
  g_search.m_nodes = 100000;  // 500 ms worth
  const struct {
    int restTime, hardLimit;
    long long elapsed, pause;
  } cases[] =
      {
          {0, 0, 100, 400},      {0, 0, 600, -100},    {2000, 1000, 100, 400},
          {1001, 1000, 100, 0},  {1000, 1000, 100, 0}, {10000, 1000, 100, 400},
          {4000, 200, 150, 50},  // "go wtime 4000": not past the hard limit of 200 ms
          {4000, 200, 250, -50}, {0, 200, 150, 350},  // without a clock the hard limit is free
      };
  for (const auto& c : cases) {
    SetLimits(c.restTime, 0, 0, c.hardLimit, 0);
    EXPECT_EQ(g_search.ReportPause(c.elapsed), c.pause) << c.restTime << " " << c.elapsed;
  }
}

// The pause holds the rate and changes no node count; it listens while it sleeps.
TEST_F(LimitsTest, StrengthPauseKeepsTheCountsAndListens) {
  Search& s = g_search;
  const Position pos = FromFen(STARTING_FEN);
  Think(pos, DepthLimit(4));
  const U64 nodes = s.m_nodes;
  SearchSettings strength = PlainSettings();
  strength.m_limitStrength = true;
  strength.m_npsLimit = int(nodes * 1000 / 150);  // about 150 ms for the whole search
  // The report pauses and the input is read.
  LineInput input(SEARCH_THINKING, false);
  g_tt.Resize(16);
  const long long start = NowMilliseconds();
  {
    CaptureStdout out;
    s.StartThinking(pos, DepthLimit(4), strength, ProtocolReporter(), &input);
  }
  EXPECT_EQ(s.m_nodes, nodes);
  // The nodes after the last pause run unpaused, within a few milliseconds.
  EXPECT_GE(NowMilliseconds() - start + 5, (long long)(nodes * 1000 / U64(strength.m_npsLimit)));

  // Three seconds ahead of one node per second: "isready" is answered and "stop" ends the
  // pause.
  s.m_mode = MODE_THINKING;
  s.m_stop = false;
  s.m_settings.m_npsLimit = 1;
  s.m_nodes = 3;
  s.m_iterPV.assign(1, Move(E2, E4, PW));
  SetLimits(0, 0, 0, 0, 0);
  m_stdin.Write("isready\nstop\n");
  s.m_t0 = NowMilliseconds();
  CaptureStdout out;
  s.AdjustKNPS();
  EXPECT_LT(s.Elapsed(), 1000);
  EXPECT_TRUE(s.m_stop);
  EXPECT_EQ(out.Text(), "readyok\n");
  // Before the first move exists the pause listens just the same.
  s.m_stop = false;
  s.m_iterPV.clear();
  m_stdin.Write("stop\n");
  s.m_t0 = NowMilliseconds();
  s.AdjustKNPS();
  EXPECT_LT(s.Elapsed(), 1000);
  EXPECT_TRUE(s.m_stop);
}

TEST_F(LimitsTest, LimitsStopOnlyThinkingAndTestRuns) {
  Search& s = g_search;
  s.m_iterPV.assign(1, Move(E2, E4, PW));
  for (int mode : {MODE_IDLE, MODE_ANALYZE, MODE_THINKING, MODE_EPDTEST}) {
    const bool limited = mode == MODE_THINKING || mode == MODE_EPDTEST;
    s.m_mode = mode;
    // The node limit.
    SetLimits(0, 0, 100, 0, 0);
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
      SetLimits(0, 0, 0, hard, 0);
      s.m_t0 = NowMilliseconds() - 60;
      s.m_stop = false;
      s.CheckLimits();
      EXPECT_EQ(s.m_stop, limited) << mode;
    }
  }
  // Before the first move exists the hard time limit stops a search, the node limit does not.
  s.m_iterPV.clear();
  s.m_mode = MODE_THINKING;
  SetLimits(0, 0, 100, 0, 0);
  s.m_stop = false;
  s.CheckLimits();
  EXPECT_FALSE(s.m_stop);
  SetLimits(0, 0, 0, 50, 0);
  s.CheckLimits();
  EXPECT_TRUE(s.m_stop);
}

}  // namespace
}  // namespace search_test
