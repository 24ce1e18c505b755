// Static exchange evaluation: the material balance of the captures on one square, cheapest
// attacker first, sliders behind used pieces joining in. The position is never changed.
#include "board/bitboards.h"
#include "search/search.h"

namespace {
// Exchange values: the material values, and a king worth more than any exchange can win.
const int SEE_KING_VALUE = 20000;
const int SEE_VALUE[14] = {0,         0,         VALUE[PW],      VALUE[PB],     VALUE[NW],
                           VALUE[NB], VALUE[BW], VALUE[BB],      VALUE[RW],     VALUE[RB],
                           VALUE[QW], VALUE[QB], SEE_KING_VALUE, SEE_KING_VALUE};
}  // namespace

int Search::SEE(const Position& pos, Move mv) {
  // What the move wins at once; a promotion also turns the pawn into the new piece.
  int gain = SEE_VALUE[mv.Captured()];
  int standing = mv.Piece();
  if (mv.IsPromotion()) {
    gain += SEE_VALUE[mv.Promotion()] - SEE_VALUE[PW];
    standing = mv.Promotion();
  }
  // The moving piece leaves its square; the opponent may answer on the destination.
  const U64 occupancy = (pos.BitsAll(WHITE) | pos.BitsAll(BLACK)) & ~BB_SINGLE[mv.From()];
  const uint8 opponent = (mv.Piece() & 1) ^ 1;
  return -SEE_Exchange(pos, mv.To(), opponent, -gain, SEE_VALUE[standing], occupancy);
}

int Search::SEE_Exchange(const Position& pos, uint8 to, uint8 side, int score, int target,
                         U64 occupancy) {
  // Attackers still on the board.
  U64 attackers = pos.GetAttacks(to, side, occupancy) & occupancy;
  if (!attackers) return score;

  // The least valuable attacker; the first one met by the bit scan wins a tie.
  int best = SEE_KING_VALUE + 1, from = 0;
  while (attackers) {
    const int sq = PopLSB(attackers);
    const int value = SEE_VALUE[pos.PieceAt(sq)];
    if (value < best) {
      best = value;
      from = sq;
    }
  }

  // Capture with it and let the other side answer; nobody has to continue a losing exchange.
  const int r =
      SEE_Exchange(pos, to, side ^ 1, -(score + target), best, occupancy & ~BB_SINGLE[from]);
  return score > -r ? score : -r;
}
