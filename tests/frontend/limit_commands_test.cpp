// The limit commands of both protocols turned into the limits of the next search: UCI "go"
// lines whatever their order, xboard's settings and their combinations, the least searches.
#include "frontend/limit_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/io.h"
#include "frontend/config.h"
#include "frontend/game.h"
#include "frontend/strength.h"
#include "search/rating.h"
#include "tests/support/positions.h"

namespace {

// rest/depth/nodes/hard/soft, then the mate limit, "infinite" and the root moves when set.
std::string Text(const SearchLimits& l) {
  std::string text = std::to_string(l.m_restTime) + "/" + std::to_string(l.m_depth) + "/" +
                     std::to_string(l.m_nodes) + "/" + std::to_string(l.m_hard) + "/" +
                     std::to_string(l.m_soft);
  if (l.m_mate) text += " mate " + std::to_string(l.m_mate);
  if (l.m_infinite) text += " infinite";
  for (const Move mv : l.m_rootMoves) text += " " + tavik_test::Long(mv);
  return text;
}

struct Case {
  std::vector<const char*> lines;  // xboard commands, or a "go" line last
  const char* limits;              // of the "go" line, or of the settings
  bool white = true;
  int movesMade = 0;  // the side to move's moves in the game, for xboard
  int overhead = 0;
};

// The limits the lines give: a "go" line alone, the settings the other lines leave.
SearchLimits LimitsAfter(const Case& c) {
  const char* last = c.lines.back();
  const Position start = tavik_test::FromFen(STARTING_FEN);
  if (strncmp(last, "go", 2) == 0) return LimitsOf(ReadGo(last, c.white), c.overhead, start);
  XboardSettings settings;
  for (const char* line : c.lines) settings = ReadXboardCommand(settings, line);
  return LimitsOf(XboardRequest(settings, c.movesMade), c.overhead, start);
}

TEST(LimitCommands, EveryLimitGivenApplies) {
  const Case cases[] = {
      // The clock of the side to move, with its own increment whatever the order.
      {{"go wtime 60000 btime 30000"}, "60000/0/0/3000/1500"},
      {{"go wtime 60000 btime 30000"}, "30000/0/0/1500/750", false},
      {{"go wtime 60000 btime 60000 winc 2000 binc 1000"}, "60000/0/0/5000/2500"},
      {{"go binc 1000 winc 2000 btime 60000 wtime 60000"}, "60000/0/0/4000/2000", false},
      {{"go btime 1500 binc 2000"}, "1500/0/0/75/37", false},
      {{"go wtime 60000 btime 60000 winc 2000"}, "60000/0/0/2990/1495", false, 0, 10},
      // Moves to go spread the clock over the moves of the period.
      {{"go wtime 10000 movestogo 1"}, "10000/0/0/9740/4870", true, 0, 10},
      {{"go movestogo 40 wtime 20000"}, "20000/0/0/963/481"},
      {{"go wtime 20000 movestogo 0"}, "20000/0/0/1000/500"},
      // A fixed time per move stops the margin and the overhead early.
      {{"go movetime 2500"}, "2500/0/0/2450/2450"},
      {{"go movetime 200"}, "200/0/0/170/170", true, 0, 10},
      {{"go movetime -5"}, "1/0/0/1/1"},
      // Two limits or more: each applies, in either order.
      {{"go wtime 60000 nodes 3000"}, "60000/0/3000/3000/1500"},
      {{"go nodes 20000 wtime 60000 winc 1000"}, "60000/0/20000/4000/2000"},
      {{"go movetime 300 nodes 30000000"}, "300/0/30000000/270/270"},
      {{"go wtime 60000 movetime 1000"}, "1000/0/0/950/950"},
      {{"go movetime 5000 wtime 10000"}, "5000/0/0/500/250"},
      {{"go depth 4 wtime 60000"}, "60000/4/0/3000/1500"},
      {{"go wtime 60000 depth 4 movetime 100 nodes 9 mate 2"}, "100/4/9/90/90 mate 2"},
      // The least searches: a depth, node count or mate of 0 or less.
      {{"go depth 0"}, "0/1/0/0/0"},
      {{"go depth -3"}, "0/1/0/0/0"},
      {{"go nodes 0"}, "0/0/1/0/0"},
      {{"go nodes -5"}, "0/0/1/0/0"},
      {{"go mate 0"}, "0/0/0/0/0 mate 1"},
      {{"go mate 3"}, "0/0/0/0/0 mate 3"},
      // No limit word: no limit (the search runs until "stop"); "infinite" drops the others.
      {{"go"}, "0/0/0/0/0"},
      {{"go movestogo 5"}, "0/0/0/0/0"},
      {{"go infinite"}, "0/0/0/0/0 infinite"},
      {{"go depth 6 infinite nodes 100"}, "0/0/0/0/0 infinite"},
      // The root moves run to the next word of "go".
      {{"go depth 6 searchmoves a2a3 h2h3"}, "0/6/0/0/0 a2a3 h2h3"},
      {{"go searchmoves e2e4 wtime 1000"}, "1000/0/0/50/25 e2e4"},
      {{"go infinite searchmoves d2d4"}, "0/0/0/0/0 infinite d2d4"},
      // Only the legal moves named, each once.
      {{"go depth 2 searchmoves e2e4 e2e4 e2e5 xyz d2d4"}, "0/2/0/0/0 e2e4 d2d4"},
      // A number missing: the word is not given; a word in its place is read as a word.
      {{"go wtime"}, "0/0/0/0/0"},
      {{"go wtime btime 5000"}, "5000/0/0/250/125", false},
      {{"go depth nodes 7"}, "0/0/7/0/0"},
      // xboard: the clock in centiseconds, with the increment of "limit" or "level".
      {{"time 100"}, "1000/0/0/50/25"},
      {{"limit 40 5 2", "time 30000"}, "300000/0/0/17000/8500"},
      {{"level 0 2 0.5", "time 6000"}, "60000/0/0/3500/1750"},
      {{"time 6000", "limit 0 0 2"}, "60000/0/0/5000/2500"},
      // "level" with moves per session: the moves to the next control, from the base before
      // the first "time".
      {{"level 40 5 2", "time 30000"}, "300000/0/0/16621/8310"},
      {{"level 40 0:30 0"}, "30000/0/0/1451/725"},
      {{"level 40 0:30 0", "time 6000"}, "60000/0/0/59750/29875", true, 39},
      {{"level 40 0:30 0", "time 6000"}, "60000/0/0/2914/1457", true, 40},
      {{"level 40 0:30 0", "time 6000"}, "60000/0/0/29875/14937", true, 77},
      // "st" stays across "time" until a "level"; "sd" and "sn" stay with either.
      {{"st 2", "time 6000", "time 3000"}, "2000/0/0/1950/1950"},
      // Under "st", "time" is the time of the move: the less of the two counts.
      {{"st 0", "time 20"}, "200/0/0/180/180"},
      {{"st 5", "time 300"}, "3000/0/0/2950/2950"},
      {{"time 20", "st 0"}, "1/0/0/1/1"},
      {{"time 20", "st 1"}, "1000/0/0/950/950"},
      {{"st 1"}, "1000/0/0/940/940", true, 0, 10},
      {{"st 2", "time 6000", "level 0 5 0", "time 6000"}, "60000/0/0/3000/1500"},
      {{"level 0 5 0", "st 2", "time 6000"}, "2000/0/0/1950/1950"},
      {{"sd 4", "time 6000", "time 3000"}, "30000/4/0/1500/750"},
      {{"sd 4", "level 0 5 0", "time 6000"}, "60000/4/0/3000/1500"},
      {{"sd 4", "sn 500", "time 6000"}, "60000/4/500/3000/1500"},
      {{"sd 6", "st 5"}, "5000/6/0/4950/4950"},
      {{"st 5", "sd 6", "sn 70"}, "5000/6/70/4950/4950"},
      {{"sd 0"}, "0/1/0/0/0"},
      {{"sn 0"}, "0/0/1/0/0"},
      {{"sn -1"}, "0/0/1/0/0"},
      // Missing numbers and other commands change nothing.
      {{"st 2", "st"}, "2000/0/0/1950/1950"},
      {{"level 40 5 3", "level 40", "time 6000"}, "60000/0/0/5914/2957"},
      {{"sd 4", "time"}, "0/4/0/0/0"},
      {{"sd 4", "otim 100"}, "0/4/0/0/0"},
      // "new" drops the depth and node limits and keeps the time control.
      {{"sd 4", "sn 500", "level 0 5 0", "new", "time 6000"}, "60000/0/0/3000/1500"},
      {{"st 2", "sd 6", "new"}, "2000/0/0/1950/1950"},
  };
  for (const Case& c : cases) {
    std::string where;
    for (const char* line : c.lines) where += std::string(line) + "; ";
    where += c.white ? "White" : "Black";
    EXPECT_EQ(Text(LimitsAfter(c)), c.limits) << where;
  }
}

TEST(LimitCommands, OnlyLimitCommandsCountAsSettingsGiven) {
  for (const char* line : {"new", "otim 100", "go", "level 40", "st", "sd", "timex 5"}) {
    EXPECT_FALSE(ReadXboardCommand(XboardSettings(), line).m_given) << line;
  }
  for (const char* line : {"time 100", "st 1", "sd 3", "sn 9", "level 0 1 0", "limit 0 0 1"}) {
    EXPECT_TRUE(ReadXboardCommand(XboardSettings(), line).m_given) << line;
  }
  // A new game after a depth or node limit alone has no limit left: the default time again.
  XboardSettings settings;
  for (const char* line : {"sd 3", "sn 9", "new"}) settings = ReadXboardCommand(settings, line);
  EXPECT_FALSE(settings.m_given);
  EXPECT_FALSE(settings.m_depth || settings.m_nodes);
}

// The strength setting's rate follows the length of the game (its first clock, or a fixed
// time's 40 moves); searches without either, and LimitKNPS, keep the scale's rate.
TEST(LimitCommands, GameLengthForTheStrengthRate) {
  const struct {
    bool newGame;  // ucinewgame before the line
    int plies;     // of the game position
    const char* go;
    long long gameMs;
  } steps[] = {
      {true, 0, "go wtime 60000 btime 60000 winc 600 binc 600", 84000},
      {false, 2, "go wtime 50000 btime 61000 winc 600 binc 600", 84000},  // the same game
      {false, 4, "go movetime 1000", 40000},
      {false, 6, "go depth 5", REFERENCE_GAME_MS},
      {false, 8, "go infinite wtime 1000 btime 1000", REFERENCE_GAME_MS},
      {false, 10, "go wtime 40000 btime 40000 winc 600 binc 600", 84000},
      {false, 2, "go wtime 10000 btime 10000 winc 100 binc 100", 14000},  // earlier: a new game
      {true, 0, "go wtime 20000 btime 20000 movestogo 20", 40000},
      {true, 0, "go wtime 0 btime 0", 1},
      {true, 0, "go movetime 0", TIME_CONTROL_MOVES},
  };
  const int protocol = g_protocol;
  const Position before = g_pos;
  g_protocol = PROTOCOL_UCI;
  ApplyLimitStrength(true);
  ApplyElo(1250);
  for (const auto& s : steps) {
    if (s.newGame) ResetGameLength();
    g_pos = tavik_test::FromFen(STARTING_FEN);
    for (int ply = 0; ply < s.plies; ++ply)
      tavik_test::Play(g_pos,
                       ply % 4 < 2 ? (ply % 2 ? "g8f6" : "g1f3") : (ply % 2 ? "f6g8" : "f3g1"));
    NextLimits(s.go, true);
    EXPECT_EQ(SearchGameLengthMs(), s.gameMs) << s.go;
    EXPECT_EQ(GameSettings().m_npsLimit, RateForGame(1000, s.gameMs)) << s.go;
  }
  // xboard: the clock of "time" under "level" (moves per session scale the base), "st".
  g_protocol = PROTOCOL_XBOARD;
  g_pos = tavik_test::FromFen(STARTING_FEN);
  for (const char* line : {"new", "level 20 1 0", "time 6000"}) RunLimitCommand(line);
  NextLimits(nullptr, true);
  EXPECT_EQ(SearchGameLengthMs(), 120000);
  RunLimitCommand("st 2");
  NextLimits(nullptr, true);
  EXPECT_EQ(SearchGameLengthMs(), 80000);
  RunLimitCommand("new");
  g_xboardSettings = XboardSettings();
  ApplyLimitKNPS(1);
  EXPECT_EQ(GameSettings().m_npsLimit, 1000);
  ApplyStrengthConfig(Config());
  ResetGameLength();
  g_pos = before;
  g_protocol = protocol;
}

}  // namespace
