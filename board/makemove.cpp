// Making and unmaking moves and null moves, with every redundant field and both keys updated
// incrementally; a move that leaves the mover's king attacked is taken back at once.
#include "board/position.h"

// Castling rights kept by a move from or to each square.
static const uint8 castling_effect[64] = {
    0xF7, 0xFF, 0xFF, 0xFF, 0xF3, 0xFF, 0xFF, 0xFB,  //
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
  const bool epCapture = (p == PW || p == PB) && c != 0 && to == m_ep && m_board[to] == NOPIECE;

  m_undos.push_back(Undo{m_castlings, m_ep, m_fifty, m_hash, mv, epCapture});

  if (c != 0) {
    m_material[m ^ 1] -= VALUE[c];
    --m_count[c];
  }

  switch (p) {
    case PW:
    case PB:
      m_fifty = 0;
      Remove(from, p);
      if (epCapture) {
        Remove(m == WHITE ? to + 8 : to - 8, c);
        Put(to, p);
      } else {
        if (c != 0) Remove(to, m_board[to]);
        if (q != 0) {
          Put(to, q);
          m_material[m] += VALUE[q] - VALUE[p];
          ++m_count[q];
          --m_count[p];
        } else {
          Put(to, p);
        }
      }
      m_ep = (to == from - 16 && m == WHITE)   ? uint8(from - 8)
             : (to == from + 16 && m == BLACK) ? uint8(from + 8)
                                               : NO_SQUARE;
      break;

    case KW:
    case KB:
      ++m_fifty;
      m_ep = NO_SQUARE;
      Remove(from, p);
      if (c != 0) {
        m_fifty = 0;
        Remove(to, m_board[to]);
      } else if (p == KW && from == E1 && (to == G1 || to == C1)) {
        const int rookFrom = to == G1 ? H1 : A1, rookTo = to == G1 ? F1 : D1;
        Remove(rookFrom, m_board[rookFrom]);
        Put(rookTo, RW);
        m_castlings |= to == G1 ? CASTLED_WK : CASTLED_WQ;
      } else if (p == KB && from == E8 && (to == G8 || to == C8)) {
        const int rookFrom = to == G8 ? H8 : A8, rookTo = to == G8 ? F8 : D8;
        Remove(rookFrom, m_board[rookFrom]);
        Put(rookTo, RB);
        m_castlings |= to == G8 ? CASTLED_BK : CASTLED_BQ;
      }
      Put(to, p);
      m_Kings[m] = uint8(to);
      break;

    default:
      ++m_fifty;
      m_ep = NO_SQUARE;
      Remove(from, p);
      if (c != 0) {
        m_fifty = 0;
        Remove(to, m_board[to]);
      }
      Put(to, p);
      break;
  }

  m_castlings &= castling_effect[from] & castling_effect[to];
  ++m_ply;
  m_side ^= 1;
  m_hash ^= s_Zobrist0;

  if (IsAttacked(m_Kings[m], uint8(m ^ 1))) {
    UnmakeMove();
    return false;
  }
  return true;
}

void Position::UnmakeMove() {
  if (m_undos.empty()) return;
  const Undo& undo = m_undos.back();
  const Move mv = undo.m_mv;
  const bool epCapture = undo.m_epCapture;
  m_ep = undo.m_ep;
  m_castlings = undo.m_castlings;
  m_fifty = undo.m_fifty;
  m_undos.pop_back();

  --m_ply;
  m_side ^= 1;
  m_hash ^= s_Zobrist0;

  const int from = mv.From(), to = mv.To(), p = mv.Piece(), c = mv.Captured(), q = mv.Promotion();
  const int m = p & 1;
  if (c != 0) {
    m_material[m ^ 1] += VALUE[c];
    ++m_count[c];
  }
  if (q != 0) {
    m_material[m] += VALUE[p] - VALUE[q];
    --m_count[q];
    ++m_count[p];
  }

  if (epCapture) {
    Remove(to, p);
    Put(from, p);
    Put(m == WHITE ? to + 8 : to - 8, c);
  } else if (c == 0 && p == KW && from == E1 && (to == G1 || to == C1)) {
    Remove(to, p);
    Remove(to == G1 ? F1 : D1, RW);
    Put(E1, p);
    Put(to == G1 ? H1 : A1, RW);
  } else if (c == 0 && p == KB && from == E8 && (to == G8 || to == C8)) {
    Remove(to, p);
    Remove(to == G8 ? F8 : D8, RB);
    Put(E8, p);
    Put(to == G8 ? H8 : A8, RB);
  } else {
    Remove(to, m_board[to]);
    Put(from, p);
    if (c != 0) Put(to, c);
  }
  if (p == KW || p == KB) m_Kings[m] = uint8(from);
}

void Position::MakeNullMove() {
  m_undos.push_back(Undo{m_castlings, m_ep, m_fifty, 0, Move(), false});
  m_ep = NO_SQUARE;
  m_side ^= 1;
  m_hash ^= s_Zobrist0;
  ++m_ply;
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
}
