// Static exchange evaluation: the material balance of the captures on one square, cheapest
// attacker first, sliders behind used pieces joining in. The position is never changed.
#include <algorithm>

#include "board/bitboards.h"
#include "search/search.h"

namespace {

const int SEE_VALUE[14] = {0, 0, 100, 100, 400, 400, 400, 400, 600, 600, 1200, 1200, 20000, 20000};

// What the move wins at once; a promotion also turns the pawn into the new piece, which is
// then the piece standing on the destination.
inline int FirstGain(Move mv) {
  return SEE_VALUE[mv.Captured()] + (mv.IsPromotion() ? SEE_VALUE[mv.Promotion()] - 100 : 0);
}
inline int Standing(Move mv) { return mv.IsPromotion() ? mv.Promotion() : mv.Piece(); }

// The square of the least valuable piece of attackers (a side's attackers, not empty); among
// equal values the one the bit scan meets first. Knights and bishops are worth the same.
inline int LeastValuable(const Position& pos, U64 attackers, int side) {
  const U64 pawns = attackers & pos.Bits(PW | side);
  if (pawns) return LSB(pawns);
  const U64 minors = attackers & (pos.Bits(NW | side) | pos.Bits(BW | side));
  if (minors) return LSB(minors);
  const U64 rooks = attackers & pos.Bits(RW | side);
  if (rooks) return LSB(rooks);
  const U64 queens = attackers & pos.Bits(QW | side);
  if (queens) return LSB(queens);
  return LSB(attackers);
}

}  // namespace

int Search::SEE(const Position& pos, Move mv) {
  const int to = mv.To();
  // The moving piece leaves its square; the opponent may answer on the destination.
  U64 occupancy = pos.Occupied() & ~BB_SINGLE[mv.From()];
  const U64 diagonal = pos.Bits(BW) | pos.Bits(BB) | pos.Bits(QW) | pos.Bits(QB);
  const U64 straight = pos.Bits(RW) | pos.Bits(RB) | pos.Bits(QW) | pos.Bits(QB);
  // Both sides' attackers at once (what GetAttacks gives for each).
  U64 attackers =
      ((pos.Bits(PW) & BB_PAWN_ATTACKS[to][BLACK]) | (pos.Bits(PB) & BB_PAWN_ATTACKS[to][WHITE]) |
       ((pos.Bits(NW) | pos.Bits(NB)) & BB_KNIGHT_ATTACKS[to]) |
       ((pos.Bits(KW) | pos.Bits(KB)) & BB_KING_ATTACKS[to]) |
       (diagonal & BishopAttacks(to, occupancy)) | (straight & RookAttacks(to, occupancy))) &
      occupancy;

  // The swap list: scores[d] is the balance for the side on move at step d before it
  // captures (step 0: the opponent, after the move).
  int scores[66];
  int depth = 0, side = (mv.Piece() & 1) ^ 1;
  int score = -FirstGain(mv), target = SEE_VALUE[Standing(mv)];
  for (;;) {
    scores[depth++] = score;
    const U64 own = attackers & pos.BitsAll(side);
    if (!own) break;
    // Capture with the least valuable attacker; a slider behind it on the line joins in.
    const int from = LeastValuable(pos, own, side);
    const U64 bit = BB_SINGLE[from];
    score = -(score + target);
    target = SEE_VALUE[pos.PieceAt(from)];
    occupancy ^= bit;
    attackers ^= bit;
    if (bit & BB_BISHOP_ATTACKS[to])
      attackers |= BishopAttacks(to, occupancy) & diagonal & occupancy;
    if (bit & BB_ROOK_ATTACKS[to]) attackers |= RookAttacks(to, occupancy) & straight & occupancy;
    side ^= 1;
  }

  // Back from the last step: nobody has to continue a losing exchange.
  int result = scores[--depth];
  while (depth > 0) {
    --depth;
    result = std::max(scores[depth], -result);
  }
  return -result;
}

bool Search::SEELosing(const Position& pos, Move mv) {
  // The opponent can win back at most the piece standing on the destination.
  if (FirstGain(mv) >= SEE_VALUE[Standing(mv)]) return false;
  return SEE(pos, mv) < 0;
}
