// The pawn-structure table (one per search): per pawn skeleton the rearmost pawn of each file
// and colour, the pawn score and the passed pawns, cached by the 32-bit pawn key; the shields.
#pragma once

#include "base/types.h"
#include "board/position.h"

// Everything that depends on the pawns alone. A default entry is what Read gives for a
// position without pawns (key 0), so the table is valid for that key from the start. One
// entry fills one cache line.
struct alignas(64) PawnEntry {
  void Read(const Position& pos);

  uint32 m_lock = 0;  // pawn key of the skeleton described
  // Row (0 = rank 8 ... 7 = rank 1) of the rearmost pawn per file and colour; files a..h are
  // 1..8, files 0 and 9 are empty sentinels. No pawn reads 0 for White and 7 for Black, as if
  // the pawn stood beyond the far edge.
  int8 m_rearRows[10][2] = {{0, 7}, {0, 7}, {0, 7}, {0, 7}, {0, 7},
                            {0, 7}, {0, 7}, {0, 7}, {0, 7}, {0, 7}};
  // Pawn-shield defect count, 0..9, of a king on each file a..h and of each colour: the
  // king's file and the two next to it (a sentinel file counts 3).
  uint8 m_shield[8][2] = {{9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}};
  int m_score = 0;           // centipawns from White's point of view
  U64 m_passed[2] = {0, 0};  // passed pawns of White and of Black
};

const int PAWN_HASH_SIZE = 8192;
// Indexed by key AND (PAWN_HASH_SIZE - 1); always overwritten on a miss.
struct PawnTable {
  // The entry of pos's pawns, read into its slot on a miss.
  const PawnEntry& Of(const Position& pos) {
    const uint32 key = pos.PawnHash();
    PawnEntry& entry = m_entries[key & (PAWN_HASH_SIZE - 1)];
    if (entry.m_lock != key) entry.Read(pos);
    return entry;
  }
  // Every entry back to the default one, as at start-up.
  void Clear();

  PawnEntry m_entries[PAWN_HASH_SIZE];
};

// Pawn-shield defect count, 0..9, of a king of that colour on kingSquare.
inline int PawnShieldWhite(const PawnEntry& entry, uint8 kingSquare) {
  return entry.m_shield[Col(kingSquare)][WHITE];
}
inline int PawnShieldBlack(const PawnEntry& entry, uint8 kingSquare) {
  return entry.m_shield[Col(kingSquare)][BLACK];
}
