// What a search tells its interface while it runs: the report of each iteration, the counts of
// a search cut off, the root move being searched and the book move, in the search's own terms;
// the front end gives them the protocol's form.
#pragma once

#include <vector>

#include "base/types.h"
#include "board/position.h"
#include "movegen/move.h"

// What a reported score is: exact, or a bound the window left it at.
enum ScoreBound { BOUND_EXACT, BOUND_LOWER, BOUND_UPPER };

// The search's counts at the moment of a report.
struct SearchCounts {
  int m_elapsed = 0;  // whole milliseconds since the search began
  U64 m_nodes = 0;
  U64 m_tbHits = 0;  // endgame-table probes answered
};

// One root move's line as reported: from the root, up to and including the move that ends the
// game or reaches a position the search scores as a draw.
struct ReportedLine {
  std::vector<Move> m_pv;
  int m_score = 0;  // as shown: at a root the endgame tables ranked, their value unless a mate
  ScoreBound m_bound = BOUND_EXACT;  // never a bound when the tables' value is shown
};

// The report after one iteration (or of a book move). m_root outlives the call only.
struct IterationReport {
  const Position* m_root = nullptr;
  int m_depth = 0;          // the depth of the last iteration that ended inside its window
  int m_score = 0;          // as searched: a mate score counts its plies from the root
  int m_shownScore = 0;     // as shown (see ReportedLine::m_score)
  const char* m_sign = "";  // "" inside the window, "!" failed high, "?" failed low
  SearchCounts m_counts;
  // The line of the iteration (up to the end of the game, as a ReportedLine).
  std::vector<Move> m_line;
  // The best root moves, best score first and equal scores in search order, at most as many
  // as the MultiPV setting asks for (the book move's report: its one line).
  std::vector<ReportedLine> m_lines;
  bool m_showWDL = false;  // the shares of the win/draw/loss model go with each score
};

// The reports of a search. The base reports nothing (bench runs and tests).
class SearchReporter {
 public:
  virtual ~SearchReporter() = default;
  // After an iteration of thinking or analysis, once the strength pause has kept the rate.
  virtual void Iteration(const IterationReport&) {}
  // After an iteration of a test run: found tells whether the move is one the test names,
  // solved that the run ends with it.
  virtual void TestIteration(const IterationReport&, bool /*found*/, bool /*solved*/) {}
  // A thinking search cut off inside an iteration (a stop, a limit), after nodes it had not
  // yet reported.
  virtual void CutOff(const SearchCounts&) {}
  // A long search moves to root move mv, number n among the legal ones.
  virtual void CurrentMove(Move /*mv*/, int /*n*/) {}
  // Whether a book move is reported with the line of a short search after it (at full speed,
  // within the search's limits), which costs that search.
  virtual bool WantsBookLine() const { return false; }
  // The book move the search plays: the book's listing of the position, and the report of
  // the short search (null unless WantsBookLine).
  virtual void BookMove(const char* /*listing*/, const IterationReport* /*line*/) {}
};
