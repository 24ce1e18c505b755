// End to end, the limits as clients send them: every limit of a line applies, each "go" is
// the whole request, moves to go, the margin and overhead of a fixed time, "go mate", a "go"
// without limits, root moves, the least searches, and the table's pages written before
// "readyok".
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;

const char* const MIDDLEGAME =
    "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";

long long MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               t0)
      .count();
}

// The deepest "depth N" of the UCI info lines of text.
int DeepestInfo(const std::string& text) {
  int deepest = 0;
  for (size_t at = 0; (at = text.find(" depth ", at)) != std::string::npos; ++at)
    deepest = std::max(deepest, atoi(text.c_str() + at + 7));
  return deepest;
}

// The search's time in milliseconds, from the last "time N" of the UCI info lines of text.
long long LastTime(const std::string& text) {
  const size_t at = text.rfind(" time ");
  return at == std::string::npos ? 0 : atoll(text.c_str() + at + 6);
}

// An engine started in a fresh folder (with the given Tavik.ini) and switched to a protocol.
class LimitsE2E : public ::testing::Test {
 protected:
  void Start(const char* protocol, const std::string& ini = "") {
    if (!ini.empty()) m_engine.WriteFile("Tavik.ini", ini);
    ASSERT_TRUE(m_engine.Start());
    m_engine.WaitFor("White(1): ");
    m_engine.Send(protocol);
    if (std::string(protocol) == "uci") m_engine.WaitFor("uciok\n");
  }
  void TearDown() override {
    m_engine.Send("quit");
    EXPECT_EQ(m_engine.Wait(), 0);
  }
  // The output of a UCI search up to its "bestmove" line, and the move in m_move.
  std::string Bestmove(int timeoutMs = 20000) {
    std::string text = m_engine.WaitFor("bestmove ", timeoutMs);
    const std::string move = m_engine.WaitFor("\n");
    EXPECT_TRUE(tavik_test::IsCoordinateMove(move, "\n")) << move;
    m_move = move.substr(0, move.size() - 1);
    return text;
  }
  // The milliseconds from sending the line to the engine's answer.
  long long TimedGo(const std::string& line) {
    const auto t0 = std::chrono::steady_clock::now();
    m_engine.Send(line);
    if (m_uci) {
      Bestmove(60000);
    } else {
      m_engine.WaitFor("\nmove ", 60000);
      m_engine.WaitFor("\n");
    }
    return MsSince(t0);
  }
  EngineProcess m_engine;
  std::string m_move;
  bool m_uci = true;
};

TEST_F(LimitsE2E, FixedTimeKeepsTheMoveOverheadAndAMarginBack) {
  // 1.5 s a move with an overhead of 1 s: the search stops after 0.45 s.
  Start("uci");
  m_engine.Send("setoption name Move Overhead value 1000");
  m_engine.Send(MIDDLEGAME);
  EXPECT_LT(TimedGo("go movetime 1500"), 1400);
}

TEST_F(LimitsE2E, TheConfiguredMoveOverheadCountsUnderXboard) {
  Start("xboard", "MoveOverhead 1500\n");
  m_uci = false;
  m_engine.Send("new");
  m_engine.Send("st 2");
  EXPECT_LT(TimedGo("go"), 1900);
}

TEST_F(LimitsE2E, XboardFixedTimeInWholeSecondsTakesTheTimeOfTheClock) {
  // cutechess sends 0.5 s a move as "st 0" and "time 50".
  Start("xboard");
  m_uci = false;
  m_engine.Send("new");
  m_engine.Send("st 0");
  m_engine.Send("time 50");
  EXPECT_GE(TimedGo("go"), 300);
}

TEST_F(LimitsE2E, TheFirstLimitReachedEndsTheSearch) {
  Start("uci");
  // Each line has a limit that ends it within a fraction of a second and one that would let it
  // run for half a minute or more.
  for (const char* go :
       {"go nodes 20000 wtime 600000 btime 600000", "go wtime 2000 btime 2000 nodes 300000000",
        "go movetime 300 nodes 300000000", "go depth 40 movetime 300",
        "go wtime 600000 btime 600000 movetime 300", "go mate 5 nodes 20000"}) {
    m_engine.Send(MIDDLEGAME);
    EXPECT_LT(TimedGo(go), 5000) << go;
  }
}

