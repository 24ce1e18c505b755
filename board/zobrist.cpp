// The Zobrist key tables: one 64-bit key per square and piece code, a 32-bit pawn key per
// square for the two pawn codes, and the side key; drawn in a fixed order from a fixed seed.
#include "board/position.h"
#include "board/random.h"

U64 Position::s_Zobrist[64][14];
uint32 Position::s_ZobristPawn[64][14];
U64 Position::s_ZobristSide;

void Position::InitHashNumbers() {
  RandSeed32(42);
  for (int s = 0; s < 64; ++s) {
    for (int p = 0; p < 14; ++p) {
      s_Zobrist[s][p] = Rand64();
      s_ZobristPawn[s][p] = (p == PW || p == PB) ? Rand32() : 0;
    }
  }
  s_ZobristSide = Rand64();
}
