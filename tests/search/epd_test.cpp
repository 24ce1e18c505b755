// EPD test runs: the yes/no marks per iteration, the repetition count that ends a solved
// position, "am" inversion, the running score and squared times, and the restored position.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/handlers.h"
#include "tests/search/search_test_util.h"

namespace search_test {
namespace {

// Test runs through the front end's command, on the game position.
class EpdTest : public SearchTest {
 protected:
  // Runs the lines as a test file; returns the output.
  static std::string Run(const char* lines, double seconds, int reps) {
    char path[] = "/tmp/tavik_epd_XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, lines, strlen(lines)), ssize_t(strlen(lines)));
    close(fd);
    const std::string command =
        std::string("epdtest ") + path + " " + std::to_string(seconds) + " " + std::to_string(reps);
    CaptureStdout out;
    OnEpdtest(command.c_str());
    unlink(path);
    return out.Text();
  }
};

// The mean squared time printed after the score line at the given offset.
double SquaredTime(const std::string& out, size_t at) {
  const size_t line = out.find("<Sq. time> = ", at);
  EXPECT_NE(line, std::string::npos) << out;
  return line == std::string::npos ? -1 : atof(out.c_str() + line + 13);
}

size_t Count(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST_F(EpdTest, ScoresAndTimes) {
  const Position game =
      FromFen("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
  g_pos = game;
  const std::string out =
      Run("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"mate\";\n"
          "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - am Rd8; id \"avoid\";\n"
          "\n"
          "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"never reached\";\n",
          0.2, 3);
  // The mate is named at depths 1, 2 and 3: solved, at once.
  const size_t first = out.find("Score: 1 / 1\n");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(Count(out.substr(0, first), " yes "), 3u) << out;
  EXPECT_EQ(Count(out.substr(0, first), "  no "), 0u);
  const double t1 = SquaredTime(out, first);
  EXPECT_LT(t1, 0.2 * 0.2);  // found before the time ran out (a loaded machine slows the first one)
  // Avoiding the only mate never succeeds here: the full time counts.
  const size_t second = out.find("Score: 1 / 2\n");
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_GT(Count(out.substr(first, second - first), "  no "), 0u);
  EXPECT_EQ(Count(out.substr(first, second - first), " yes "), 0u);
  EXPECT_NEAR(SquaredTime(out, second), (t1 + 0.2 * 0.2) / 2, 2e-6);  // six decimals
  // The empty line ends the run after it is printed.
  EXPECT_EQ(out.substr(out.size() - 3), "\n\n\n");
  EXPECT_EQ(out.find("never reached"), std::string::npos);
  // The game position is back.
  char a[128], b[128];
  EXPECT_STREQ(g_pos.FEN(a), game.FEN(b));
}

TEST_F(EpdTest, ExitStopsThePositionAndTheRunGoesOn) {
  m_stdin.Write("exit\n");
  const std::string out =
      Run("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - bm Qh5; id \"k\";\n"
          "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"mate\";\n",
          100, 2);
  EXPECT_NE(out.find("\nScore: 0 / 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nScore: 1 / 2\n"), std::string::npos) << out;
}

// Only the operands of "bm" and "am" name moves, read as moves (not as text anywhere on the
// line); here the engine mates with Rd8 at once.
TEST_F(EpdTest, BestAndAvoidedMovesAreTheOperandsOnly) {
  const std::string fen = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - ";
  const struct {
    std::string operations;
    bool solved;
  } cases[] = {
      {"bm Kf1; id \"Rd8 trap\";", false},
      {"c0 \"bm Rd8\"; bm Kf1;", false},
      {"id \"x; bm Rd8\";", false},  // a quoted ";" ends nothing; no move named
      {"id \"Rd8\";", false},
      {"bm Rd8#; id \"mate\";", true},
      {"bm Kf1 Rd8#;", true},
      {"bm d1d8;", true},
      {"am Kf1;", true},
      {"am Rd8;", false},
      {"bm Rd8; am Rd8;", false},
      {"0 1 bm Rd8#;", true},  // a FEN's counters before the operations
      {"bm\tRd8#;\tid \"tabs\";", true},
      {"bm Rd8#; id \"" + std::string(300, 'x') + "\";", true},  // one line of 340 bytes
  };
  for (const auto& c : cases) {
    const std::string out = Run((fen + c.operations + "\n").c_str(), 0.1, 1);
    EXPECT_NE(out.find(c.solved ? "\nScore: 1 / 1\n" : "\nScore: 0 / 1\n"), std::string::npos)
        << c.operations << "\n"
        << out;
    EXPECT_EQ(out.find("Score: 0 / 2"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace search_test
