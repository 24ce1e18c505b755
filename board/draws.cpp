// Draw and game-end tests: insufficient material, repetitions since the last irreversible move,
// and the end of the game by mate, stalemate or material with its result text.
#include <cstring>

#include "board/position.h"
#include "movegen/generate.h"

bool Position::IsDraw() const {
  const int w = m_st.m_material[WHITE], b = m_st.m_material[BLACK];
  if (w == 0 && b == 0) return true;
  if (m_st.m_count[PW] != 0 || m_st.m_count[PB] != 0) return false;
  if (w == 0) return b < VALUE[RW];
  if (b == 0) return w < VALUE[RW];
  return false;
}

int Position::GetRepetitions() const {
  int count = 1;
  for (const Undo* undo = m_undos.end(); undo != m_undos.begin();) {
    --undo;
    const Move mv = undo->m_mv;
    if (mv == 0) return 0;
    if (undo->m_state.m_hash == m_st.m_hash) ++count;
    if (mv.IsCapture() || mv.Piece() == PW || mv.Piece() == PB) break;
  }
  return count;
}

bool Position::HasLegalMove() const {
  Position pos = *this;
  MoveList list;
  GenAllMoves(list, pos);
  for (int i = 0; i < list.Size(); ++i) {
    if (pos.MakeMove(list[i].m_mv)) return true;
  }
  return false;
}

bool Position::GameOver(char* result) const {
  if (!HasLegalMove()) {
    if (InCheck())
      strcpy(result, m_st.m_side == BLACK ? "1-0 {White mates}\n" : "0-1 {Black mates}\n");
    else
      strcpy(result, "1/2-1/2 {Draw: stalemate}\n");
    return true;
  }
  if (IsDraw()) {
    strcpy(result, "1/2-1/2 {Draw: material}\n");
    return true;
  }
  return false;
}
