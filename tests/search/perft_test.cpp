// Perft: the per-move listing and summary, known counts, refused depths and the abandon word.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend/handlers.h"
#include "tests/search/search_test_util.h"
#include "tests/support/test_support.h"

namespace search_test {
namespace {

using PerftTest = SearchTest;

// The front end's "perft" on pos as the game position.
std::string RunPerft(const Position& pos, int depth) {
  const Position game = g_pos;
  g_pos = pos;
  const std::string command = "perft " + std::to_string(depth);
  CaptureStdout out;
  OnPerft(command.c_str());
  g_pos = game;
  return out.Text();
}

TEST_F(PerftTest, ListingAndSummary) {
  const std::string out = RunPerft(FromFen(STARTING_FEN), 1);
  // Twenty root moves of one leaf each, in generator order, then the summary.
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "");
  for (int i = 0; i < 20; ++i) {
    std::getline(lines, line);
    EXPECT_EQ(line.size(), 9u) << line;
    EXPECT_EQ(line.substr(5), " - 1") << line;
  }
  std::getline(lines, line);
  EXPECT_EQ(line, "");
  std::getline(lines, line);
  EXPECT_EQ(line, " Nodes: 20");
  double seconds = -1;
  std::getline(lines, line);
  EXPECT_EQ(sscanf(line.c_str(), " Time:  %lf", &seconds), 1) << line;
  EXPECT_GE(seconds, 0.0);
  std::getline(lines, line);
  EXPECT_EQ(line.substr(0, 8), " Knps:  ") << line;
  EXPECT_EQ(line.size() - line.find('.'), 7u) << line;  // six decimals
  std::getline(lines, line);
  EXPECT_EQ(line, "");
  EXPECT_FALSE(std::getline(lines, line));
}

// Every listed count of every test position up to 200000 leaves (scripts/perft.sh runs the
// whole file).
TEST_F(PerftTest, KnownCounts) {
  std::ifstream file(tavik_test::DataPath("perft.epd"));
  ASSERT_TRUE(file.good());
  std::string line;
  int checked = 0;
  while (std::getline(file, line)) {
    const size_t semi = line.find(';');
    g_search.m_pos = FromFen(line.substr(0, semi));
    std::istringstream fields(line.substr(semi));  // ";D1 20 ;D2 400 ..."
    std::string depth;
    U64 count;
    while (fields >> depth >> count && count <= 200000) {
      ASSERT_EQ(g_search.Perft(std::stoi(depth.substr(2))), count) << line << " " << depth;
      ++checked;
    }
  }
  EXPECT_GT(checked, 750);
  // Depth 4 of the start position through the command, printed with its total.
  const std::string out = RunPerft(FromFen(STARTING_FEN), 4);
  EXPECT_NE(out.find("\n Nodes: 197281\n"), std::string::npos);
  EXPECT_NE(out.find("\n e2e4 - 13160\n"), std::string::npos);
}

// Chess960 and double-Chess960 start positions and middle games with castling rights, among
// them castling across attacked and occupied squares and a rook that hides an attack on the
// king's target, up to 1000000 leaves (scripts/perft.sh runs the whole file).
TEST_F(PerftTest, Chess960Counts) {
  std::ifstream file(tavik_test::DataPath("perft960.epd"));
  ASSERT_TRUE(file.good());
  std::string line;
  while (std::getline(file, line)) {
    const size_t semi = line.find(';');
    g_search.m_pos = FromFen(line.substr(0, semi));
    std::istringstream fields(line.substr(semi));
    std::string depth;
    U64 count;
    while (fields >> depth >> count && count <= 1000000)
      ASSERT_EQ(g_search.Perft(std::stoi(depth.substr(2))), count) << line << " " << depth;
  }
}

TEST_F(PerftTest, DepthsOutsideTheListsAreRefused) {
  for (int depth : {64, 1000}) {
    const std::string out = RunPerft(FromFen(STARTING_FEN), depth);
    EXPECT_EQ(out, "perft depth must be 1 to 63\n") << depth;
  }
  // The search counts nothing at such depths, and the command reads less as one.
  for (int depth : {0, -3, 64, 1000}) {
    bool called = false;
    EXPECT_EQ(g_search.StartPerft(FromFen(STARTING_FEN), depth,
                                  [&called](Move, U64) { return called = true; }),
              0u)
        << depth;
    EXPECT_FALSE(called);
  }
  EXPECT_NE(RunPerft(FromFen(STARTING_FEN), 0).find(" Nodes: 20\n"), std::string::npos);
}

// "exit" and "stop" abandon the count after the root move under way; other lines wait for the
// command loop in the order they came, and the lines behind one that waits wait as well.
TEST_F(PerftTest, ExitAndStopAbandonOtherLinesWaitTheirTurn) {
  m_stdin.Write("board\nperft 1\nstop\n");
  std::string out = RunPerft(FromFen(STARTING_FEN), 2);
  EXPECT_NE(out.find(" Nodes: 400\n"), std::string::npos) << out;
  EXPECT_EQ(InputAvailable(), 0);
  EXPECT_EQ(std::vector<std::string>(g_commandQueue.begin(), g_commandQueue.end()),
            (std::vector<std::string>{"board", "perft 1", "stop"}));
  g_commandQueue.clear();

  for (const char* line : {"ex", "stop"}) {
    m_stdin.Write(std::string(line) + "\nboard\n");
    out = RunPerft(FromFen(STARTING_FEN), 2);
    EXPECT_EQ(out, "\n h2h3 - 20\n") << line;  // the first root move in generator order
    // The line after it is left for the command loop.
    std::string next;
    ASSERT_EQ(InputAvailable(), 1);
    ASSERT_TRUE(ReadInput(next));
    EXPECT_EQ(next, "board");
  }
  EXPECT_TRUE(g_commandQueue.empty());
}

TEST_F(PerftTest, NoLegalMoveCountsZero) {
  const std::string out = RunPerft(FromFen("7k/5QQ1/8/8/8/8/8/K7 b - - 0 1"), 3);
  EXPECT_EQ(out.substr(0, 13), "\n\n Nodes: 0\n ");
}

}  // namespace
}  // namespace search_test
