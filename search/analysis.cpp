// Analysis mode: iterative deepening without limits on a copy of the position, reporting
// every iteration, until the input stops it or depth 63 is done; no move is played.
#include "base/io.h"
#include "search/search.h"

void Search::StartAnalyze(const Position& pos) {
  // A new table generation; no limits.
  m_hashAge = (m_hashAge + 1) % 16;
  SetLimits(0, 0, 0, 0, 0);
  // Analysis mode, counters, clock, our copy, an empty table. The last line stays, so the
  // input is polled from the first iteration on.
  BeginSearch(pos, MODE_ANALYZE);

  // The position analysed.
  if (g_protocol != PROTOCOL_UCI && !m_benchMode) {
    char fen[128];
    Out("\n%s\n\n", m_pos.FEN(fen));
  }

  // Iterative deepening; after a failed iteration both sides of the window are reopened.
  m_iterDepth = 1;
  int alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
  while (m_iterDepth < MAX_PLY) {
    const int s = AlphaBetaRoot(alpha, beta, m_iterDepth);
    if (m_stop) return;
    if (s > alpha) m_iterPV = m_PV[0];
    if (alpha < s && s < beta) {
      PrintPV(m_iterDepth, s, "");
      const int half = m_aspiration / 2;
      alpha = s - half;
      beta = s + half;
    } else {
      PrintPV(m_iterDepth, s, s > alpha ? "!" : "?");
      --m_iterDepth;
      alpha = -INFINITE_SCORE;
      beta = INFINITE_SCORE;
    }
    ++m_iterDepth;
  }
}