TEST_F(LimitsE2E, XboardNodeAndDepthLimitsStayWithTheClock) {
  Start("xboard");
  m_uci = false;
  m_engine.Send("new");
  m_engine.Send("level 0 100 0");
  m_engine.Send("sn 20000");
  m_engine.Send("time 600000");
  EXPECT_LT(TimedGo("go"), 5000);
  m_engine.Send("sd 2");
  m_engine.Send("level 0 100 0");
  m_engine.Send("time 600000");
  m_engine.Send("go");
  const std::string search = m_engine.WaitFor("\nmove ");
  EXPECT_EQ(search.find("\n  3 "), std::string::npos) << search;
}

TEST_F(LimitsE2E, EachGoLineIsTheWholeRequest) {
  Start("uci");
  // The increment counts on the line that gives it, before or after the clock: a soft limit
  // of 3.5 s, against 0.5 s without it. The next line gives none and keeps none.
  m_engine.Send(MIDDLEGAME);
  EXPECT_GE(TimedGo("go winc 6000 binc 6000 wtime 20000 btime 20000"), 3000);
  m_engine.Send(MIDDLEGAME);
  EXPECT_LT(TimedGo("go wtime 20000 btime 20000"), 2500);
  // A depth of an earlier line does not stop a later one.
  m_engine.Send(MIDDLEGAME);
  m_engine.Send("go depth 2");
  Bestmove();
  m_engine.Send("go nodes 300000");
  EXPECT_GE(DeepestInfo(Bestmove()), 4);
}

TEST_F(LimitsE2E, MovesToGoSpreadThePeriodOverItsMoves) {
  // UCI: the one move left before the control may take most of the two seconds (a soft limit
  // of 0.87 s), not a twentieth of them.
  Start("uci");
  m_engine.Send(MIDDLEGAME);
  EXPECT_GE(TimedGo("go wtime 2000 btime 2000 movestogo 1"), 600);
}

TEST_F(LimitsE2E, XboardCountsTheMovesToTheNextControl) {
  // 40 moves in 2 s: the fortieth move may take most of what is left, the first gets a share.
  Start("xboard");
  m_uci = false;
  m_engine.Send("level 40 0:02 0");
  m_engine.Send("setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 40");
  m_engine.Send("time 200");
  EXPECT_GE(TimedGo("go"), 600);
  m_engine.Send("setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 1");
  m_engine.Send("time 200");
  EXPECT_LT(TimedGo("go"), 1500);
}

TEST_F(LimitsE2E, GoMateEndsAtTheMateAndGoWithoutLimitsWaitsForStop) {
  Start("uci");
  m_engine.Send("position startpos");
  m_engine.Send("go infinite");
  m_engine.WaitFor("info multipv 1 depth 2 ");
  m_engine.Send("stop");
  Bestmove();
  m_engine.Send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  m_engine.Send("go mate 2");
  Bestmove();
  EXPECT_EQ(m_move, "a1a8");
  // Without a limit word the search runs until "stop", whatever earlier lines gave.
  for (const char* go : {"go", "go movestogo 5", "go winc 100 binc 100"}) {
    m_engine.Send("position startpos");
    m_engine.Send("go depth 1");
    Bestmove();
    m_engine.Send(go);
    m_engine.WaitFor("info multipv 1 depth 3 ");
    EXPECT_EQ(m_engine.ReadFor(500).find("bestmove"), std::string::npos) << go;
    m_engine.Send("stop");
    Bestmove();
  }
}

