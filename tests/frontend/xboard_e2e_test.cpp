// End to end under the xboard protocol: the handshake, games with and without force mode,
// take-backs, ping, time controls, moving at once on "?", and analysis of a changing game.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/frontend/engine_process.h"

namespace {

#ifdef TAVIK_SYZYGY
#define SYZYGY_FEATURE " egt=\"syzygy\""
#else
#define SYZYGY_FEATURE ""
#endif

using tavik_test::EngineProcess;

// An engine switched to xboard mode, its start-up output consumed.
class XboardE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_engine.Start());
    m_engine.WaitFor("White(1): ");
    m_engine.Send("xboard");
  }
  void TearDown() override {
    m_engine.Send("quit");
    EXPECT_EQ(m_engine.Wait(), 0);
  }
  // Waits for the engine's move and returns it.
  std::string WaitForMove() {
    m_engine.WaitForLine("move ");
    return WaitForMoveText();
  }
  // The move after "move " has been read.
  std::string WaitForMoveText() {
    std::string move = m_engine.WaitFor("\n");
    EXPECT_TRUE(tavik_test::IsCoordinateMove(move, "\n")) << move;
    return move.substr(0, move.size() - 1);
  }
  // The output up to the answer of a ping, which proves that everything before it was read.
  std::string Sync(const std::string& tag) {
    m_engine.Send("ping " + tag);
    return m_engine.WaitFor("pong " + tag + "\n");
  }
  EngineProcess m_engine;
};

TEST_F(XboardE2E, Handshake) {
  m_engine.Send("protover 2");
  // The prompt's line was ended before the first reply; then one line of features.
  EXPECT_EQ(m_engine.WaitFor("done=1\n"), "\nfeature myname=\"Tavik 9.0\"" SYZYGY_FEATURE
                                          " variants=\"normal,fischerandom\" setboard=1 analyze=1 "
                                          "colors=0 san=0 ping=1 name=1 nps=0 smp=1 done=1\n");
  m_engine.Send("ping");
  EXPECT_EQ(m_engine.WaitFor("pong\n"), "pong\n");
  EXPECT_EQ(Sync("12"), "pong 12\n");  // no prompt in xboard mode
}

