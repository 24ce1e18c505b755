// Attack queries: whether a side attacks a square, and which of its pieces attack a square
// under a given occupancy (sliders seen through that occupancy).
#include "board/position.h"

bool Position::IsAttacked(uint8 sq, uint8 side) const {
  if (BB_PAWN_ATTACKS[sq][side ^ 1] & m_bits[PW | side]) return true;
  if (BB_KNIGHT_ATTACKS[sq] & m_bits[NW | side]) return true;
  if (BB_KING_ATTACKS[sq] & m_bits[KW | side]) return true;
  const U64 occ = m_bitsAll[WHITE] | m_bitsAll[BLACK];
  const U64 queens = m_bits[QW | side];
  const U64 diagonal = (m_bits[BW | side] | queens) & BB_BISHOP_ATTACKS[sq];
  if (diagonal && (BishopAttacks(sq, occ) & diagonal)) return true;
  const U64 straight = (m_bits[RW | side] | queens) & BB_ROOK_ATTACKS[sq];
  return straight && (RookAttacks(sq, occ) & straight);
}

U64 Position::GetAttacks(uint8 to, uint8 side, U64 occ) const {
  const U64 queens = m_bits[QW | side];
  return (m_bits[PW | side] & BB_PAWN_ATTACKS[to][side ^ 1]) |
         (m_bits[NW | side] & BB_KNIGHT_ATTACKS[to]) | (m_bits[KW | side] & BB_KING_ATTACKS[to]) |
         ((m_bits[BW | side] | queens) & BishopAttacks(to, occ)) |
         ((m_bits[RW | side] | queens) & RookAttacks(to, occ));
}

U64 Position::ExposingSquares(bool inCheck) const {
  const int side = m_st.m_side, enemy = side ^ 1, king = m_st.m_kings[side];
  if (inCheck || m_bits[KW | side] != BB_SINGLE[king]) return ~U64(0);
  // Enemy sliders on the king's lines with exactly one piece between.
  U64 exposing = BB_SINGLE[king];
  const U64 occ = m_bitsAll[WHITE] | m_bitsAll[BLACK];
  const U64 queens = m_bits[QW | enemy];
  U64 sliders = ((m_bits[BW | enemy] | queens) & BB_BISHOP_ATTACKS[king]) |
                ((m_bits[RW | enemy] | queens) & BB_ROOK_ATTACKS[king]);
  while (sliders) {
    const U64 between = BB_BETWEEN[PopLSB(sliders)][king] & occ;
    if ((between & (between - 1)) == 0) exposing |= between;
  }
  return exposing;
}
