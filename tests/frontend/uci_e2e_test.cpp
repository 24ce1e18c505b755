// End to end under UCI: identification, readiness, options, positions with moves, searches
// with their limits, "go infinite" with "stop", and "quit" during a search.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "search/search.h"
#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;

class UciE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_engine.Start());
    m_engine.WaitFor("White(1): ");
    m_engine.Send("uci");
    m_uciText = m_engine.WaitFor("uciok\n");
  }
  void TearDown() override {
    if (m_quitSent) return;
    m_engine.Send("quit");
    EXPECT_EQ(m_engine.Wait(), 0);
  }
  // Waits for "bestmove" and returns the output of the search including that line.
  std::string WaitForBestmove() {
    std::string text = m_engine.WaitFor("bestmove ");
    std::string move = m_engine.WaitFor("\n");
    EXPECT_TRUE(tavik_test::IsCoordinateMove(move, "\n")) << move;
    return text + move;
  }
  std::string Fen() {
    m_engine.Send("fen");
    return m_engine.WaitFor("\n\n");
  }
  EngineProcess m_engine;
  std::string m_uciText;
  bool m_quitSent = false;
};

// The endgame-table options, when the engine is built with them.
#ifdef TAVIK_SYZYGY
const char* const SYZYGY_OPTIONS =
    "option name SyzygyPath type string default <empty>\n"
    "option name SyzygyProbeLimit type spin default 7 min 0 max 7\n";
#else
const char* const SYZYGY_OPTIONS = "";
#endif

// The option lines of "uci" with the given values in effect; the ranges never change.
std::string OptionLines(int hash, int multiPV, bool limit, int elo, int knps, bool ownBook = true,
                        bool showWDL = false, int overhead = 10, bool ponder = false) {
  return "option name Hash type spin default " + std::to_string(hash) +
         " min 1 max 1048576\n"
         "option name MultiPV type spin default " +
         std::to_string(multiPV) +
         " min 1 max 64\n"
         "option name UCI_LimitStrength type check default " +
         (limit ? "true" : "false") +
         "\n"
         "option name UCI_Elo type spin default " +
         std::to_string(elo) +
         " min 840 max 2100\n"
         "option name LimitKNPS type spin default " +
         std::to_string(knps) +
         " min 1 max 9999\n"
         "option name Threads type spin default 1 min 1 max " +
         std::to_string(MaxThreads()) +
         "\n"
         "option name OwnBook type check default " +
         (ownBook ? "true" : "false") +
         "\n"
         "option name Ponder type check default " +
         (ponder ? "true" : "false") +
         "\n"
         "option name UCI_Chess960 type check default false\n"
         "option name UCI_ShowWDL type check default " +
         (showWDL ? "true" : "false") +
         "\n"
         "option name Clear Hash type button\n"
         "option name Move Overhead type spin default " +
         std::to_string(overhead) + " min 0 max 5000\n" + SYZYGY_OPTIONS;
}

TEST_F(UciE2E, IdentificationReadinessAndOptionsPrintNothingElse) {
  // The prompt's line is ended first; the defaults are the values in effect.
  EXPECT_EQ(m_uciText, "\nid name Tavik 9.0\nid author Oskar Tambe\n" +
                           OptionLines(32, 1, false, 2100, 9999) + "uciok\n");
  for (const char* line : {"setoption name Hash value 1", "ucinewgame", "debug on", "",
                           "setoption name UCI_Elo value 1200"}) {
    m_engine.Send(line);
  }
  m_engine.Send("isready");
  EXPECT_EQ(m_engine.WaitFor("readyok\n"), "readyok\n");
}

