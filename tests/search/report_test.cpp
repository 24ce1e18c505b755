// The search reports: UCI info lines (scores, multi-line order, summary) and the thinking line
// of xboard and console modes (move numbers, check and mate marks, window signs).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "tests/search/search_test_util.h"

namespace search_test {
namespace {

class ReportTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    for (MultiPVEntry& entry : g_search.m_rootPVs) {
      entry.m_pv.clear();
      entry.m_score = -INFINITE_SCORE;
      entry.m_bound = HASH_EXACT;
    }
    g_search.m_iterPV.clear();
    g_search.m_pos = FromFen(STARTING_FEN);
    g_search.m_nodes = 45678;
    g_search.m_t0 = NowMilliseconds() - 120;  // 120 ms or a little more have passed
  }
  // The line of the moves (in coordinate notation) played from m_pos.
  static std::vector<Move> LineOf(std::initializer_list<const char*> moves) {
    Position pos = g_search.m_pos;
    std::vector<Move> line;
    for (const char* text : moves) {
      const Move mv = ParseMove(text, pos);
      line.push_back(mv);
      pos.MakeMove(mv);
    }
    return line;
  }
  // Root entry i: the line and its score.
  void SetRoot(int i, std::initializer_list<const char*> moves, int score) {
    g_search.m_rootPVs[i].m_pv = LineOf(moves);
    g_search.m_rootPVs[i].m_score = score;
  }
  void SetLine(std::initializer_list<const char*> moves) { g_search.m_iterPV = LineOf(moves); }
  static std::string Report(int iter, int score, const char* sign) {
    CaptureStdout out;
    ProtocolReporter().Iteration(g_search.MakeReport(iter, score, sign));
    return out.Text();
  }
};

// The time and rate fields vary with the clock; the rest is exact.
std::string Mask(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const bool field = text.compare(i, 5, "time ") == 0 || text.compare(i, 4, "nps ") == 0;
    if (!field) {
      out += text[i++];
      continue;
    }
    const size_t number = text.find(' ', i) + 1;
    out += text.substr(i, number - i) + "T";
    i = number + (text[number] == '-');
    while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) ++i;
  }
  return out;
}

// The number after the first occurrence of word.
long NumberAfter(const std::string& text, const char* word) {
  const size_t at = text.find(word);
  return at == std::string::npos ? -1 : atol(text.c_str() + at + strlen(word));
}

TEST_F(ReportTest, UciInfoLineAndSummary) {
  g_protocol = PROTOCOL_UCI;
  SetRoot(0, {"e2e4", "e7e5", "g1f3"}, 23);
  const std::string out = Report(5, 23, "");
  EXPECT_EQ(Mask(out),
            "info multipv 1 depth 5 score cp 23 time T nodes 45678 nps T pv e2e4 e7e5 g1f3 \n"
            "info time T nodes 45678 nps T\n");
  // The rate is nodes * 1000 / ms, rounded down.
  const std::string summary = out.substr(out.find("info time"));
  const long ms = NumberAfter(summary, "info time ");
  EXPECT_GE(ms, 120);
  EXPECT_EQ(NumberAfter(summary, " nps "), 45678 * 1000 / ms);
}

// Below a thousand nodes per millisecond, as a limited strength runs, the rate keeps its
// digits: 1051 nodes in 1052 ms are 999 a second, not 0.
TEST_F(ReportTest, UciRateOfASlowSearch) {
  g_protocol = PROTOCOL_UCI;
  const struct {
    int ms;
    U64 nodes;
    const char* line;
  } cases[] = {{1052, 1051, "info time 1052 nodes 1051 nps 999\n"},
               {1000, 1999, "info time 1000 nodes 1999 nps 1999\n"}};
  for (const auto& c : cases) {
    CaptureStdout out;
    ProtocolReporter().CutOff(SearchCounts{c.ms, c.nodes, 0});
    EXPECT_EQ(out.Text(), c.line);
  }
}

TEST_F(ReportTest, UciScores) {
  g_protocol = PROTOCOL_UCI;
  const struct {
    int score;
    const char* text;
  } cases[] = {
      {32767, "score mate 1 "},
      {32765, "score mate 2 "},
      {32763, "score mate 3 "},
      {32768, "score mate 1 "},
      {32719, "score mate 25 "},
      {32718, "score cp 32718 "},
      {-32766, "score mate -1 "},
      {-32764, "score mate -2 "},
      {-32719, "score mate -24 "},
      {-32718, "score cp -32718 "},
      {0, "score cp 0 "},
      {-49, "score cp -49 "},
      // Bounds beyond the mate range are no mates.
      {32769, "score cp 32769 "},
      {40000, "score cp 40000 "},
      {-32769, "score cp -32769 "},
  };
  for (const auto& c : cases) {
    SetRoot(0, {"e2e4"}, c.score);
    const std::string out = Report(3, 0, "");
    EXPECT_NE(out.find(std::string("depth 3 ") + c.text + "time "), std::string::npos)
        << c.score << ": " << out;
  }
}

