// The move generators: they fill a move list with the pseudo-legal moves of a position, by
// bitboards, in a fixed order (pieces and destinations by descending square, h1 first), which
// the search's ordering keeps among moves of equal value. Apart from castling and the king's
// steps out of check, nothing tests whether a move leaves the own king attacked: the callers
// make each move and drop it when it does.
#pragma once

#include "board/position.h"
#include "movegen/move.h"

// Every pseudo-legal move, castling included. Empties the list first.
void GenAllMoves(MoveList& list, const Position& pos);
// Every capture, en passant included, and every promotion. Empties the list first.
void GenCapturesAndPromotions(MoveList& list, const Position& pos);
// The moves that may answer a check: captures of a checker, moves onto the squares between
// it and the king, en passant, and the king's steps to squares not attacked now. Empties the
// list first.
void GenCheckEvasions(MoveList& list, const Position& pos);
// Appends the quiet moves of knights, bishops, rooks and queens to empty squares from which
// they attack the enemy king.
void AddSimpleChecks(MoveList& list, const Position& pos);