// A value that cannot be used is refused, one out of range clamped, each with a note; names
// are read in any case.
TEST_F(UciE2E, OptionValuesAreCheckedAndClamped) {
  const struct {
    const char* line;
    std::string note;  // the reply, "" for none
  } cases[] = {
      {"setoption name MultiPV value 0", "info string MultiPV 0 is out of range 1..64; 1 used\n"},
      {"setoption name multipv value -3", "info string MultiPV -3 is out of range 1..64; 1 used\n"},
      {"setoption name MultiPV value abc",
       "info string MultiPV takes a whole number, not \"abc\"\n"},
      {"setoption name Hash value 0", "info string Hash 0 is out of range 1..1048576; 1 used\n"},
      {"setoption name HASH value 2", ""},
      {"setoption name Hash value 1e+15", "info string Hash takes a whole number, not \"1e+15\"\n"},
      {"setoption name UCI_Elo value 0",
       "info string UCI_Elo 0 is out of range 840..2100; 840 used\n"},
      {"setoption name UCI_Elo value 99999",
       "info string UCI_Elo 99999 is out of range 840..2100; 2100 used\n"},
      {"setoption name LimitKNPS value 0",
       "info string LimitKNPS 0 is out of range 1..9999; 1 used\n"},
      {"setoption name uci_limitstrength value FALSE", ""},
      {"setoption name UCI_LimitStrength value off",
       "info string UCI_LimitStrength takes true or false, not \"off\"\n"},
      {"setoption name UCI_LimitStrength value 1",
       "info string UCI_LimitStrength takes true or false, not \"1\"\n"},
      {"setoption name Threads value 0",
       "info string Threads 0 is out of range 1.." + std::to_string(MaxThreads()) + "; 1 used\n"},
      {"setoption name OwnBook value no", "info string OwnBook takes true or false, not \"no\"\n"},
      {"setoption name clear hash", ""},
      {"setoption name NoSuch value 3", "info string No such option: NoSuch\n"},
      {"setoption name Hash",
       "info string Hash needs a value: setoption name Hash value <value>\n"},
      {"setoption", "info string setoption needs a name: setoption name <name> value <value>\n"},
  };
  for (const auto& c : cases) {
    m_engine.Send(c.line);
    m_engine.Send("isready");
    EXPECT_EQ(m_engine.WaitFor("readyok\n"), std::string(c.note) + "readyok\n") << c.line;
  }
  // What the table holds now: Hash 2, MultiPV 1, the rating 2100, LimitKNPS 1 and limiting
  // off; "uci" advertises it within the same ranges.
  m_engine.Send("uci");
  EXPECT_EQ(m_engine.WaitFor("uciok\n"), "id name Tavik 9.0\nid author Oskar Tambe\n" +
                                             OptionLines(2, 1, false, 2100, 1) + "uciok\n");
}

// The advertised defaults follow the configuration file and the options set before "uci".
TEST(UciOptionsE2E, DefaultsAreTheValuesInEffect) {
  struct Case {
    const char* ini;
    std::vector<const char*> before;  // lines sent after the first "uci"
    std::string options;              // the option lines of the last "uci"
  };
  const Case cases[] = {
      {"HashMB 64\nUCI_Elo 1800\nUCI_LimitStrength 1\nLimitKNPS 50\nMoveOverhead 75\n",
       {},
       OptionLines(64, 1, true, 1800, 50, true, false, 75)},
      // Values of the file outside the ranges are kept in them; a rate alone switches
      // limiting on.
      {"HashMB 0.25\nUCI_Elo 740\nLimitKNPS 20\nMoveOverhead -4\n",
       {"setoption name MultiPV value 0", "setoption name LimitKNPS value 9999"},
       OptionLines(1, 1, true, 840, 9999, true, false, 0)},
      {"MoveOverhead 9000\n",
       {"setoption name Hash value 2", "setoption name UCI_Elo value 2100",
        "setoption name UCI_LimitStrength value true", "setoption name MultiPV value 3",
        "setoption name move overhead value 40"},
       OptionLines(2, 3, true, 2100, 9999, true, false, 40)},
      {"OwnBook 0\n",
       {"setoption name UCI_ShowWDL value true", "setoption name ponder value TRUE"},
       OptionLines(32, 1, false, 2100, 9999, false, true, 10, true)},
  };
  for (const Case& c : cases) {
    EngineProcess engine;
    engine.WriteFile("Tavik.ini", c.ini);
    ASSERT_TRUE(engine.Start());
    engine.Send("uci");
    engine.WaitFor("uciok\n");
    for (const char* line : c.before) engine.Send(line);
    engine.Send("uci");
    const std::string text = engine.WaitFor("uciok\n");
    EXPECT_EQ(text.substr(text.find("id name")),
              "id name Tavik 9.0\nid author Oskar Tambe\n" + c.options + "uciok\n")
        << c.ini;
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
  }
}

