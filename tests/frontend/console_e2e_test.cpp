// End to end in console mode: prompts, moves typed with and without force mode, take-backs,
// and the console and developer commands with their messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "board/position.h"
#include "eval/evaluate.h"
#include "movegen/generate.h"
#include "tests/frontend/engine_process.h"
#include "tests/support/positions.h"

namespace {

using tavik_test::EngineProcess;

// Positions as files hold them, and as "fen" writes them (the four placement fields).
const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const char* const AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
const char* const KIWIPETE4 = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

// A typed line and the whole answer to it, which ends with the prompt that follows it.
struct Step {
  std::string input;
  std::string answer;
};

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
  // Types each line in turn and compares the output up to the prompt that ends its answer.
  void Expect(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      const std::string prompt = step.answer.substr(step.answer.rfind('\n') + 1);
      EXPECT_EQ(Run(step.input, prompt), step.answer) << step.input;
    }
  }
  void TearDown() override {
    m_engine.Send("quit");
    EXPECT_EQ(m_engine.Wait(), 0);
  }
  EngineProcess m_engine;
};

TEST_F(ConsoleE2E, DisplayCommands) {
  Begin();
  Position pos;
  pos.SetFEN(START_FEN);
  MoveList list;
  GenAllMoves(list, pos);
  std::string moves;
  for (int i = 0; i < list.Size(); ++i) moves += tavik_test::Long(list[i].m_mv) + " ";
  ASSERT_EQ(list.Size(), 20);
  Expect({
      {"fen", std::string(START) + "\n\nWhite(1): "},
      {"e", "eval = " + std::to_string(Evaluate(pos, -50000, 50000)) + "\nWhite(1): "},
      {"lis", moves + " -- total 20 moves\nWhite(1): "},
      {"b",
       "\n r n b q k b n r\n p p p p p p p p\n - - - - - - - -\n - - - - - - - -\n"
       " - - - - - - - -\n - - - - - - - -\n P P P P P P P P\n R N B Q K B N R\n\n"
       "White(1): "},
  });
}

TEST_F(ConsoleE2E, ForceMovesTakeBacksAndRefusedMoves) {
  Begin();
  Expect({
      {"force", "White(1): "},
      {"e2e4", "Black(1): "},
      {"fen", std::string(AFTER_E4) + "\n\nBlack(1): "},
      {"e5", "White(2): "},  // short algebraic notation
      {"remove", "White(1): "},
      {"fen", std::string(START) + "\n\nWhite(1): "},
      {"undo", "White(1): "},  // empty history: nothing changes
      {"e2e4", "Black(1): "},
      {"u", "White(1): "},
      // The pinned knight may not move: the position stays, in force mode nothing answers.
      {"setboard 4k3/8/8/8/8/8/4N3/4K2r w - - 0 1", "White(1): "},
      {"setboard 4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "White(1): "},
      {"e2c3", "White(1): "},
      {"fen", "4k3/4r3/8/8/8/8/4N3/4K3 w - -\n\nWhite(1): "},
      // "new" leaves force mode: the next move is answered.
      {"new", "White(1): "},
      {"sd 1", "White(1): "},
  });
  std::string answer = Run("e2e4", "White(2): ");
  EXPECT_EQ(answer.rfind(std::string("\n") + AFTER_E4 + "\n\n", 0), 0u) << answer;
  EXPECT_NE(answer.find("\nmove "), std::string::npos) << answer;
}

TEST_F(ConsoleE2E, MirrorAndTheMirrorTest) {
  m_engine.WriteFile("sym.fen", std::string(KIWIPETE) + "\n" + START_FEN + "\r\n");
  // A stream that never ends, of lines that are no positions.
  ASSERT_EQ(mkfifo(m_engine.PathOf("endless.fifo").c_str(), 0600), 0);
  std::thread endless([path = m_engine.PathOf("endless.fifo")] {
    // Written until the reader closes it; given up when no reader comes within 20 s.
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 2000; ++tries) {
      fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) usleep(10000);
    }
    if (fd < 0) return;
    fcntl(fd, F_SETFL, 0);
    while (write(fd, "y\n", 2) == 2) {
    }
    close(fd);
  });
  Begin();
  Expect({
      {"mi", "Black(1): "},  // the mirrored side moves; nothing printed
      {"mi", "White(1): "},
      {"fen", std::string(START) + "\n\nWhite(1): "},
      {"force", "White(1): "},
      {"e2e4", "Black(1): "},
      {"mt sym.fen", std::string(KIWIPETE) + "\n" + START_FEN + "\n\nBlack(1): "},
      {"fen", std::string(AFTER_E4) + "\n\nBlack(1): "},
      {"b",  // the history is restored too
       "\n r n b q k b n r\n p p p p p p p p\n - - - - - - - -\n - - - - - - - -\n"
       " - - - - P - - -\n - - - - - - - -\n P P P P - P P P\n R N B Q K B N R\n\n e2e4 \n \n"
       "Black(1): "},
      {"mt", "Black(1): "},
      {"mt none.fen", "Can't open file: none.fen\nBlack(1): "},
      // Endless or binary files end with a word.
      {"mt /dev/zero", "/dev/zero: stopped reading at binary data (a NUL byte)\n\nBlack(1): "},
      {"mt /dev/urandom",
       "/dev/urandom: stopped reading at binary data (a NUL byte)\n\nBlack(1): "},
      {"mt endless.fifo", "y\nendless.fifo: no position on this line: the test ends\n\nBlack(1): "},
  });
  endless.join();
}

