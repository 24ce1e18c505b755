// The pawn-structure table: filling an entry from a position's pawns (piece-square values,
// doubled, isolated, backward and passed pawns) and the kings' pawn-shield counts.
#include "eval/pawns.h"

#include <algorithm>
#include <iterator>

#include "board/bitboards.h"
#include "eval/weights.h"

void PawnTable::Clear() { std::fill(std::begin(m_entries), std::end(m_entries), PawnEntry()); }

namespace {
// Shield defect of one file, indexed by how many rows its rearmost own pawn stands in front
// of the own back rank: 1 (second rank) is sound, 2 and 3 are weaker, no pawn or one further
// up counts as missing.
const int SHIELD_DEFECT[8] = {3, 0, 1, 2, 3, 3, 3, 3};

// The squares of b and every square towards rank 8 or towards rank 1 of them, the whole files
// of b, and the squares on the files next to them.
inline U64 FillNorth(U64 b) {
  b |= b << 8;
  b |= b << 16;
  return b | b << 32;
}
inline U64 FillSouth(U64 b) {
  b |= b >> 8;
  b |= b >> 16;
  return b | b >> 32;
}
inline U64 Files(U64 b) { return FillNorth(b) | FillSouth(b); }
inline U64 Beside(U64 b) { return ((b << 1) & ~FILE_H) | ((b >> 1) & ~FILE_A); }
}  // namespace

// A white pawn on rank 8 and a black pawn on rank 1 read as no pawn in m_rearRows; every test
// below is what the rearmost rows say, written as sets. White's rows grow towards rank 1.
void PawnEntry::Read(const Position& pos) {
  m_lock = pos.PawnHash();
  const U64 white = pos.Bits(PW), black = pos.Bits(PB);
  const U64 whiteRear = white & ~RANK_8, blackRear = black & ~RANK_1;

  // The rearmost rows and the shield defect of each file, the sentinel files included.
  int defectW[10], defectB[10];
  defectW[0] = defectW[9] = defectB[0] = defectB[9] = SHIELD_DEFECT[7];
  for (int col = 0; col < 8; ++col) {
    const U64 file = FILE_A >> col;
    const U64 w = whiteRear & file, b = blackRear & file;
    const int rowW = w ? Row(LSB(w)) : 0, rowB = b ? Row(__builtin_clzll(b)) : 7;
    m_rearRows[col + 1][WHITE] = int8(rowW);
    m_rearRows[col + 1][BLACK] = int8(rowB);
    defectW[col + 1] = SHIELD_DEFECT[7 - rowW];
    defectB[col + 1] = SHIELD_DEFECT[rowB];
  }
  // A king on file k (0..7) is shielded by files k, k + 1 and k + 2 of m_rearRows.
  for (int k = 0; k < 8; ++k) {
    m_shield[k][WHITE] = uint8(defectW[k] + defectW[k + 1] + defectW[k + 2]);
    m_shield[k][BLACK] = uint8(defectB[k] + defectB[k + 1] + defectB[k + 2]);
  }

  // Passed: no enemy pawn on the file (one on the own back rank aside), nor on a file beside
  // it further up the board.
  m_passed[WHITE] = white & ~(Files(blackRear) | Beside(FillSouth(black >> 8)));
  m_passed[BLACK] = black & ~(Files(whiteRear) | Beside(FillNorth(white << 8)));
  // Isolated: no own pawn on the files beside. Backward: not isolated, and no own pawn beside
  // it on its rank or further back (never on the far rank).
  const U64 isolatedW = white & ~Beside(Files(whiteRear));
  const U64 isolatedB = black & ~Beside(Files(blackRear));
  const U64 backwardW = white & ~isolatedW & ~Beside(FillNorth(white)) & ~RANK_8;
  const U64 backwardB = black & ~isolatedB & ~Beside(FillSouth(black)) & ~RANK_1;
  // Doubled: every pawn but the rearmost of its file.
  const int doubledW = CountBits(white) - CountBits(Files(white) & RANK_1);
  const int doubledB = CountBits(black) - CountBits(Files(black) & RANK_1);

  int score = PawnDoubled * (doubledW - doubledB) +
              PawnIsolated * (CountBits(isolatedW) - CountBits(isolatedB)) +
              PawnBackwards * (CountBits(backwardW) - CountBits(backwardB));
  for (U64 x = white; x;) score += PSQ_P[PopLSB(x)];
  for (U64 x = black; x;) score -= PSQ_P[FLIP(PopLSB(x))];
  m_score = score;
}
