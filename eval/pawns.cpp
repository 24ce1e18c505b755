// The pawn-structure table: filling an entry from a position's pawns (piece-square values,
// doubled, isolated, backward and passed pawns) and the kings' pawn-shield counts.
#include "eval/pawns.h"

#include <algorithm>

#include "board/bitboards.h"
#include "eval/weights.h"

PawnEntry g_pawnHash[PAWN_HASH_SIZE];

namespace {
// Shield defect of one file, indexed by how many rows its rearmost own pawn stands in front
// of the own back rank: 1 (second rank) is sound, 2 and 3 are weaker, no pawn or one further
// up counts as missing.
const int SHIELD_DEFECT[8] = {3, 0, 1, 2, 3, 3, 3, 3};
}  // namespace

void PawnEntry::Read(const Position& pos) {
  *this = PawnEntry();
  m_lock = pos.PawnHash();

  const U64 white = pos.Bits(PW), black = pos.Bits(PB);
  for (U64 x = white; x;) {
    const int sq = PopLSB(x);
    int8& rank = m_rearRows[Col(sq) + 1][WHITE];
    rank = int8(std::max<int>(rank, Row(sq)));
  }
  for (U64 x = black; x;) {
    const int sq = PopLSB(x);
    int8& rank = m_rearRows[Col(sq) + 1][BLACK];
    rank = int8(std::min<int>(rank, Row(sq)));
  }

  for (U64 x = white; x;) {
    const int sq = PopLSB(x);
    const int f = Col(sq) + 1, r = Row(sq);
    m_score += PSQ_P[sq];
    if (m_rearRows[f][BLACK] == 7 && m_rearRows[f - 1][BLACK] >= r && m_rearRows[f + 1][BLACK] >= r)
      m_passed[WHITE] |= BB_SINGLE[sq];
    if (r != m_rearRows[f][WHITE]) m_score += PawnDoubled;
    if (m_rearRows[f - 1][WHITE] == 0 && m_rearRows[f + 1][WHITE] == 0)
      m_score += PawnIsolated;
    else if (m_rearRows[f - 1][WHITE] < r && m_rearRows[f + 1][WHITE] < r)
      m_score += PawnBackwards;
  }
  for (U64 x = black; x;) {
    const int sq = PopLSB(x);
    const int f = Col(sq) + 1, r = Row(sq);
    m_score -= PSQ_P[FLIP(sq)];
    if (m_rearRows[f][WHITE] == 0 && m_rearRows[f - 1][WHITE] <= r && m_rearRows[f + 1][WHITE] <= r)
      m_passed[BLACK] |= BB_SINGLE[sq];
    if (r != m_rearRows[f][BLACK]) m_score -= PawnDoubled;
    if (m_rearRows[f - 1][BLACK] == 7 && m_rearRows[f + 1][BLACK] == 7)
      m_score -= PawnIsolated;
    else if (m_rearRows[f - 1][BLACK] > r && m_rearRows[f + 1][BLACK] > r)
      m_score -= PawnBackwards;
  }

  // A king on file k (0..7) is shielded by files k, k + 1 and k + 2 of m_rearRows.
  for (int k = 0; k < 8; ++k) {
    m_shield[k][WHITE] = uint8(SHIELD_DEFECT[7 - m_rearRows[k][WHITE]] +
                               SHIELD_DEFECT[7 - m_rearRows[k + 1][WHITE]] +
                               SHIELD_DEFECT[7 - m_rearRows[k + 2][WHITE]]);
    m_shield[k][BLACK] =
        uint8(SHIELD_DEFECT[m_rearRows[k][BLACK]] + SHIELD_DEFECT[m_rearRows[k + 1][BLACK]] +
              SHIELD_DEFECT[m_rearRows[k + 2][BLACK]]);
  }
}
