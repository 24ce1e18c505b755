// Move ordering: the values given to a node's moves before the loop picks them (hash move,
// captures, mate killer, killer, history), and the history guard of very long searches.
#include "board/position.h"
#include "search/search.h"

namespace {

const int ORDER_HASH_MOVE = 0x40000000;
const int ORDER_CAPTURE = 0x20000000;
const int ORDER_MATE_KILLER = 0x18000000;
const int ORDER_KILLER = 0x10000000;

// Most valuable victim first, then the cheapest attacker (the colour bit counts).
inline int CaptureValue(Move mv) { return ORDER_CAPTURE + 10 * VALUE[mv.Captured()] - mv.Piece(); }

// Success rate in percent, 0 when never tried. The product is taken in 64 bits.
inline int HistoryValue(const int32 (&tries)[14][64], const int32 (&successes)[14][64], Move mv) {
  const int32 t = tries[mv.Piece()][mv.To()];
  if (t == 0) return 0;
  return int(int64_t(successes[mv.Piece()][mv.To()]) * 100 / t);
}

}  // namespace

void Search::SetOrderValues(MoveList& list, Move hashMove, int ply) {
  const Move mateKiller = m_mateKillers[ply];
  const Move killer = m_killers[ply];
  for (int i = 0; i < list.Size(); ++i) {
    MoveEntry& entry = list[i];
    const Move mv = entry.m_mv;
    if (mv == hashMove)
      entry.m_value = ORDER_HASH_MOVE;
    else if (mv.IsCapture())
      entry.m_value = CaptureValue(mv);
    else if (mv == mateKiller)
      entry.m_value = ORDER_MATE_KILLER;
    else if (mv == killer)
      entry.m_value = ORDER_KILLER;
    else
      entry.m_value = HistoryValue(m_histTry, m_histSuccess, mv);
  }
}

void Search::SetOrderValuesQ(MoveList& list) {
  for (int i = 0; i < list.Size(); ++i) {
    MoveEntry& entry = list[i];
    const Move mv = entry.m_mv;
    entry.m_value = mv.IsCapture() ? CaptureValue(mv) : HistoryValue(m_histTry, m_histSuccess, mv);
  }
}

void Search::HalveHistory() {
  for (int piece = 0; piece < 14; ++piece) {
    for (int sq = 0; sq < 64; ++sq) {
      m_histTry[piece][sq] /= 2;
      m_histSuccess[piece][sq] /= 2;
    }
  }
}
