// The linear congruential generator: state x -> x * 1664525 + 1013904223 (mod 2^32).
// Seeded with 42 before the hash keys are drawn, so that every run draws the same keys.
#include "board/random.h"

static uint32 g_rand = 42;

void RandSeed32(uint32 seed) { g_rand = seed; }

uint32 Rand32() {
  g_rand = g_rand * 1664525u + 1013904223u;
  return g_rand;
}

U64 Rand64() {
  U64 v = Rand32();
  for (int i = 0; i < 4; ++i) v = (v << 16) ^ Rand32();
  return v;
}
