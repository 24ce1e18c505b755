// Position helpers shared by the tests: a position from a FEN and back, moves read from text
// and played, a move's coordinate text. Each one fails the running test on bad input.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/notation.h"
#include "board/position.h"

namespace tavik_test {

// The position of a FEN; the test fails when the reader rejects it.
inline Position FromFen(const std::string& fen) {
  Position pos;
  EXPECT_TRUE(pos.SetFEN(fen.c_str())) << fen;
  return pos;
}

// The FEN that pos writes: placement, side, castling rights, en-passant square.
inline std::string Fen(const Position& pos) {
  char text[128];
  return pos.FEN(text);
}

// The move that text names in pos, in either notation; the test fails when it names none.
inline Move ParseMove(const std::string& text, Position& pos) {
  const Move mv = StrToMove(text.c_str(), pos);
  EXPECT_TRUE(mv) << text << " is no move of " << Fen(pos);
  return mv;
}

// Plays the space-separated moves; the test fails at the first that is no legal move, and
// the rest are not played.
inline void Play(Position& pos, const std::string& moves) {
  std::istringstream words(moves);
  std::string word;
  while (words >> word) {
    const Move mv = ParseMove(word, pos);
    if (!mv) return;
    if (!pos.MakeMove(mv)) {
      ADD_FAILURE() << word << " is illegal in " << Fen(pos);
      return;
    }
  }
}

// Chess960 mode on (or off) for the life of the guard, off after it.
class Chess960Mode {
 public:
  explicit Chess960Mode(bool on = true) { g_chess960 = on; }
  ~Chess960Mode() { g_chess960 = false; }
  Chess960Mode(const Chess960Mode&) = delete;
  Chess960Mode& operator=(const Chess960Mode&) = delete;
};

// A move in coordinate notation: "e2e4", "e7e8q".
inline std::string Long(Move mv) {
  char text[16];
  return MoveToStrLong(mv, text);
}

}  // namespace tavik_test