TEST_F(UciE2E, PositionsWithMoves) {
  m_engine.Send("position startpos moves e2e4 e7e5 g1f3");
  EXPECT_EQ(Fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -\n\n");
  m_engine.Send("position startpos moves e2e4 e2e4 e7e5");  // stops at the first non-move
  EXPECT_EQ(Fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n\n");
  m_engine.Send(
      "position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1 moves e7e5");
  EXPECT_EQ(Fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6\n\n");
  // The pinned knight's move is refused and skipped; the king move after it is played.
  m_engine.Send("position fen 4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1 moves e2c3 e1d1");
  EXPECT_EQ(Fen(), "4k3/4r3/8/8/8/8/4N3/3K4 b - -\n\n");
  // A promotion letter in upper case is read as the lower case one.
  m_engine.Send("position fen 8/P6k/8/8/8/8/8/2K5 w - - 0 1 moves a7a8N h7g6");
  EXPECT_EQ(Fen(), "N7/8/6k1/8/8/8/8/2K5 w - -\n\n");
  m_engine.Send("position startpos");
  EXPECT_EQ(Fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n");
  for (const char* line : {"position fen", "position fen ", "position", "position foo"}) {
    m_engine.Send(line);  // nothing readable: the position stays
  }
  EXPECT_EQ(Fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n");
}

TEST_F(UciE2E, SearchLimits) {
  m_engine.Send("position startpos moves e2e4");
  auto t0 = std::chrono::steady_clock::now();
  m_engine.Send("go movetime 150");
  std::string search = WaitForBestmove();
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
          .count();
  EXPECT_GE(ms, 100);
  EXPECT_LT(ms, 5000);
  EXPECT_NE(search.find("info multipv 1 depth 1 "), std::string::npos) << search;
  // The game position stays as "position" set it: Black to move.
  EXPECT_NE(Fen().find(" b "), std::string::npos);

  m_engine.Send("position startpos");
  m_engine.Send("go nodes 3000");
  WaitForBestmove();

  // "go depth" is a depth limit without a time limit, whatever came before: a clock, "sd",
  // "go infinite".
  for (const char* before : {"go wtime 10000 btime 10000", "sd 1", "go infinite"}) {
    m_engine.Send("position startpos");
    m_engine.Send(before);
    if (std::string(before) == "go infinite") {
      m_engine.WaitFor("info multipv 1 depth 1 ");
      m_engine.Send("stop");
    }
    if (std::string(before) != "sd 1") WaitForBestmove();
    m_engine.Send("go depth 4");
    search = WaitForBestmove();
    EXPECT_NE(search.find("info multipv 1 depth 4 "), std::string::npos) << before << search;
    EXPECT_EQ(search.find("depth 5 "), std::string::npos) << before << search;
  }

  // Clocks with nothing or less than nothing left still give a move at once.
  for (const char* go : {"go wtime -1 btime -1", "go wtime 0 btime 0", "go wtime 15 winc 0",
                         "go movetime -5", "go movetime 0"}) {
    m_engine.Send("position startpos");
    t0 = std::chrono::steady_clock::now();
    m_engine.Send(go);
    WaitForBestmove();
    ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    EXPECT_LT(ms, 3000) << go;
  }
}

// Lines after a failed aspiration window say which bound their score is; the result of a
// finished game is an "info string"; no line is empty.
TEST_F(UciE2E, InfoLinesSayWhatTheyKnow) {
  m_engine.Send("position fen 4r1k1/p1q2p2/2pb1Bp1/1p5p/3Prn1R/1B3P2/PP3PK1/2Q4R b - - 0 1");
  m_engine.Send("go depth 8");
  std::string search = WaitForBestmove();
  EXPECT_NE(search.find(" lowerbound time "), std::string::npos) << search;
  EXPECT_NE(search.find(" upperbound time "), std::string::npos) << search;
  m_engine.Send("position fen 7k/5QQ1/8/8/8/8/8/K7 b - - 0 1");
  m_engine.Send("go depth 3");
  search += m_engine.WaitFor("bestmove 0000\n");
  EXPECT_NE(search.find("\ninfo string 1-0 {White mates}\nbestmove 0000\n"), std::string::npos)
      << search;
  EXPECT_EQ(search.find("\n\n"), std::string::npos) << search;
}

TEST_F(UciE2E, MultiPVReportsSeveralLines) {
  m_engine.Send("setoption name MultiPV value 3");
  m_engine.Send("position startpos");
  m_engine.Send("go depth 2");
  std::string search = WaitForBestmove();
  EXPECT_NE(search.find("info multipv 3 depth 2 "), std::string::npos) << search;
  EXPECT_EQ(search.find("info multipv 4 "), std::string::npos) << search;
}

TEST_F(UciE2E, GoInfiniteAnswersIsreadyAndStopsOnStop) {
  m_engine.Send("position startpos");
  m_engine.Send("go infinite nodes 100");  // words after "infinite" are not read
  m_engine.WaitFor("info multipv 1 depth 1 ");
  m_engine.Send("isready");
  std::string during = m_engine.WaitFor("readyok\n");
  EXPECT_EQ(during.find("bestmove"), std::string::npos) << during;
  m_engine.Send("stop");
  WaitForBestmove();
  m_engine.Send("isready");
  EXPECT_EQ(m_engine.WaitFor("readyok\n"), "readyok\n");
}

TEST_F(UciE2E, QuitDuringASearchEndsWithStatusZero) {
  m_engine.Send("position startpos");
  m_engine.Send("go infinite");
  m_engine.WaitFor("info multipv 1 depth 1 ");
  m_engine.Send("quit");
  m_quitSent = true;
  EXPECT_EQ(m_engine.Wait(), 0);
  EXPECT_EQ(m_engine.Rest().find("bestmove"), std::string::npos);
}

TEST_F(UciE2E, OddStrengthValuesStillSearch) {
  for (const char* line :
       {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value -5000",
        "setoption name LimitKNPS value 0", "setoption name LimitKNPS value -7",
        "setoption name UCI_Elo value 99999"}) {
    m_engine.Send(line);
    m_engine.Send("position startpos");
    auto t0 = std::chrono::steady_clock::now();
    m_engine.Send("go movetime 100");
    WaitForBestmove();
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    EXPECT_LT(ms, 5000) << line;
  }
}

}  // namespace

namespace {

// The answers of a piped session in order, each as a word: "W" or "B" for a bestmove from the
// first two or the last two ranks (the side that moved, in these positions), "readyok", the
// node count of a perft, an "info string".
std::vector<std::string> Answers(const std::string& output) {
  std::vector<std::string> answers;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("bestmove ", 0) == 0 && line.size() >= 11)
      answers.push_back(line[10] <= '2' ? "W" : line[10] >= '7' ? "B" : line);
    else if (line == "readyok" || line.rfind("info string ", 0) == 0)
      answers.push_back(line);
    else if (line.rfind(" Nodes: ", 0) == 0)
      answers.push_back(line.substr(1));
  }
  return answers;
}

// A script sent at once: every line read while the engine searches or counts runs after it,
// in order, and the lines behind a waiting one wait too; "stop", "isready" and "quit" with
// nothing waiting before them act at once.
TEST(UciPipedE2E, LinesReadWhileBusyRunInOrder) {
  using Lines = std::vector<std::string>;
  const struct {
    Lines script;
    Lines answers;
  } cases[] = {
      {{"uci", "position startpos", "go movetime 300", "go movetime 300", "isready", "quit"},
       {"W", "W", "readyok"}},
      {{"uci", "position startpos moves e2e4", "go movetime 300", "position startpos", "go depth 2",
        "isready"},
       {"B", "W", "readyok"}},
      // The end of input stops "go infinite"; the search behind it follows.
      {{"uci", "position startpos", "go infinite", "position startpos moves e2e4", "go depth 2"},
       {"W", "B"}},
      {{"uci", "position startpos", "go movetime 300", "go depth 1", "quit"}, {"W", "W"}},
      {{"uci", "position startpos", "go movetime 5000", "quit"}, {}},
      {{"uci", "position startpos", "go movetime 5000", "stop", "isready"}, {"W", "readyok"}},
      // A move is no UCI command and leaves the position alone.
      {{"uci", "e2e4", "isready", "go depth 1"},
       {"info string Unknown command: e2e4", "readyok", "W"}},
      {{"perft 4", "perft 2", "perft 1"}, {"Nodes: 197281", "Nodes: 400", "Nodes: 20"}},
      {{"perft 6", "stop", "perft 1"}, {"Nodes: 20"}},
      {{"perft 6", "quit", "perft 1"}, {}},
  };
  for (const auto& c : cases) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    std::string script;
    for (const std::string& line : c.script) script += line + "\n";
    engine.SendRaw(script);
    engine.CloseInput();
    EXPECT_EQ(engine.Wait(), 0) << script;
    EXPECT_EQ(Answers(engine.Output()), c.answers) << script;
  }
}

}  // namespace

namespace {

// A book move is answered as a searched one: an info line with a score and a line that starts
// with the move, whatever limits the "go" had; "go infinite" searches as it always did.
TEST(UciBookE2E, BookMovesComeWithAScoreAndALine) {
  EngineProcess engine;
  engine.WriteFile("book.txt", "e2e4 e7e5\n");
  ASSERT_TRUE(engine.Start());
  engine.Send("uci");
  engine.WaitFor("uciok\n");
  for (const char* go : {"go movetime 100", "go wtime 1000 btime 1000", "go depth 1", "go depth 8",
                         "go nodes 1", "go nodes 2000"}) {
    engine.Send("position startpos");
    engine.Send(go);
    const std::string search = engine.WaitFor("bestmove e2e4\n");
    const size_t info = search.find("info multipv 1 depth ");
    ASSERT_NE(info, std::string::npos) << go << "\n" << search;
    const std::string line = search.substr(info, search.find('\n', info) - info);
    EXPECT_NE(line.find(" score cp "), std::string::npos) << go << "\n" << line;
    EXPECT_NE(line.find(" pv e2e4 "), std::string::npos) << go << "\n" << line;
    const size_t depth = std::stoul(line.substr(strlen("info multipv 1 depth ")));
    EXPECT_GE(depth, 2u) << line;  // the move and at least one reply
    EXPECT_LE(depth, 5u) << line;  // a short search
  }
  engine.Send("position startpos");
  engine.Send("go infinite");
  engine.WaitFor("info multipv 1 depth 6 ");
  engine.Send("stop");
  engine.WaitFor("bestmove ");
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
}

}  // namespace
