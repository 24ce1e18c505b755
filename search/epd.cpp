// EPD test runs: one position of a test file searched for a fixed time; after each iteration
// the move is compared with the moves of the line's "bm" and "am" operations.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

EpdResult Search::StartEpd(const Position& pos, const char* line, int reps, int ms,
                           const SearchSettings& settings, SearchReporter& reporter,
                           SearchInput* input) {
  Position root = pos;
  const EpdMoves named = ReadEpdMoves(line, root);

  // A new table generation; test mode, counters, clock, our copy, an empty table.
  SearchLimits limits;
  limits.m_hard = limits.m_soft = ms;
  TakeRequest(limits, settings, reporter, input);
  g_tt.AdvanceAge();
  BeginSearch(pos, MODE_EPDTEST);

  // Unsolved, the position costs the full time.
  EpdResult result;
  result.m_seconds = m_hardLimit / 1000.0;

  // Iterative deepening; a failed iteration reopens both sides of the window.
  int streak = 0, deepest = 0;
  Deepen(REOPEN_BOTH_SIDES, [&](const IterationResult& iteration) {
    const bool found = !m_iterPV.empty() && named.Found(m_iterPV[0]);

    // Only successes at a new completed depth lengthen the streak; its first one sets the time.
    if (found) {
      if (iteration.m_completedDepth > deepest) {
        deepest = iteration.m_completedDepth;
        ++streak;
        if (streak == 1) result.m_seconds = Elapsed() / 1000.0;
      }
    } else {
      result.m_seconds = m_hardLimit / 1000.0;
      streak = 0;
    }

    // Enough successes in a row: done.
    const bool solved = streak >= reps;
    PauseForReport();
    m_reporter->TestIteration(MakeReport(iteration.m_depth, iteration.m_score, iteration.m_sign),
                              found, solved);
    return !solved;
  });

  result.m_solved = streak > 0;
  return result;
}
