// End to end: what an interface sends while the engine thinks or analyses, and lines that are
// no move of the game. Under xboard, commands that change the game end the search without a
// move and then run in order; every move the engine cannot play is refused with "Illegal
// move", unknown commands with an error; a ping during analysis is answered at once. Analysis
// searches and reports in book positions too.
#include <gtest/gtest.h>

#include <string>

#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const char* const AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
const char* const AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6";

// An engine in xboard mode, its start-up output consumed.
class XboardInputE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_engine.Start());
    m_engine.WaitFor("White(1): ");
    m_engine.Send("xboard");
    Sync("0");
  }
  void TearDown() override {
    m_engine.Send("quit");
    EXPECT_EQ(m_engine.Wait(), 0);
  }
  // The output up to the answer of a ping, which proves that everything before it was read.
  std::string Sync(const std::string& tag) {
    m_engine.Send("ping " + tag);
    return m_engine.WaitFor("pong " + tag + "\n");
  }
  std::string Fen() {
    m_engine.Send("fen");
    return m_engine.WaitFor("\n\n");
  }
  EngineProcess m_engine;
};

TEST_F(XboardInputE2E, GameCommandsWhileThinkingEndTheSearchWithoutAMove) {
  const struct {
    const char* lines;  // sent while the engine thinks, then a ping
    std::string fen;    // the game position afterwards
  } cases[] = {
      {"force", AFTER_E4_E5},
      {"force\nping 8\nnew", START},  // what xboard sends for a new game
      {"new", START},
      {"setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1", "4k3/8/8/8/8/8/8/4K2R w K -"},
      {"undo", AFTER_E4},
      {"remove", START},
      {"result 1-0 {White mates}", AFTER_E4_E5},
  };
  int tag = 0;
  for (const auto& c : cases) {
    m_engine.Send("new");
    m_engine.Send("sd 63");  // a depth no search here reaches: only the input ends it
    m_engine.Send("force");
    m_engine.Send("e2e4");
    m_engine.Send("e7e5");
    m_engine.Send("go");
    m_engine.WaitForLine("  1 ");  // a first thinking line: the input is now read
    m_engine.Send(c.lines);
    const std::string out = Sync(std::to_string(++tag));
    EXPECT_EQ(out.find("move "), std::string::npos) << c.lines << "\n" << out;
    EXPECT_EQ(Fen(), c.fen + "\n\n") << c.lines;
  }
  // After "force" the engine stays silent on moves; "?" still plays the best move found.
  m_engine.Send("new");
  m_engine.Send("force");
  m_engine.Send("e2e4");
  EXPECT_EQ(Sync("a").find("move "), std::string::npos);
  m_engine.Send("go");
  m_engine.WaitForLine("  1 ");
  m_engine.Send("?");
  m_engine.WaitFor("\nmove ");
  m_engine.WaitFor("\n");
  EXPECT_NE(Fen().find(" w KQkq"), std::string::npos);
}

// Lines that are no move of the game, in a game and in force mode: a text shaped like a move
// that cannot be played gets "Illegal move" and no answer, the protocol's commands this engine
// ignores get nothing, anything else an error; the position stays as it was.
TEST_F(XboardInputE2E, LinesThatAreNoMoveOfTheGame) {
  const char* const pinned = "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1";  // the bishop is pinned
  const struct {
    const char* line;
    const char* answer;
  } cases[] = {
      {"e2d3", "Illegal move: e2d3\n"},  // into check
      {"e2e5", "Illegal move: e2e5\n"},  // no such move of the bishop
      {"e7e5", "Illegal move: e7e5\n"},  // the other side's rook
      {"Re6", "Illegal move: Re6\n"},
      {"e1g1", "Illegal move: e1g1\n"},  // castling without the right
      {"O-O-O", "Illegal move: O-O-O\n"},
      {"a7a8q", "Illegal move: a7a8q\n"},
      {"@@@@", "Illegal move: @@@@\n"},
      {"foo bar", "Error (unknown command): foo bar\n"},
      {"variant suicide", "Error (unknown command): variant suicide\n"},
      {"usermove e1d1", "Error (unknown command): usermove e1d1\n"},
      {"e9e4", "Error (unknown command): e9e4\n"},
      {"", ""},
      {"accepted setboard", ""},
      {"rejected usermove", ""},
      {"random", ""},
      {"easy", ""},
      {"hard", ""},
      {"otim 6000", ""},
      {"name Some One", ""},
      {"rating 2100 1800", ""},
      {"computer", ""},
      {"draw", ""},
      {"hint", ""},
      {"result 1-0 {White mates}", ""},
      {".", ""},
      {"exit", ""},
      {"?", ""},
      {"level 40 5 0", ""},
      {"post", ""},
  };
  m_engine.Send("sd 2");
  int tag = 0;
  for (const bool force : {false, true}) {
    m_engine.Send(force ? "force" : "new");
    m_engine.Send(std::string("setboard ") + pinned);
    for (const auto& c : cases) {
      m_engine.Send(c.line);
      const std::string t = std::to_string(++tag);
      EXPECT_EQ(Sync(t), c.answer + ("pong " + t + "\n")) << c.line;
    }
    EXPECT_EQ(Fen(), "4k3/4r3/8/8/8/8/4B3/4K3 w - -\n\n");
  }
}

TEST_F(XboardInputE2E, PingDuringAnalysisIsAnsweredAtOnce) {
  m_engine.Send("new");
  m_engine.Send("analyze");
  m_engine.WaitForLine("  1 ");
  m_engine.Send("ping 1");
  m_engine.WaitFor("pong 1\n");
  m_engine.Send("ping 2");
  m_engine.WaitFor("pong 2\n");  // still analysing: "exit" has not come
  m_engine.Send("exit");
  Sync("3");
}

// Analysis searches and reports where the book has moves; a timed move still plays from it.
TEST(AnalysisE2E, BookPositionsAreSearched) {
  EngineProcess engine;
  engine.WriteFile("book.txt", "e4 e5 Nf3\n");
  ASSERT_TRUE(engine.Start());
  engine.WaitFor("White(1): ");
  engine.Send("uci");
  engine.WaitFor("uciok\n");
  engine.Send("position startpos");
  engine.Send("go infinite");
  engine.WaitFor("info multipv 1 depth 2 ");
  engine.Send("stop");
  engine.WaitFor("\nbestmove ");
  engine.Send("position startpos");
  engine.Send("go movetime 10000");  // the book answers at once, with its line
  EXPECT_NE(engine.WaitFor("bestmove e2e4\n", 5000).find(" pv e2e4 "), std::string::npos);
  engine.Send("xboard");
  engine.Send("analyze");
  engine.WaitFor("\n  2 ");
  engine.Send("exit");
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
}

}  // namespace
