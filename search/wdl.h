// The win/draw/loss model behind UCI_ShowWDL: the expected outcome shares of a search score,
// given the material on the board, fitted to the engine's own games by scripts/wdl_fit.py.
#pragma once

#include "board/position.h"

// Outcome shares for the side to move, per mille; they sum to 1000.
struct WdlShares {
  int m_win;
  int m_draw;
  int m_loss;
};

// The shares for the side to move of pos when the search scores it score (centipawns, or a
// mate score, which is a certain result).
WdlShares WdlOf(int score, const Position& pos);