TEST_F(LimitsE2E, SearchmovesRestrictTheRoot) {
  Start("uci");
  const struct {
    const char* go;
    const char* allowed;  // the moves the answer and every line may start with
  } cases[] = {
      {"go depth 6 searchmoves a2a3 h2h3", "a2a3 h2h3"},
      {"go searchmoves b1a3 depth 4", "b1a3"},
      {"go depth 3 searchmoves e2e5 g1h3", "g1h3"},  // a move that is not legal is dropped
  };
  for (const auto& c : cases) {
    m_engine.Send("position startpos");
    m_engine.Send(c.go);
    const std::string search = Bestmove();
    EXPECT_NE(std::string(c.allowed).find(m_move), std::string::npos) << c.go;
    for (size_t at = 0; (at = search.find(" pv ", at)) != std::string::npos; ++at)
      EXPECT_NE(std::string(c.allowed).find(search.substr(at + 4, 4)), std::string::npos)
          << c.go << "\n"
          << search;
  }
}

TEST_F(LimitsE2E, ZeroAndNegativeLimitsAreTheLeastSearch) {
  Start("uci");
  for (const char* go : {"go depth 0", "go depth -2", "go nodes 0", "go nodes -5"}) {
    m_engine.Send(MIDDLEGAME);
    m_engine.Send(go);
    EXPECT_EQ(DeepestInfo(Bestmove()), 1) << go;
  }
}

TEST_F(LimitsE2E, XboardZeroDepthAndNodesAreTheLeastSearch) {
  Start("xboard");
  for (const char* limit : {"sd 0", "sn 0", "sn -1"}) {
    m_engine.Send("new");
    m_engine.Send(limit);
    m_engine.Send("go");
    const std::string search = "\n" + m_engine.WaitFor("\nmove ");  // from a line's start
    m_engine.WaitFor("\n");
    EXPECT_NE(search.find("\n  1 "), std::string::npos) << limit << search;
    EXPECT_EQ(search.find("\n  2 "), std::string::npos) << limit << search;
  }
}

TEST_F(LimitsE2E, XboardNewGameDropsTheDepthAndNodeLimits) {
  // After "new" the time control counts alone: the search goes past the depth of one ply the
  // limit of the last game left, with a fixed time and with none given (the default time).
  Start("xboard");
  for (const char* timeControl : {"st 1", ""}) {
    for (const char* limit : {"sd 1", "sn 1"}) {
      m_engine.Send("new");
      if (*timeControl) m_engine.Send(timeControl);
      m_engine.Send(limit);
      m_engine.Send("new");
      m_engine.Send("go");
      const std::string search = "\n" + m_engine.WaitFor("\nmove ", 30000);
      m_engine.WaitFor("\n");
      EXPECT_NE(search.find("\n  3 "), std::string::npos) << timeControl << limit << search;
    }
  }
}

TEST_F(LimitsE2E, WhatTheInterfaceTakesOfTheClockIsMeasuredAndKeptBack) {
  // An interface that takes 100 ms of the clock for every move beyond the engine's answer,
  // as xboard with polyglot does: after three moves the engine counts it, and on a clock of
  // 6 to 7 s answers with a search of about a millisecond, where it would search for 160 ms
  // or more (its soft limit) without it. The times are the search's own, which a loaded
  // machine lengthens less than it shortens a node count.
  Start("uci");
  m_engine.Send("setoption name Ponder value true");
  m_engine.Send("setoption name OwnBook value false");
  const std::string start = std::string(MIDDLEGAME) + " moves";
  std::string moves;
  long long clock = 8000;
  std::string search;
  for (int move = 0; move < 4; ++move) {
    m_engine.Send(start + moves);
    const std::string clocks = " wtime " + std::to_string(clock) + " btime 8000";
    const auto t0 = std::chrono::steady_clock::now();
    m_engine.Send("go" + clocks);
    search = m_engine.WaitFor("bestmove ", 20000);
    const std::string answer = m_engine.WaitFor("\n");
    clock -= MsSince(t0) + 100;
    // The engine's move and the reply it expects, played on.
    const size_t ponder = answer.find(" ponder ");
    ASSERT_NE(ponder, std::string::npos) << answer;
    if (move < 3) moves += " " + answer.substr(0, ponder) + " " + answer.substr(ponder + 8, 4);
    if (move == 3) {
      const long long charged = LastTime(search);
      m_engine.Send("ucinewgame");
      m_engine.Send(start + moves);
      m_engine.Send("go" + clocks);
      const long long free = LastTime(m_engine.WaitFor("bestmove ", 20000));
      m_engine.WaitFor("\n");
      EXPECT_GE(free, 150);
      EXPECT_LT(2 * charged, free) << charged << " " << free;
    }
  }
}

