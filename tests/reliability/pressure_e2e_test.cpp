// End to end under pressure: a long game on a short clock under UCI, and strength limiting at
// the slowest rates, which must neither leave the interface unanswered nor overrun the clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;

// Milliseconds since start.
long long Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// The test keeps both clocks as an interface does, from sending "go" to reading "bestmove".
// 300 plies at 5 s + 0 for each side, the engine playing both: every reply costs a little
// beyond its search (reading the ever longer "position" line, printing, the pipes), and the
// allotment must leave room for that until the end. A game that ends starts again from the
// initial position on the same clocks.
TEST(PressureE2E, ThreeHundredPliesOnFiveSecondsNeverLoseOnTime) {
#ifndef NDEBUG
  GTEST_SKIP() << "a Debug build checks the whole position after every move: no clock engine";
#endif
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.WaitFor("White(1): ");
  engine.Send("uci");
  engine.WaitFor("uciok\n");
  long long clock[2] = {5000000, 5000000};  // microseconds
  std::string moves;
  int inGame = 0;
  for (int ply = 0; ply < 300; ++ply) {
    const int side = inGame % 2;
    const auto start = std::chrono::steady_clock::now();
    engine.SendRaw("position startpos" + (moves.empty() ? "" : " moves" + moves) + "\ngo wtime " +
                   std::to_string(clock[0] / 1000) + " btime " + std::to_string(clock[1] / 1000) +
                   "\n");
    engine.WaitFor("bestmove ", 30000);
    const std::string move = engine.WaitFor("\n", 30000);
    clock[side] -= std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
    ASSERT_GT(clock[side], 0) << "ply " << ply << ": " << (side ? "Black" : "White")
                              << " lost on time";
    if (move == "0000\n") {
      moves.clear();
      inGame = 0;
      continue;
    }
    moves += " " + move.substr(0, move.size() - 1);
    ++inGame;
  }
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
}

// Strength limiting sleeps between nodes; it listens meanwhile. At 1124 nodes per second
// (UCI_Elo 1200), 1000 and 1: "isready", "stop" and "quit" are answered at once (they took
// seconds, and at one node per second hours), and on a clock the move comes at the hard limit
// (200 ms of 4 s), not after the pauses the first iteration would have earned.
TEST(PressureE2E, StrengthLimitingListensAndKeepsTheHardLimit) {
  const char* settings[] = {"UCI_Elo value 1200", "LimitKNPS value 1", "UCI_Elo value -2000"};
  for (const char* setting : settings) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    engine.WaitFor("White(1): ");
    engine.Send("uci");
    engine.Send("setoption name UCI_LimitStrength value true");
    engine.Send(std::string("setoption name ") + setting);
    engine.Send("isready");
    engine.WaitFor("readyok\n");
    // Answered well within a second, whatever the rate (at the slowest, also before the
    // first iteration is done).
    engine.Send("position startpos");
    engine.Send("go infinite");
    usleep(300000);
    auto start = std::chrono::steady_clock::now();
    engine.Send("isready");
    engine.WaitFor("readyok\n", 5000);
    EXPECT_LT(Since(start), 1000) << setting;
    start = std::chrono::steady_clock::now();
    engine.Send("stop");
    engine.WaitFor("bestmove ", 5000);
    EXPECT_LT(Since(start), 1000) << setting;
    // The move on a clock; the first iteration here alone is worth 700 ms at 1000 nodes/s.
    engine.Send("position fen r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1");
    start = std::chrono::steady_clock::now();
    engine.Send("go wtime 4000 btime 4000");
    engine.WaitFor("bestmove ", 5000);
    EXPECT_LT(Since(start), 450) << setting;
    engine.Send("go infinite");
    usleep(300000);
    start = std::chrono::steady_clock::now();
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(5000), 0);
    EXPECT_LT(Since(start), 1000) << setting;
  }
}

}  // namespace
