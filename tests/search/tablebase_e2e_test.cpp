// End to end with the Syzygy tables of tests/data/syzygy: won endings converted, drawn ones
// held, the fifty-move count, the probes below the root, the options, bad folders and files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/frontend/engine_process.h"

namespace {

#ifndef TAVIK_SYZYGY

TEST(TablebaseE2E, BuiltWithoutLibfathom) { GTEST_SKIP() << "the engine is built without tables"; }

#else

using tavik_test::EngineProcess;

const std::string TABLES = std::string(TAVIK_TEST_DATA) + "/syzygy";
// The tablebase band of the reports: a proven win at some ply, below the mate scores.
const int TABLEBASE_BAND_LOW = 32512, TABLEBASE_BAND_HIGH = 32640;

// What one search reported: the move, the last main line's score in centipawns (or a mate
// announced) and the table probes counted.
struct Answer {
  std::string m_move;
  std::string m_score;  // "cp 0", "mate 3", ...
  long long m_tbHits = -1;
  std::string m_text;
};

// An engine under UCI, its tables set from the given folders.
class TablebaseEngine {
 public:
  explicit TablebaseEngine(const std::string& path, const std::string& ini = "") {
    if (!ini.empty()) m_engine.WriteFile("Tavik.ini", ini);
    EXPECT_TRUE(m_engine.Start());
    m_engine.Send("uci");
    m_uciText = m_engine.WaitFor("uciok\n");
    if (!path.empty()) m_engine.Send("setoption name SyzygyPath value " + path);
    m_engine.Send("isready");
    m_notes = m_engine.WaitFor("readyok\n");
  }
  ~TablebaseEngine() {
    m_engine.Send("quit");
    EXPECT_EQ(m_engine.Wait(), 0);
  }

  Answer Go(const std::string& position, const std::string& limit = "nodes 20000") {
    m_engine.Send("position " + position);
    m_engine.Send("go " + limit);
    Answer answer;
    answer.m_text = m_engine.WaitFor("bestmove ");
    answer.m_move = m_engine.WaitFor("\n");
    answer.m_move.pop_back();
    answer.m_text += answer.m_move;
    const size_t line = answer.m_text.rfind("info multipv 1 ");
    if (line != std::string::npos) {
      const std::string info = answer.m_text.substr(line, answer.m_text.find('\n', line) - line);
      const size_t score = info.find(" score ");
      if (score != std::string::npos) {
        const size_t start = score + 7, end = info.find(' ', info.find(' ', start) + 1);
        answer.m_score = info.substr(start, end - start);
      }
      const size_t hits = info.find(" tbhits ");
      if (hits != std::string::npos) answer.m_tbHits = atoll(info.c_str() + hits + 8);
    }
    return answer;
  }

  // Plays both sides from fen until the game ends or maxPlies moves are played; the moves
  // and each search's answer, the last one being that of the final position.
  std::vector<Answer> PlayOut(const std::string& fen, int maxPlies) {
    std::vector<Answer> answers;
    std::string moves;
    for (int ply = 0; ply <= maxPlies; ++ply) {
      answers.push_back(Go("fen " + fen + (moves.empty() ? "" : " moves" + moves)));
      if (answers.back().m_move == "0000" || ply == maxPlies) break;
      moves += " " + answers.back().m_move;
    }
    return answers;
  }

