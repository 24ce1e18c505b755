// Reading the clock and limit commands (UCI "go", xboard "time", "st", "sd", "sn", "level" and
// "limit") into the limits of the next search, and handing them to the search.
#pragma once

#include "base/types.h"

// The five limits of a search; 0 switches a limit off.
struct SearchLimits {
  int m_restTime = 0;  // milliseconds on the engine's clock (0: no clock)
  int m_depth = 0;     // plies
  U64 m_nodes = 0;
  int m_hard = 0;  // milliseconds
  int m_soft = 0;  // milliseconds
};

// Which of xboard's "st", "sd", "sn" or the clock ("level", and the start) came last: it
// decides what a later "time" does. After "st" the fixed time per move stays; after "sd" or
// "sn" the depth or node limit stays, together with the clock; otherwise the clock alone.
enum XboardControl { CONTROL_CLOCK, CONTROL_MOVE_TIME, CONTROL_DEPTH, CONTROL_NODES };

// What the limit commands have set, and what a later one builds on.
struct LimitState {
  SearchLimits m_limits;  // the limits the commands set last
  int m_inc = 0;          // the increment per move in milliseconds
  XboardControl m_control = CONTROL_CLOCK;
  // Set by each command: the command set the limits (when false, the search keeps those it
  // has), and the "go" had "infinite" (the search then waits for "stop").
  bool m_limitsSet = false;
  bool m_infinite = false;
};

// The state after one command line, for the given side to move; lines of other commands, and
// commands without their numbers, leave the state as it was. Words of "go" are read from left
// to right: "wtime"/"btime" of the side to move use the increment read so far (so a line's
// "winc" counts from the next "go"), "movetime", "nodes" and the clock each replace the limits,
// "depth" adds its limit to those of the line (none when it gives no other), and "infinite"
// clears every limit and ends the reading.
LimitState ReadLimitCommand(const LimitState& state, const char* line, bool whiteToMove);

// The front end's limit state: starts as a default LimitState.
extern LimitState g_limitState;

// Reads a limit command for the game position and hands the limits it sets to the search.
void RunLimitCommand(const char* line);