TEST_F(ReportTest, UciBoundsFollowTheScore) {
  g_protocol = PROTOCOL_UCI;
  const struct {
    int score;
    uint8 bound;
    const char* text;
  } cases[] = {
      {23, HASH_EXACT, "score cp 23 time "},
      {23, HASH_BETA, "score cp 23 lowerbound time "},
      {-1328, HASH_ALPHA, "score cp -1328 upperbound time "},
      {32763, HASH_BETA, "score mate 3 lowerbound time "},
  };
  for (const auto& c : cases) {
    SetRoot(0, {"e2e4"}, c.score);
    g_search.m_rootPVs[0].m_bound = c.bound;
    const std::string out = Report(3, 0, "");
    EXPECT_NE(out.find(std::string("depth 3 ") + c.text), std::string::npos) << out;
  }
}

TEST_F(ReportTest, UciMultiPVOrderAndSurplus) {
  g_protocol = PROTOCOL_UCI;
  SetRoot(0, {"d2d4"}, 10);
  SetRoot(1, {"e2e4", "e7e5"}, 30);
  SetRoot(2, {"g1f3"}, 10);
  SetRoot(3, {"c2c4"}, 30);
  g_search.m_settings.m_multiPV = 6;
  EXPECT_EQ(Mask(Report(4, 0, "")),
            "info multipv 1 depth 4 score cp 30 time T nodes 45678 nps T pv e2e4 e7e5 \n"
            "info multipv 2 depth 4 score cp 30 time T nodes 45678 nps T pv c2c4 \n"
            "info multipv 3 depth 4 score cp 10 time T nodes 45678 nps T pv d2d4 \n"
            "info multipv 4 depth 4 score cp 10 time T nodes 45678 nps T pv g1f3 \n"
            "info time T nodes 45678 nps T\n");
  // A huge count costs no more than the lines there are.
  g_search.m_settings.m_multiPV = 2000000000;
  EXPECT_EQ(Report(4, 0, "").find("multipv 5"), std::string::npos);
  // Two lines requested: the best two.
  g_search.m_settings.m_multiPV = 2;
  const std::string two = Mask(Report(4, 0, ""));
  EXPECT_NE(two.find("info multipv 2 depth 4 score cp 30 "), std::string::npos) << two;
  EXPECT_EQ(two.find("multipv 3"), std::string::npos) << two;
  // None requested: only the summary.
  g_search.m_settings.m_multiPV = 0;
  EXPECT_EQ(Mask(Report(4, 0, "")), "info time T nodes 45678 nps T\n");
}

TEST_F(ReportTest, UciFirstMillisecondHasNoRateAndNoSummary) {
  g_protocol = PROTOCOL_UCI;
  g_search.m_t0 = NowMilliseconds() + 100000;
  g_search.m_nodes = 3000000000ULL;  // printed in full
  SetRoot(0, {"e2e4"}, 5);
  const std::string out = Report(1, 5, "");
  EXPECT_EQ(Mask(out), "info multipv 1 depth 1 score cp 5 time T nodes 3000000000 pv e2e4 \n");
}

TEST_F(ReportTest, ThinkingLine) {
  SetLine({"e2e4", "e7e5", "g1f3"});
  g_search.m_nodes = 3000000000ULL;
  const std::string out = Report(5, 23, "");
  // Depth, score, centiseconds (120 ms or a little more), nodes in full, the line.
  ASSERT_EQ(out.size(), 55u) << out;
  EXPECT_EQ(out.substr(0, 15), "  5        23  ");
  EXPECT_GE(atoi(out.substr(15, 7).c_str()), 12) << out;
  EXPECT_EQ(out.substr(22), "    3000000000  1. e4 e5 2. Nf3 \n");
}

// The score of a thinking line: under xboard a mate in n moves is 100000 + n and a mate of the
// side to move in n moves -100000 - n; the console keeps the search's own number.
TEST_F(ReportTest, ThinkingLineScores) {
  const struct {
    int score;
    long xboard;
  } cases[] = {
      {32767, 100001},
      {32765, 100002},
      {32768, 100001},
      {32719, 100025},
      {32718, 32718},
      {-32766, -100001},
      {-32764, -100002},
      {-32768, -100000},
      {-32719, -100024},
      {-32718, -32718},
      {0, 0},
      {-49, -49},
      {32769, 32769},
      {-32769, -32769},
  };
  SetLine({"e2e4"});
  for (const int protocol : {PROTOCOL_XBOARD, PROTOCOL_CONSOLE}) {
    g_protocol = protocol;
    for (const auto& c : cases) {
      std::istringstream line(Report(3, c.score, ""));
      long depth = 0, score = 0;
      line >> depth >> score;
      EXPECT_EQ(score, protocol == PROTOCOL_XBOARD ? c.xboard : c.score)
          << protocol << " " << c.score;
    }
  }
}

