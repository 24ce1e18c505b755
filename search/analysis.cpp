// Analysis mode: iterative deepening without limits on a copy of the position, reporting
// every iteration, until the input stops it or depth 63 is done; no move is played.
#include "base/io.h"
#include "search/search.h"

void Search::StartAnalyze(const Position& pos) {
  // A new table generation; no limits.
  g_tt.AdvanceAge();
  SetLimits(0, 0, 0, 0, 0);
  // Analysis mode, counters, clock, our copy, an empty table.
  BeginSearch(pos, MODE_ANALYZE);

  // The position analysed, in the console.
  if (g_protocol == PROTOCOL_CONSOLE && !m_benchMode) {
    char fen[128];
    Out("\n%s\n\n", m_pos.FEN(fen));
  }

  // Iterative deepening reporting every iteration; a failed iteration reopens both sides of
  // the window.
  Deepen(REOPEN_BOTH_SIDES, [this](const IterationResult& iteration) {
    PrintPV(iteration.m_depth, iteration.m_score, iteration.m_sign);
    return true;
  });
}
