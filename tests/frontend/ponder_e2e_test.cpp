// End to end, thinking on the opponent's time: the expected reply of "bestmove", "go ponder"
// ended by "ponderhit" or "stop", and xboard's pondering after the engine's own move with a
// hit, a miss, the commands that interrupt it, and "quit".
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "board/notation.h"
#include "board/position.h"
#include "movegen/generate.h"
#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;
using tavik_test::LastNodes;
using Clock = std::chrono::steady_clock;

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// White mates at once with Ra8: the line is one move long and no reply exists.
const char* const MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";

long long MsSince(Clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// The position of fen after the moves, each of which must be legal.
Position After(const char* fen, const std::vector<std::string>& moves) {
  Position pos;
  pos.SetFEN(fen);
  for (const std::string& text : moves) {
    const Move mv = StrToMove(text.c_str(), pos);
    EXPECT_TRUE(mv && pos.MakeMove(mv)) << text;
  }
  return pos;
}

class UciPonderE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_engine.Start());
    m_engine.Send("uci");
    m_engine.WaitFor("uciok\n");
    m_engine.Send("setoption name OwnBook value false");
  }
  void TearDown() override {
    if (m_quitSent) return;
    m_engine.Send("quit");
    EXPECT_EQ(m_engine.Wait(), 0);
  }
  // The rest of the "bestmove" line.
  std::string Bestmove(int timeoutMs = 20000) {
    m_engine.WaitFor("bestmove ", timeoutMs);
    const std::string line = m_engine.WaitFor("\n");
    return line.substr(0, line.size() - 1);
  }
  // The output up to "readyok", which proves everything before it was read.
  std::string Sync() {
    m_engine.Send("isready");
    return m_engine.WaitFor("readyok\n");
  }
  EngineProcess m_engine;
  bool m_quitSent = false;
};

// With Ponder on, "bestmove" names a legal reply from the line or the table, and none when the
// move ends the game; with it off, the line has the move alone.
TEST_F(UciPonderE2E, BestmoveNamesALegalExpectedReply) {
  struct Case {
    const char* fen;
    const char* go;
    bool ponder;
  };
  const Case cases[] = {
      {START, "go depth 6", true},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "go depth 5", true},
      // A line one move long: the table's move after it.
      {START, "go depth 1", true},
      {MATE_IN_ONE, "go depth 4", true},
      {START, "go depth 6", false},
  };
  for (const Case& c : cases) {
    m_engine.Send(std::string("setoption name Ponder value ") + (c.ponder ? "true" : "false"));
    m_engine.Send(std::string("position fen ") + c.fen);
    m_engine.Send(c.go);
    const std::string line = Bestmove();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, std::regex("([a-h1-8qrbn]{4,5})(?: ponder (\\S+))?")))
        << line;
    EXPECT_TRUE(tavik_test::IsLegalMove(After(c.fen, {}), m[1])) << line;
    if (!c.ponder || std::string(c.fen) == MATE_IN_ONE) {
      EXPECT_FALSE(m[2].matched) << c.fen << ": " << line;
    } else {
      ASSERT_TRUE(m[2].matched) << c.fen << ": " << line;
      EXPECT_TRUE(tavik_test::IsLegalMove(After(c.fen, {m[1]}), m[2])) << c.fen << ": " << line;
    }
  }
}

