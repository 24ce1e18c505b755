// Bitboards and the attack tables built once by InitBitboards.
// Square s is bit (63 - s): a8 is the most significant bit, h1 the least significant.
#pragma once

#include "base/types.h"

extern U64 BB_SINGLE[64];
// A square's bit as a constant (BB_SINGLE holds the same), and the edge files and the ranks
// the generators and the evaluation test as sets: rank 8 is the top byte, file a the top bit
// of each byte.
constexpr U64 Bit(int sq) { return U64(1) << (63 - sq); }
constexpr U64 FILE_A = 0x8080808080808080ULL, FILE_H = 0x0101010101010101ULL;
constexpr U64 RANK_8 = 0xFF00000000000000ULL, RANK_7 = 0x00FF000000000000ULL;
constexpr U64 RANK_2 = 0x000000000000FF00ULL, RANK_1 = 0x00000000000000FFULL;
extern U64 BB_DIR[64][8];       // ray from the square in direction code d, square excluded
extern U64 BB_BETWEEN[64][64];  // squares strictly between two squares on a common line
extern U64 BB_KNIGHT_ATTACKS[64];
extern U64 BB_KING_ATTACKS[64];
extern U64 BB_PAWN_ATTACKS[64][2];
extern U64 BB_BISHOP_ATTACKS[64];  // empty-board bishop moves
extern U64 BB_ROOK_ATTACKS[64];    // empty-board rook moves
extern U64 BB_PAWN_SQUARE[64][2];  // square-of-the-pawn regions of passed pawns
extern uint8 LSB_Magic[64];

extern const U64 B_MASK[64], R_MASK[64];
extern const U64 B_MULT[64], R_MULT[64];
extern const int B_BITS[64], R_BITS[64];
extern int B_OFFSET[64], R_OFFSET[64];
extern U64* B_DATA;  // 5248 entries
extern U64* R_DATA;  // 102400 entries

// What one square's lookup reads, side by side: its slice of B_DATA or R_DATA, its mask and
// multiplier, and the shift 64 - bits. Filled by InitBitboards from the tables above.
struct Magic {
  const U64* attacks;
  U64 mask;
  U64 mult;
  unsigned shift;
};
extern Magic B_MAGIC[64], R_MAGIC[64];

// Direction codes: east, north-east, north, north-west, west, south-west, south, south-east.
enum { DIR_E, DIR_NE, DIR_N, DIR_NW, DIR_W, DIR_SW, DIR_S, DIR_SE };

void InitBitboards();

// Square of the least significant set bit (the highest-numbered square); b must not be 0.
inline int LSB(U64 b) { return 63 - __builtin_ctzll(b); }
// Takes the least significant set bit out of b and returns its square.
inline int PopLSB(U64& b) {
  int sq = LSB(b);
  b &= b - 1;
  return sq;
}
inline int CountBits(U64 b) { return __builtin_popcountll(b); }

inline U64 MagicAttacks(const Magic& m, U64 occ) {
  return m.attacks[((occ & m.mask) * m.mult) >> m.shift];
}
inline U64 BishopAttacks(int s, U64 occ) { return MagicAttacks(B_MAGIC[s], occ); }
inline U64 RookAttacks(int s, U64 occ) { return MagicAttacks(R_MAGIC[s], occ); }
inline U64 QueenAttacks(int s, U64 occ) { return BishopAttacks(s, occ) | RookAttacks(s, occ); }

// Reference implementations used to fill the magic tables (and by the tests).
U64 EnumBits(U64 mask, U64 n);
U64 BishopAttacksTrace(int s, U64 occ);
U64 RookAttacksTrace(int s, U64 occ);
// The bit scan by a folding multiply and a 64-entry table, without a hardware instruction
// (tests compare it with LSB).
int LSBTable(U64 b);
// The bit count by sums of ever wider bit fields in parallel (tests compare it with CountBits).
int CountBitsParallel(U64 b);
