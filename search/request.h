// What one search is asked for: the limits it ends at and the settings it runs with, given by
// value with the position to each start call.
#pragma once

#include <vector>

#include "base/types.h"
#include "movegen/move.h"

// The limits of one search; 0 switches a limit off.
struct SearchLimits {
  int m_restTime = 0;  // milliseconds on the engine's clock (0: no clock)
  int m_depth = 0;     // plies
  U64 m_nodes = 0;
  int m_hard = 0;  // milliseconds
  int m_soft = 0;  // milliseconds
  int m_mate = 0;  // moves: a mate found in this many or fewer ends a thinking search
  // The search waits for the interface's stop before it answers ("go infinite"), and plays no
  // book move.
  bool m_infinite = false;
  // A ponder search: no time limit and no move announced before the ponder hit or an
  // interrupt; the time limits above count from the hit.
  bool m_ponder = false;
  // A thinking search looks only at these root moves, legal and distinct (every move when
  // empty).
  std::vector<Move> m_rootMoves;
};

// How a search runs and what it reports, whatever its limits.
struct SearchSettings {
  int m_multiPV = 1;  // root moves reported with a line of their own (the search widens for 2+)
  // Every reported score comes with the model's win/draw/loss shares.
  bool m_showWDL = false;
  // A thinking search may play a move of the book.
  bool m_ownBook = true;
  // Strength limiting: the search is held to m_npsLimit nodes per second (at least 1), and
  // every static score gets the position's evaluation noise of up to m_evalNoise centipawns
  // either way (0: none).
  bool m_limitStrength = false;
  int m_npsLimit = 0;
  int m_evalNoise = 0;
  // The move announced comes with the reply the opponent is expected to make.
  bool m_expectReply = false;
  // A thinking search on a position drawn by material alone searches and plays a move (else
  // it gives none, as on a finished game).
  bool m_playDrawnMaterial = false;
};
