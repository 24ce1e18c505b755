// End to end under the xboard protocol: the handshake, games with and without force mode,
// take-backs, ping, time controls and moving at once on "?".
#include <gtest/gtest.h>

#include <chrono>
#include <string>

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
    m_engine.WaitFor("\nmove ");
    return WaitForMoveText();
  }
  // The move after "move " has been read.
  std::string WaitForMoveText() {
    std::string move = m_engine.WaitFor("\n\n");
    EXPECT_TRUE(tavik_test::IsCoordinateMove(move, "\n\n")) << move;
    return move.substr(0, move.size() - 2);
  }
  // The output up to the answer of a ping, which proves that everything before it was read.
  std::string Sync(const std::string& tag) {
    m_engine.Send("ping " + tag);
    return m_engine.WaitFor("pong " + tag + "\n");
  }
  EngineProcess m_engine;
};

TEST_F(XboardE2E, HandshakeAndSilenceForUnknownLines) {
  m_engine.Send("protover 2");
  // The prompt's line was ended before the first reply.
  EXPECT_EQ(m_engine.WaitFor("done=1\n\n"),
            "\n\nfeature myname=\"Tavik 9.0\"" SYZYGY_FEATURE
            " setboard=1 analyze=1 colors=0 san=0 ping=1 name=1 nps=0 done=1\n\n");
  m_engine.Send("ping");
  EXPECT_EQ(m_engine.WaitFor("pong\n"), "pong\n");
  for (const char* line : {"accepted setboard", "level 40 5 0", "", "foo bar", "stop", "e2e5"}) {
    m_engine.Send(line);
  }
  EXPECT_EQ(Sync("12"), "pong 12\n");  // no prompt and no message in xboard mode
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

TEST_F(XboardE2E, AnalysisFollowsMovesAndTakeBacks) {
  const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  const std::string afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
  m_engine.Send("new");
  m_engine.Send("analyze");
  m_engine.WaitFor("\n" + start + "\n\n");
  m_engine.WaitFor("\n");  // a first thinking line: the input is now read
  m_engine.Send("e2e4");   // stops, plays the move in force mode and analyses again
  m_engine.WaitFor("\n" + afterE4 + "\n\n");
  m_engine.Send("undo");
  m_engine.WaitFor("\n" + start + "\n\n");
  m_engine.Send("exit");
  Sync("6");
  m_engine.Send("d2d4");  // force mode: played without an answer
  m_engine.Send("fen");
  EXPECT_EQ(m_engine.WaitFor("\n\n"),
            "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3\n\n");
  EXPECT_EQ(m_engine.ReadFor(200), "");
}

}  // namespace
