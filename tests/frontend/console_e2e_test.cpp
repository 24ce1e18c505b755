// End to end in console mode: prompts, moves typed with and without force mode, take-backs,
// and the console and developer commands with their messages.
#include <gtest/gtest.h>

#include <string>

#include "board/notation.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;

// Positions as files hold them, and as "fen" writes them (the four placement fields).
const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const char* const AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
const char* const KIWIPETE4 = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

// An engine in console mode, read up to its first prompt.
class ConsoleE2E : public ::testing::Test {
 protected:
  void Begin() {
    ASSERT_TRUE(m_engine.Start());
    m_engine.WaitFor("White(1): ");
  }
  // Sends a line and returns the output up to and including the next prompt.
  std::string Run(const std::string& line, const std::string& prompt) {
    m_engine.Send(line);
    return m_engine.WaitFor(prompt);
  }
  void TearDown() override {
    m_engine.Send("quit");
    EXPECT_EQ(m_engine.Wait(), 0);
  }
  EngineProcess m_engine;
};

TEST_F(ConsoleE2E, DisplayCommands) {
  Begin();
  EXPECT_EQ(Run("fen", "White(1): "), std::string(START) + "\n\nWhite(1): ");

  Position pos;
  pos.SetFEN(START_FEN);
  EXPECT_EQ(Run("e", "White(1): "),
            "eval = " + std::to_string(Evaluate(pos, -50000, 50000)) + "\nWhite(1): ");

  MoveList list;
  list.GenAllMoves(pos);
  std::string moves;
  char text[16];
  for (int i = 0; i < list.Size(); ++i)
    moves += std::string(MoveToStrLong(list[i].m_mv, text)) + " ";
  ASSERT_EQ(list.Size(), 20);
  EXPECT_EQ(Run("lis", "White(1): "), moves + " -- total 20 moves\nWhite(1): ");

  EXPECT_EQ(Run("b", "White(1): "),
            "\n r n b q k b n r\n p p p p p p p p\n - - - - - - - -\n - - - - - - - -\n"
            " - - - - - - - -\n - - - - - - - -\n P P P P P P P P\n R N B Q K B N R\n\n"
            "White(1): ");
}

