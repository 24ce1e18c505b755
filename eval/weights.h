// The evaluation weights in centipawns and the tables derived from them by InitEval.
// The weights are constants; the tables are zero until InitEval runs and only read afterwards.
#pragma once

#include "board/position.h"

// Piece values, the material values of the board; the search's margins are made of them.
constexpr int VAL_P = VALUE[PW], VAL_N = VALUE[NW], VAL_B = VALUE[BW], VAL_R = VALUE[RW],
              VAL_Q = VALUE[QW];

// Scales of the derived tables.
constexpr int PawnCenter = 10, KnightCenter = 10, BishopCenter = 10, KingCenterMid = -40,
              KingCenterEnd = 40;
constexpr int KnightMobility = 20, BishopMobility = 60, RookMobility = 40, QueenKingTropism = 60,
              KingPawnShield = 100;

// Pawn structure.
constexpr int PawnDoubled = -10, PawnIsolated = -10, PawnBackwards = -10;

// Terms of the static evaluation.
constexpr int BishopPair = 50, LazyEval = 150, PawnPassed = 100, PawnPassedSquare = 50,
              PassedKingDist = 5, KnightOutpost = 10, BishopTrapped = -50, Rook7th = 20,
              RookOpen = 10;

// Piece-square tables from White's point of view (a black piece on sq reads FLIP(sq)).
extern int PSQ_P[64], PSQ_N[64], PSQ_B[64], PSQ_K_MID[64], PSQ_K_END[64];

// Mobility by number of attacked squares (knights: empty squares only).
extern int KNIGHT_MOBILITY[9], BISHOP_MOBILITY[14], ROOK_MOBILITY[15];

// Queen bonus by king distance to the enemy king, 0..7.
extern int QUEEN_KING_TROPISM[8];

// King term by pawn-shield defect count, 0..9.
extern int KING_PAWN_SHIELD[10];

// Phase sums (3 a knight or bishop, 5 a rook, 10 a queen). A full set of pieces: the kings'
// terms blend middlegame and endgame by the enemy's share of it.
constexpr int FULL_PHASE = 32;

// A king's terms against an enemy of phase sum mat: the middlegame square and the pawn shield
// (defect count) weighted by mat, the endgame square by what is missing of a full set; each
// product divided on its own.
int KingSquareTerm(int mat, int sq);
int KingShieldTerm(int mat, int shield);
// The same for mat up to FULL_PHASE.
extern int KING_SQUARE_TERM[FULL_PHASE + 1][64], KING_SHIELD_TERM[FULL_PHASE + 1][10];

// Both terms of a king on sq; beyond a full set (after promotions) computed directly.
inline int KingTerm(int mat, int sq, int shield) {
  if (mat <= FULL_PHASE) return KING_SQUARE_TERM[mat][sq] + KING_SHIELD_TERM[mat][shield];
  return KingSquareTerm(mat, sq) + KingShieldTerm(mat, shield);
}