TEST_F(ReportTest, ThinkingLineMarks) {
  const struct {
    const char* fen;
    std::initializer_list<const char*> line;
    int score;
    const char* sign;
    const char* moves;
    const char* xboardMoves;  // when it differs: Black's first move and the sign
  } cases[] = {
      // Black to move at move 12.
      {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 12",
       {"b8c6", "g1f3"},
       5,
       "",
       "12. ... Nc6 13. Nf3 ",
       "12... Nc6 13. Nf3 "},
      // A check that does not mate, and the fail-high sign after the check mark.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
       {"a1a8", "e8e7"},
       300,
       "!",
       "1. Ra8+! Ke7 ",
       "1. Ra8+ Ke7 !"},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
       {"a1a8", "e8e7"},
       -20,
       "?",
       "1. Ra8+? Ke7 ",
       "1. Ra8+ Ke7 ?"},
      // The mating move at index 4 with a score of mate in 3.
      {"r1b3kr/ppp1Bp1p/1b6/n2P4/2p3q1/2Q2N2/P4PPP/RN2R1K1 w - - 1 1",
       {"c3h8", "g8h8", "e7f6", "h8g8", "e1e8"},
       32763,
       "",
       "1. Qxh8+ Kxh8 2. Bf6+ Kg8 3. Re8# {+Mate in 3} ",
       nullptr},
      // Being mated: the opponent's mating move at index 1.
      {"6k1/8/8/8/7N/8/r4PPP/6K1 w - - 0 1", {"h2h3", "a2a1"}, -500, "", "1. h3 Ra1+ ", nullptr},
      {"6k1/8/8/8/7N/8/r4PPP/6K1 w - - 0 1",
       {"h4g6", "a2a1"},
       -32766,
       "",
       "1. Ng6 Ra1# {-Mate in 1} ",
       nullptr},
  };
  for (const int protocol : {PROTOCOL_CONSOLE, PROTOCOL_XBOARD}) {
    g_protocol = protocol;
    for (const auto& c : cases) {
      g_search.m_pos = FromFen(c.fen);
      SetLine(c.line);
      const std::string out = Report(7, c.score, c.sign);
      const char* moves = protocol == PROTOCOL_XBOARD && c.xboardMoves ? c.xboardMoves : c.moves;
      ASSERT_GT(out.size(), 38u);
      EXPECT_EQ(out.substr(38), std::string(moves) + "\n") << protocol << " " << c.fen << "\n"
                                                           << out;
    }
  }
}

TEST_F(ReportTest, ThinkingLineWithoutMoves) {
  g_search.m_nodes = 0;
  const std::string out = Report(0, 0, "");
  ASSERT_EQ(out.size(), 39u) << out;
  EXPECT_EQ(out.substr(0, 15), "  0         0  ");
  EXPECT_EQ(out.substr(22), "             0  \n");
}

}  // namespace
}  // namespace search_test

namespace search_test {
namespace {

// A printed line stops at the move that ends the game or reaches a position scored as a draw,
// in the UCI line and the thinking line alike.
TEST_F(ReportTest, LinesStopAtTheEndOfTheGame) {
  const struct {
    const char* fen;
    std::initializer_list<const char*> line;
    const char* uci;       // the moves of the info line
    const char* thinking;  // the moves of the console's line
  } cases[] = {
      // The start position again, after the knights went out and back: a repetition.
      {STARTING_FEN,
       {"g1f3", "g8f6", "f3g1", "f6g8", "e2e4"},
       "g1f3 g8f6 f3g1 f6g8 ",
       "1. Nf3 Nf6 2. Ng1 Ng8 "},
      // The hundredth quiet ply: the fifty-move rule.
      {"8/8/8/4k3/8/8/4K3/4R3 w - - 99 80", {"e1d1", "e5e4", "d1d2"}, "e1d1 ", "80. Rd1 "},
      // The last piece but the kings taken.
      {"8/8/8/4k3/8/3r4/3K4/8 w - - 0 1", {"d2d3", "e5e6"}, "d2d3 ", "1. Kxd3 "},
      // Nothing ends: the whole line.
      {STARTING_FEN, {"e2e4", "e7e5", "g1f3"}, "e2e4 e7e5 g1f3 ", "1. e4 e5 2. Nf3 "},
  };
  for (const auto& c : cases) {
    g_search.m_pos = FromFen(c.fen);
    g_protocol = PROTOCOL_UCI;
    SetRoot(0, c.line, 10);
    SetLine(c.line);  // every report carries the iteration's line, of this position
    const std::string info = Report(5, 10, "");
    const size_t pv = info.find(" pv ");
    ASSERT_NE(pv, std::string::npos) << info;
    EXPECT_EQ(info.substr(pv + 4, info.find('\n', pv) - pv - 4), c.uci) << c.fen;
    g_protocol = PROTOCOL_CONSOLE;
    const std::string thinking = Report(5, 10, "");
    const size_t moves = thinking.find("45678  ");  // after the node count
    ASSERT_NE(moves, std::string::npos) << thinking;
    EXPECT_EQ(thinking.substr(moves + 7), std::string(c.thinking) + "\n") << c.fen;
  }
}

}  // namespace
}  // namespace search_test
