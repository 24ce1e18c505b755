// The derived evaluation tables as computed from the default weights.
#include "eval/weights.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The pointer carries no length, so n must not exceed the table's size. Vectors let EXPECT_EQ
// compare a whole table at once and print both sides on a mismatch.
std::vector<int> Of(const int* table, int n) { return std::vector<int>(table, table + n); }

TEST(Weights, DerivedTables) {
  // Rows from rank 8 down to rank 1.
  const std::vector<int> psqP = {
      0, 0, 0, 0,  0,  0, 0, 0,  //
      0, 0, 0, 0,  0,  0, 0, 0,  //
      0, 0, 0, 10, 10, 0, 0, 0,  //
      0, 0, 5, 10, 10, 5, 0, 0,  //
      0, 0, 5, 10, 10, 5, 0, 0,  //
      0, 0, 5, 5,  5,  5, 0, 0,  //
      0, 0, 0, 0,  0,  0, 0, 0,  //
      0, 0, 0, 0,  0,  0, 0, 0,  //
  };
  // Each step from the corner towards the centre, by file or by rank, adds 20/6, and the result is
  // truncated towards zero: b8 is one step, -10 + 3.33 = -6.67, so -6; d5 is six steps, so 10.
  const std::vector<int> psqMinor = {
      -10, -6, -3, 0,  0,  -3, -6, -10,  //
      -6,  -3, 0,  3,  3,  0,  -3, -6,   //
      -3,  0,  3,  6,  6,  3,  0,  -3,   //
      0,   3,  6,  10, 10, 6,  3,  0,    //
      0,   3,  6,  10, 10, 6,  3,  0,    //
      -3,  0,  3,  6,  6,  3,  0,  -3,   //
      -6,  -3, 0,  3,  3,  0,  -3, -6,   //
      -10, -6, -3, 0,  0,  -3, -6, -10,  //
  };
  // Ranks 8 to 3 are 48 equal squares; the eight of rank 2 and then a1 to h1 follow, so the
  // appends must keep this order.
  std::vector<int> kingMid(48, -40);
  kingMid.insert(kingMid.end(), 8, -20);
  kingMid.insert(kingMid.end(), {-10, 0, 0, -10, 0, -10, 0, -10});
  const std::vector<int> kingEnd = {
      -40, -26, -13, 0,  0,  -13, -26, -40,  //
      -26, -13, 0,   13, 13, 0,   -13, -26,  //
      -13, 0,   13,  26, 26, 13,  0,   -13,  //
      0,   13,  26,  40, 40, 26,  13,  0,    //
      0,   13,  26,  40, 40, 26,  13,  0,    //
      -13, 0,   13,  26, 26, 13,  0,   -13,  //
      -26, -13, 0,   13, 13, 0,   -13, -26,  //
      -40, -26, -13, 0,  0,  -13, -26, -40,  //
  };
  EXPECT_EQ(Of(PSQ_P, 64), psqP);
  EXPECT_EQ(Of(PSQ_N, 64), psqMinor);
  EXPECT_EQ(Of(PSQ_B, 64), psqMinor);
  EXPECT_EQ(Of(PSQ_K_MID, 64), kingMid);
  EXPECT_EQ(Of(PSQ_K_END, 64), kingEnd);
  EXPECT_EQ(Of(KNIGHT_MOBILITY, 9), (std::vector<int>{-20, -15, -10, -5, 0, 5, 10, 15, 20}));
  // Thirteen even steps from -60 to 60, truncated towards zero: entry 1 is -60 + 120/13 = -50.77,
  // so -50.
  EXPECT_EQ(Of(BISHOP_MOBILITY, 14),
            (std::vector<int>{-60, -50, -41, -32, -23, -13, -4, 4, 13, 23, 32, 41, 50, 60}));
  EXPECT_EQ(Of(ROOK_MOBILITY, 15),
            (std::vector<int>{-40, -34, -28, -22, -17, -11, -5, 0, 5, 11, 17, 22, 28, 34, 40}));
  EXPECT_EQ(Of(QUEEN_KING_TROPISM, 8), (std::vector<int>{60, 51, 42, 34, 25, 17, 8, 0}));
  EXPECT_EQ(Of(KING_PAWN_SHIELD, 10),
            (std::vector<int>{0, -11, -22, -33, -44, -55, -66, -77, -88, -100}));
}

// Each weighted product truncates on its own, in the table and beyond a full set of pieces.
TEST(Weights, KingTerms) {
  // The products are -20 * 5/32 = -3.1, -13 * 27/32 = -10.97 and -33 * 5/32 = -5.2, which give -18
  // when cut one by one; cutting their sum, -19.25, would give -19.
  EXPECT_EQ(KingTerm(5, B2, 3), -3 - 10 - 5);
  EXPECT_EQ(KingTerm(0, A1, 0), -40);
  // With material above 32 the endgame weight turns negative: -40 * -8/32 = +10.
  EXPECT_EQ(KingTerm(40, A1, 9), -12 + 10 - 125);
  for (int mat = 0; mat <= FULL_PHASE; ++mat)
    for (int sq = 0; sq < 64; ++sq)
      for (int shield = 0; shield <= 9; ++shield)
        ASSERT_EQ(KingTerm(mat, sq, shield), KingSquareTerm(mat, sq) + KingShieldTerm(mat, shield));
}

}  // namespace
