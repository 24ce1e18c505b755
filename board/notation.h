// Move texts: square names, coordinate notation, short algebraic notation and the one parser
// that accepts both (also the command loop's test whether a line is a move).
#pragma once

#include "board/position.h"
#include "movegen/move.h"

char* SquareToStr(uint8 sq, char* out);
uint8 StrToSquare(const char* text);
char* MoveToStrLong(Move mv, char* out);                  // e2e4, e7e8q
char* MoveToStrShort(Move mv, Position& pos, char* out);  // Nf3, exd5, O-O, e8=Q
Move StrToMove(const char* text, Position& pos);          // 0 when the text is no move of pos
