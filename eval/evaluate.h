// The static evaluation: a score in centipawns for the side to move, with a lazy cut on
// material against the caller's window.
#pragma once

#include "board/position.h"
#include "eval/pawns.h"

// Fills the derived evaluation tables; called once at start-up.
void InitEval();

// Score for the side to move. Returns exactly alpha or beta when the lazy cut applies. The
// pawn structure comes from pawns, a search's own table; without one, from a table of the
// evaluations outside any search.
int Evaluate(const Position& pos, int alpha, int beta, PawnTable& pawns);
int Evaluate(const Position& pos, int alpha, int beta);
