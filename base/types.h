// Integer types, colours, piece codes and squares shared by every layer.
// A square is 0..63 with 0 = a8, 7 = h8, 56 = a1, 63 = h1; 64 means no square.
#pragma once

#include <cstdint>

typedef uint64_t U64;
typedef uint32_t uint32;
typedef int32_t int32;
typedef uint16_t uint16;
typedef uint8_t uint8;
typedef int8_t int8;

enum : uint8 { WHITE = 0, BLACK = 1 };

// Piece codes: colour = code & 1, kind = code & ~1. Code 1 never occurs on the board.
// clang-format off
enum : uint8 {
  NOPIECE = 0,
  PW = 2, PB = 3,
  NW = 4, NB = 5,
  BW = 6, BB = 7,
  RW = 8, RB = 9,
  QW = 10, QB = 11,
  KW = 12, KB = 13
};
// clang-format on

const uint8 NO_SQUARE = 64;

// Square names used by tables and tests.
// clang-format off
enum : uint8 {
  A8, B8, C8, D8, E8, F8, G8, H8,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A1, B1, C1, D1, E1, F1, G1, H1
};
// clang-format on

constexpr int Row(int sq) { return sq >> 3; }
constexpr int Col(int sq) { return sq & 7; }

const char* const STARTING_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const PROGRAM_NAME = "Tavik 9.0";
const char* const RELEASE_DATE = "Dec 22 2026";
