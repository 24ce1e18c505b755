// Move texts: square names, coordinate notation, short algebraic notation and the one parser
// that accepts both (also the command loop's test whether a line is a move).
#pragma once

#include "board/position.h"
#include "movegen/move.h"

// Chess960 mode (UCI_Chess960, xboard "variant fischerandom"): coordinates write every castling
// as the king taking its own rook (e1h1), and FEN castling fields name the rooks' files.
extern bool g_chess960;

char* SquareToStr(uint8 sq, char* out);
uint8 StrToSquare(const char* text);
char* MoveToStrLong(Move mv, char* out);                  // e2e4, e7e8q, e1g1 or e1h1
char* MoveToStrShort(Move mv, Position& pos, char* out);  // Nf3, exd5, O-O, e8=Q
Move StrToMove(const char* text, Position& pos);          // 0 when the text is no move of pos
// True when the text up to its first space has the shape of a move, whatever the position:
// coordinates (e2e4, e7e8q), short algebraic notation (e4, Nbd2, exd5, Qh4xe1+, e8=Q),
// castling with letters or zeros (O-O, 0-0-0), or the null move "@@@@".
bool LooksLikeMove(const char* text);
