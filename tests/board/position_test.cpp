// Positions from FEN and back, the odd FENs that must still parse safely, and mirroring.
#include "board/position.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/positions.h"

namespace {

using tavik_test::Fen;

struct FenCase {
  const char* input;
  const char* fen;  // what FEN() writes back
  int side, ep, ply, fifty, castlings;
};

TEST(Position, SetFenFields) {
  const FenCase cases[] = {
      {"8/8/8/8/8/8/8/8 w - -", "8/8/8/8/8/8/8/8 w - -", WHITE, 64, 0, 0, 0},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", BLACK, E3, 1, 0, 15},
      // An unreadable side field ends the parse.
      {"4k3/8/8/8/8/8/8/4K2R x K e3 5 9", "4k3/8/8/8/8/8/8/4K2R w - -", WHITE, 64, 0, 0, 0},
      {"4k3/8/8/8/8/8/8/4K2R B K - 5 9", "4k3/8/8/8/8/8/8/4K2R w - -", WHITE, 64, 0, 0, 0},
      {"4k3/8/8/8/8/8/8/4K2R white qK - 7 3", "4k3/8/8/8/8/8/8/4K2R w Kq -", WHITE, 64, 4, 7, 9},
      {"4k3/8/8/8/8/8/8/4K3 w abc e9 0 0", "4k3/8/8/8/8/8/8/4K3 w - -", WHITE, 64, 0, 0, 0},
      {"4k3/8/8/8/8/8/8/4K3 b kq E3 -4 0", "4k3/8/8/8/8/8/8/4K3 b kq -", BLACK, 64, 0, 0, 12},
      {"4k3/8/8/8/8/8/8/4K3 w - e 0 1", "4k3/8/8/8/8/8/8/4K3 w - -", WHITE, 64, 0, 0, 0},
      // The board field ignores '9', a '/' after a full rank, and fills p/p from a7.
      {"9/8/8/8/8/8/8/8 w - -", "8/8/8/8/8/8/8/8 w - -", WHITE, 64, 0, 0, 0},
      {"p/p w - -", "p7/p7/8/8/8/8/8/8 w - -", WHITE, 64, 0, 0, 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - moves e2e4",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", WHITE, 64, 0, 0, 15},
      // A carriage return stays part of the last field.
      {"4k3/8/8/8/8/8/8/4K3 b - e3\r", "4k3/8/8/8/8/8/8/4K3 b - -", BLACK, 64, 0, 0, 0},
      {"4k3/8/8/8/8/8/8/4K3 b - - 3 12\r", "4k3/8/8/8/8/8/8/4K3 b - -", BLACK, 64, 23, 3, 0},
      // Huge counters do not overflow.
      {"4k3/8/8/8/8/8/8/4K3 w - - 99999999999 99999999999", "4k3/8/8/8/8/8/8/4K3 w - -", WHITE, 64,
       1999999998, 1000000000, 0},
      // Too much content stops at h1.
      {"8/8/8/8/8/8/8/8/KKKKKKKK w - -", "8/8/8/8/8/8/8/8 w - -", WHITE, 64, 0, 0, 0},
  };
  for (const FenCase& c : cases) {
    Position pos;
    ASSERT_TRUE(pos.SetFEN(c.input)) << c.input;
    EXPECT_EQ(Fen(pos), c.fen) << c.input;
    EXPECT_EQ(pos.Side(), c.side) << c.input;
    EXPECT_EQ(pos.EP(), c.ep) << c.input;
    EXPECT_EQ(pos.Ply(), c.ply) << c.input;
    EXPECT_EQ(pos.Fifty(), c.fifty) << c.input;
    EXPECT_EQ(pos.Castlings(), c.castlings) << c.input;
    EXPECT_TRUE(pos.IsOk()) << c.input;
  }
}

// Castling fields: X-FEN letters (K and Q for the outermost rooks, a file letter for another)
// and Shredder-FEN file letters, written back as X-FEN, or as Shredder-FEN in Chess960 mode.
TEST(Position, Chess960CastlingFields) {
  const struct {
    const char* input;
    const char* xfen;      // the castling field written back
    const char* shredder;  // and in Chess960 mode
    int castlings;
    bool byRook;
  } cases[] = {
      {STARTING_FEN, "KQkq", "HAha", 15, false},
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1", "KQkq", "HFhf", 15, true},
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", "KQkq", "HFhf", 15,
       true},
      // An inner rook is named by its file; K and Q still take the outermost.
      {"4k3/8/8/8/8/8/8/R2RK2R w DK - 0 1", "KD", "HD", CASTLE_WK | CASTLE_WQ, true},
      {"4k3/8/8/8/8/8/8/R2RK2R w KQ - 0 1", "KQ", "HA", CASTLE_WK | CASTLE_WQ, false},
      // Black alone, the rooks on g8 and a8.
      {"r3k1r1/8/8/8/8/8/8/4K3 w ga - 0 1", "kq", "ga", CASTLE_BK | CASTLE_BQ, true},
      // A file letter without a rook there, or with the king off its back rank, is no right.
      {"4k3/8/8/8/8/8/8/4K2R w G - 0 1", "-", "-", 0, false},
      {"4k3/8/8/8/8/8/4K3/R6R w HA - 0 1", "-", "-", 0, false},
  };
  for (const auto& c : cases) {
    Position pos;
    ASSERT_TRUE(pos.SetFEN(c.input)) << c.input;
    const std::string fen = Fen(pos);
    EXPECT_EQ(fen.substr(fen.find(' ') + 3, strlen(c.xfen)), c.xfen) << c.input;
    EXPECT_EQ(pos.Castlings(), c.castlings) << c.input;
    EXPECT_EQ(pos.CastlesByRook(), c.byRook) << c.input;
    tavik_test::Chess960Mode mode;
    const std::string shredder = Fen(pos);
    EXPECT_EQ(shredder.substr(shredder.find(' ') + 3, strlen(c.shredder)), c.shredder) << c.input;
    // Either field reads back to the same rights and rooks.
    Position again;
    ASSERT_TRUE(again.SetFEN(shredder.c_str()));
    EXPECT_EQ(Fen(again), shredder) << c.input;
    EXPECT_EQ(again.Castlings(), c.castlings) << c.input;
  }
}

