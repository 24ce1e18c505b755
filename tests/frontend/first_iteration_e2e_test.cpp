// End to end: positions whose first iteration takes seconds (nine queens a side) or far
// longer (64 pawns, whose capture search runs some fifty plies deep). The time limits, "stop",
// "?", "isready", "quit" and the end of input act within it, under UCI and xboard alike.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;

const char* const PAWNS =
    "pppppppp/pppppppp/pppppppp/pppppppp/PPPPPPPP/PPPPPPPP/PPPPPPPP/PPPPPPPP w - - 0 1";
const char* const QUEENS = "4k3/1q2q1q1/2q2q2/1q3Q2/2qq4/QQ1QQQ1q/Q5Q1/4K1Q1 w - - 0 1";

long long Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

TEST(FirstIterationE2E, LimitsAndInputActWithinTheFirstIteration) {
  const std::string uci = "uci\nposition fen ";
  const std::string xboard = "xboard\nprotover 2\n";
  const struct {
    std::string setup;   // up to the line that starts the search
    const char* action;  // sent 200 ms after it: a line, "EOF" (the input closed) or nothing
    const char* answer;  // what the engine then prints
    int withinMs;        // from the start of the search; the limit and a margin for a loaded
                         // machine and the sanitizer build (the faults took from 3 s to forever)
    bool exits;          // the engine ends by itself, with status 0
  } cases[] = {
      // Time limits: the move time, and a clock of one second (some 50 ms for the move).
      {uci + PAWNS + "\ngo movetime 300\n", "", "bestmove ", 2500, false},
      {uci + QUEENS + "\ngo wtime 1000 btime 1000\n", "", "bestmove ", 2500, false},
      {xboard + "st 1\nsetboard " + PAWNS + "\ngo\n", "", "\nmove ", 3500, false},
      // A depth limit: the interface is answered and the search stopped or ended.
      {uci + PAWNS + "\ngo depth 2\n", "isready", "readyok\n", 2500, false},
      {uci + PAWNS + "\ngo depth 2\n", "stop", "bestmove ", 2500, false},
      {uci + PAWNS + "\ngo depth 2\n", "quit", "", 2500, true},
      {xboard + "sd 5\nsetboard " + PAWNS + "\ngo\n", "?", "\nmove ", 2500, false},
      {xboard + "sd 5\nsetboard " + PAWNS + "\ngo\n", "quit", "", 2500, true},
      // Without a limit the end of input stops the search, which still answers.
      {uci + PAWNS + "\ngo infinite\n", "EOF", "bestmove ", 2500, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup + c.action);
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    engine.SendRaw(c.setup);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string action = c.action;
    if (action == "EOF")
      engine.CloseInput();
    else if (!action.empty())
      engine.Send(action);
    if (*c.answer) {
      engine.WaitFor(c.answer, 20000);
      const bool isMove = std::string(c.answer) != "readyok\n";
      const std::string move = isMove ? engine.WaitFor("\n", 20000) : "";
      EXPECT_LT(Since(start), c.withinMs);
      if (isMove) {
        EXPECT_TRUE(tavik_test::IsCoordinateMove(move, "\n")) << move;
      }
    }
    if (c.exits) {
      EXPECT_EQ(engine.Wait(20000), 0);
      EXPECT_LT(Since(start), c.withinMs);
    }
  }
}

}  // namespace