TEST_F(ConsoleE2E, LoadPositionsFromAFile) {
  m_engine.WriteFile(
      "pos.fen", std::string(START_FEN) + "\n" + KIWIPETE + "\n" + "8/8/8/8/8/8/8/K6k b - - 0 1\n");
  m_engine.WriteFile("crlf.fen", std::string(KIWIPETE) + "\r\n" + START_FEN + "\r" + KIWIPETE);
  Begin();
  Expect({
      {"lo pos.fen 3", "8/8/8/8/8/8/8/K6k b - - 0 1\n\nBlack(1): "},
      {"load pos.fen", std::string(START_FEN) + "\n\nWhite(1): "},
      {"load pos.fen 2", std::string(KIWIPETE) + "\n\nWhite(1): "},
      {"load pos.fen 0", "Incorrect line number\nWhite(1): "},
      {"load pos.fen 4", "Incorrect line number\nWhite(1): "},
      {"fen", std::string(KIWIPETE4) + "\n\nWhite(1): "},
      {"load crlf.fen 2", std::string(START_FEN) + "\n\nWhite(1): "},  // "\r\n" and "\r" end lines
      {"load", "Can't open file: \nWhite(1): "},
      {"load missing.fen", "Can't open file: missing.fen\nWhite(1): "},
  });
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
  Expect({
      {"bk", " e4 100%\n\nWhite(1): "},
      {"book save book.bin", "writing book.bin...\nWhite(1): "},
  });
  EXPECT_EQ(m_engine.ReadFile("book.bin").size(), 36u);
  Expect({
      {"book clean now", "White(1): "},  // not exactly "book clean"
      {"book clean", "White(1): "},
      {"bk", " \n\nWhite(1): "},
      {"book load book.bin", "book.bin: 3 nodes\nWhite(1): "},
      {"book load", "can't open \nWhite(1): "},
      {"book import", "White(1): "},
      {"book", "White(1): "},
  });
  std::string import = Run("book import games.pgn 20 w", "White(1): ");
  EXPECT_EQ(import.rfind("maxPly = 20\nwhite's moves only\n", 0), 0u) << import;
  EXPECT_NE(import.find("Games: 1, nodes: "), std::string::npos) << import;
  Expect({
      {"bk", " e4 66%, d4 33%\n\nWhite(1): "},
      // A move from the book: no search, the listing and the move.
      {"e2e4",
       std::string("\n") + AFTER_E4 + "\n\n 0 0 0 0      (e5 100%)\n\nmove e7e5\n\nWhite(2): "},
  });
}

TEST_F(ConsoleE2E, PerftAndEpdtestArguments) {
  Begin();
  // No depth, or one below 1, counts depth 1.
  for (const char* line : {"perft", "perft 0", "perft -3", "perft x"}) {
    std::string out = Run(line, "White(1): ");
    EXPECT_NE(out.find("\n Nodes: 20\n"), std::string::npos) << line << ":\n" << out;
  }
  EXPECT_NE(Run("perft 2", "White(1): ").find("\n Nodes: 400\n"), std::string::npos);
  Expect({
      {"perft 64", "perft depth must be 1 to 63\nWhite(1): "},
      {"epdtest", "usage: epdtest <file.epd> <seconds>\nWhite(1): "},
      {"epdtest none.epd 2 1", "Unable to open file: none.epd\nWhite(1): "},
      {"epdtest /dev/zero 2 1", "stopped reading at binary data (a NUL byte)\nWhite(1): "},
  });
  // A move named in a comment is no best move; "\r\n" ends lines, and a line may be long.
  m_engine.WriteFile("trap.epd",
                     "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Kf1; id \"Rd8 trap\";\r\n"
                     "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; c0 \"" +
                         std::string(300, 'x') + "\";\r\n");
  const std::string run = Run("epdtest trap.epd 0.2 1", "White(1): ");
  EXPECT_NE(run.find("\nScore: 0 / 1\n"), std::string::npos) << run;
  EXPECT_NE(run.find("\nScore: 1 / 2\n"), std::string::npos) << run;
  EXPECT_EQ(run.find("/ 3\n"), std::string::npos) << run;
}

}  // namespace
