// The evaluation weights in centipawns and the tables derived from them by InitEval.
// The weights never change; the tables are zero until InitEval runs and only read afterwards.
#pragma once

// Piece values, also read by the search and the draw rules.
extern int VAL_P, VAL_N, VAL_B, VAL_R, VAL_Q;

// Scales of the derived tables.
extern int PawnCenter, KnightCenter, BishopCenter, KingCenterMid, KingCenterEnd;
extern int KnightMobility, BishopMobility, RookMobility, QueenKingTropism, KingPawnShield;

// Pawn structure.
extern int PawnDoubled, PawnIsolated, PawnBackwards;

// Terms of the static evaluation.
extern int BishopPair, LazyEval, PawnPassed, PawnPassedSquare, PassedKingDist, KnightOutpost,
    BishopTrapped, Rook7th, RookOpen;

// Piece-square tables from White's point of view (a black piece on sq reads FLIP(sq)).
extern int PSQ_P[64], PSQ_N[64], PSQ_B[64], PSQ_K_MID[64], PSQ_K_END[64];

// Mobility by number of attacked squares (knights: empty squares only).
extern int KNIGHT_MOBILITY[9], BISHOP_MOBILITY[14], ROOK_MOBILITY[15];

// Queen bonus by king distance to the enemy king, 0..7.
extern int QUEEN_KING_TROPISM[8];

// King term by pawn-shield defect count, 0..9.
extern int KING_PAWN_SHIELD[10];
