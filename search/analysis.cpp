// Analysis mode: iterative deepening without limits on a copy of the position, reporting
// every iteration, until the input stops it or depth 63 is done; no move is played.
#include "search/search.h"

void Search::StartAnalyze(const Position& pos, const SearchSettings& settings,
                          SearchReporter& reporter, SearchInput* input) {
  // A new table generation; no limits.
  TakeRequest(SearchLimits(), settings, reporter, input);
  g_tt.AdvanceAge();
  // Analysis mode, counters, clock, our copy, an empty table.
  BeginSearch(pos, MODE_ANALYZE);

  // Iterative deepening reporting every iteration; a failed iteration reopens both sides of
  // the window.
  Deepen(REOPEN_BOTH_SIDES, [this](const IterationResult& iteration) {
    ReportIteration(iteration.m_depth, iteration.m_score, iteration.m_sign);
    return true;
  });
}
