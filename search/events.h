// What the interface's input means to a running search, in the search's own terms, and the
// source the search polls for it.
#pragma once

#include <optional>

#include "search/request.h"

struct SearchEvent {
  enum Kind {
    NONE,         // nothing for the search
    STOP,         // end now and play the best move found
    ABANDON,      // end now without a move: the game changed under the search
    QUIT,         // end now without a move, and report nothing more
    PONDER_HIT,   // the expected move was played: the ponder search becomes the move's search
    SET_MULTIPV,  // report m_multiPV lines from the next report on
    INPUT_ENDED,  // the input has ended: a search that would not end by itself stops
  };
  Kind m_kind = NONE;
  int m_multiPV = 0;
  // PONDER_HIT: the limits of the move's search from now (only their clock, depth and nodes
  // apply); without them, those the ponder search was given.
  std::optional<SearchLimits> m_limits;
};

// The input of one search, polled by it now and then (never after a stop request).
class SearchInput {
 public:
  virtual ~SearchInput() = default;
  virtual SearchEvent Poll() = 0;
};
