// Analysis mode: no limits, a report per iteration, stopped only by input (which may queue
// the commands that restart it), or done after depth 63.
#include <gtest/gtest.h>

#include "frontend/handlers.h"
#include "tests/search/search_test_util.h"

namespace search_test {
namespace {

// Analyses through the front end's command, on pos as the game position.
class AnalysisTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    g_pos.SetFEN(STARTING_FEN);
  }
  static std::string Analyze(const Position& pos) {
    g_pos = pos;
    CaptureStdout out;
    OnAnalyze("analyze");
    return out.Text();
  }
};

TEST_F(AnalysisTest, RunsWithoutLimitsUntilInputStopsIt) {
  m_stdin.Write("exit\nboard\n");
  const std::string out = Analyze(FromFen(STARTING_FEN));
  EXPECT_EQ(out.find("\nrnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n"), 0u) << out;
  EXPECT_NE(out.find("\n  1 "), std::string::npos) << out;
  EXPECT_NE(out.find("\n  2 "), std::string::npos) << out;
  EXPECT_EQ(g_search.m_mode, MODE_ANALYZE);
  EXPECT_TRUE(g_search.m_stop);
  EXPECT_GE(g_search.m_nodes, INPUT_POLL_NODES);
  EXPECT_EQ(g_search.m_depthLimit, 0);
  EXPECT_EQ(g_search.m_nodesLimit, 0u);
  EXPECT_EQ(g_search.m_hardLimit, 0);
  EXPECT_TRUE(g_commandQueue.empty());
  // No move is printed; the line after "exit" is left for the command loop.
  EXPECT_EQ(out.find("move "), std::string::npos);
  std::string line;
  ASSERT_EQ(InputAvailable(), 1);
  ASSERT_TRUE(ReadInput(line));
  EXPECT_EQ(line, "board");
}

TEST_F(AnalysisTest, AMoveRestartsTheAnalysisAfterIt) {
  m_stdin.Write("e2e4\n");
  Analyze(FromFen(STARTING_FEN));
  EXPECT_EQ(std::vector<std::string>(g_commandQueue.begin(), g_commandQueue.end()),
            (std::vector<std::string>{"force", "e2e4", "analyze"}));
  EXPECT_EQ(g_pos.Ply(), 0);  // the command loop plays it
}

TEST_F(AnalysisTest, EndsSilentlyAfterDepth63) {
  // Checkmated: every iteration is instant, and without a line the input is not polled.
  const std::string out = Analyze(FromFen("7k/5QQ1/8/8/8/8/8/K7 b - - 0 1"));
  EXPECT_NE(out.find("\n 63    -32768 "), std::string::npos) << out;
  EXPECT_EQ(out.find("\n 64 "), std::string::npos);
  EXPECT_FALSE(g_search.m_stop);
  EXPECT_EQ(g_search.m_iterDepth, 64);
}

TEST_F(AnalysisTest, UciReportsInfoLinesWithoutTheFen) {
  m_stdin.Write("stop\n");
  g_protocol = PROTOCOL_UCI;
  const std::string out = Analyze(FromFen(STARTING_FEN));
  EXPECT_EQ(out.find("info multipv 1 depth 1 "), 0u) << out;
}

}  // namespace
}  // namespace search_test
