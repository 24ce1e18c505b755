// The linear congruential generator behind the hash keys (fixed seed 42) and the book's draws.
#pragma once

#include "base/types.h"

void RandSeed32(uint32 seed);
uint32 Rand32();
U64 Rand64();