TEST_F(ConsoleE2E, ForceMovesTakeBacksAndRefusedMoves) {
  Begin();
  EXPECT_EQ(Run("force", "White(1): "), "White(1): ");
  EXPECT_EQ(Run("e2e4", "Black(1): "), "Black(1): ");
  EXPECT_EQ(Run("fen", "Black(1): "), std::string(AFTER_E4) + "\n\nBlack(1): ");
  EXPECT_EQ(Run("e5", "White(2): "), "White(2): ");  // short algebraic notation
  EXPECT_EQ(Run("remove", "White(1): "), "White(1): ");
  EXPECT_EQ(Run("fen", "White(1): "), std::string(START) + "\n\nWhite(1): ");
  EXPECT_EQ(Run("undo", "White(1): "), "White(1): ");  // empty history: nothing changes
  EXPECT_EQ(Run("e2e4", "Black(1): "), "Black(1): ");
  EXPECT_EQ(Run("u", "White(1): "), "White(1): ");
  // The pinned knight may not move: the position stays, in force mode nothing answers.
  EXPECT_EQ(Run("setboard 4k3/8/8/8/8/8/4N3/4K2r w - - 0 1", "White(1): "), "White(1): ");
  EXPECT_EQ(Run("setboard 4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "White(1): "), "White(1): ");
  EXPECT_EQ(Run("e2c3", "White(1): "), "White(1): ");
  EXPECT_EQ(Run("fen", "White(1): "), "4k3/4r3/8/8/8/8/4N3/4K3 w - -\n\nWhite(1): ");
  // "new" leaves force mode: the next move is answered.
  EXPECT_EQ(Run("new", "White(1): "), "White(1): ");
  EXPECT_EQ(Run("sd 1", "White(1): "), "White(1): ");
  std::string answer = Run("e2e4", "White(2): ");
  EXPECT_EQ(answer.rfind(std::string("\n") + AFTER_E4 + "\n\n", 0), 0u) << answer;
  EXPECT_NE(answer.find("\nmove "), std::string::npos) << answer;
}

TEST_F(ConsoleE2E, MirrorAndTheMirrorTest) {
  m_engine.WriteFile("sym.fen", std::string(KIWIPETE) + "\n" + START_FEN + "\r\n");
  Begin();
  EXPECT_EQ(Run("mi", "Black(1): "), "Black(1): ");  // the mirrored side moves; nothing printed
  EXPECT_EQ(Run("mi", "White(1): "), "White(1): ");
  EXPECT_EQ(Run("fen", "White(1): "), std::string(START) + "\n\nWhite(1): ");
  Run("force", "White(1): ");
  Run("e2e4", "Black(1): ");
  EXPECT_EQ(Run("mt sym.fen", "Black(1): "),
            std::string(KIWIPETE) + "\n" + START_FEN + "\r\n\nBlack(1): ");  // one end removed
  EXPECT_EQ(Run("fen", "Black(1): "), std::string(AFTER_E4) + "\n\nBlack(1): ");
  const std::string board = Run("b", "Black(1): ");  // the history is restored too
  EXPECT_NE(board.find("\n e2e4 \n"), std::string::npos) << board;
  EXPECT_EQ(Run("mt", "Black(1): "), "Black(1): ");
  EXPECT_EQ(Run("mt none.fen", "Black(1): "), "Can't open file: none.fen\nBlack(1): ");
}

TEST_F(ConsoleE2E, LoadPositionsFromAFile) {
  m_engine.WriteFile(
      "pos.fen", std::string(START_FEN) + "\n" + KIWIPETE + "\n" + "8/8/8/8/8/8/8/K6k b - - 0 1\n");
  m_engine.WriteFile("crlf.fen", std::string(KIWIPETE) + "\r\n");
  Begin();
  EXPECT_EQ(Run("lo pos.fen 3", "Black(1): "), "8/8/8/8/8/8/8/K6k b - - 0 1\n\nBlack(1): ");
  EXPECT_EQ(Run("load pos.fen", "White(1): "), std::string(START_FEN) + "\n\nWhite(1): ");
  EXPECT_EQ(Run("load pos.fen 2", "White(1): "), std::string(KIWIPETE) + "\n\nWhite(1): ");
  EXPECT_EQ(Run("load pos.fen 0", "White(1): "), "Incorrect line number\nWhite(1): ");
  EXPECT_EQ(Run("load pos.fen 4", "White(1): "), "Incorrect line number\nWhite(1): ");
  EXPECT_EQ(Run("fen", "White(1): "), std::string(KIWIPETE4) + "\n\nWhite(1): ");
  // Only the newline is removed; the carriage return stays on the text.
  EXPECT_EQ(Run("load crlf.fen", "White(1): "), std::string(KIWIPETE) + "\r\n\nWhite(1): ");
  EXPECT_EQ(Run("load", "White(1): "), "Can't open file: \nWhite(1): ");
  EXPECT_EQ(Run("load missing.fen", "White(1): "), "Can't open file: missing.fen\nWhite(1): ");
}

TEST_F(ConsoleE2E, BookCommandsAndBookMoves) {
  m_engine.WriteFile("book.txt", "e2e4 e7e5\ne2e4 e7e5\n");
  m_engine.WriteFile("games.pgn", "[Event \"x\"]\n1.d4 d5 2.c4 *\n");
  ASSERT_TRUE(m_engine.Start());
  m_engine.WaitFor("White(1): ");
  EXPECT_NE(m_engine.Output().find("can't open book.bin\nreading book.txt...\nbook.txt: 3 nodes\n"
                                   "\nWhite(1): "),
            std::string::npos)
      << m_engine.Output();
  EXPECT_EQ(Run("bk", "White(1): "), " e4 100%\n\nWhite(1): ");
  EXPECT_EQ(Run("book save book.bin", "White(1): "), "writing book.bin...\nWhite(1): ");
  EXPECT_EQ(m_engine.ReadFile("book.bin").size(), 36u);
  EXPECT_EQ(Run("book clean now", "White(1): "), "White(1): ");  // not exactly "book clean"
  EXPECT_EQ(Run("book clean", "White(1): "), "White(1): ");
  EXPECT_EQ(Run("bk", "White(1): "), " \n\nWhite(1): ");
  EXPECT_EQ(Run("book load book.bin", "White(1): "), "book.bin: 3 nodes\nWhite(1): ");
  EXPECT_EQ(Run("book load", "White(1): "), "can't open \nWhite(1): ");
  EXPECT_EQ(Run("book import", "White(1): "), "White(1): ");
  EXPECT_EQ(Run("book", "White(1): "), "White(1): ");
  std::string import = Run("book import games.pgn 20 w", "White(1): ");
  EXPECT_EQ(import.rfind("maxPly = 20\nwhite's moves only\n", 0), 0u) << import;
  EXPECT_NE(import.find("Games: 1, nodes: "), std::string::npos) << import;
  EXPECT_EQ(Run("bk", "White(1): "), " e4 66%, d4 33%\n\nWhite(1): ");
  // A move from the book: no search, the listing and the move.
  EXPECT_EQ(
      Run("e2e4", "White(2): "),
      std::string("\n") + AFTER_E4 + "\n\n 0 0 0 0      (e5 100%)\n\nmove e7e5\n\nWhite(2): ");
}

TEST_F(ConsoleE2E, PerftAndEpdtestArguments) {
  Begin();
  // No depth, or one below 1, counts depth 1.
  for (const char* line : {"perft", "perft 0", "perft -3", "perft x"}) {
    std::string out = Run(line, "White(1): ");
    EXPECT_NE(out.find("\n Nodes: 20\n"), std::string::npos) << line << ":\n" << out;
  }
  EXPECT_NE(Run("perft 2", "White(1): ").find("\n Nodes: 400\n"), std::string::npos);
  EXPECT_EQ(Run("perft 64", "White(1): "), "perft depth must be 1 to 63\nWhite(1): ");
  EXPECT_EQ(Run("epdtest", "White(1): "), "usage: epdtest <file.epd> <seconds>\nWhite(1): ");
  EXPECT_EQ(Run("epdtest none.epd 2 1", "White(1): "), "Unable to open file: none.epd\nWhite(1): ");
}

}  // namespace
