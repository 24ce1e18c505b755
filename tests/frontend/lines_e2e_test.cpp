// End to end: input lines as interfaces and scripts send them, through the pipes: every line
// end ("\n", "\r\n", a lone "\r"), blanks before the command, and lines of any length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;

// The answers to text sent in one piece and followed by the end of input: what the output must
// hold, in order, and what it must not.
struct Case {
  std::string input;
  std::vector<std::string> answers;
  std::string absent;
};

// Knight moves there and back, count plies of them from the initial position: an odd count
// leaves Black to move with a knight on f6.
std::string KnightShuffle(int count) {
  const char* const cycle[] = {" g1f3", " g8f6", " f3g1", " f6g8"};
  std::string moves;
  for (int i = 0; i < count; ++i) moves += cycle[i % 4];
  return moves;
}

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n";
const char* const SHUFFLED = "rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -\n";

TEST(LinesE2E, LineEndsBlanksAndLengths) {
  // A "fen" after "quit" shows whether "quit" was taken.
  const std::string shuffle = "position startpos moves" + KnightShuffle(1199);
  const Case cases[] = {
      {"uci\r\nisready\r\nquit\r\nfen\r\n", {"\nuciok\n", "readyok\n"}, START},
      {"uci\risready\rquit\rfen\r", {"\nuciok\n", "readyok\n"}, START},
      {"uci\r\n\r\nisready\n\rquit", {"\nuciok\n", "readyok\n"}, "Unknown"},
      {"xboard\r\nprotover 2\r\nping 7\r\nquit\r\nfen\r\n", {"feature ", "pong 7\n"}, START},
      {"xboard\rping 8\rquit\rfen\r", {"pong 8\n"}, START},
      {" \tuci\n\tisready\t\n  quit\nfen\n", {"\nuciok\n", "readyok\n"}, START},
      {"\txboard\n  ping\t9\n quit\nfen\n", {"pong 9\n"}, START},
      {"\tfen\n   board\n", {START, " r n b q k b n r"}, "Unknown"},
      // 1,199 plies on a line of about 6,000 bytes: Black to move, and Black moves.
      {"uci\r\n" + shuffle + "\r\nfen\r\ngo depth 2\r\n", {SHUFFLED, "bestmove "}, "Unknown"},
      {"xboard\n" + shuffle + "\nfen\nquit\n", {SHUFFLED}, "Unknown"},
  };
  for (const Case& c : cases) {
    const std::string shown = c.input.substr(0, 60);
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    engine.SendRaw(c.input);
    engine.CloseInput();
    EXPECT_EQ(engine.Wait(), 0) << shown;
    const std::string out = engine.Output();
    size_t at = 0;
    for (const std::string& answer : c.answers) {
      const size_t found = out.find(answer, at);
      EXPECT_NE(found, std::string::npos) << shown << "\nno " << answer << " in\n" << out;
      if (found != std::string::npos) at = found + answer.size();
    }
    EXPECT_EQ(out.find(c.absent), std::string::npos) << shown << "\n" << out;
    const size_t best = out.find("bestmove ");
    if (best != std::string::npos) {
      // A move of the side to move: from the knight on f6 or from the last two ranks.
      const char rank = out[best + 10];
      EXPECT_TRUE(rank == '7' || rank == '8' || out.compare(best + 9, 2, "f6") == 0) << out;
    }
  }
}

}  // namespace
