// Making and unmaking moves and null moves, with every redundant field and both keys updated
// incrementally; a move that leaves the mover's king attacked is taken back at once.
#include <cassert>

#include "board/position.h"

// Castling rights kept by a move from or to each square.
static const uint8 castling_effect[64] = {0xF7, 0xFF, 0xFF, 0xFF, 0xF3, 0xFF, 0xFF, 0xFB,  //
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
                                          0xFD, 0xFF, 0xFF, 0xFF, 0xFC, 0xFF, 0xFF, 0xFE};

bool Position::MakeMove(Move mv) {
  const int from = mv.From(), to = mv.To(), p = mv.Piece(), c = mv.Captured(), q = mv.Promotion();
  const int m = p & 1;
  const bool isPawn = (p & ~1) == PW;
  const bool epCapture = isPawn && c != 0 && to == m_ep && m_board[to] == NOPIECE;

  m_undos.emplace_back(m_castlings, m_ep, m_fifty, m_hash, mv, epCapture);

  if (c != 0) {
    m_material[m ^ 1] -= VALUE[c];
    --m_count[c];
  }

  if (isPawn) {
    m_fifty = 0;
    if (epCapture)
      Remove(m == WHITE ? to + 8 : to - 8, c);
    else if (c != 0)
      Remove(to, m_board[to]);
    if (q != 0) {
      Remove(from, p);
      Put(to, q);
      m_material[m] += VALUE[q] - VALUE[p];
      ++m_count[q];
      --m_count[p];
    } else {
      Shift<true>(from, to, p, true);
    }
    m_ep = (to == from - 16 && m == WHITE)   ? uint8(from - 8)
           : (to == from + 16 && m == BLACK) ? uint8(from + 8)
                                             : NO_SQUARE;
  } else {
    ++m_fifty;
    m_ep = NO_SQUARE;
    if (c != 0) {
      m_fifty = 0;
      Remove(to, m_board[to]);
    } else if (p == KW && from == E1 && (to == G1 || to == C1)) {
      // Castling (the generator guarantees the rook on its corner).
      Shift<false>(to == G1 ? H1 : A1, to == G1 ? F1 : D1, RW, true);
      m_castlings |= to == G1 ? CASTLED_WK : CASTLED_WQ;
    } else if (p == KB && from == E8 && (to == G8 || to == C8)) {
      Shift<false>(to == G8 ? H8 : A8, to == G8 ? F8 : D8, RB, true);
      m_castlings |= to == G8 ? CASTLED_BK : CASTLED_BQ;
    }
    Shift<false>(from, to, p, true);
    // The king square follows the king it names; a FEN may give a side a second king, whose
    // moves leave it alone, so that unmaking restores it exactly.
    if ((p & ~1) == KW && m_Kings[m] == from) m_Kings[m] = uint8(to);
  }

  m_castlings &= castling_effect[from] & castling_effect[to];
  ++m_ply;
  m_side ^= 1;
  m_hash ^= s_Zobrist0;
  assert(IsOk());

  if (IsAttacked(m_Kings[m], uint8(m ^ 1))) {
    UnmakeMove();
    return false;
  }
  return true;
}

// The position key is copied back from the record, which holds exactly the key that undoing
// every XOR step would give; the other fields are restored step by step.
void Position::UnmakeMove() {
  if (m_undos.empty()) return;
  const Undo undo = m_undos.back();
  m_undos.pop_back();
  m_ep = undo.m_ep;
  m_castlings = undo.m_castlings;
  m_fifty = undo.m_fifty;
  --m_ply;
  m_side ^= 1;

  const Move mv = undo.m_mv;
  const int from = mv.From(), to = mv.To(), p = mv.Piece(), c = mv.Captured(), q = mv.Promotion();
  const int m = p & 1;
  if (c != 0) {
    m_material[m ^ 1] += VALUE[c];
    ++m_count[c];
  }

  if ((p & ~1) == PW) {
    if (q != 0) {
      m_material[m] += VALUE[p] - VALUE[q];
      --m_count[q];
      ++m_count[p];
    }
    if (q != 0) {
      Remove(to, q);
      Put(from, p);
    } else {
      Shift<true>(to, from, p, false);
    }
    if (undo.m_epCapture)
      Put(m == WHITE ? to + 8 : to - 8, c);
    else if (c != 0)
      Put(to, c);
  } else {
    Shift<false>(to, from, p, false);
    if (c != 0) {
      Put(to, c);
    } else if (p == KW && from == E1 && (to == G1 || to == C1)) {
      Shift<false>(to == G1 ? F1 : D1, to == G1 ? H1 : A1, RW, false);
    } else if (p == KB && from == E8 && (to == G8 || to == C8)) {
      Shift<false>(to == G8 ? F8 : D8, to == G8 ? H8 : A8, RB, false);
    }
    if ((p & ~1) == KW && m_Kings[m] == to) m_Kings[m] = uint8(from);
  }
  m_hash = undo.m_hash;
  assert(IsOk());
}

void Position::MakeNullMove() {
  m_undos.emplace_back(m_castlings, m_ep, m_fifty, 0, Move(), false);
  m_ep = NO_SQUARE;
  m_side ^= 1;
  m_hash ^= s_Zobrist0;
  ++m_ply;
  assert(IsOk());
}

void Position::UnmakeNullMove() {
  if (m_undos.empty()) return;
  const Undo& undo = m_undos.back();
  m_ep = undo.m_ep;
  m_castlings = undo.m_castlings;
  m_fifty = undo.m_fifty;
  m_undos.pop_back();
  m_side ^= 1;
  m_hash ^= s_Zobrist0;
  --m_ply;
  assert(IsOk());
}
