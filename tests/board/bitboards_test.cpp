// Bitboard tables: magic lookups against the slow ray walk for every subset of every mask,
// the bit scan and count, and the edge cases of the line, leaper and pawn-square tables.
#include "board/bitboards.h"

#include <gtest/gtest.h>

namespace {

// Builds the expected bitboards from square names, so a table entry can be compared without
// working out its hex value.
U64 Set(std::initializer_list<int> squares) {
  U64 b = 0;
  for (int s : squares) b |= BB_SINGLE[s];
  return b;
}

// For a square with w mask bits, n runs through all 2^w values and EnumBits turns each into an
// occupancy within the mask; a rook on a1 has w = 12, so 4096 of them.
TEST(Bitboards, MagicLookupsMatchRayWalkForEverySubset) {
  for (int s = 0; s < 64; ++s) {
    EXPECT_EQ(B_BITS[s], CountBits(B_MASK[s]));
    EXPECT_EQ(R_BITS[s], CountBits(R_MASK[s]));
    for (U64 n = 0; n < (U64(1) << B_BITS[s]); ++n) {
      const U64 occ = EnumBits(B_MASK[s], n);
      ASSERT_EQ(BishopAttacks(s, occ), BishopAttacksTrace(s, occ)) << s << " " << n;
      // Squares outside the mask do not change the lookup.
      ASSERT_EQ(BishopAttacks(s, occ | ~B_MASK[s]), BishopAttacksTrace(s, occ | ~B_MASK[s]));
    }
    for (U64 n = 0; n < (U64(1) << R_BITS[s]); ++n) {
      const U64 occ = EnumBits(R_MASK[s], n);
      ASSERT_EQ(RookAttacks(s, occ), RookAttacksTrace(s, occ)) << s << " " << n;
    }
  }
  // The last square's offset plus its own 2^width entries is the size of the whole table: for h1,
  // 5184 + 64 and 98304 + 4096.
  EXPECT_EQ(B_OFFSET[63] + (1 << B_BITS[63]), 5248);
  EXPECT_EQ(R_OFFSET[63] + (1 << R_BITS[63]), 102400);
}

TEST(Bitboards, MasksAndWidths) {
  // The last square of a ray is left out, since a piece there cannot shorten the attack: from a8
  // the mask runs b7 to g2, without h1, which gives the width 6 below.
  EXPECT_EQ(B_MASK[A8], 0x0040201008040200ULL);
  EXPECT_EQ(R_MASK[A8], 0x7E80808080808000ULL);
  EXPECT_EQ(B_BITS[D5], 9);
  EXPECT_EQ(B_BITS[A8], 6);
  EXPECT_EQ(R_BITS[A1], 12);
  EXPECT_EQ(R_BITS[A4], 11);
  EXPECT_EQ(R_BITS[E4], 10);
}

TEST(Bitboards, BitScanAndCount) {
  const int first[8] = {0, 33, 60, 31, 4, 49, 52, 30};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(LSB_Magic[i], first[i]);
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(LSB(U64(1) << k), 63 - k);
    EXPECT_EQ(LSBTable(U64(1) << k), 63 - k);
    // The added top bit is a8, square 0, so the lower bit k must still win; at k = 63 the two are
    // the same bit.
    EXPECT_EQ(LSBTable((U64(1) << k) | 0x8000000000000000ULL), 63 - k);
  }
  EXPECT_EQ(LSB(Set({A8, H1})), H1);
  U64 b = Set({A8, E4, H1});
  // Squares count from a8 = 0 to h1 = 63 while bits count the other way, so the lowest bit is the
  // highest square: h1, then e4 (4 * 8 + 4 = 36), then a8.
  int order[3], n = 0;
  while (b) order[n++] = PopLSB(b);
  EXPECT_EQ(order[0], 63);
  EXPECT_EQ(order[1], 36);
  EXPECT_EQ(order[2], 0);
  for (U64 x : {0ULL, ~0ULL, 0x123456789ABCDEF0ULL, 0x8000000000000001ULL}) {
    EXPECT_EQ(CountBits(x), __builtin_popcountll(x));
    EXPECT_EQ(CountBitsParallel(x), __builtin_popcountll(x));
  }
}

TEST(Bitboards, LinesLeapersAndPawnSquares) {
  // Neighbours, a square with itself and squares on no common line all give the empty set; on a
  // line both ends are excluded.
  EXPECT_EQ(BB_BETWEEN[E4][E5], 0u);
  EXPECT_EQ(BB_BETWEEN[E4][E4], 0u);
  EXPECT_EQ(BB_BETWEEN[A1][B3], 0u);
  EXPECT_EQ(BB_BETWEEN[A1][H8], Set({B2, C3, D4, E5, F6, G7}));
  EXPECT_EQ(BB_BETWEEN[H8][A1], BB_BETWEEN[A1][H8]);
  EXPECT_EQ(CountBits(BB_KNIGHT_ATTACKS[A1]), 2);
  EXPECT_EQ(CountBits(BB_KING_ATTACKS[H8]), 3);
  EXPECT_EQ(BB_PAWN_ATTACKS[A2][WHITE], Set({B3}));
  EXPECT_EQ(BB_PAWN_ATTACKS[E4][WHITE], Set({D5, F5}));
  EXPECT_EQ(BB_PAWN_ATTACKS[E4][BLACK], Set({D3, F3}));
  for (int s = A8; s <= H8; ++s) EXPECT_EQ(BB_PAWN_ATTACKS[s][WHITE], 0u);
  for (int s = A1; s <= H1; ++s) EXPECT_EQ(BB_PAWN_ATTACKS[s][BLACK], 0u);
  EXPECT_EQ(BB_PAWN_SQUARE[A8][WHITE], Set({A8}));
  // e2: ranks 8 to 2, every file.
  EXPECT_EQ(BB_PAWN_SQUARE[E2][WHITE], 0xFFFFFFFFFFFFFF00ULL);
  EXPECT_EQ(BB_PAWN_SQUARE[E7][BLACK], 0x00FFFFFFFFFFFFFFULL);
  // A blocker's own square counts as attacked, so blockers at the ends of the rays change nothing,
  // while one on a4 cuts off a5 to a8.
  EXPECT_EQ(RookAttacks(A1, Set({A8, H1})), BB_ROOK_ATTACKS[A1]);
  EXPECT_EQ(RookAttacks(A1, 0), BB_ROOK_ATTACKS[A1]);
  EXPECT_EQ(RookAttacks(A1, Set({A4})), Set({A2, A3, A4, B1, C1, D1, E1, F1, G1, H1}));
  EXPECT_EQ(QueenAttacks(D4, 0), BB_ROOK_ATTACKS[D4] | BB_BISHOP_ATTACKS[D4]);
}

}  // namespace
