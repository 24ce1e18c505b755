// Making and unmaking moves: every field and both keys, the special moves, illegal moves,
// null moves, odd FENs that must not corrupt the position, and a full consistency walk.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "board/position.h"
#include "movegen/generate.h"
#include "tests/support/positions.h"
#include "tests/support/test_support.h"

namespace {

using tavik_test::Fen;
using tavik_test::FromFen;
using tavik_test::Play;

TEST(MakeMove, DoubleStepAndUnmake) {
  Position pos = FromFen(STARTING_FEN);
  const U64 start = pos.Hash();
  Play(pos, "e2e4");
  EXPECT_EQ(pos.EP(), E3);
  EXPECT_EQ(pos.Fifty(), 0);
  EXPECT_EQ(pos.Ply(), 1);
  EXPECT_EQ(pos.Side(), BLACK);
  EXPECT_EQ(pos.Hash(), start ^ Position::s_Zobrist[E2][PW] ^ Position::s_Zobrist[E4][PW] ^
                            Position::s_ZobristSide);
  EXPECT_TRUE(pos.IsOk());
  pos.UnmakeMove();
  EXPECT_EQ(pos.Hash(), start);
  EXPECT_EQ(pos.EP(), NO_SQUARE);
  EXPECT_TRUE(pos.Undos().empty());
}

TEST(MakeMove, FiftyCounter) {
  Position pos = FromFen("4k3/8/8/3p4/8/8/8/1N2K3 w - - 10 40");
  Play(pos, "Nc3");
  EXPECT_EQ(pos.Fifty(), 11);
  Play(pos, "d4");
  EXPECT_EQ(pos.Fifty(), 0);
  Play(pos, "Nb5");
  Play(pos, "Kd7");
  EXPECT_EQ(pos.Fifty(), 2);
  Play(pos, "Nxd4");
  EXPECT_EQ(pos.Fifty(), 0);
}

TEST(MakeMove, CastlingKeysAndRights) {
  Position pos = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  Position before = pos;
  Play(pos, "O-O");
  EXPECT_EQ(pos.PieceAt(G1), KW);
  EXPECT_EQ(pos.PieceAt(F1), RW);
  EXPECT_EQ(pos.PieceAt(H1), NOPIECE);
  EXPECT_EQ(pos.Castlings(), CASTLE_BK | CASTLE_BQ | CASTLED_WK);
  EXPECT_EQ(pos.Hash(), FromFen("r3k2r/8/8/8/8/8/8/R4RK1 b kq - 0 1").Hash());
  pos.UnmakeMove();
  EXPECT_EQ(Fen(pos), Fen(before));
  EXPECT_EQ(pos.Castlings(), before.Castlings());
  EXPECT_TRUE(pos.IsOk());

  Play(pos, "Rh2");
  EXPECT_EQ(pos.Castlings(), CASTLE_WQ | CASTLE_BK | CASTLE_BQ);
  pos.UnmakeMove();
  Play(pos, "Rxa8+");
  EXPECT_EQ(pos.Castlings(), CASTLE_WK | CASTLE_BK);
}

// Chess960 castling: king and rook to their standard squares (here the two exchange places
// or jump past each other), keys as if the position were set from its FEN, and a rook that
// moves or is taken losing its own right alone; mirroring keeps the rook squares.
TEST(MakeMove, Chess960CastlingKeysAndRights) {
  const Position start = FromFen("r3k2r/8/8/8/8/8/7P/1R3KR1 w GBha - 0 1");
  const struct {
    const char* moves;
    const char* after;  // the FEN after the moves
  } cases[] = {
      {"O-O", "r3k2r/8/8/8/8/8/7P/1R3RK1 b ha - 1 1"},
      {"O-O-O", "r3k2r/8/8/8/8/8/7P/2KR2R1 b ha - 1 1"},
      {"Rb2 O-O-O", "2kr3r/8/8/8/8/8/1R5P/5KR1 w G - 2 2"},
      {"f1g1 e8a8", "2kr3r/8/8/8/8/8/7P/1R3RK1 w - - 2 2"},
      {"Rb2", "r3k2r/8/8/8/8/8/1R5P/5KR1 b Gha - 1 1"},
      {"h3 Ra1 h4 Rxb1+", "4k2r/8/8/8/7P/8/8/1r3KR1 w Gh - 0 3"},
      {"Kf2 Ke7 Kf1 Ke8", "r3k2r/8/8/8/8/8/7P/1R3KR1 w - - 4 3"},
  };
  for (const auto& c : cases) {
    tavik_test::Chess960Mode mode;
    Position pos = start;
    Play(pos, c.moves);
    const Position expected = FromFen(c.after);
    EXPECT_EQ(Fen(pos), Fen(expected)) << c.moves;
    EXPECT_EQ(pos.Hash(), expected.Hash()) << c.moves;
    EXPECT_EQ(pos.Castlings() & 15, expected.Castlings()) << c.moves;
    EXPECT_TRUE(pos.IsOk()) << c.moves;
    while (!pos.Undos().empty()) pos.UnmakeMove();
    EXPECT_EQ(Fen(pos), Fen(start)) << c.moves;
    EXPECT_EQ(pos.Hash(), start.Hash()) << c.moves;
  }
  Position mirrored = start;
  mirrored.Mirror();
  tavik_test::Chess960Mode mode;
  EXPECT_EQ(Fen(mirrored), "1r3kr1/7p/8/8/8/8/8/R3K2R b HAgb -");
  Play(mirrored, "O-O-O");
  EXPECT_EQ(Fen(mirrored), "2kr2r1/7p/8/8/8/8/8/R3K2R w HA -");
}

TEST(MakeMove, EnPassantAndPromotion) {
  Position pos = FromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  const uint32 pawnKey = pos.PawnHash();
  Play(pos, "exd6");
  EXPECT_EQ(pos.PieceAt(D5), NOPIECE);
  EXPECT_EQ(pos.PieceAt(D6), PW);
  EXPECT_EQ(pos.Material(BLACK), 0);
  EXPECT_EQ(pos.Count(PB), 0);
  EXPECT_EQ(pos.PawnHash(), pawnKey ^ Position::s_ZobristPawn[D5][PB] ^
                                Position::s_ZobristPawn[E5][PW] ^ Position::s_ZobristPawn[D6][PW]);
  pos.UnmakeMove();
  EXPECT_EQ(pos.PieceAt(D5), PB);
  EXPECT_EQ(pos.PawnHash(), pawnKey);

  Position promo = FromFen("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  Play(promo, "b8=N");
  EXPECT_EQ(promo.Material(WHITE), 400);
  EXPECT_EQ(promo.Count(NW), 1);
  EXPECT_EQ(promo.Count(PW), 0);
  EXPECT_EQ(promo.MatIndex(WHITE), 3);
  EXPECT_EQ(promo.PawnHash(), 0u);
  EXPECT_TRUE(promo.IsOk());
}

TEST(MakeMove, IllegalMoveRestoresEverything) {
  // The knight on d2 is pinned by the bishop on b4.
  Position pos = FromFen("4k3/8/8/8/1b6/8/3N4/4K3 w - - 3 20");
  const Position before = pos;
  Move mv(D2, F3, NW);
  EXPECT_FALSE(pos.MakeMove(mv));
  EXPECT_EQ(pos.Hash(), before.Hash());
  EXPECT_EQ(pos.Undos().size(), 0u);
  EXPECT_EQ(Fen(pos), Fen(before));
  EXPECT_EQ(pos.Fifty(), 3);
  EXPECT_TRUE(pos.IsOk());
}

TEST(MakeMove, NullMove) {
  Position pos = FromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 4 1");
  const U64 key = pos.Hash();
  pos.MakeNullMove();
  EXPECT_EQ(pos.Side(), WHITE);
  EXPECT_EQ(pos.EP(), NO_SQUARE);
  EXPECT_EQ(pos.Hash(), key ^ Position::s_ZobristSide);
  EXPECT_EQ(pos.Fifty(), 4);
  pos.UnmakeNullMove();
  EXPECT_EQ(pos.EP(), E3);
  EXPECT_EQ(pos.Hash(), key);
  pos.UnmakeNullMove();  // empty history: nothing happens
  pos.UnmakeMove();
  EXPECT_TRUE(pos.IsOk());
}

TEST(MakeMove, CopiesTakeBackTheirOwnHistory) {
  // 80 plies of knight moves: past the history's first storage, so that it has grown.
  std::string shuffle;
  for (int i = 0; i < 20; ++i) shuffle += "g1f3 g8f6 f3g1 f6g8 ";
  Position copy;
  {
    Position original = FromFen(STARTING_FEN);
    Play(original, "e2e4 e7e5 " + shuffle);
    copy = original;
    const Position constructed(original);
    original.UnmakeMove();
    Play(original, "f6g4");
    EXPECT_EQ(constructed.Undos().size(), 82u);
    EXPECT_EQ(constructed.Undos().back().m_mv, Move(F6, G8, NB));
  }  // the original's storage is gone; the copy keeps its own
  ASSERT_EQ(copy.Undos().size(), 82u);
  for (int i = 0; i < 82; ++i) copy.UnmakeMove();
  EXPECT_TRUE(copy.Undos().empty());
  EXPECT_EQ(copy.Hash(), FromFen(STARTING_FEN).Hash());
  EXPECT_EQ(Fen(copy), Fen(FromFen(STARTING_FEN)));
  EXPECT_TRUE(copy.IsOk());
  // Assigning a shorter history over a longer one keeps only the shorter one.
  copy = FromFen(STARTING_FEN);
  Play(copy, "d2d4");
  Position longer = FromFen(STARTING_FEN);
  Play(longer, shuffle);
  longer = copy;
  EXPECT_EQ(longer.Undos().size(), 1u);
  longer.UnmakeMove();
  EXPECT_TRUE(longer.Undos().empty());
  EXPECT_EQ(Fen(longer), Fen(FromFen(STARTING_FEN)));
}

// Walks every move of a position to the given depth, checking after each make and unmake
// that the incrementally kept fields equal those recomputed from the board.
void WalkAndCheck(Position& pos, int depth, const std::string& fen) {
  if (depth == 0) return;
  MoveList list;
  GenAllMoves(list, pos);
  const std::string before = Fen(pos);
  const U64 key = pos.Hash();
  const U64 exposing = pos.ExposingSquares(pos.InCheck());
  for (int i = 0; i < list.Size(); ++i) {
    // Testing only the moves from the exposing squares gives the verdict of the full test.
    const bool shortcut = pos.MakeMove(list[i].m_mv, exposing);
    if (shortcut) pos.UnmakeMove();
    ASSERT_EQ(pos.MakeMove(list[i].m_mv), shortcut) << fen << " " << Fen(pos);
    if (!shortcut) {
      ASSERT_EQ(pos.Hash(), key) << fen;
      continue;
    }
    ASSERT_TRUE(pos.IsOk()) << fen;
    WalkAndCheck(pos, depth - 1, fen);
    pos.UnmakeMove();
    ASSERT_TRUE(pos.IsOk()) << fen;
    ASSERT_EQ(pos.Hash(), key) << fen;
    ASSERT_EQ(Fen(pos), before) << fen;
  }
}

TEST(MakeMove, ConsistencyOverThePerftPositions) {
  std::ifstream in(tavik_test::DataPath("perft.epd"));
  ASSERT_TRUE(in.good());
  std::string line;
  int positions = 0;
  while (std::getline(in, line)) {
    const std::string fen = line.substr(0, line.find(';'));
    Position pos = FromFen(fen.c_str());
    ASSERT_TRUE(pos.IsOk()) << fen;
    WalkAndCheck(pos, 3, fen);
    ++positions;
  }
  EXPECT_EQ(positions, 250);
}

// FENs that name impossible rights: the generator must not offer moves that corrupt the board.
TEST(MakeMove, OddFensStayConsistent) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1",  // bogus en passant
      "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",                           // rights without rooks
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq d6 0 1",
      "4k3/8/3p4/4P3/8/8/8/4K3 w - d6 0 1",  // en passant square occupied
      "4k3/8/3P4/4P3/8/8/8/4K3 w - d6 0 1",
      "4k3/8/8/8/8/8/8/4K2B w K - 0 1",           // bishop on the rook's corner
      "P3k3/8/8/8/8/8/8/p3K3 w - a1 0 1",         // pawns on the last ranks
      "8/8/8/8/8/8/8/8 w KQkq e6 0 1",            // no kings
      "kkkkkkkk/8/8/8/8/8/8/KKKKKKKK w - - 0 1",  // many kings
      "k7/8/8/8/8/8/7R/4K2k w - - 0 1",           // the named king of two can be taken
      "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/8/8/qqqqqqqq/qqqqqqqq/K6k w - - 0 1",
      "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",      // en passant that would expose the king
      "k7/8/8/3r4/8/8/3N4/K2K2r1 w - - 0 1",  // two kings, one of them behind a pinned knight
      "3k4/3r4/8/8/8/3N4/3K4/3K4 w - - 0 1",  // a king between the other and a rook
      "4k3/8/4q3/3pP3/5K2/8/8/8 w - d6 0 1",  // in check by the queen, en passant at hand
      "1k6/8/8/8/8/8/8/KQQ5 b - - 0 1",
  };
  for (const char* fen : fens) {
    Position pos = FromFen(fen);
    WalkAndCheck(pos, 2, fen);
  }
}

TEST(MakeMove, MoveListNeverOverflows) {
  // More pseudo-legal moves than a list holds: the list keeps its capacity.
  Position pos = FromFen("nQQQQQQQ/Q6R/Q1Q4Q/Q6Q/1Q5Q/p6Q/QQQ4Q/nQ1QQQQB w - - 0 1");
  MoveList list;
  GenAllMoves(list, pos);
  EXPECT_EQ(list.Size(), MoveList::CAPACITY);
  WalkAndCheck(pos, 2, "many queens");
}

}  // namespace
