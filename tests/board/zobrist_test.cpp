// The generator and the hash keys: exact check values, so that book files stay readable.
#include <gtest/gtest.h>

#include "board/position.h"
#include "board/random.h"

TEST(Zobrist, GeneratorCheckValues) {
  RandSeed32(0);
  EXPECT_EQ(Rand32(), 1013904223u);
  RandSeed32(42);
  EXPECT_EQ(Rand32(), 0x4099B181u);
  RandSeed32(42);
  EXPECT_EQ(Rand64(), 0xCF248BA230D54445ULL);
}

TEST(Zobrist, KeyTablesAndInitialKeys) {
  RandSeed32(7);  // whatever the generator held, the keys come out the same
  Position::InitHashNumbers();
  EXPECT_EQ(Position::s_Zobrist[A8][0], 0xCF248BA230D54445ULL);
  EXPECT_EQ(Position::s_Zobrist[A8][PW], 0x743CF005FC3A3E47ULL);
  EXPECT_EQ(Position::s_ZobristPawn[A8][PW], 0x173B66FAu);
  EXPECT_EQ(Position::s_ZobristPawn[A8][NW], 0u);
  EXPECT_EQ(Position::s_Zobrist[H1][KB], 0xA12200B818656A2AULL);
  EXPECT_EQ(Position::s_ZobristSide, 0xF108CC16D095C645ULL);
  Position pos;
  ASSERT_TRUE(pos.SetFEN(STARTING_FEN));
  EXPECT_EQ(pos.Hash(), 0x1481CABC1E0B57A8ULL);
  EXPECT_EQ(pos.PawnHash(), 0x2D9427C0u);
  EXPECT_EQ(pos.Key(), 0x1481CABC1E0B57A8ULL ^ 15 ^ 64);
}
