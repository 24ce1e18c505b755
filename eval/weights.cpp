// The derived piece-square, mobility, tropism, shield and king tables, with InitEval, which
// computes them from the weights and the three shape tables.
#include "eval/weights.h"

#include "eval/evaluate.h"

// Turns the shape tables and scale weights into lookup tables in two stages. The single-index
// tables come first; from them KingSquareTerm and KingShieldTerm then compute the king tables
// indexed by phase sum. KingTerm calls the same two functions directly for sums above FULL_PHASE,
// so tabulated and direct values follow one formula.
int PSQ_P[64], PSQ_N[64], PSQ_B[64], PSQ_K_MID[64], PSQ_K_END[64];
int KNIGHT_MOBILITY[9], BISHOP_MOBILITY[14], ROOK_MOBILITY[15];
int QUEEN_KING_TROPISM[8];
int KING_PAWN_SHIELD[10];
int KING_SQUARE_TERM[FULL_PHASE + 1][64], KING_SHIELD_TERM[FULL_PHASE + 1][10];

namespace {

// Shapes from White's point of view, a8 first.
const int CENTER_P[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 2, 2, 0, 0, 0,  //
    0, 0, 1, 2, 2, 1, 0, 0,  //
    0, 0, 1, 2, 2, 1, 0, 0,  //
    0, 0, 1, 1, 1, 1, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
};

const int CENTER[64] = {
    -3, -2, -1, 0, 0, -1, -2, -3,  //
    -2, -1, 0,  1, 1, 0,  -1, -2,  //
    -1, 0,  1,  2, 2, 1,  0,  -1,  //
    0,  1,  2,  3, 3, 2,  1,  0,   //
    0,  1,  2,  3, 3, 2,  1,  0,   //
    -1, 0,  1,  2, 2, 1,  0,  -1,  //
    -2, -1, 0,  1, 1, 0,  -1, -2,  //
    -3, -2, -1, 0, 0, -1, -2, -3,  //
};

// KingCenterMid is negative, so these entries act as penalties: 4 gives -40, 2 gives -20, 1 gives
// -10, and b1, c1, e1 and g1 cost nothing.
const int CENTER_K[64] = {
    4, 4, 4, 4, 4, 4, 4, 4,  //
    4, 4, 4, 4, 4, 4, 4, 4,  //
    4, 4, 4, 4, 4, 4, 4, 4,  //
    4, 4, 4, 4, 4, 4, 4, 4,  //
    4, 4, 4, 4, 4, 4, 4, 4,  //
    4, 4, 4, 4, 4, 4, 4, 4,  //
    2, 2, 2, 2, 2, 2, 2, 2,  //
    1, 0, 0, 1, 0, 1, 0, 1,  //
};

}  // namespace

// Every division truncates toward zero and applies to the whole product before it.
void InitEval() {
  for (int i = 0; i < 64; ++i) {
    PSQ_P[i] = PawnCenter * CENTER_P[i] / 2;
    PSQ_N[i] = KnightCenter * CENTER[i] / 3;
    PSQ_B[i] = BishopCenter * CENTER[i] / 3;
    PSQ_K_MID[i] = KingCenterMid * CENTER_K[i] / 4;
    PSQ_K_END[i] = KingCenterEnd * CENTER[i] / 3;
  }
  for (int i = 0; i <= 8; ++i) KNIGHT_MOBILITY[i] = KnightMobility * (i - 4) / 4;
  // The midpoint 6.5 falls between two counts, so no entry is 0: 6 gives -4, 7 gives 4, and the
  // ends are -60 and 60.
  for (int i = 0; i <= 13; ++i) BISHOP_MOBILITY[i] = int((i - 6.5) * BishopMobility / 6.5);
  for (int i = 0; i <= 14; ++i) ROOK_MOBILITY[i] = RookMobility * (i - 7) / 7;
  for (int i = 0; i <= 7; ++i) QUEEN_KING_TROPISM[i] = QueenKingTropism * (7 - i) / 7;
  KING_PAWN_SHIELD[0] = 0;
  for (int i = 1; i <= 9; ++i) KING_PAWN_SHIELD[i] = KingPawnShield * (-i) / 9;
  // Must stay after the loops above, because both functions read PSQ_K_MID, PSQ_K_END and
  // KING_PAWN_SHIELD.
  for (int mat = 0; mat <= FULL_PHASE; ++mat) {
    for (int sq = 0; sq < 64; ++sq) KING_SQUARE_TERM[mat][sq] = KingSquareTerm(mat, sq);
    for (int shield = 0; shield <= 9; ++shield)
      KING_SHIELD_TERM[mat][shield] = KingShieldTerm(mat, shield);
  }
}

int KingSquareTerm(int mat, int sq) {
  // Joining the two divisions would change scores: on a1 with mat 1 the parts are -10 / 32 = 0 and
  // -1240 / 32 = -38, while one division of -1250 gives -39.
  return mat * PSQ_K_MID[sq] / FULL_PHASE + (FULL_PHASE - mat) * PSQ_K_END[sq] / FULL_PHASE;
}

int KingShieldTerm(int mat, int shield) { return mat * KING_PAWN_SHIELD[shield] / FULL_PHASE; }