TEST_F(XboardE2E, GameMovesForceAndTakeBacks) {
  m_engine.Send("new");
  m_engine.Send("sd 2");
  m_engine.Send("e2e4");
  WaitForMove();
  EXPECT_EQ(Sync("1"), "pong 1\n");  // the ping sent after the move is answered after it

  m_engine.Send("force");
  m_engine.Send("g1f3");  // played, not answered
  m_engine.Send("fen");
  std::string fen = m_engine.WaitFor("\n\n");
  EXPECT_NE(fen.find(" b KQkq"), std::string::npos) << fen;
  EXPECT_EQ(Sync("2"), "pong 2\n");
  m_engine.Send("remove");
  m_engine.Send("undo");
  m_engine.Send("fen");
  EXPECT_EQ(m_engine.WaitFor("\n\n"), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n");
  m_engine.Send("setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  m_engine.Send("fen");
  EXPECT_EQ(m_engine.WaitFor("\n\n"), "4k3/8/8/8/8/8/8/4K2R w K -\n\n");

  // "go" leaves force mode and moves for the side to move; the move after it is answered.
  m_engine.Send("new");
  m_engine.Send("force");
  m_engine.Send("e2e4");
  m_engine.Send("go");
  WaitForMove();
  m_engine.Send("d2d4");
  WaitForMove();
}

TEST_F(XboardE2E, TimeControlsAndMoveNow) {
  m_engine.Send("new");
  m_engine.Send("st 0.2");
  auto t0 = std::chrono::steady_clock::now();
  m_engine.Send("go");
  WaitForMove();
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
          .count();
  EXPECT_GE(ms, 150);
  EXPECT_LT(ms, 5000);

  // A clock of 1000 minutes and a depth no search reaches: only "?" ends the search. A ping
  // read while thinking is answered after the move.
  m_engine.Send("level 0 1000 0");
  m_engine.Send("sd 63");
  m_engine.Send("go");
  m_engine.Send("ping 4");
  m_engine.Send("?");
  WaitForMove();
  EXPECT_EQ(m_engine.WaitFor("pong 4\n"), "pong 4\n");
  // An "st" arriving while thinking is dropped: the search still needs "?".
  m_engine.Send("go");
  m_engine.Send("st 0.01");
  m_engine.Send("ping 5");
  m_engine.Send("?");
  WaitForMove();
  EXPECT_EQ(m_engine.WaitFor("pong 5\n"), "pong 5\n");
  m_engine.Send("go");
  EXPECT_EQ(m_engine.ReadFor(400).find("\nmove "), std::string::npos);
  m_engine.Send("?");
  WaitForMove();

  // A clock below 20 ms still gives a limit (1 ms), as do a zero and a negative clock.
  for (const char* clock : {"time 1", "time 0", "time -5", "st 0", "st -3"}) {
    m_engine.Send(clock);
    t0 = std::chrono::steady_clock::now();
    m_engine.Send("go");
    WaitForMove();
    ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    EXPECT_LT(ms, 3000) << clock;
  }
}

// The deepest iteration among the thinking lines of text (lines that start with a space and
// a number).
int DeepestLine(const std::string& text) {
  int deepest = 0;
  size_t at = 0;
  while ((at = text.find("\n ", at)) != std::string::npos) {
    ++at;
    const int depth = atoi(text.c_str() + at);
    if (depth > deepest) deepest = depth;
  }
  return deepest;
}

// xboard sends "level", "st" or "sd" once and "time" before every move; "st" and "level" each
// replace the other, "sd" stays with either.
TEST_F(XboardE2E, FixedTimeAndDepthStayAcrossTheClockAndLevelGivesTheIncrement) {
  // The increment of "level" counts: 12 s left and 5 s a move give a soft limit of 2.8 s;
  // without the increment the hard limit would be 0.6 s.
  m_engine.Send("new");
  m_engine.Send("level 0 1 5");
  m_engine.Send("time 1200");
  m_engine.Send("otim 1200");
  auto t0 = std::chrono::steady_clock::now();
  m_engine.Send("go");
  m_engine.WaitFor("\nmove ");
  WaitForMoveText();
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
          .count();
  EXPECT_GE(ms, 1500);

  // A fixed time per move: about 0.3 s, not the clock's share of 1000 s.
  m_engine.Send("st 0.3");
  m_engine.Send("time 100000");
  m_engine.Send("otim 100000");
  t0 = std::chrono::steady_clock::now();
  m_engine.Send("go");
  m_engine.WaitFor("\nmove ", 10000);
  WaitForMoveText();
  ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
           .count();
  EXPECT_LT(ms, 10000);

  // A depth limit together with the fixed time, and with the clock after "level".
  m_engine.Send("sd 3");
  m_engine.Send("time 100000");
  m_engine.Send("go");
  std::string search = m_engine.WaitFor("\nmove ");
  WaitForMoveText();
  EXPECT_EQ(DeepestLine(search), 3) << search;
  m_engine.Send("level 0 100 0");
  m_engine.Send("time 100000");
  m_engine.Send("go");
  search = m_engine.WaitFor("\nmove ");
  WaitForMoveText();
  EXPECT_EQ(DeepestLine(search), 3) << search;
}

// "nopost" read during a search ends its thinking lines; "post" brings them back.
TEST_F(XboardE2E, NopostEndsTheThinkingLinesAtOnce) {
  m_engine.Send("new");
  m_engine.Send("sd 30");  // far more than the test waits: "?" ends it
  m_engine.Send("go");
  m_engine.WaitForLine("  1 ");
  m_engine.Send("nopost");
  // A second for "nopost" to be read and for the lines printed before it to arrive; after
  // that, no thinking line until the move.
  m_engine.ReadFor(1000);
  const size_t quiet = m_engine.Output().size();
  m_engine.ReadFor(1000);
  m_engine.Send("?");
  m_engine.WaitFor("\nmove ");
  WaitForMoveText();
  const std::string after = m_engine.Output().substr(quiet);
  EXPECT_EQ(DeepestLine(after), 0) << after;
  m_engine.Send("post");
  m_engine.Send("sd 3");
  m_engine.Send("go");
  EXPECT_EQ(DeepestLine(m_engine.WaitFor("\nmove ")), 3);
  WaitForMoveText();
}

// Under xboard every line is a protocol line: the features, thinking lines (the book's too),
// moves, answers to ping, refusals and results; no position and no empty line. Mates are
// scored in the protocol's form. With "nopost" there are no thinking lines, the book's neither.
TEST(XboardOutputE2E, OnlyProtocolLines) {
  const std::regex protocolLine(
      "feature .* done=1|move [a-h][1-8][a-h][1-8][qrbn]?|pong [0-9]+|Illegal move: .+|"
      "Error \\(unknown command\\): .+|(1-0|0-1|1/2-1/2) \\{.+\\}");
  const std::regex thinkingLine(" *[0-9]+ +(-?[0-9]+) +[0-9]+ +[0-9]+ .*");
  for (const bool post : {true, false}) {
    EngineProcess engine;
    engine.WriteFile("book.txt", "e4 e5 Nf3\n");
    ASSERT_TRUE(engine.Start());
    engine.WaitFor("White(1): ");
    for (const char* line : {"xboard", "protover 2", post ? "post" : "nopost", "new", "sd 4", "go"})
      engine.Send(line);
    engine.WaitFor("move e2e4\n");  // the book's moves
    engine.Send("e7e5");
    engine.WaitFor("move g1f3\n");
    engine.Send("b8c6");
    engine.WaitForLine("move ");
    engine.Send("e2e5");
    engine.Send("foo");
    const struct {
      const char* fen;
      const char* move;
    } mates[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "a1a8"},  // mates in one
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "a8b8"},         // is mated in one: h1h8 next
    };
    for (const auto& m : mates) {
      engine.Send(std::string("setboard ") + m.fen);
      engine.Send("go");
      engine.WaitFor(std::string("move ") + m.move + "\n");
    }
    engine.Send("go");
    engine.WaitFor("move h1h8\n");
    engine.Send("go");
    engine.WaitFor("1-0 {White mates}\n");
    engine.Send("new");
    engine.Send("analyze");
    engine.Send("ping 1");  // answered while the analysis runs
    engine.WaitFor("pong 1\n");
    engine.Send("exit");
    engine.Send("ping 2");
    engine.WaitFor("pong 2\n");
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);

    const std::string& out = engine.Output();
    std::istringstream lines(out.substr(out.find("White(1): \n") + 11));
    std::vector<long> scores;
    bool bookLine = false;
    for (std::string line; std::getline(lines, line);) {
      std::smatch thinking;
      if (std::regex_match(line, thinking, thinkingLine)) {
        scores.push_back(std::stol(thinking[1]));
        bookLine = bookLine || line.find(" (e4 100%)") != std::string::npos;
      } else {
        EXPECT_TRUE(std::regex_match(line, protocolLine)) << "\"" << line << "\"";
      }
    }
    EXPECT_EQ(bookLine, post);
    if (!post) {
      EXPECT_TRUE(scores.empty()) << out;
      continue;
    }
    for (const long mate : {100001L, -100001L})
      EXPECT_NE(std::find(scores.begin(), scores.end(), mate), scores.end()) << mate << out;
    for (const long score : scores)
      EXPECT_TRUE(std::abs(score) < 32000 || std::abs(score) > 100000) << score;
  }
}

