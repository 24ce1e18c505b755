// End to end in Chess960: castling sent and read under UCI (UCI_Chess960, king takes rook),
// under xboard ("variant fischerandom", O-O), and on the console, with the FEN written back.
#include <gtest/gtest.h>

#include <string>

#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;

// White's one legal move is the short castling with the king on g1 already: the rook goes
// from h1 to f1, which the bishop attacks, and the king may not step there.
const char* const ONLY_CASTLING = "k7/8/8/1b6/8/7p/7P/3n2KR w H - 0 1";
// Both sides may castle either way; the kings are on f1 and e8.
const char* const BOTH_WAYS = "r3k2r/8/8/8/8/8/7P/1R3KR1 w GBha - 0 1";

class Chess960E2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_engine.Start());
    m_engine.WaitFor("White(1): ");
  }
  void TearDown() override {
    m_engine.Send("quit");
    EXPECT_EQ(m_engine.Wait(), 0);
  }
  // The FEN that "fen" writes, with its newline (after a console prompt on the same line).
  std::string Fen() {
    m_engine.Send("fen");
    std::string text = m_engine.WaitFor("\n\n");
    text = text.substr(0, text.size() - 1);
    text = text.substr(text.rfind('\n', text.size() - 2) + 1);
    const size_t prompt = text.rfind(": ");
    return prompt == std::string::npos ? text : text.substr(prompt + 2);
  }
  EngineProcess m_engine;
};

TEST_F(Chess960E2E, Uci) {
  m_engine.Send("uci");
  EXPECT_NE(m_engine.WaitFor("uciok\n").find("option name UCI_Chess960 type check default false\n"),
            std::string::npos);
  // Off: the standard castling is the king's step, the standard FEN field.
  m_engine.Send("position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  m_engine.Send("go depth 1 searchmoves e1g1");
  m_engine.WaitForLine("bestmove ");
  EXPECT_EQ(m_engine.WaitFor("\n"), "e1g1\n");

  m_engine.Send("setoption name UCI_Chess960 value true");
  const struct {
    std::string position, go, bestmove, fen;
  } cases[] = {
      {"fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "searchmoves e1h1", "e1h1",
       "r3k2r/8/8/8/8/8/8/R3K2R w HAha -"},
      {std::string("fen ") + ONLY_CASTLING, "", "g1h1", "k7/8/8/1b6/8/7p/7P/3n2KR w H -"},
      {std::string("fen ") + BOTH_WAYS + " moves f1g1 e8a8", "", "",
       "2kr3r/8/8/8/8/8/7P/1R3RK1 w - -"},
      {std::string("fen ") + BOTH_WAYS + " moves f1g1", "searchmoves e8a8", "e8a8",
       "r3k2r/8/8/8/8/8/7P/1R3RK1 b ha -"},
      // The start position stays that of standard chess.
      {"startpos moves e2e4", "", "", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b HAha e3"},
  };
  for (const auto& c : cases) {
    m_engine.Send("position " + c.position);
    EXPECT_EQ(Fen(), c.fen + "\n") << c.position;
    if (c.bestmove.empty()) continue;
    m_engine.Send("go depth 2 " + c.go);
    m_engine.WaitForLine("bestmove ");
    EXPECT_EQ(m_engine.WaitFor("\n"), c.bestmove + "\n") << c.position;
  }
}

TEST_F(Chess960E2E, Xboard) {
  m_engine.Send("xboard");
  m_engine.Send("protover 2");
  EXPECT_NE(m_engine.WaitFor("done=1\n").find(" variants=\"normal,fischerandom\" "),
            std::string::npos);
  m_engine.Send("new");
  m_engine.Send("variant fischerandom");
  m_engine.Send(std::string("setboard ") + ONLY_CASTLING);
  m_engine.Send("sd 2");
  m_engine.Send("go");
  m_engine.WaitForLine("move ");
  EXPECT_EQ(m_engine.WaitFor("\n"), "O-O\n");
  // Castling read as O-O-O and as the king taking its rook.
  m_engine.Send("force");
  m_engine.Send(std::string("setboard ") + BOTH_WAYS);
  m_engine.Send("f1g1");
  m_engine.Send("O-O-O");
  EXPECT_EQ(Fen(), "2kr3r/8/8/8/8/8/7P/1R3RK1 w - -\n");
  // "new" is standard chess again: the standard field, the king's step.
  m_engine.Send("new");
  m_engine.Send("force");
  m_engine.Send("setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  m_engine.Send("e1g1");
  EXPECT_EQ(Fen(), "r3k2r/8/8/8/8/8/8/R4RK1 b kq -\n");
}

TEST_F(Chess960E2E, ConsoleSetboardMovesAndPerft) {
  m_engine.Send(std::string("setboard ") + ONLY_CASTLING);
  m_engine.Send("perft 1");
  const std::string listing = m_engine.WaitFor(" Nodes: ");
  EXPECT_NE(listing.find("\n g1h1 - 1\n"), std::string::npos) << listing;
  EXPECT_EQ(m_engine.WaitFor("\n"), "1\n");
  m_engine.WaitFor(" Knps:");
  m_engine.WaitFor("\n\n");
  m_engine.Send("force");
  m_engine.Send(std::string("setboard ") + BOTH_WAYS);
  m_engine.Send("O-O");
  m_engine.Send("O-O-O");
  EXPECT_EQ(Fen(), "2kr3r/8/8/8/8/8/7P/1R3RK1 w - -\n");
}

}  // namespace
