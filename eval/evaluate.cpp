// The static evaluation: material, the pawn table, passed pawns, pieces and the kings' blend
// of middlegame and endgame terms, scored for the side to move with a lazy cut on material.
#include "eval/evaluate.h"

#include "board/bitboards.h"
#include "eval/pawns.h"
#include "eval/weights.h"

namespace {

// Knight outposts per colour (Black's are White's seen through FLIP).
constexpr U64 OUTPOSTS[2] = {Bit(D6) | Bit(E6) | Bit(C5) | Bit(D5) | Bit(E5) | Bit(F5) | Bit(B4) |
                                 Bit(C4) | Bit(D4) | Bit(E4) | Bit(F4) | Bit(G4),
                             Bit(D3) | Bit(E3) | Bit(C4) | Bit(D4) | Bit(E4) | Bit(F4) | Bit(B5) |
                                 Bit(C5) | Bit(D5) | Bit(E5) | Bit(F5) | Bit(G5)};

// Corner squares where a bishop is shut in by two enemy pawns.
constexpr U64 TRAP_W_QUEENSIDE = Bit(B8) | Bit(A7), TRAP_W_KINGSIDE = Bit(G8) | Bit(H7);
constexpr U64 TRAP_B_QUEENSIDE = Bit(A2) | Bit(B1), TRAP_B_KINGSIDE = Bit(H2) | Bit(G1);
// The two enemy pawns that shut each corner.
constexpr U64 TRAP_W_QUEENSIDE_PAWNS = Bit(B6) | Bit(C7), TRAP_W_KINGSIDE_PAWNS = Bit(G6) | Bit(F7);
constexpr U64 TRAP_B_QUEENSIDE_PAWNS = Bit(B3) | Bit(C2), TRAP_B_KINGSIDE_PAWNS = Bit(G3) | Bit(F2);

// Phase sums at most this: the enemy has few pieces left, and a passed pawn counts his king's
// distance.
constexpr int FEW_PIECES_PHASE = 9;
// At most this, a side has no more than a minor piece.
constexpr int MINOR_PIECE_PHASE = 4;

// King steps between two squares, DISTANCE[a][b].
struct DistanceTable {
  uint8 steps[64][64] = {};
  constexpr DistanceTable() {
    for (int a = 0; a < 64; ++a)
      for (int b = 0; b < 64; ++b) {
        const int cols = Col(a) > Col(b) ? Col(a) - Col(b) : Col(b) - Col(a);
        const int rows = Row(a) > Row(b) ? Row(a) - Row(b) : Row(b) - Row(a);
        steps[a][b] = uint8(cols > rows ? cols : rows);
      }
  }
};
constexpr DistanceTable DISTANCE_TABLE;
inline int Distance(int a, int b) { return DISTANCE_TABLE.steps[a][b]; }

// The square one step towards the far rank of a pawn, or behind it. A FEN may put pawns on
// the first or last rank, where that square lies off the board: the pawn's own square
// stands in for it there.
inline int NorthOf(int sq) { return sq >= 8 ? sq - 8 : sq; }
inline int SouthOf(int sq) { return sq < 56 ? sq + 8 : sq; }

// The score from White's point of view given the material m: the part the lazy cut skips,
// kept out of line so that the cut returns without the register saves this part needs.
__attribute__((noinline)) int Positional(const Position& pos, int m, PawnTable& pawns) {
  const int side = pos.Side();

  // Pawn structure from the pawn table, refilled on a miss.
  const PawnEntry& entry = pawns.Of(pos);
  int e = entry.m_score;

  const U64 occ = pos.Occupied();
  const U64 pw = pos.Bits(PW), pb = pos.Bits(PB);
  const int matW = pos.MatIndex(WHITE), matB = pos.MatIndex(BLACK);
  const uint8 kw = pos.King(WHITE), kb = pos.King(BLACK);

  // Passed pawns: by rank; against a bare king, whether the king can still catch the pawn
  // (the side to move gains a step); against few pieces, the king's distance from its path.
  for (U64 x = entry.m_passed[WHITE]; x;) {
    const int sq = PopLSB(x);
    e += (7 - Row(sq)) * PawnPassed / 6;
    if (matB == 0) {
      const int s2 = side == BLACK ? SouthOf(sq) : sq;
      if (!(pos.Bits(KB) & BB_PAWN_SQUARE[s2][WHITE])) e += (7 - Row(s2)) * PawnPassedSquare / 6;
    } else if (matB <= FEW_PIECES_PHASE) {
      e += PassedKingDist * Distance(NorthOf(sq), kb);
    }
  }
  for (U64 x = entry.m_passed[BLACK]; x;) {
    const int sq = PopLSB(x);
    e -= Row(sq) * PawnPassed / 6;
    if (matW == 0) {
      const int s2 = side == WHITE ? NorthOf(sq) : sq;
      if (!(pos.Bits(KW) & BB_PAWN_SQUARE[s2][BLACK])) e -= Row(s2) * PawnPassedSquare / 6;
    } else if (matW <= FEW_PIECES_PHASE) {
      e -= PassedKingDist * Distance(SouthOf(sq), kw);
    }
  }

  // Knights: centre, mobility over empty squares, outposts defended by an own pawn.
  for (U64 x = pos.Bits(NW); x;) {
    const int sq = PopLSB(x);
    e += PSQ_N[sq] + KNIGHT_MOBILITY[CountBits(BB_KNIGHT_ATTACKS[sq] & ~occ)];
    if ((OUTPOSTS[WHITE] & Bit(sq)) && (pw & BB_PAWN_ATTACKS[sq][BLACK])) e += KnightOutpost;
  }
  for (U64 x = pos.Bits(NB); x;) {
    const int sq = PopLSB(x);
    e -= PSQ_N[FLIP(sq)] + KNIGHT_MOBILITY[CountBits(BB_KNIGHT_ATTACKS[sq] & ~occ)];
    if ((OUTPOSTS[BLACK] & Bit(sq)) && (pb & BB_PAWN_ATTACKS[sq][WHITE])) e -= KnightOutpost;
  }

  // Bishops: centre and mobility over every attacked square; trapped in a corner.
  const U64 bw = pos.Bits(BW), bb = pos.Bits(BB);
  for (U64 x = bw; x;) {
    const int sq = PopLSB(x);
    e += PSQ_B[sq] + BISHOP_MOBILITY[CountBits(BishopAttacks(sq, occ))];
  }
  for (U64 x = bb; x;) {
    const int sq = PopLSB(x);
    e -= PSQ_B[FLIP(sq)] + BISHOP_MOBILITY[CountBits(BishopAttacks(sq, occ))];
  }
  if ((bw & (TRAP_W_QUEENSIDE | TRAP_W_KINGSIDE)) | (bb & (TRAP_B_QUEENSIDE | TRAP_B_KINGSIDE))) {
    if ((bw & TRAP_W_QUEENSIDE) && (pb & TRAP_W_QUEENSIDE_PAWNS) == TRAP_W_QUEENSIDE_PAWNS)
      e += BishopTrapped * CountBits(bw & TRAP_W_QUEENSIDE);
    if ((bw & TRAP_W_KINGSIDE) && (pb & TRAP_W_KINGSIDE_PAWNS) == TRAP_W_KINGSIDE_PAWNS)
      e += BishopTrapped * CountBits(bw & TRAP_W_KINGSIDE);
    if ((bb & TRAP_B_QUEENSIDE) && (pw & TRAP_B_QUEENSIDE_PAWNS) == TRAP_B_QUEENSIDE_PAWNS)
      e -= BishopTrapped * CountBits(bb & TRAP_B_QUEENSIDE);
    if ((bb & TRAP_B_KINGSIDE) && (pw & TRAP_B_KINGSIDE_PAWNS) == TRAP_B_KINGSIDE_PAWNS)
      e -= BishopTrapped * CountBits(bb & TRAP_B_KINGSIDE);
  }

  // Rooks: mobility seen through the own rooks, the seventh rank, files without own pawns.
  const U64 rw = pos.Bits(RW), rb = pos.Bits(RB);
  const U64 occW = occ ^ rw, occB = occ ^ rb;
  for (U64 x = rw; x;) {
    const int sq = PopLSB(x);
    e += ROOK_MOBILITY[CountBits(RookAttacks(sq, occW))];
    if (entry.m_rearRows[Col(sq) + 1][WHITE] == 0) e += RookOpen;
  }
  for (U64 x = rb; x;) {
    const int sq = PopLSB(x);
    e -= ROOK_MOBILITY[CountBits(RookAttacks(sq, occB))];
    if (entry.m_rearRows[Col(sq) + 1][BLACK] == 7) e -= RookOpen;
  }
  if ((rw & RANK_7) | (rb & RANK_2))
    e += Rook7th * (CountBits(rw & RANK_7) - CountBits(rb & RANK_2));

  // Queens: closeness to the enemy king only.
  for (U64 x = pos.Bits(QW); x;) e += QUEEN_KING_TROPISM[Distance(PopLSB(x), kb)];
  for (U64 x = pos.Bits(QB); x;) e -= QUEEN_KING_TROPISM[Distance(PopLSB(x), kw)];

  // Kings: middlegame square and pawn shield weighted by the enemy's material, endgame
  // square by what is missing of it; each product divided on its own.
  const int sw = PawnShieldWhite(entry, kw), sb = PawnShieldBlack(entry, kb);
  int t = m + e + KingTerm(matB, kw, sw) - KingTerm(matW, FLIP(kb), sb);

  // A side without pawns and with at most a minor piece is never better.
  if (pos.Count(PW) == 0 && matW <= MINOR_PIECE_PHASE && t > 0) t = 0;
  if (pos.Count(PB) == 0 && matB <= MINOR_PIECE_PHASE && t < 0) t = 0;

  return t;
}

}  // namespace

int Evaluate(const Position& pos, int alpha, int beta, PawnTable& pawns) {
  // Material and the bishop pair (exactly two bishops).
  int m = pos.Material(WHITE) - pos.Material(BLACK);
  if (pos.Count(BW) == 2) m += BishopPair;
  if (pos.Count(BB) == 2) m -= BishopPair;

  // Lazy cut: material alone lies far outside the window.
  const int side = pos.Side();
  const int ms = side == WHITE ? m : -m;
  if (ms <= alpha - LazyEval) return alpha;
  if (ms >= beta + LazyEval) return beta;

  const int t = Positional(pos, m, pawns);
  return side == WHITE ? t : -t;
}

int Evaluate(const Position& pos, int alpha, int beta) {
  // The pawn table of evaluations outside any search.
  static PawnTable s_pawns;
  return Evaluate(pos, alpha, beta, s_pawns);
}
