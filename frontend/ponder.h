// The engine's move on the game and, under xboard with pondering on, the thinking on the
// opponent's time after it.
#pragma once

#include "search/events.h"

// Thinks on the game position with the limits of the go line (of the xboard settings when
// null) and announces the move in the protocol's form; outside UCI it is played on the game.
// A game that is over gets its result instead (under UCI every "go" is answered: "bestmove
// 0000" without a legal move). Under xboard with pondering on, then ponders: plays the reply it
// expects and searches on until the opponent's move comes. The expected move goes on as the
// search of the next move, on the clock (and may lead to more pondering); any other move, or a
// command that interrupts, ends it without a move, the reply taken back.
void ThinkOnMove(const char* goLine);

// What a line read while pondering under xboard means: the expected move makes the ponder hit
// (with the clock as it now stands); clock lines, ping and the lines that change nothing in the
// game run at once. Every other line ends the pondering without a move (ABANDON).
SearchEvent ReadPonderLine(const char* line);