TEST(Position, ShortStringIsRefusedAndLeavesPosition) {
  Position pos;
  ASSERT_TRUE(pos.SetFEN(STARTING_FEN));
  EXPECT_FALSE(pos.SetFEN("8/8 "));
  EXPECT_FALSE(pos.SetFEN(""));
  EXPECT_EQ(Fen(pos), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

TEST(Position, CountsAndMaterialAfterStoppedParse) {
  Position pos;
  ASSERT_TRUE(pos.SetFEN("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x"));
  EXPECT_EQ(pos.Material(WHITE), 8 * 100 + 2 * 400 + 2 * 400 + 2 * 600 + 1200);
  EXPECT_EQ(pos.Count(PB), 8);
  EXPECT_EQ(pos.MatIndex(BLACK), 32);
  EXPECT_EQ(pos.King(WHITE), E1);
  EXPECT_EQ(pos.King(BLACK), E8);
}

TEST(Position, EmptyBoardHasNoKings) {
  Position pos;
  ASSERT_TRUE(pos.SetFEN("8/8/8/8/8/8/8/8 w - -"));
  EXPECT_EQ(pos.King(WHITE), 0);
  EXPECT_EQ(pos.King(BLACK), 0);
  EXPECT_EQ(pos.Hash(), 0u);
}

TEST(Position, MirrorTwiceRestoresAndStartMirrorsToBlackToMove) {
  const char* fens[] = {
      STARTING_FEN,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w Kq f6 0 3",
  };
  for (const char* fen : fens) {
    Position pos;
    ASSERT_TRUE(pos.SetFEN(fen));
    Position twice = pos;
    twice.Mirror();
    EXPECT_TRUE(twice.IsOk());
    twice.Mirror();
    EXPECT_EQ(Fen(twice), Fen(pos));
    EXPECT_EQ(twice.Hash(), pos.Hash());
    EXPECT_EQ(twice.PawnHash(), pos.PawnHash());
  }
  Position start;
  start.SetFEN(STARTING_FEN);
  Position mirrored = start;
  mirrored.Mirror();
  EXPECT_EQ(Fen(mirrored), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -");
  EXPECT_EQ(mirrored.Hash() ^ start.Hash(), Position::s_ZobristSide);
  Position ep;
  ep.SetFEN("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w Kq f6 0 3");
  ep.Mirror();
  EXPECT_EQ(Fen(ep), "rnbqkbnr/pppp1ppp/8/8/3PpP2/8/PPP1P1PP/RNBQKBNR b Qk f3");
  Position same;
  same.SetFEN("rnbqkbnr/pppp1ppp/8/8/3PpP2/8/PPP1P1PP/RNBQKBNR b Qk f3 0 3");
  EXPECT_EQ(ep.Hash(), same.Hash());
}

}  // namespace