// A ponder search answers only after "ponderhit" or "stop", whatever ends it by itself (a
// mate, its depth, its nodes, a finished game); "isready" is answered meanwhile. The strength
// and node limits hold it back as any search.
TEST_F(UciPonderE2E, AnswersOnlyAfterPonderhitOrStop) {
  struct Case {
    std::vector<const char*> setup;
    const char* fen;
    const char* go;
    const char* end;
    const char* bestmove;     // the whole answer, or null for any legal move
    long long maxNodes = -1;  // the largest node count reported, when limited
  };
  const Case cases[] = {
      {{}, START, "go ponder wtime 60000 btime 60000", "stop", nullptr},
      {{}, MATE_IN_ONE, "go ponder wtime 1000 btime 1000", "ponderhit", "a1a8"},
      // Only one legal move.
      {{}, "k7/8/8/8/8/8/1r6/K7 w - - 0 1", "go ponder wtime 1000 btime 1000", "ponderhit", "a1b2"},
      {{}, START, "go ponder depth 3", "ponderhit", nullptr},
      {{}, START, "go ponder nodes 3000 wtime 1000 btime 1000", "ponderhit", nullptr, 20000},
      {{"setoption name UCI_LimitStrength value true", "setoption name LimitKNPS value 1"},
       START,
       "go ponder wtime 1000 btime 1000",
       "stop",
       nullptr,
       20000},
      // Mated: no move, and still no answer before the end of the pondering.
      {{}, "7k/8/8/8/8/8/5PPP/r5K1 w - - 0 1", "go ponder", "stop", "0000"},
  };
  for (const Case& c : cases) {
    for (const char* line : c.setup) m_engine.Send(line);
    m_engine.Send(std::string("position fen ") + c.fen);
    m_engine.Send(c.go);
    m_engine.ReadFor(800);
    const std::string pondering = Sync();
    EXPECT_EQ(pondering.find("bestmove"), std::string::npos) << c.go << "\n" << pondering;
    if (c.maxNodes >= 0) {
      EXPECT_GT(LastNodes(pondering), 0) << c.go << "\n" << pondering;
      EXPECT_LE(LastNodes(pondering), c.maxNodes) << c.go << "\n" << pondering;
    }
    const auto t0 = Clock::now();
    m_engine.Send(c.end);
    const std::string answer = Bestmove();
    EXPECT_LT(MsSince(t0), 5000) << c.go;
    if (c.bestmove)
      EXPECT_EQ(answer, c.bestmove) << c.fen;
    else
      EXPECT_TRUE(tavik_test::IsLegalMove(After(c.fen, {}), answer)) << c.fen << ": " << answer;
    m_engine.Send("setoption name UCI_LimitStrength value false");
  }
}

// After "ponderhit" the search is timed by the clock of its "go" line from the hit on: pondering
// longer than the move's whole time does not make the answer immediate.
TEST_F(UciPonderE2E, PonderhitStartsTheClockOfTheGoLine) {
  m_engine.Send("position startpos moves e2e4");
  // 20 s on the clock: about a second for the move, at least half of it used.
  m_engine.Send("go ponder wtime 20000 btime 20000");
  m_engine.ReadFor(2000);
  EXPECT_EQ(Sync().find("bestmove"), std::string::npos);
  const auto t0 = Clock::now();
  m_engine.Send("ponderhit");
  Bestmove();
  const long long ms = MsSince(t0);
  EXPECT_GE(ms, 300);
  EXPECT_LT(ms, 10000);
}

// An option set while pondering takes effect after the search, as during any search, and
// "ponderhit" and "stop" behind it still end the pondering.
TEST_F(UciPonderE2E, OptionsSetWhilePonderingWaitForTheEnd) {
  for (const char* end : {"ponderhit", "stop"}) {
    m_engine.Send("setoption name Hash value 32");
    m_engine.Send("position startpos moves e2e4");
    m_engine.Send("go ponder wtime 1000 btime 1000");
    m_engine.ReadFor(300);
    m_engine.Send("setoption name Hash value 2");
    const auto t0 = Clock::now();
    m_engine.Send(end);
    Bestmove();
    EXPECT_LT(MsSince(t0), 5000) << end;
    m_engine.Send("uci");
    EXPECT_NE(m_engine.WaitFor("uciok\n").find("option name Hash type spin default 2 "),
              std::string::npos)
        << end;
  }
}

TEST_F(UciPonderE2E, QuitWhilePonderingEndsTheProgram) {
  m_engine.Send("position startpos");
  m_engine.Send("go ponder wtime 60000 btime 60000");
  m_engine.ReadFor(300);
  m_engine.Send("quit");
  m_quitSent = true;
  const auto t0 = Clock::now();
  EXPECT_EQ(m_engine.Wait(5000), 0);
  EXPECT_LT(MsSince(t0), 5000);
  EXPECT_EQ(m_engine.Output().find("bestmove"), std::string::npos);
}

// xboard with "hard": after each of its moves the engine names the reply it expects and
// thinks on it.
class XboardPonderE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_engine.Start());
    m_engine.Send("xboard");
    m_engine.Send("protover 2");
    m_engine.WaitFor("done=1\n");
  }
  void TearDown() override {
    if (m_quitSent) return;
    m_engine.Send("quit");
    EXPECT_EQ(m_engine.Wait(), 0);
  }
  std::string Sync(const std::string& tag) {
    m_engine.Send("ping " + tag);
    return m_engine.WaitFor("pong " + tag + "\n");
  }
  // A new game on 10 s each with pondering on; the engine answers 1. e4 and names the reply it
  // expects, then ponders on it for a while. Returns the engine's move and the expected reply.
  // The depth limit makes the line long enough to name a reply however loaded the machine is.
  std::pair<std::string, std::string> StartPondering() {
    for (const char* line :
         {"new", "hard", "post", "sd 6", "level 0 0:10 0", "time 1000", "otim 1000", "e2e4"})
      m_engine.Send(line);
    m_engine.WaitForLine("move ");
    std::string move = m_engine.WaitFor("\n");
    if (!move.empty()) move.pop_back();
    m_engine.WaitForLine("Hint: ");
    std::string hint = m_engine.WaitFor("\n");
    if (!hint.empty()) hint.pop_back();
    EXPECT_TRUE(tavik_test::IsLegalMove(After(START, {"e2e4", move}), hint)) << move << " " << hint;
    m_engine.ReadFor(600);
    // ping is answered at once while pondering, and no move comes before it.
    EXPECT_EQ(Sync("0").find("move "), std::string::npos);
    return {move, hint};
  }
  EngineProcess m_engine;
  bool m_quitSent = false;
};

