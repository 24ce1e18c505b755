// The static evaluation: a score in centipawns for the side to move, with a lazy cut on
// material against the caller's window.
#pragma once

#include "board/position.h"

// Fills the derived evaluation tables; called once at start-up.
void InitEval();

// Score for the side to move. Returns exactly alpha or beta when the lazy cut applies.
int Evaluate(const Position& pos, int alpha, int beta);
