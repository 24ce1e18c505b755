// The charge per move read from the clocks of consecutive moves: readings, the moves that
// give none, the middle value, and the limits and long games with a charge measured.
#include "frontend/clock_charge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/timecontrol.h"

namespace {

// One event of a game: 'S' a search starts (clock, inc, ply, at), 'E' its move is sent (at),
// 'B' a break, 'R' a reset.
struct Event {
  char kind;
  long long clock = 0, inc = 0;
  int ply = 0;
  long long at = 0;
};

// n moves from ply 0 on: each search takes 50 ms, and the interface takes charge ms more of
// the clock, which starts at clock ms and gains inc a move.
std::vector<Event> Moves(int n, long long charge, long long clock = 30000, long long inc = 0) {
  std::vector<Event> events;
  long long now = 1000;
  for (int i = 0; i < n; ++i) {
    events.push_back({'S', clock, inc, 2 * i, now});
    events.push_back({'E', 0, 0, 0, now + 50});
    clock += inc - 50 - charge;
    now += 1000;
  }
  return events;
}

int ChargeAfter(const std::vector<Event>& events) {
  ChargeMeter meter;
  for (const Event& e : events) {
    if (e.kind == 'S') meter.Start(e.clock, e.inc, e.ply, e.at);
    if (e.kind == 'E') meter.Sent(e.at);
    if (e.kind == 'B') meter.Break();
    if (e.kind == 'R') meter.Reset();
  }
  return meter.Charge();
}

std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ChargeMeter, ReadingsOfConsecutiveMovesOfAGame) {
  const struct {
    const char* what;
    std::vector<Event> events;
    int charge;
  } cases[] = {
      {"three readings after four moves", Moves(4, 100), 100},
      {"two are too few", Moves(3, 100), 0},
      {"with an increment", Moves(4, 80, 10000, 1000), 80},
      {"nothing beyond the engine's time", Moves(6, 0), 0},
      // The middle of the last five: one late reply does not count, nor older readings.
      {"a late reply",
       Moves(2, 100) + std::vector<Event>{{'S', 29700, 0, 4, 3000}, {'E', 0, 0, 0, 3050}} +
           std::vector<Event>{{'S', 28750, 0, 6, 4000}, {'E', 0, 0, 0, 4050}} +
           std::vector<Event>{{'S', 28600, 0, 8, 5000}, {'E', 0, 0, 0, 5050}} +
           std::vector<Event>{{'S', 28450, 0, 10, 6000}},
       100},
      {"only the latest five", Moves(8, 500, 30000) + Moves(5, 20, 20000), 20},
      // No reading: a clock set again (it went up), a reading above the clock, a move whose
      // reply was not sent, a take-back or another position (the ply), a break, a reset.
      {"clock went up", Moves(3, 100) + std::vector<Event>{{'S', 40000, 0, 6, 4000}}, 0},
      {"more than the clock", Moves(3, 100, 500) + std::vector<Event>{{'S', -600, 0, 6, 4000}}, 0},
      {"reply not sent",
       std::vector<Event>{{'S', 30000, 0, 0, 0},
                          {'S', 29000, 0, 2, 1000},
                          {'E', 0, 0, 0, 1050},
                          {'S', 28000, 0, 4, 2000},
                          {'S', 27000, 0, 6, 3000}},
       0},
      {"ply", Moves(3, 100) + std::vector<Event>{{'S', 29400, 0, 4, 4000}}, 0},
      {"break", Moves(3, 100) + std::vector<Event>{{'B'}, {'S', 29400, 0, 6, 4000}}, 0},
      {"reset", Moves(6, 100) + std::vector<Event>{{'R'}}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ChargeAfter(c.events), c.charge) << c.what;
}

TEST(ChargeMeter, LimitsWithACharge) {
  const struct {
    long long rest;
    int inc, movesToGo, charge;
    int wantHard;
  } cases[] = {
      // Sudden death: the share of the clock less 100 times the 90 ms beyond the overhead, less
      // the charge; the reserve is 25 charges.
      {60000, 0, 0, 100, 2450},
      {30000, 0, 0, 100, 950},
      {10000, 0, 0, 100, 1},
      // An increment that pays for the charge: only the charge comes off.
      {10000, 100, 0, 100, 500},
      // Moves to go: the clock is set again at the control; the charge and its reserve.
      {20000, 0, 40, 100, 753},
  };
  for (const auto& c : cases) {
    const TimeLimits t = ComputeTimeLimits(c.rest, c.inc, c.movesToGo, 10, c.charge);
    EXPECT_EQ(t.m_hard, c.wantHard) << c.rest << " " << c.inc << " " << c.movesToGo;
    EXPECT_EQ(t.m_restTime, c.rest);
  }
  // A charge no larger than the overhead changes nothing.
  for (long long rest : {1LL, 400LL, 999LL, 3000LL, 30000LL, 600000LL}) {
    for (int inc : {0, 10, 2000}) {
      for (int movesToGo : {0, 1, 40}) {
        const TimeLimits without = ComputeTimeLimits(rest, inc, movesToGo, 10);
        for (int charge : {1, 9, 10}) {
          const TimeLimits with = ComputeTimeLimits(rest, inc, movesToGo, 10, charge);
          EXPECT_EQ(with.m_hard, without.m_hard) << rest << " " << inc << " " << charge;
          EXPECT_EQ(with.m_soft, without.m_soft) << rest << " " << inc << " " << charge;
        }
      }
    }
  }
}

// The moves a sudden-death clock lasts when every search takes its whole hard limit and the
// interface takes charge ms of the clock a move, the engine counting the charge it measured
// (measured) or only the Move Overhead of 10 ms.
int MovesTheClockLasts(long long clock, int charge, bool measured) {
  int moves = 0;
  for (; clock > 0 && moves < 10000; ++moves)
    clock -= ComputeTimeLimits(clock, 0, 0, 10, measured ? charge : 0).m_hard + charge;
  return moves;
}

TEST(ChargeMeter, ALongGameOnAShortClockLastsWithTheChargeCounted) {
  // 30 s at 100 ms a move (a slow link between the engine and the interface's clock): 57
  // moves with the overhead alone, more than 150 with the charge; with no charge the clock
  // lasts far longer either way.
  EXPECT_LT(MovesTheClockLasts(30000, 100, false), 60);
  EXPECT_GE(MovesTheClockLasts(30000, 100, true), 150);
  EXPECT_GE(MovesTheClockLasts(30000, 0, true), 400);
}

}  // namespace
