// Pawn-table entries: rearmost pawns per file, the structure score, passed pawns, the
// pawnless start state and the kings' pawn shields.
#include "eval/pawns.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/bitboards.h"
#include "board/position.h"
#include "eval/weights.h"

namespace {

PawnEntry EntryOf(const char* fen) {
  Position pos;
  EXPECT_TRUE(pos.SetFEN(fen)) << fen;
  PawnEntry entry;
  entry.Read(pos);
  EXPECT_EQ(entry.m_lock, pos.PawnHash()) << fen;
  return entry;
}

std::vector<int> RearRows(const PawnEntry& entry, int colour) {
  std::vector<int> rows;
  for (int i = 0; i < 10; ++i) rows.push_back(entry.m_rearRows[i][colour]);
  return rows;
}

U64 Squares(std::initializer_list<int> squares) {
  U64 b = 0;
  for (int sq : squares) b |= BB_SINGLE[sq];
  return b;
}

TEST(PawnEntry, InitialPosition) {
  const PawnEntry entry = EntryOf(STARTING_FEN);
  EXPECT_EQ(RearRows(entry, WHITE), (std::vector<int>{0, 6, 6, 6, 6, 6, 6, 6, 6, 0}));
  EXPECT_EQ(RearRows(entry, BLACK), (std::vector<int>{7, 1, 1, 1, 1, 1, 1, 1, 1, 7}));
  EXPECT_EQ(entry.m_score, 0);
  EXPECT_EQ(entry.m_passed[WHITE] | entry.m_passed[BLACK], 0u);
}

// A fresh entry (what the whole table holds at start-up) equals a read of a pawnless
// position, whose pawn key is 0.
TEST(PawnEntry, PawnlessStartState) {
  const PawnEntry fresh;
  const PawnEntry read = EntryOf("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  EXPECT_EQ(read.m_lock, 0u);
  EXPECT_EQ(fresh.m_lock, 0u);
  EXPECT_EQ(RearRows(fresh, WHITE), RearRows(read, WHITE));
  EXPECT_EQ(RearRows(fresh, BLACK), RearRows(read, BLACK));
  EXPECT_EQ(fresh.m_score, read.m_score);
  for (int sq = A8; sq <= H8; ++sq) {
    EXPECT_EQ(PawnShieldWhite(fresh, uint8(sq)), PawnShieldWhite(read, uint8(sq))) << sq;
    EXPECT_EQ(PawnShieldBlack(fresh, uint8(sq)), PawnShieldBlack(read, uint8(sq))) << sq;
  }
  EXPECT_EQ(fresh.m_passed[WHITE] | fresh.m_passed[BLACK], 0u);
  EXPECT_EQ(read.m_passed[WHITE] | read.m_passed[BLACK], 0u);
  static PawnTable table;
  EXPECT_EQ(table.m_entries[PAWN_HASH_SIZE - 1].m_lock, 0u);
  EXPECT_EQ(RearRows(table.m_entries[PAWN_HASH_SIZE - 1], BLACK), RearRows(read, BLACK));
}

struct StructureCase {
  const char* fen;
  int score;
  std::initializer_list<int> passedWhite, passedBlack;
};

TEST(PawnEntry, ScoreAndPassedPawns) {
  const StructureCase cases[] = {
      // a3 doubled, both isolated; with no black pawns every pawn is passed.
      {"4k3/8/8/8/8/P7/P7/4K3 w - - 0 1", -30, {A3, A2}, {}},
      // d3 backward (and worth 5); c4 and e4 have it behind them on a neighbouring file.
      {"4k3/8/8/8/2P1P3/3P4/8/4K3 w - - 0 1", 10, {C4, E4, D3}, {}},
      // e5 against d6 (ahead on a neighbouring file: neither passed), d5 (level: both passed)
      // and e2 (behind on the same file: neither).
      {"4k3/8/3p4/4P3/8/8/8/4K3 w - - 0 1", 5, {}, {}},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", 0, {E5}, {D5}},
      {"4k3/8/8/4P3/8/8/4p3/4K3 w - - 0 1", 10, {}, {}},
      // Black mirrors White: c7 backward, b6 not.
      {"4k3/2p5/1p6/8/8/8/8/4K3 w - - 0 1", 10, {}, {B6, C7}},
      // Tripled e-pawns against e6: 25 from the squares, two charged as doubled, all three
      // isolated, none passed; e6 is worth 5 to Black and isolated.
      {"4k3/8/4p3/4P3/4P3/4P3/8/4K3 w - - 0 1", 25 - 20 - 30 - 5 + 10, {}, {}},
  };
  for (const StructureCase& c : cases) {
    const PawnEntry entry = EntryOf(c.fen);
    EXPECT_EQ(entry.m_score, c.score) << c.fen;
    EXPECT_EQ(entry.m_passed[WHITE], Squares(c.passedWhite)) << c.fen;
    EXPECT_EQ(entry.m_passed[BLACK], Squares(c.passedBlack)) << c.fen;
  }
}

// A white pawn on rank 8 and a black one on rank 1 (a FEN may put them there) read as no pawn
// of their file: a5 and h4 are passed past them, while a8 and h1 are not; all four are
// isolated.
TEST(PawnEntry, PawnsOnTheLastRanksReadAsNone) {
  const PawnEntry entry = EntryOf("P3k3/8/8/p7/7P/8/8/4K2p w - - 0 1");
  EXPECT_EQ(RearRows(entry, WHITE), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 4, 0}));
  EXPECT_EQ(RearRows(entry, BLACK), (std::vector<int>{7, 3, 7, 7, 7, 7, 7, 7, 7, 7}));
  EXPECT_EQ(entry.m_score, PSQ_P[A8] + PSQ_P[H4] - PSQ_P[FLIP(A5)] - PSQ_P[FLIP(H1)]);
  EXPECT_EQ(entry.m_passed[WHITE], Squares({H4}));
  EXPECT_EQ(entry.m_passed[BLACK], Squares({A5}));
}

TEST(PawnEntry, PawnShield) {
  EXPECT_EQ(PawnShieldWhite(EntryOf("4k3/8/8/8/8/8/5PPP/6K1 w - - 0 1"), G1), 0);
  EXPECT_EQ(PawnShieldWhite(EntryOf("4k3/8/8/8/8/6P1/5P2/6K1 w - - 0 1"), G1), 4);
  EXPECT_EQ(PawnShieldWhite(EntryOf("4k3/8/8/8/8/8/6PP/7K w - - 0 1"), H1), 3);
  EXPECT_EQ(PawnShieldBlack(EntryOf("6k1/5p2/6p1/7p/8/8/8/4K3 w - - 0 1"), G8), 3);
  // Only the file counts: a king far up the board on g5 has the same shield as on g1.
  EXPECT_EQ(PawnShieldWhite(EntryOf("4k3/8/8/8/8/6P1/5P2/6K1 w - - 0 1"), G5), 4);
  // No pawns at all: every file is missing, a8 with its sentinel file included.
  EXPECT_EQ(PawnShieldWhite(EntryOf("4k3/8/8/8/8/8/8/4K3 w - - 0 1"), A8), 9);
  EXPECT_EQ(PawnShieldBlack(EntryOf("4k3/8/8/8/8/8/8/4K3 w - - 0 1"), H1), 9);
}

}  // namespace
