// End to end: scripts that pipe their commands and close the input. Bounded work (a count,
// an EPD run, a search with a limit) finishes and reports; work that would never end by
// itself stops as "stop" would and still announces its move; the engine then exits with 0.
#include <gtest/gtest.h>

#include <string>

#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;

// Sends the whole script at once, closes the input and returns the engine's whole output;
// the engine must end by itself with status 0.
std::string RunScript(const std::string& script, EngineProcess& engine) {
  EXPECT_TRUE(engine.Start());
  engine.SendRaw(script);
  engine.CloseInput();
  EXPECT_EQ(engine.Wait(60000), 0) << script;
  return engine.Output();
}

TEST(EndOfInputE2E, BoundedWorkFinishesAndUnboundedWorkAnswers) {
  const char* const middlegame =
      "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\n";
  const struct {
    std::string script;
    std::string expected;  // a text the output must contain
  } cases[] = {
      // A perft count runs through every root move to the summary.
      {"perft 4\n", " Nodes: 197281\n"},
      // Console and xboard searches with a depth limit reach it and play.
      {"sd 6\ngo\n", "\n  6 "},
      {"xboard\nsd 5\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo\n", "\nmove a1a8\n"},
      // UCI searches with a time or node limit finish with "bestmove".
      {std::string("uci\n") + middlegame + "go movetime 300\n", "\nbestmove "},
      {std::string("uci\n") + middlegame + "go nodes 30000\n", "\nbestmove "},
      // Without limits: "go infinite", or a "go" without limit words, answers at once.
      {std::string("uci\n") + middlegame + "go infinite\n", "\nbestmove "},
      {std::string("uci\n") + middlegame + "go\n", "\nbestmove "},
      // A mate found by "go infinite" is announced although "stop" never comes.
      {"uci\nposition fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo infinite\n", "\nbestmove a1a8\n"},
  };
  for (const auto& c : cases) {
    EngineProcess engine;
    const std::string out = RunScript(c.script, engine);
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.script << "\n" << out;
  }
}

TEST(EndOfInputE2E, EpdRunFromAPipeRunsEveryPosition) {
  EngineProcess engine;
  engine.WriteFile("two.epd",
                   "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8;\n"
                   "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5;\n");
  const std::string out = RunScript("epdtest two.epd 0.3\n", engine);
  EXPECT_NE(out.find("\nScore: 1 / 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" / 2\n<Sq. time> = "), std::string::npos) << out;
}

}  // namespace
