// The static evaluation: exact scores of small positions term by term, the lazy cut, odd
// positions that a FEN allows, and colour symmetry over the perft positions.
#include "eval/evaluate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "board/position.h"
#include "tests/support/test_support.h"

namespace {

const int FULL = 50000;

struct EvalCase {
  const char* fen;
  int alpha, beta;
  int score;
};

// Scores worked out by hand from the weights. Kings on corner or centre squares of the
// endgame table are chosen so that most king terms vanish or cancel.
const EvalCase CASES[] = {
    // Everything cancels in the initial position.
    {STARTING_FEN, -FULL, FULL, 0},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", -FULL, FULL, 0},

    // Lazy cut: a rook up (600) returns exactly beta, a rook down exactly alpha.
    {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 10, 10},
    {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", 0, 10, 0},
    // Its bounds: the cut takes material within LazyEval (150) of the window inclusive.
    // Full score of KR-K: 600 + rook mobility 17 + open file 10 + 15 for the black king's
    // missing shield (5 * -100 / 32 = -15).
    {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", -FULL, FULL, 642},
    {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 750, 800, 750},
    {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 749, 800, 642},
    {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 0, 450, 450},
    {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 0, 451, 642},
    {"4k3/8/8/8/8/8/8/4K2R b - - 0 1", -450, 0, -450},
    {"4k3/8/8/8/8/8/8/4K2R b - - 0 1", -451, 0, -642},

    // 100 + 16 (passed on rank 2) - 10 (isolated); Black to move puts the pawn's square one
    // row back, on rank 1, where it covers the whole board: no square bonus.
    {"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", -FULL, FULL, -106},
    // 100 + 66 (passed, rank 5) + 33 (king outside the square) - 10; with Black to move the
    // square is taken from rank 4: 25.
    {"7k/8/8/P7/8/8/8/7K w - - 0 1", -FULL, FULL, 189},
    {"7k/8/8/P7/8/8/8/7K b - - 0 1", -FULL, FULL, -181},

    // Bishop pair for exactly two bishops: 850 + c1 and f1 (-3 + 4 each) + 18 (black king's
    // shield, 6 * -100 / 32); three bishops: 1200 - 4 + 28, no pair.
    {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", -FULL, FULL, 870},
    {"4k3/8/8/8/8/8/8/B1B1KB2 w - - 0 1", -FULL, FULL, 1224},

    // No pawns and at most a minor piece: never better, whoever is to move and whatever the
    // other side has.
    {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", -FULL, FULL, 0},
    {"4k3/8/8/8/8/8/8/4KB2 b - - 0 1", -FULL, FULL, 0},
    {"4k3/4p3/8/8/8/8/8/4KB2 w - - 0 1", -FULL, FULL, 0},

    // Passed a4 against a lone rook (index 5): -500 + 50 (rank 4) + 35 (king 7 steps from a5)
    // - 10 (isolated) - 40 - 10 (rook h7: mobility, open file), kings -49 and -40.
    {"7k/7r/8/8/P7/8/8/7K w - - 0 1", -FULL, FULL, -484},
    // Queen and rook (index 15): no distance term; the queen on a8 is 7 steps from h1.
    {"q6k/7r/8/8/P7/8/8/7K w - - 0 1", -FULL, FULL, -1741},

    // Rook e7: 600 + 40 (14 squares) + 20 (seventh rank, king elsewhere) + 10 (open) + 49.
    {"k7/4R3/8/8/8/8/8/4K3 w - - 0 1", -FULL, FULL, 719},
    // Rook d1 on a file with only a black pawn still counts as open (+10).
    {"6k1/8/3p4/8/8/8/8/3R2K1 w - - 0 1", -FULL, FULL, 494},

    // Bishop a7 shut in by b6 and c7 loses 50; with b6 alone it does not.
    {"7k/B1p5/1p6/8/8/8/7P/6K1 w - - 0 1", -FULL, FULL, 139},
    {"7k/B7/1p6/8/8/8/7P/6K1 w - - 0 1", -FULL, FULL, 330},

    // Pawns on the first and last rank: the square behind a1 and the square in front of a8
    // lie off the board, and the pawn's own square stands in. a1: 100 - 10, no passed terms.
    {"4k3/8/8/8/8/8/8/P3K3 b - - 0 1", -FULL, FULL, -90},
    // a8: -500 + 116 (rank 8) + 20 (king 4 steps from a8) - 10 - 22 - 10 (rook) - 15 (shield).
    {"P3k3/8/8/8/8/8/8/r3K3 w - - 0 1", -FULL, FULL, -421},
    // No kings: both king squares read as a8 (the terms cancel), no king stops the pawn.
    {"8/8/8/8/8/8/4P3/8 b - - 0 1", -FULL, FULL, -106},
    {"8/8/8/8/8/8/8/8 w - - 0 1", -FULL, FULL, 0},
};

TEST(Evaluate, Scores) {
  for (const EvalCase& c : CASES) {
    Position pos;
    ASSERT_TRUE(pos.SetFEN(c.fen)) << c.fen;
    EXPECT_EQ(Evaluate(pos, c.alpha, c.beta), c.score)
        << c.fen << " window " << c.alpha << " " << c.beta;
  }
}

// The mirrored position (colours exchanged, board flipped, other side to move) scores the
// same.
void ExpectSymmetric(const std::string& fen) {
  Position pos;
  ASSERT_TRUE(pos.SetFEN(fen.c_str())) << fen;
  const int e1 = Evaluate(pos, -FULL, FULL);
  pos.Mirror();
  const int e2 = Evaluate(pos, -FULL, FULL);
  EXPECT_EQ(e1, e2) << fen;
}

TEST(Evaluate, SymmetricOverPerftPositions) {
  std::ifstream file(tavik_test::DataPath("perft.epd"));
  ASSERT_TRUE(file.is_open());
  int positions = 0;
  for (std::string line; std::getline(file, line);) {
    if (line.empty()) continue;
    ExpectSymmetric(line.substr(0, line.find(';')));
    ++positions;
  }
  EXPECT_GT(positions, 0);
}

// Odd placements that SetFEN accepts stay within every table (the sanitizer build checks
// the reads) and, with both kings on the board, are scored symmetrically.
TEST(Evaluate, OddPositionsSymmetric) {
  for (const EvalCase& c : CASES) {
    Position pos;
    ASSERT_TRUE(pos.SetFEN(c.fen));
    if (pos.Count(KW) == 1 && pos.Count(KB) == 1) ExpectSymmetric(c.fen);
  }
  const char* const odd[] = {
      "PPPPPPPP/pppppppp/8/4k3/4K3/8/PPPPPPPP/pppppppp w - - 0 1",
      "pppppppp/PPPPPPPP/8/4k3/4K3/8/pppppppp/PPPPPPPP b - - 0 1",
      "k6P/8/8/8/8/8/8/K6p w - - 0 1",
      "K6p/8/8/8/8/8/8/k6P b - - 0 1",
      "p3k3/8/8/8/8/8/8/R3K3 b - - 0 1",
      "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQKQQQQ/qqqqkqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq w - - 0 1",
      "BBBBBBBB/RRRRRRRR/NNNNNNNN/3K4/4k3/nnnnnnnn/rrrrrrrr/bbbbbbbb b - - 0 1",
      "8/PPPPPPPP/3k4/8/8/3K4/pppppppp/8 w - - 0 1",
  };
  for (const char* fen : odd) ExpectSymmetric(fen);
}

// Without a king, or with several, King() names square 0 or the last king placed. The
// score is then not colour-symmetric, but every read stays in bounds, and a second call
// (served from the pawn table) agrees with the first.
TEST(Evaluate, PositionsWithoutOneKingStayInBounds) {
  const char* const fens[] = {
      "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq w - - 0 1",
      "BBBBBBBB/RRRRRRRR/NNNNNNNN/8/8/nnnnnnnn/rrrrrrrr/bbbbbbbb b - - 0 1",
      "kkkkkkkk/PPPPPPPP/8/8/8/8/pppppppp/KKKKKKKK w - - 0 1",
      "P7/8/8/8/8/8/8/7p b - - 0 1",
      "8/8/8/3Q4/8/8/8/8 w - - 0 1",
  };
  for (const char* fen : fens) {
    Position pos;
    ASSERT_TRUE(pos.SetFEN(fen));
    const int first = Evaluate(pos, -FULL, FULL);
    EXPECT_EQ(Evaluate(pos, -FULL, FULL), first) << fen;
  }
}

}  // namespace
