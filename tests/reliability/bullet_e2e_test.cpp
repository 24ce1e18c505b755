// End to end: a long game on a short clock under UCI. The test keeps both clocks as an
// interface does, from sending "go" to reading "bestmove", and the engine must never run out.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;

// 300 plies at 5 s + 0 for each side, the engine playing both: every reply costs a little
// beyond its search (reading the ever longer "position" line, printing, the pipes), and the
// allotment must leave room for that until the end. A game that ends starts again from the
// initial position on the same clocks.
TEST(BulletE2E, ThreeHundredPliesOnFiveSecondsNeverLoseOnTime) {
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

}  // namespace