// An xboard search's move, and the reply its last thinking line expects (empty when none).
struct XboardAnswer {
  std::string move, reply;
};

XboardAnswer ReadXboardAnswer(EngineProcess& engine) {
  std::string text = engine.WaitFor("\nmove ", 20000);
  XboardAnswer answer;
  answer.move = engine.WaitFor("\n");
  answer.move.pop_back();
  text.resize(text.size() - 6);
  std::istringstream line(text.substr(text.rfind('\n') + 1));
  long long number;
  line >> number >> number >> number >> number;
  // The line's moves after the first, move numbers ("3." and "3...") passed over.
  int played = 0;
  for (std::string word; line >> word;) {
    if (word.back() == '.') continue;
    if (++played == 2) answer.reply = word;
  }
  return answer;
}

TEST_F(LimitsE2E, XboardMeasuresWhatTheInterfaceTakesOfTheClockToo) {
  // The same through xboard's "time" before each move of the opponent, on a clock of about
  // 10 s at the fourth move: a search of about a millisecond with the charge, of 250 ms or
  // more (the soft limit) without it, both timed here from the move sent to the answer. A
  // new game drops what was measured.
  Start("xboard");
  m_engine.Send("post");
  const char* const fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  const std::string setboard = std::string("setboard ") + fen;
  Position game;
  game.SetFEN(fen);
  for (const std::string& line : {std::string("new"), std::string("level 0 1 0"), setboard})
    m_engine.Send(line);
  std::vector<std::string> moves;
  long long centiseconds = 1200;
  long long charged = 0;
  for (int move = 0; move < 4; ++move) {
    m_engine.Send("time " + std::to_string(centiseconds));
    m_engine.Send("otim 1200");
    const auto t0 = std::chrono::steady_clock::now();
    m_engine.Send(move == 0 ? "go" : moves.back());
    const XboardAnswer answer = ReadXboardAnswer(m_engine);
    charged = MsSince(t0);
    centiseconds -= (charged + 100 + 9) / 10;
    if (move == 3) break;
    // The reply the line expects; a search of a millisecond may end with a line of one move.
    const Move played = StrToMove(answer.move.c_str(), game);
    ASSERT_TRUE(played && game.MakeMove(played)) << answer.move;
    const std::string reply = tavik_test::IsLegalMove(game, answer.reply)
                                  ? answer.reply
                                  : tavik_test::OtherMove(game, "");
    const Move replied = StrToMove(reply.c_str(), game);
    ASSERT_TRUE(replied && game.MakeMove(replied)) << reply;
    moves.push_back(answer.move);
    moves.push_back(reply);
  }
  for (const std::string& line :
       {std::string("new"), std::string("force"), std::string("level 0 1 0"), setboard})
    m_engine.Send(line);
  for (const std::string& mv : moves) m_engine.Send(mv);
  m_engine.Send("time " + std::to_string(centiseconds));
  const auto t0 = std::chrono::steady_clock::now();
  m_engine.Send("go");
  ReadXboardAnswer(m_engine);
  const long long free = MsSince(t0);
  EXPECT_GE(free, 200);
  EXPECT_LT(2 * charged, free) << charged << " " << free;
}

TEST_F(LimitsE2E, TheTableIsInMemoryBeforeReadyok) {
  Start("uci");
  m_engine.Send("setoption name Hash value 256");
  m_engine.Send("isready");
  m_engine.WaitFor("readyok\n", 60000);
  std::ifstream status("/proc/" + std::to_string(m_engine.Pid()) + "/status");
  if (!status) GTEST_SKIP() << "no /proc";
  long long residentKb = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) residentKb = atoll(line.c_str() + 6);
  }
  EXPECT_GE(residentKb, 256LL * 1024);
}

}  // namespace
