// Move texts: square names, coordinate and short algebraic writing with disambiguation by
// legal rivals, and the prefix parser for both notations.
#include "board/notation.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/positions.h"

namespace {

using tavik_test::Long;

// The returned std::string is its own copy of the text, so it outlives the local buffer.
std::string Short(const char* fen, Move mv) {
  Position pos;
  pos.SetFEN(fen);
  char buf[16];
  return MoveToStrShort(mv, pos, buf);
}

TEST(Notation, Squares) {
  char buf[4];
  // 64 stands for no square: it is written as "-", and StrToSquare returns it for anything but a
  // lower-case file and a rank from 1 to 8 with nothing after them. Rows count from rank 8, so e3
  // is 5 * 8 + 4 = 44.
  EXPECT_STREQ(SquareToStr(64, buf), "-");
  EXPECT_STREQ(SquareToStr(0, buf), "a8");
  EXPECT_STREQ(SquareToStr(63, buf), "h1");
  EXPECT_EQ(StrToSquare("e3"), 44);
  for (const char* bad : {"E3", "e9", "e", "e33", "", "i1", "a0"})
    EXPECT_EQ(StrToSquare(bad), 64) << bad;
}

TEST(Notation, WritersAndDisambiguation) {
  EXPECT_EQ(Long(Move(E7, E8, PW, 0, QW)), "e7e8q");
  EXPECT_EQ(Short("3r4/4P3/8/8/8/8/8/k3K3 w - - 0 1", Move(E7, E8, PW, 0, QW)), "e8=Q");
  EXPECT_EQ(Long(Move(E7, D8, PW, RB, NW)), "e7d8n");
  EXPECT_EQ(Short("3r4/4P3/8/8/8/8/8/k3K3 w - - 0 1", Move(E7, D8, PW, RB, NW)), "exd8=N");
  // En passant carries the taken pawn in the move although d6 is empty, and is written as a plain
  // capture with no suffix.
  EXPECT_EQ(Short("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", Move(E5, D6, PW, PB)), "exd6");
  EXPECT_EQ(Long(Move(E5, D6, PW, PB)), "e5d6");
  // An empty move has square 0, a8, at both ends.
  EXPECT_EQ(Long(Move()), "a8a8");
  EXPECT_EQ(Long(MOVE_O_O_O_B), "e8c8");

  const char* knights = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
  EXPECT_EQ(Short(knights, Move(B1, D2, NW)), "Nbd2");
  // With the f3 knight pinned its move to d2 is no rival.
  EXPECT_EQ(Short("4k3/8/8/7b/8/5N2/8/1N1K4 w - - 0 1", Move(B1, D2, NW)), "Nd2");
  // Both rooks stand on the a-file, so the file would not tell them apart and the rank is written
  // instead.
  const char* rooks = "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1";
  EXPECT_EQ(Short(rooks, Move(A1, A3, RW)), "R1a3");
  EXPECT_EQ(Short(rooks, Move(A5, A3, RW)), "R5a3");
  // All three queens reach d4. The one on b2 shares its file with b6 and its rank with f2, so it
  // needs the full square; b6 shares only its file and takes the rank, and f2 has a file of its
  // own and takes that, the first choice.
  const char* queens = "4k3/8/1Q6/8/8/8/1Q3Q2/4K3 w - - 0 1";
  EXPECT_EQ(Short(queens, Move(B2, D4, QW)), "Qb2d4");
  EXPECT_EQ(Short(queens, Move(B6, D4, QW)), "Q6d4");
  EXPECT_EQ(Short(queens, Move(F2, D4, QW)), "Qfd4");
  // The capture gives check to the king on e8, but the writer adds no "+".
  EXPECT_EQ(Short("r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", Move(A1, A8, RW, RB)), "Rxa8");
  EXPECT_EQ(Short("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", MOVE_O_O_B), "O-O");
  EXPECT_EQ(Short("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", MOVE_O_O_O_B), "O-O-O");
}

TEST(Notation, Parser) {
  Position pos;
  pos.SetFEN(STARTING_FEN);
  const Move e4(E2, E4, PW);
  EXPECT_EQ(StrToMove("e2e4", pos), e4);
  EXPECT_EQ(StrToMove("e4", pos), e4);
  // Only the start of the text has to be the move: further words, or a check sign as in "Nf3+", do
  // not matter.
  EXPECT_EQ(StrToMove("e2e4 and more words", pos), e4);
  EXPECT_EQ(StrToMove("Nf3+", pos), Move(G1, F3, NW));
  // Texts that match no legal move give 0, among them command words, a leading blank, more
  // disambiguation than the writer would use ("Ng1f3") and castling that is blocked or spelled
  // with zeros.
  for (const char* none : {"e2e5", "Ng1f3", "quit", "go", "new", "", " e2e4", "0-0", "O-O"})
    EXPECT_EQ(StrToMove(none, pos), 0) << none;

  pos.SetFEN("r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_EQ(StrToMove("O-O", pos), MOVE_O_O_W);
  EXPECT_EQ(StrToMove("O-O-O", pos), MOVE_O_O_O_W);
  EXPECT_EQ(StrToMove("e1c1", pos), MOVE_O_O_O_W);
  EXPECT_EQ(StrToMove("b7b8q", pos), Move(B7, B8, PW, 0, QW));
  // The case of the promotion letter matters: lower case in coordinates, upper case after "=" in
  // short notation.
  EXPECT_EQ(StrToMove("b7b8Q", pos), 0);
  EXPECT_EQ(StrToMove("b8=R", pos), Move(B7, B8, PW, 0, RW));
  EXPECT_EQ(StrToMove("bxa8=N+", pos), Move(B7, A8, PW, RB, NW));
  // An overlong word must be turned down without harm, as input lines can have any length.
  EXPECT_EQ(StrToMove(std::string(5000, '1').c_str(), pos), 0);
}

// Castling in coordinates: the king's step from e1 or e8 with the corner rooks, else (and
// always in Chess960 mode) the king taking its own rook; O-O and O-O-O in every case.
TEST(Notation, Chess960Castling) {
  const struct {
    const char* fen;
    bool chess960;
    const char* shortText;  // the short castling in coordinates
    const char* longText;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "e1g1", "e1c1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, "e1h1", "e1a1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", true, "e8h8", "e8a8"},
      {"r3k2r/8/8/8/8/8/7P/1R3KR1 w GBha - 0 1", true, "f1g1", "f1b1"},
      {"r3k2r/8/8/8/8/8/7P/1R3KR1 w GBha - 0 1", false, "f1g1", "f1b1"},
      {"rk5r/8/8/8/8/8/8/RK5R b AHah - 0 1", true, "b8h8", "b8a8"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so each case sets its own mode before the position is read and
    // moves are parsed and written.
    tavik_test::Chess960Mode mode(c.chess960);
    Position pos;
    pos.SetFEN(c.fen);
    for (const char* text : {c.shortText, c.longText}) {
      const Move mv = StrToMove(text, pos);
      // This compares pointers, not characters; it works because the list holds the very pointers
      // of the case.
      const bool isShort = text == c.shortText;
      // In king-takes-rook form the target square holds the mover's own rook, so the parser must
      // see "e1h1" as castling and not as a king move.
      ASSERT_TRUE(mv.IsCastling()) << c.fen << " " << text;
      EXPECT_EQ(mv.IsShortCastling(), isShort) << c.fen << " " << text;
      // The same mode must write back exactly the text that was parsed, and the O-O forms must
      // give the same move.
      EXPECT_EQ(Long(mv), text) << c.fen;
      EXPECT_EQ(StrToMove(isShort ? "O-O" : "O-O-O", pos), mv) << c.fen << " " << text;
      char san[16];
      EXPECT_STREQ(MoveToStrShort(mv, pos, san), isShort ? "O-O" : "O-O-O") << c.fen;
    }
  }
}

}  // namespace
