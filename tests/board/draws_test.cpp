// Draw and game-end tests: material, repetitions since the last irreversible move, mate and
// stalemate texts.
#include <gtest/gtest.h>

#include "board/position.h"
#include "tests/support/positions.h"

namespace {

using tavik_test::Play;

// One minor piece against a bare king is a draw, but two knights on one side, or one on each, are
// not. The positions have no history and a zero move counter, so the material decides.
TEST(Draws, InsufficientMaterial) {
  struct {
    const char* fen;
    bool draw;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},    {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},
      {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", false}, {"4kn2/8/8/8/8/8/8/4KN2 w - - 0 1", false},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false}, {"4kr2/8/8/8/8/8/8/4K3 w - - 0 1", false},
      {"4kb2/8/8/8/8/8/8/4K3 w - - 0 1", true},
  };
  for (const auto& c : cases) {
    Position pos;
    pos.SetFEN(c.fen);
    EXPECT_EQ(pos.IsDraw(), c.draw) << c.fen;
  }
}

TEST(Draws, Repetitions) {
  Position pos;
  pos.SetFEN(STARTING_FEN);
  // The count includes the current position, so a fresh one gives 1.
  EXPECT_EQ(pos.GetRepetitions(), 1);
  Play(pos, "Nf3 Nf6 Ng1 Ng8");
  EXPECT_EQ(pos.GetRepetitions(), 2);
  Play(pos, "Nf3 Nf6 Ng1 Ng8");
  EXPECT_EQ(pos.GetRepetitions(), 3);
  Play(pos, "e4");
  EXPECT_EQ(pos.GetRepetitions(), 1);
  // The position after e4 counts as repeated although e4 itself had set the en passant square e3:
  // no black pawn could take there.
  Play(pos, "Nf6 Nf3 Ng8 Ng1");
  EXPECT_EQ(pos.GetRepetitions(), 2);
  // Two null moves bring back the board and the side to move, yet the count is 0, below even a
  // fresh position's 1.
  pos.MakeNullMove();
  pos.MakeNullMove();
  EXPECT_EQ(pos.GetRepetitions(), 0);
}

TEST(Draws, GameOverTexts) {
  struct {
    const char* fen;
    bool over;
    const char* text;
  } cases[] = {
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", true,
       "0-1 {Black mates}\n"},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", true, "1/2-1/2 {Draw: stalemate}\n"},
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", true, "1-0 {White mates}\n"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true, "1/2-1/2 {Draw: material}\n"},
      {STARTING_FEN, false, "untouched"},
  };
  for (const auto& c : cases) {
    Position pos;
    pos.SetFEN(c.fen);
    // The prefilled text shows that GameOver leaves the buffer alone when the game goes on.
    char text[32] = "untouched";
    EXPECT_EQ(pos.GameOver(text), c.over) << c.fen;
    EXPECT_STREQ(text, c.text) << c.fen;
  }
}

}  // namespace
