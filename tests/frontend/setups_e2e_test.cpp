// End to end, the options that standard setups send: "Clear Hash" gives the next search of a
// fresh engine, OwnBook off (option or configuration file) plays no book move under either
// protocol, and UCI_ShowWDL puts win/draw/loss shares on every line with a score.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;

const char* const MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQ - 0 8";
const char* const ENDGAME = "8/5pk1/6p1/3R4/5P2/6K1/r7/8 b - - 0 1";

// An engine in UCI mode, its start-up output and option list read.
void StartUci(EngineProcess& engine) {
  ASSERT_TRUE(engine.Start());
  engine.Send("uci");
  engine.WaitFor("uciok\n");
}

// Searches fen to the depth and returns the search's lines up to and including "bestmove".
std::string Search(EngineProcess& engine, const std::string& fen, int depth) {
  engine.Send("position fen " + fen);
  engine.Send("go depth " + std::to_string(depth));
  std::string text = engine.WaitFor("bestmove ");
  return text + engine.WaitFor("\n");
}

// The lines of a search that do not depend on the clock: every root line without its time
// and rate, and the move.
std::string Replayable(const std::string& search) {
  std::istringstream in(search);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("info multipv ", 0) != 0 && line.rfind("bestmove ", 0) != 0) continue;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      if (word == "time" || word == "nps") {
        words >> word;
        continue;
      }
      out += word + " ";
    }
    out += "\n";
  }
  return out;
}

TEST(SetupsE2E, ClearHashGivesTheSearchOfAFreshEngine) {
  EngineProcess fresh;
  StartUci(fresh);
  const std::string expected = Replayable(Search(fresh, MIDDLEGAME, 9));
  ASSERT_NE(expected.find("depth 9 "), std::string::npos) << expected;

  // Earlier searches leave the table, its generation and the pawn table filled; without the
  // clearing the same search differs.
  EngineProcess used;
  StartUci(used);
  Search(used, ENDGAME, 9);
  Search(used, MIDDLEGAME, 9);
  EXPECT_NE(Replayable(Search(used, MIDDLEGAME, 9)), expected);
  used.Send("setoption name Clear Hash");
  EXPECT_EQ(Replayable(Search(used, MIDDLEGAME, 9)), expected);
  // Twice in a row, and with the name in other letter cases, it is still the same.
  used.Send("setoption name clear hash");
  used.Send("setoption name CLEAR HASH");
  EXPECT_EQ(Replayable(Search(used, MIDDLEGAME, 9)), expected);
}

// A book of one line whose first move no search would choose.
TEST(SetupsE2E, OwnBookOffPlaysNoBookMove) {
  const struct Case {
    const char* ini;
    bool uci;
    const char* option;  // sent before the search, under UCI
    bool book;           // the book move is played
  } cases[] = {
      {"", true, "", true},
      {"", true, "setoption name OwnBook value false", false},
      {"", true, "setoption name OwnBook value true", true},
      {"OwnBook 0\n", true, "", false},
      {"OwnBook 0\n", true, "setoption name OwnBook value true", true},
      {"", false, "", true},
      {"OwnBook 0\n", false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ini) + (c.uci ? "uci " : "xboard ") + c.option);
    EngineProcess engine;
    engine.WriteFile("book.txt", "a3 e5\n");
    engine.WriteFile("Tavik.ini", c.ini);
    ASSERT_TRUE(engine.Start());
    std::string move;
    if (c.uci) {
      engine.Send("uci");
      // The option's advertised default is the setting in effect.
      const std::string options = engine.WaitFor("uciok\n");
      EXPECT_NE(options.find(std::string("option name OwnBook type check default ") +
                             (c.ini[0] ? "false" : "true") + "\n"),
                std::string::npos)
          << options;
      if (c.option[0]) engine.Send(c.option);
      engine.Send("position startpos");
      engine.Send("go depth 4");
      const std::string search = engine.WaitFor("bestmove ");
      move = engine.WaitFor("\n");
      // A book move comes at once with one info line of its own; a search reports each depth.
      size_t lines = 0;
      for (size_t at = search.find("info multipv 1 "); at != std::string::npos;
           at = search.find("info multipv 1 ", at + 1))
        ++lines;
      EXPECT_EQ(lines == 1, c.book) << search;
    } else {
      engine.Send("xboard");
      engine.Send("new");
      engine.Send("sd 4");
      engine.Send("go");
      engine.WaitFor("\nmove ");
      move = engine.WaitFor("\n");
    }
    EXPECT_EQ(move == "a2a3\n", c.book) << move;
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
  }
}

// The numbers after " wdl " in a line, or none.
std::vector<int> WdlOf(const std::string& line) {
  std::vector<int> shares;
  const size_t at = line.find(" wdl ");
  if (at == std::string::npos) return shares;
  std::istringstream in(line.substr(at + 5));
  for (int i = 0, n = 0; i < 3 && in >> n; ++i) shares.push_back(n);
  return shares;
}

TEST(SetupsE2E, ShowWdlPutsSharesOnEveryLineWithAScore) {
  EngineProcess engine;
  StartUci(engine);
  // Off by default.
  std::string search = Search(engine, MIDDLEGAME, 5);
  EXPECT_EQ(search.find("wdl"), std::string::npos) << search;

  engine.Send("setoption name UCI_ShowWDL value true");
  engine.Send("setoption name MultiPV value 3");
  const struct Case {
    const char* fen;
    const char* score;   // in the last report of the best line
    int minWin, maxWin;  // the win share of that report
  } cases[] = {
      // Level, a queen up, and mate in one for the side to move.
      {MIDDLEGAME, "", 100, 900},
      {"4k3/8/8/8/8/8/3PPP2/3QK3 w - - 0 1", "", 900, 1000},
      {"4k3/8/4K3/8/8/8/8/7R w - - 0 1", "score mate 1 ", 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    search = Search(engine, c.fen, 6);
    std::istringstream in(search);
    int scored = 0;
    std::vector<int> best;
    std::string last;
    for (std::string line; std::getline(in, line);) {
      if (line.find(" score ") == std::string::npos) continue;
      ++scored;
      const std::vector<int> shares = WdlOf(line);
      ASSERT_EQ(shares.size(), 3u) << line;
      for (int share : shares) EXPECT_TRUE(share >= 0 && share <= 1000) << line;
      EXPECT_EQ(shares[0] + shares[1] + shares[2], 1000) << line;
      if (line.rfind("info multipv 1 ", 0) == 0) {
        best = shares;
        last = line;
      }
    }
    EXPECT_GE(scored, 3);
    ASSERT_EQ(best.size(), 3u) << search;
    EXPECT_NE(last.find(c.score), std::string::npos) << last;
    EXPECT_GE(best[0], c.minWin) << search;
    EXPECT_LE(best[0], c.maxWin) << search;
  }
  engine.Send("setoption name UCI_ShowWDL value false");
  search = Search(engine, MIDDLEGAME, 4);
  EXPECT_EQ(search.find("wdl"), std::string::npos) << search;
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
}

}  // namespace