  EngineProcess m_engine;
  std::string m_uciText;
  std::string m_notes;  // the output of setting the path
};

int Centipawns(const Answer& answer) {
  EXPECT_EQ(answer.m_score.compare(0, 3, "cp "), 0) << answer.m_text;
  return atoi(answer.m_score.c_str() + 3);
}

bool InTablebaseBand(int score) {
  return std::abs(score) >= TABLEBASE_BAND_LOW && std::abs(score) <= TABLEBASE_BAND_HIGH;
}

TEST(TablebaseE2E, LongestRookEndingIsMatedInItsDistance) {
  // The longest win of king and rook: 31 plies to mate. Both sides play the tables' best, the
  // winner the quickest win and the loser the longest defence, so the mate comes on ply 31,
  // far inside the fifty-move rule; every score on the way is the tables' (or a mate found).
  TablebaseEngine engine(TABLES);
  const std::vector<Answer> game = engine.PlayOut("8/8/8/8/8/2k5/1R6/K7 w - - 0 1", 60);
  ASSERT_EQ(game.back().m_move, "0000");
  EXPECT_NE(game.back().m_text.find("info string 1-0 {White mates}"), std::string::npos)
      << game.back().m_text;
  EXPECT_EQ(game.size() - 1, 31u);
  for (size_t ply = 0; ply + 1 < game.size(); ++ply) {
    const Answer& answer = game[ply];
    if (answer.m_score.compare(0, 5, "mate ") == 0) continue;
    const int score = Centipawns(answer);
    EXPECT_TRUE(InTablebaseBand(score) && (score > 0) == (ply % 2 == 0))
        << "ply " << ply << ": " << answer.m_text;
  }
}

TEST(TablebaseE2E, DrawnEndingsAreHeld) {
  // Each position has exactly one drawing move; the others lose. The engine must find it and,
  // playing both sides on, every score stays a draw: neither side ever steps into a loss.
  struct Case {
    const char* fen;
    const char* onlyDraw;
  };
  const Case cases[] = {
      {"8/8/r7/8/8/8/5k2/1R5K w - - 0 1", "b1b2"},  // rook and king against rook and king
      {"8/8/8/8/2k4P/5K2/8/8 b - - 0 1", "c4d5"},   // the king must catch the pawn
  };
  TablebaseEngine engine(TABLES);
  for (const Case& c : cases) {
    const std::vector<Answer> game = engine.PlayOut(c.fen, 24);
    EXPECT_EQ(game[0].m_move, c.onlyDraw) << c.fen;
    for (size_t ply = 0; ply < game.size(); ++ply) {
      if (game[ply].m_move == "0000") {
        EXPECT_NE(game[ply].m_text.find("1/2-1/2"), std::string::npos) << game[ply].m_text;
        continue;
      }
      EXPECT_EQ(game[ply].m_score, "cp 0") << c.fen << " ply " << ply << ": " << game[ply].m_text;
      EXPECT_GE(game[ply].m_tbHits, 1) << game[ply].m_text;
    }
  }
}

TEST(TablebaseE2E, SearchmovesAreRankedAmongThemselves) {
  // Only b1b2 draws here. Restricted to two losing moves, the engine ranks those: the longer
  // resistance (four plies to the loss against two) and the loss as the score.
  TablebaseEngine engine(TABLES);
  const Answer answer =
      engine.Go("fen 8/8/r7/8/8/8/5k2/1R5K w - - 0 1", "nodes 20000 searchmoves h1h2 b1b3");
  EXPECT_EQ(answer.m_move, "b1b3") << answer.m_text;
  EXPECT_EQ(Centipawns(answer), -TABLEBASE_BAND_HIGH) << answer.m_text;
}

TEST(TablebaseE2E, FiftyMoveCountTurnsALateWinIntoADraw) {
  // 31 plies from mate: a win with up to 69 plies on the count, a draw from 70 on (the mate
  // would come after the hundredth ply). A draw by the count is shown as one.
  struct Case {
    int fifty;
    bool win;
  };
  const Case cases[] = {{0, true}, {69, true}, {70, false}, {99, false}};
  TablebaseEngine engine(TABLES);
  for (const Case& c : cases) {
    const Answer answer =
        engine.Go("fen 8/8/8/8/8/2k5/1R6/K7 w - - " + std::to_string(c.fifty) + " 1");
    const int score = Centipawns(answer);
    if (c.win)
      EXPECT_EQ(score, TABLEBASE_BAND_HIGH) << c.fifty << ": " << answer.m_text;
    else
      EXPECT_EQ(score, 0) << c.fifty << ": " << answer.m_text;
  }
}

TEST(TablebaseE2E, CaptureIntoAWonTableEndingScoresInTheBand) {
  // Five men, more than any table here: the search finds the check that wins the knight, and
  // the probe after the capture proves the queen against rook ending won. Without tables the
  // same search sees only the material.
  const std::string fen = "fen 4k3/1r6/8/8/7n/8/8/Q5K1 w - - 0 1";
  {
    TablebaseEngine engine(TABLES);
    const Answer answer = engine.Go(fen, "depth 8");
    EXPECT_TRUE(InTablebaseBand(Centipawns(answer)) && Centipawns(answer) > 0) << answer.m_text;
    EXPECT_GT(answer.m_tbHits, 0) << answer.m_text;
  }
  {
    TablebaseEngine engine("");
    const Answer answer = engine.Go(fen, "depth 8");
    EXPECT_LT(Centipawns(answer), TABLEBASE_BAND_LOW) << answer.m_text;
    EXPECT_EQ(answer.m_text.find("tbhits"), std::string::npos) << answer.m_text;
  }
}

TEST(TablebaseE2E, OptionsConfigurationAndProbeLimit) {
  // The path and the limit from Tavik.ini are the advertised defaults; a limit below a
  // position's men leaves it to the search (no table score), while the positions of three men
  // after a capture are still probed.
  TablebaseEngine engine("", "SyzygyPath " + TABLES + "\nSyzygyProbeLimit 3\n");
  EXPECT_NE(engine.m_uciText.find("option name SyzygyPath type string default " + TABLES + "\n"),
            std::string::npos)
      << engine.m_uciText;
  EXPECT_NE(engine.m_uciText.find("option name SyzygyProbeLimit type spin default 3 min 0 max 7\n"),
            std::string::npos)
      << engine.m_uciText;
  EXPECT_EQ(Centipawns(engine.Go("fen 8/8/8/8/8/2k5/1R6/K7 w - - 0 1")), TABLEBASE_BAND_HIGH);
  const Answer fourMen = engine.Go("fen 8/8/r7/8/8/8/5k2/1R5K w - - 0 1");
  EXPECT_NE(fourMen.m_score, "cp 0") << fourMen.m_text;
  EXPECT_GT(fourMen.m_tbHits, 0) << fourMen.m_text;
  // A limit of 0 turns the tables off; the empty path of the interfaces unloads them.
  engine.m_engine.Send("setoption name SyzygyProbeLimit value 0");
  EXPECT_EQ(engine.Go("fen 8/8/8/8/8/2k5/1R6/K7 w - - 0 1").m_text.find("tbhits"),
            std::string::npos);
  engine.m_engine.Send("setoption name SyzygyProbeLimit value 7");
  engine.m_engine.Send("setoption name SyzygyPath value <empty>");
  EXPECT_EQ(engine.Go("fen 8/8/8/8/8/2k5/1R6/K7 w - - 0 1").m_text.find("tbhits"),
            std::string::npos);
}

TEST(TablebaseE2E, FoldersThatCannotBeReadAreReportedAndSkipped) {
  // A missing folder and a file named as a folder are reported; the readable folder after
  // them is still used, under UCI and under xboard.
  EngineProcess scratch;
  scratch.WriteFile("plain", "not a folder");
  const std::string missing = scratch.PathOf("missing"), plain = scratch.PathOf("plain");
  {
    TablebaseEngine engine(missing + ":" + plain + ":" + TABLES);
    EXPECT_NE(engine.m_notes.find("info string Syzygy folder " + missing +
                                  " cannot be read: there is no such folder\n"),
              std::string::npos)
        << engine.m_notes;
    EXPECT_NE(engine.m_notes.find("info string Syzygy folder " + plain + " cannot be read: "),
              std::string::npos)
        << engine.m_notes;
    EXPECT_NE(engine.m_notes.find("info string Syzygy tables of up to 4 men found in " + TABLES),
              std::string::npos)
        << engine.m_notes;
    EXPECT_EQ(Centipawns(engine.Go("fen 8/8/8/8/8/2k5/1R6/K7 w - - 0 1")), TABLEBASE_BAND_HIGH);
  }
  {
    TablebaseEngine none(missing);
    EXPECT_EQ(none.Go("fen 8/8/8/8/8/2k5/1R6/K7 w - - 0 1").m_text.find("tbhits"),
              std::string::npos);
  }
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.Send("xboard");
  engine.Send("protover 2");
  EXPECT_NE(engine.WaitFor("done=1\n").find(" egt=\"syzygy\""), std::string::npos);
  engine.Send("egtpath syzygy " + missing + ":" + TABLES);
  engine.Send("ping 1");
  const std::string notes = engine.WaitFor("pong 1\n");
  // xboard sends its default folder whether or not it exists; the system's text for a missing
  // file in the engine's output would make it report a failed start and stop the game.
  EXPECT_NE(notes.find("# Syzygy folder " + missing + " cannot be read: there is no such folder\n"),
            std::string::npos)
      << notes;
  EXPECT_EQ(notes.find("No such file or directory"), std::string::npos) << notes;
  EXPECT_NE(notes.find("# Syzygy tables of up to 4 men found in " + TABLES + "\n"),
            std::string::npos)
      << notes;
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
}

TEST(TablebaseE2E, DamagedFilesNeverEndTheEngine) {
  // The rook ending's files cut short, overwritten with noise, or with their header scrambled
  // behind an intact signature (which the library itself would crash on): the engine reports
  // what it can, goes on without the bad tables, and plays.
  struct Case {
    const char* name;
    void (*damage)(std::string&);
    const char* note;  // reported on loading or at the first probe
  };
  const Case cases[] = {
      {"truncated", [](std::string& bytes) { bytes.resize(bytes.size() / 2); },
       "info string Syzygy: Incomplete tablebase file"},
      {"garbage",
       [](std::string& bytes) {
         for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7919 % 251);
       },
       "info string Syzygy tables of up to 3 men found"},
      {"scrambled header",
       [](std::string& bytes) {
         for (size_t i = 4; i < bytes.size() && i < 64; ++i) bytes[i] = char(i * 131 % 256);
       },
       "info string Syzygy tables damaged (a probe failed); going on without tables\n"},
  };
  for (const Case& c : cases) {
    EngineProcess folder;
    for (const char* file : {"KRvK.rtbw", "KRvK.rtbz"}) {
      std::ifstream in(TABLES + "/" + file, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      c.damage(bytes);
      folder.WriteFile(file, bytes);
    }
    TablebaseEngine engine(folder.Dir());
    std::string output = engine.m_notes;
    for (const char* fen : {"8/8/8/8/8/2k5/1R6/K7 w - - 0 1", "8/8/8/8/8/2k5/1R6/K7 b - - 0 1"}) {
      const Answer answer = engine.Go(std::string("fen ") + fen);
      EXPECT_TRUE(tavik_test::IsCoordinateMove(answer.m_move, "")) << c.name << answer.m_text;
      EXPECT_FALSE(InTablebaseBand(Centipawns(answer))) << c.name << answer.m_text;
      output += answer.m_text;
    }
    // Every line the library printed came as a note of the engine's own.
    EXPECT_NE(output.find(c.note), std::string::npos) << c.name << "\n" << output;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(line.compare(0, 5, "info ") == 0 || line.compare(0, 9, "bestmove ") == 0 ||
                  line == "readyok")
          << c.name << ": " << line;
    }
    engine.m_engine.Send("isready");
    EXPECT_NE(engine.m_engine.WaitFor("readyok\n").find("readyok"), std::string::npos) << c.name;
  }
}

#endif

}  // namespace
