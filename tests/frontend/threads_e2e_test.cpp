// End to end, searches on several threads: analysis, clocked and limited searches, "stop",
// pondering and "quit" while the helpers search, the table resized and cleared between
// searches, and xboard's "cores". Under ThreadSanitizer any report fails the exit status.
#include <gtest/gtest.h>

#include <string>

#include "board/notation.h"
#include "board/position.h"
#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;
using tavik_test::LastNodes;

const char* const MIDDLEGAME =
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

bool IsLegal(const char* fen, const std::string& text) {
  Position pos;
  pos.SetFEN(fen);
  return tavik_test::IsLegalMove(pos, text);
}

class ThreadsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_engine.Start());
    m_engine.Send("uci");
    m_engine.WaitFor("uciok\n");
    m_engine.Send("setoption name OwnBook value false");
    m_engine.Send("setoption name Threads value 4");
  }
  void TearDown() override {
    if (!m_quitSent) m_engine.Send("quit");
    EXPECT_EQ(m_engine.Wait(), 0);
  }
  // The output up to and including the "bestmove" line; its move is legal in fen.
  std::string Bestmove(const char* fen) {
    const std::string text = m_engine.WaitFor("bestmove ");
    const std::string line = m_engine.WaitFor("\n");
    const std::string move = line.substr(0, line.find_first_of(" \n"));
    EXPECT_TRUE(IsLegal(fen, move)) << line;
    return text + line;
  }
  void Sync() {
    m_engine.Send("isready");
    m_engine.WaitFor("readyok\n");
  }
  EngineProcess m_engine;
  bool m_quitSent = false;
};

// Limited searches end as they do on one thread, with the helpers' nodes counted: the node
// limit and the strength limit's node rate hold the sum, a depth is reached, a clock is kept.
TEST_F(ThreadsE2E, LimitedSearchesCountEveryThread) {
  m_engine.Send(std::string("position fen ") + MIDDLEGAME);
  m_engine.Send("go nodes 300000");
  const long long nodes = LastNodes(Bestmove(MIDDLEGAME));
  EXPECT_GE(nodes, 300000);
  EXPECT_LT(nodes, 600000);  // not four threads' worth
  m_engine.Send("go depth 9");
  EXPECT_NE(Bestmove(MIDDLEGAME).find("info multipv 1 depth 9 "), std::string::npos);
  // 50000 nodes per second: four threads at full speed would be far beyond it.
  m_engine.Send("setoption name UCI_LimitStrength value true");
  m_engine.Send("setoption name LimitKNPS value 50");
  m_engine.Send("go movetime 600");
  const std::string limited = Bestmove(MIDDLEGAME);
  const long long limitedNodes = LastNodes(limited);
  EXPECT_GT(limitedNodes, 0);
  EXPECT_LT(limitedNodes, 60000) << limited;
  m_engine.Send("setoption name UCI_LimitStrength value false");
  m_engine.Send("position startpos moves e2e4");
  m_engine.Send("go wtime 3000 btime 3000 winc 20 binc 20");
  Bestmove("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
}

// Analysis and pondering run until told: "stop" and "ponderhit" end them with a move, and
// "isready" is answered meanwhile; the table is resized and cleared and the threads changed
// between searches, and a search after it still plays.
TEST_F(ThreadsE2E, StopPonderAndSettingsBetweenSearches) {
  m_engine.Send(std::string("position fen ") + MIDDLEGAME);
  m_engine.Send("go infinite");
  m_engine.WaitForLine("info multipv 1 depth 6 ");
  Sync();
  m_engine.Send("stop");
  Bestmove(MIDDLEGAME);
  for (const char* setting :
       {"setoption name Hash value 8", "setoption name Clear Hash", "ucinewgame",
        "setoption name Threads value 2", "setoption name Threads value 8"}) {
    m_engine.Send(setting);
    m_engine.Send("go ponder movetime 200");
    m_engine.WaitForLine("info multipv 1 depth 4 ");
    m_engine.Send(setting[0] == 'u' ? "stop" : "ponderhit");
    Bestmove(MIDDLEGAME);
  }
  m_engine.Send("setoption name Threads value 1");
  m_engine.Send("go depth 5");
  Bestmove(MIDDLEGAME);
}

// "quit" ends the program at once while the helpers search, and so does the end of input.
TEST_F(ThreadsE2E, QuitAndEndOfInputDuringASearch) {
  m_engine.Send("position startpos");
  m_engine.Send("go infinite");
  m_engine.WaitForLine("info multipv 1 depth 5 ");
  m_engine.Send("quit");
  m_quitSent = true;
  EXPECT_EQ(m_engine.Wait(), 0);

  EngineProcess analysis;
  ASSERT_TRUE(analysis.Start());
  analysis.Send("xboard");
  analysis.Send("cores 3");
  analysis.Send("analyze");
  analysis.WaitForLine("  5 ");
  analysis.CloseInput();
  EXPECT_EQ(analysis.Wait(), 0);
}

// xboard: "cores" is announced and sets the threads of a game's moves.
TEST(ThreadsXboardE2E, CoresPlaysAGame) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.Send("xboard");
  engine.Send("protover 2");
  EXPECT_NE(engine.WaitFor("done=1\n").find(" smp=1 "), std::string::npos);
  engine.Send("new");
  engine.Send("cores 4");
  engine.Send("st 0.2");
  engine.Send("go");
  engine.WaitForLine("move ");
  engine.WaitFor("\n");
  engine.Send("e7e5");
  engine.WaitForLine("move ");
  engine.WaitFor("\n");
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
}

}  // namespace
