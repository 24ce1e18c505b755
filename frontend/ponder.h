// The engine's move on the game and, under xboard with pondering on, the thinking on the
// opponent's time after it.
#pragma once

// Thinks on the game position with the limits of the go line (of the xboard settings when
// null) and plays the move. Under xboard with pondering on, then ponders: plays the reply it
// expects and searches on until the opponent's move comes. The expected move goes on as the
// search of the next move, on the clock (and may lead to more pondering); any other move, or a
// command that interrupts, ends it without a move, the reply taken back.
void ThinkOnMove(const char* goLine);

// A line read while pondering under xboard (the search's m_ponderInput): the expected move
// makes the ponder hit; clock lines, ping and the lines that change nothing in the game run at
// once. True for every other line: it ends the pondering.
bool ReadPonderLine(const char* line);
