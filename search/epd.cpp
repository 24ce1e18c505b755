// EPD test runs: every position of a file is searched for a fixed time; after each iteration
// the move is compared with the moves of the line's "bm" and "am" operations; running score
// and squared times.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/io.h"
#include "base/lines.h"
#include "board/notation.h"
#include "search/search.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The moves an EPD line names as best ("bm") and as to be avoided ("am").
struct EpdMoves {
  std::vector<Move> m_best, m_avoid;

  // A move counts as found when it is one of the best moves (or, with none named, when moves
  // to avoid are named) and none of those to avoid.
  bool Found(Move mv) const {
    const auto named = [mv](const std::vector<Move>& moves) {
      return std::find(moves.begin(), moves.end(), mv) != moves.end();
    };
    return (m_best.empty() ? !m_avoid.empty() : named(m_best)) && !named(m_avoid);
  }
};

// Reads the operations after the four position fields: each is an opcode, its operands and a
// ";" (a quoted operand may hold blanks and ";"). Numbers in place of an opcode are the two
// counters of a FEN and are passed over. Operands of "bm" and "am" are read as moves of pos,
// in short algebraic or coordinate notation; one that is no move of pos names nothing.
EpdMoves ReadEpdMoves(const char* line, Position& pos) {
  EpdMoves moves;
  const char* p = line;
  for (int field = 0; field < 4; ++field) {
    while (IsBlank(*p)) ++p;
    while (*p && !IsBlank(*p)) ++p;
  }
  for (;;) {
    while (IsBlank(*p) || *p == ';') ++p;
    if (!*p) break;
    const char* opcode = p;
    while (*p && !IsBlank(*p) && *p != ';') ++p;
    const std::string name(opcode, p);
    if (name[0] >= '0' && name[0] <= '9') continue;
    std::vector<Move>* list = name == "bm"   ? &moves.m_best
                              : name == "am" ? &moves.m_avoid
                                             : nullptr;
    for (;;) {
      while (IsBlank(*p)) ++p;
      if (!*p || *p == ';') break;
      if (*p == '"') {
        const char* close = strchr(p + 1, '"');
        p = close ? close + 1 : p + strlen(p);
        continue;
      }
      const char* operand = p;
      while (*p && !IsBlank(*p) && *p != ';') ++p;
      if (!list) continue;
      if (const Move mv = StrToMove(std::string(operand, p).c_str(), pos)) list->push_back(mv);
    }
  }
  return moves;
}

}  // namespace

bool Search::StartEpd(const Position& pos, const char* line, int reps, int* total, int* solved,
                      double* time) {
  Position root = pos;
  const EpdMoves named = ReadEpdMoves(line, root);

  // A new table generation; test mode, counters, clock, our copy, an empty table.
  g_tt.AdvanceAge();
  BeginSearch(pos, MODE_EPDTEST);

  // Unsolved, the position costs the full time.
  *time = m_hardLimit / 1000.0;

  // Iterative deepening; a failed iteration reopens both sides of the window.
  int streak = 0, deepest = 0;
  Deepen(REOPEN_BOTH_SIDES, [&](const IterationResult& iteration) {
    const bool found = !m_iterPV.empty() && named.Found(m_iterPV[0]);

    // Only successes at a new completed depth lengthen the streak; its first one sets the time.
    if (found) {
      Highlight(1);
      Out(" yes ");
      Highlight(0);
      if (iteration.m_completedDepth > deepest) {
        deepest = iteration.m_completedDepth;
        ++streak;
        if (streak == 1) *time = Elapsed() / 1000.0;
      }
    } else {
      Out("  no ");
      *time = m_hardLimit / 1000.0;
      streak = 0;
    }

    // Enough successes in a row: the last report highlighted, done.
    if (streak >= reps) {
      Highlight(1);
      PrintPV(iteration.m_depth, iteration.m_score, iteration.m_sign);
      Highlight(0);
      return false;
    }
    PrintPV(iteration.m_depth, iteration.m_score, iteration.m_sign);
    return true;
  });

  ++*total;
  if (streak > 0) ++*solved;
  return true;
}

void Search::Epdtest(FILE* file, double seconds, int reps) {
  // The game position is used for each test and restored at the end.
  const Position saved = g_pos;
  const double ms = seconds * 1000.0;
  const int limit = ms >= double(INT_MAX) ? INT_MAX : ms > double(INT_MIN) ? int(ms) : INT_MIN;
  SetLimits(0, 0, 0, limit, limit);

  double sum = 0.0;
  int total = 0, solved = 0;
  FileLines lines(file);
  std::string line;
  while (lines.Next(line)) {
    const bool ok = g_pos.SetFEN(line.c_str());
    Out("%s\n\n", line.c_str());
    if (!ok) break;
    double t = 0.0;
    StartEpd(g_pos, line.c_str(), reps, &total, &solved, &t);
    Out("\nScore: %d / ", solved);
    Out("%d\n", total);
    sum += t * t;
    Out("<Sq. time> = %lf\n\n", sum / total);
  }

  if (lines.Failure()) Out("stopped reading at %s\n", lines.Failure());
  g_pos = saved;
}
