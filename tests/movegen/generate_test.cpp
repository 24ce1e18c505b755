// The generators: emission order, promotions, castling conditions, en passant, evasions and
// quiet checks; the packed move and the selection step.
#include "movegen/generate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/position.h"
#include "tests/support/positions.h"
#include "tests/support/test_support.h"

namespace {

using tavik_test::FromFen;
using tavik_test::Long;

std::vector<std::string> Texts(const MoveList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Size(); ++i) out.push_back(Long(list[i].m_mv));
  return out;
}

TEST(Generate, InitialPositionOrder) {
  Position pos = FromFen(STARTING_FEN);
  MoveList list;
  GenAllMoves(list, pos);
  const std::vector<std::string> expected = {"h2h3", "h2h4", "g2g3", "g2g4", "f2f3", "f2f4", "e2e3",
                                             "e2e4", "d2d3", "d2d4", "c2c3", "c2c4", "b2b3", "b2b4",
                                             "a2a3", "a2a4", "g1h3", "g1f3", "b1c3", "b1a3"};
  EXPECT_EQ(Texts(list), expected);
  GenCapturesAndPromotions(list, pos);
  EXPECT_EQ(list.Size(), 0);
}

TEST(Generate, PromotionsInOrder) {
  Position pos = FromFen("r1r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  MoveList list;
  GenCapturesAndPromotions(list, pos);
  const std::vector<std::string> expected = {"b7b8q", "b7b8r", "b7b8b", "b7b8n", "b7c8q", "b7c8r",
                                             "b7c8b", "b7c8n", "b7a8q", "b7a8r", "b7a8b", "b7a8n"};
  EXPECT_EQ(Texts(list), expected);
  EXPECT_EQ(list[4].m_mv, Move(B7, C8, PW, RB, QW));
}

// The capture generator gives the captures and promotions of the full generator, in its order,
// in every perft position, with either side to move, and in placements with pawns on the edge
// files and the last ranks.
TEST(Generate, CapturesAreTheFullListsCapturesAndPromotions) {
  std::vector<std::string> fens = tavik_test::PerftFens();
  ASSERT_FALSE(fens.empty());
  for (const char* odd :
       {"1p4p1/P1P2P1P/pP4Pp/1Pp2pP1/P6p/pPp2Pp1/P1p2p1P/1P4P1 w - - 0 1",
        "1p4p1/P1P2P1P/pP4Pp/1Pp2pP1/P6p/pPp2Pp1/P1p2p1P/1P4P1 b - - 0 1",
        "nrk3rn/P6P/8/8/8/8/p6p/NRK3RN w - - 0 1", "nrk3rn/P6P/8/8/8/8/p6p/NRK3RN b - - 0 1"})
    fens.push_back(odd);
  for (const std::string& fen : fens) {
    for (const char* side : {" w ", " b "}) {
      std::string text = fen;
      const size_t at = text.find(' ');
      text.replace(at, 3, side);
      Position pos;
      if (!pos.SetFEN(text.c_str())) continue;  // the other side may not be to move
      MoveList all, captures;
      GenAllMoves(all, pos);
      std::vector<std::string> expected;
      for (int i = 0; i < all.Size(); ++i)
        if (all[i].m_mv.IsCapture() || all[i].m_mv.IsPromotion())
          expected.push_back(Long(all[i].m_mv));
      GenCapturesAndPromotions(captures, pos);
      EXPECT_EQ(Texts(captures), expected) << text;
    }
  }
}

bool Has(const MoveList& list, Move mv) {
  for (int i = 0; i < list.Size(); ++i)
    if (list[i].m_mv == mv) return true;
  return false;
}

TEST(Generate, CastlingConditions) {
  struct {
    const char* fen;
    bool shortOk, longOk;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"4k3/8/8/8/8/8/5b2/R3K2R w KQ - 0 1", false, false},  // e1 attacked (in check)
      {"4k3/8/8/8/8/7b/8/R3K2R w KQ - 0 1", false, true},    // f1 attacked
      {"4k3/8/8/8/4b3/8/8/R3K2R w KQ - 0 1", true, true},    // b1 attacked only
      {"4k3/8/8/8/8/1b6/8/R3K2R w KQ - 0 1", true, false},   // d1 attacked
      {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", false, false},  // pieces in the way
      {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},     // no rights
      {"4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", false, false},    // king not on e1
      {"4k3/8/8/8/8/8/8/4K3 w KQ - 0 1", false, false},      // rights without rooks
      {"4k3/8/8/8/8/8/8/r3K2r w KQ - 0 1", false, false},    // enemy rooks on the corners
  };
  for (const auto& c : cases) {
    Position pos = FromFen(c.fen);
    MoveList list;
    GenAllMoves(list, pos);
    EXPECT_EQ(Has(list, MOVE_O_O_W), c.shortOk) << c.fen;
    EXPECT_EQ(Has(list, MOVE_O_O_O_W), c.longOk) << c.fen;
  }
  Position black = FromFen("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
  MoveList list;
  GenAllMoves(list, black);
  EXPECT_TRUE(Has(list, MOVE_O_O_B));
  EXPECT_TRUE(Has(list, MOVE_O_O_O_B));
}

TEST(Generate, EnPassantOnlyWithAPawnToTake) {
  struct {
    const char* fen;
    int count;
  } cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 1},
      {"4k3/8/8/2P1P3/3p4/8/8/4K3 w - d6 0 1", 0},  // no pawn behind d6
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", 0},   // d6 occupied
      {"4k3/8/8/8/8/8/8/4K3 w - d6 0 1", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1", 0},
  };
  for (const auto& c : cases) {
    Position pos = FromFen(c.fen);
    MoveList list;
    GenCapturesAndPromotions(list, pos);
    int ep = 0;
    for (int i = 0; i < list.Size(); ++i)
      ep += list[i].m_mv.To() == pos.EP() && pos.PieceAt(pos.EP()) == NOPIECE;
    EXPECT_EQ(ep, c.count) << c.fen;
  }
}

TEST(Generate, EvasionsAndChecks) {
  // Knight check: only its capture and king steps.
  Position pos = FromFen("4k3/8/8/8/8/3n4/8/1R2K3 w - - 0 1");
  MoveList list;
  GenCheckEvasions(list, pos);
  for (int i = 0; i < list.Size(); ++i) {
    const Move mv = list[i].m_mv;
    EXPECT_TRUE(mv.Piece() == KW || mv.To() == D3) << i;
  }
  // Rook check along the rank: interpositions and captures count.
  pos = FromFen("4k3/8/8/8/8/8/1B6/r3K3 w - - 0 1");
  GenCheckEvasions(list, pos);
  EXPECT_TRUE(Has(list, Move(B2, A1, BW, RB)));
  EXPECT_TRUE(Has(list, Move(B2, C1, BW)));
  EXPECT_FALSE(Has(list, Move(B2, C3, BW)));

  pos = FromFen("4k3/8/8/8/8/8/8/R3K1N1 w - - 0 1");
  GenCapturesAndPromotions(list, pos);
  const int captures = list.Size();
  AddSimpleChecks(list, pos);
  EXPECT_EQ(captures, 0);
  EXPECT_TRUE(Has(list, Move(A1, A8, RW)));
  EXPECT_TRUE(Has(list, Move(G1, F3, NW)) == false);
  EXPECT_TRUE(Has(list, Move(A1, E1, RW)) == false);
}

TEST(MoveEncoding, PackedValuesAndSelection) {
  // Castling has bit 24, and bit 25 when named by the rook's square.
  EXPECT_EQ(MOVE_O_O_W.Data(), 53180u | 1u << 24);
  EXPECT_EQ(MOVE_O_O_O_W.Data(), 52924u | 1u << 24);
  EXPECT_EQ(MOVE_O_O_B.Data(), 53636u | 1u << 24);
  EXPECT_EQ(MOVE_O_O_O_B.Data(), 53380u | 1u << 24);
  EXPECT_EQ(Move::Castling(B1, A1, KW, true).Data(), Move(B1, A1, KW).Data() | 3u << 24);
  EXPECT_EQ(Move(E5, D6, PW, PB).Data(), 206044u);
  EXPECT_EQ(Move(A7, B8, PW, RB, QW).Data(), 11083848u);
  const Move m(A7, B8, PW, RB, QW);
  EXPECT_EQ(m.From(), A7);
  EXPECT_EQ(m.To(), B8);
  EXPECT_EQ(m.Piece(), PW);
  EXPECT_EQ(m.Captured(), RB);
  EXPECT_EQ(m.Promotion(), QW);

  Position pos = FromFen(STARTING_FEN);
  MoveList list;
  GenAllMoves(list, pos);
  const int values[] = {5, 7, 7, 3};
  for (int i = 0; i < 4; ++i) list[i].m_value = values[i];
  for (int i = 4; i < list.Size(); ++i) list[i].m_value = 0;
  const Move firstSeven = list[1].m_mv;
  EXPECT_EQ(list.GetNthBest(0), firstSeven);
  EXPECT_EQ(list[1].m_value, 5);
  const Move last = list[list.Size() - 1].m_mv;
  EXPECT_EQ(list.GetNthBest(list.Size() - 1), last);
}

}  // namespace