// The score and the principal variation of a thinking line (the text after its depth).
struct Thinking {
  long score = 0;
  std::string pv;
};

Thinking ReadThinking(const std::string& rest) {
  std::istringstream in(rest);
  Thinking t;
  long centis = 0, nodes = 0;
  in >> t.score >> centis >> nodes >> std::ws;
  std::getline(in, t.pv);
  return t;
}

// Analysis of a game that changes under it: moves (and texts that are no move) are played or
// refused, "undo" takes back one ply, "remove" two, "setboard" and "new" set the position; each
// time the analysis starts again, on the new position, until "exit".
TEST_F(XboardE2E, AnalysisFollowsTheGame) {
  const char* const white1 = "1\\. ";  // White's first move: the initial position
  const char* const black1 = "1\\.\\.\\. ";
  const struct {
    const char* line;
    const char* answer;  // a line printed before the analysis starts again
    const char* pv;      // the start of its first line's variation
  } steps[] = {
      {"e2e4", "", black1},
      {"e7e5", "", "2\\. "},
      {"e2e5", "Illegal move: e2e5", "2\\. "},
      {"remove", "", white1},
      {"e2e4", "", black1},
      {"undo", "", white1},
      {"setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "", "1\\. Ra8# "},
      {"new", "", "1\\. (?!Ra8)"},
  };
  m_engine.Send("new");
  m_engine.Send("analyze");
  m_engine.WaitFor("\n  1 ");
  EXPECT_TRUE(std::regex_search(ReadThinking(m_engine.WaitFor("\n")).pv, std::regex(white1)));
  for (const auto& step : steps) {
    m_engine.WaitForLine("  2 ");  // the analysis reads its input
    m_engine.Send(step.line);
    if (*step.answer) m_engine.WaitForLine(step.answer);
    m_engine.WaitForLine("  1 ");
    const Thinking first = ReadThinking(m_engine.WaitFor("\n"));
    EXPECT_TRUE(std::regex_search(first.pv, std::regex(std::string("^") + step.pv)))
        << step.line << ": " << first.pv;
  }
  m_engine.Send("exit");
  Sync("6");
  m_engine.Send("d2d4");  // force mode, as in the analysis: played without an answer
  m_engine.Send("fen");
  EXPECT_EQ(m_engine.WaitFor("\n\n"),
            "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3\n\n");
  EXPECT_EQ(m_engine.ReadFor(200), "");
}

}  // namespace
