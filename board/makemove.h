// Making and unmaking moves and null moves (inline, read through board/position.h): making
// updates the board, the bitboards, the keys and the sums; unmaking copies the state back.
#pragma once

#include <cassert>

inline bool Position::MakeMove(Move mv, U64 exposing) {
  const int from = mv.From(), to = mv.To(), p = mv.Piece(), c = mv.Captured(), q = mv.Promotion();
  const int m = p & 1;
  const bool isPawn = (p & ~1) == PW;
  const bool epCapture = isPawn && c != 0 && to == m_st.m_ep && m_board[to] == NOPIECE;

  Undo& undo = m_undos.Push();
  undo.m_state.CopyFrom(m_st);
  undo.m_mv = mv;
  undo.m_epCapture = epCapture;
  m_st.m_inCheck = -1;

  if (c != 0) {
    m_st.m_material[m ^ 1] -= VALUE[c];
    --m_st.m_count[c];
  }

  if (isPawn) {
    m_st.m_fifty = 0;
    if (epCapture)
      Remove(m == WHITE ? to + 8 : to - 8, c);
    else if (c != 0)
      Remove(to, m_board[to]);
    if (q != 0) {
      Remove(from, p);
      Put(to, q);
      m_st.m_material[m] += VALUE[q] - VALUE[p];
      ++m_st.m_count[q];
      --m_st.m_count[p];
    } else {
      MovePiece(from, to, p);
      ToggleKeys(from, p);
      ToggleKeys(to, p);
    }
    // A double step (always forwards) is the one pawn move whose squares differ in bit 4 alone.
    m_st.m_ep = (from ^ to) == 16 ? uint8((from + to) / 2) : NO_SQUARE;
  } else {
    ++m_st.m_fifty;
    m_st.m_ep = NO_SQUARE;
    if (mv.IsCastling()) [[unlikely]] {
      Castle(mv);
    } else {
      if (c != 0) {
        m_st.m_fifty = 0;
        Remove(to, m_board[to]);
      }
      MovePiece(from, to, p);
      m_st.m_hash ^= s_Zobrist[from][p] ^ s_Zobrist[to][p];
      // The king square follows the king it names; a FEN may give a side a second king,
      // whose moves leave it alone.
      if ((p & ~1) == KW && m_st.m_kings[m] == from) m_st.m_kings[m] = uint8(to);
    }
  }

  m_st.m_castlings &= m_castlingEffect[from] & m_castlingEffect[to];
  ++m_st.m_ply;
  m_st.m_side ^= 1;
  m_st.m_hash ^= s_ZobristSide;
  assert(IsOk());

  if (((exposing & BB_SINGLE[from]) || epCapture) && IsAttacked(m_st.m_kings[m], uint8(m ^ 1))) {
    UnmakeMove();
    return false;
  }
  return true;
}

// The pieces go back by the move; everything else comes back with the recorded state.
inline void Position::UnmakeMove(Move mv) {
  assert(!m_undos.empty() && m_undos.back().m_mv == mv);
  const Undo& undo = m_undos.back();
  const int from = mv.From(), to = mv.To(), p = mv.Piece(), c = mv.Captured(), q = mv.Promotion();

  if (mv.IsCastling()) [[unlikely]] {
    Uncastle(mv);
  } else {
    if (q != 0) {
      ClearPiece(to, q);
      SetPiece(from, p);
    } else {
      MovePiece(to, from, p);
    }
    if (undo.m_epCapture)
      SetPiece((p & 1) == WHITE ? to + 8 : to - 8, c);
    else if (c != 0)
      SetPiece(to, c);
  }

  // Only captures and promotions change the sums.
  if (c != 0 || q != 0)
    m_st.CopyFrom(undo.m_state);
  else
    m_st.CopyChangingFrom(undo.m_state);
  m_undos.Pop();
  assert(IsOk());
}

inline void Position::UnmakeMove() {
  if (!m_undos.empty()) UnmakeMove(m_undos.back().m_mv);
}

inline void Position::MakeNullMove() {
  Undo& undo = m_undos.Push();
  undo.m_state.CopyFrom(m_st);
  undo.m_mv = Move();
  undo.m_epCapture = false;
  m_st.m_inCheck = -1;
  m_st.m_ep = NO_SQUARE;
  m_st.m_side ^= 1;
  m_st.m_hash ^= s_ZobristSide;
  ++m_st.m_ply;
  assert(IsOk());
}

inline void Position::UnmakeNullMove() {
  if (m_undos.empty()) return;
  m_st.CopyChangingFrom(m_undos.back().m_state);
  m_undos.Pop();
  assert(IsOk());
}