// A thinking line of depth 1: the start of a new search.
const std::regex DEPTH_ONE("(^|\n)  1 ");

// The expected move: the same search goes on (no new depth 1), now on the clock, and moves.
TEST_F(XboardPonderE2E, HitGoesOnAndMovesOnTheClock) {
  const auto [move, hint] = StartPondering();
  m_engine.Send("time 900");
  m_engine.Send("otim 900");
  const auto t0 = Clock::now();
  m_engine.Send(hint);
  const std::string text = m_engine.WaitForLine("move ");
  EXPECT_LT(MsSince(t0), 3000);
  std::string reply = m_engine.WaitFor("\n");
  reply.pop_back();
  EXPECT_FALSE(std::regex_search(text, DEPTH_ONE)) << text;
  EXPECT_TRUE(tavik_test::IsLegalMove(After(START, {"e2e4", move, hint}), reply)) << reply;
  // And it ponders again on the reply it expects now.
  m_engine.WaitForLine("Hint: ");
}

// Another move: the pondering ends and a new search answers the move played.
TEST_F(XboardPonderE2E, MissSearchesTheMovePlayed) {
  const auto [move, hint] = StartPondering();
  const std::string other = tavik_test::OtherMove(After(START, {"e2e4", move}), hint);
  m_engine.Send("time 900");
  m_engine.Send("otim 900");
  m_engine.Send(other);
  const std::string text = m_engine.WaitForLine("move ");
  std::string reply = m_engine.WaitFor("\n");
  reply.pop_back();
  EXPECT_TRUE(std::regex_search(text, DEPTH_ONE)) << text;
  EXPECT_TRUE(tavik_test::IsLegalMove(After(START, {"e2e4", move, other}), reply))
      << other << " " << reply;
}

// The commands that end a game or change it end the pondering without a move, the expected
// reply taken back; the game goes on from there.
TEST_F(XboardPonderE2E, InterruptionsEndPonderingWithoutAMove) {
  struct Case {
    const char* line;
    bool startPosition;  // the position afterwards: the initial one, else the game's
  };
  const Case cases[] = {
      {"result 1-0 {White resigns}", false},
      {"force", false},
      {"?", false},
      {"easy", false},
      {"new", true},
  };
  for (const Case& c : cases) {
    const auto [move, hint] = StartPondering();
    m_engine.Send(c.line);
    const std::string text = Sync("1");
    EXPECT_EQ(text.find("move "), std::string::npos) << c.line << "\n" << text;
    // Nothing more is thought about: no thinking lines follow.
    EXPECT_EQ(m_engine.ReadFor(300), "") << c.line;
    char fen[128];
    const Position expected = c.startPosition ? After(START, {}) : After(START, {"e2e4", move});
    m_engine.Send("fen");
    EXPECT_EQ(m_engine.WaitFor("\n\n"), std::string(expected.FEN(fen)) + "\n\n") << c.line;
    m_engine.Send("force");
  }
}

TEST_F(XboardPonderE2E, QuitWhilePonderingEndsTheProgram) {
  StartPondering();
  m_engine.Send("quit");
  m_quitSent = true;
  const auto t0 = Clock::now();
  EXPECT_EQ(m_engine.Wait(5000), 0);
  EXPECT_LT(MsSince(t0), 5000);
}

// "easy" before the move: no expected reply, nothing thought after the move.
TEST_F(XboardPonderE2E, EasyMovesWithoutPondering) {
  for (const char* line : {"new", "hard", "easy", "post", "sd 4", "e2e4"}) m_engine.Send(line);
  m_engine.WaitForLine("move ");
  m_engine.WaitFor("\n");
  const std::string after = m_engine.ReadFor(500);
  EXPECT_EQ(after, "") << after;
}

}  // namespace
