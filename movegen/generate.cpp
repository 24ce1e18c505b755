// The move generators: all pseudo-legal moves, captures and promotions, check evasions and
// quiet checks. Pieces and destinations are visited in descending square order (h1 first).
// Each generator is built once per side to move, so that its rows and steps are constants.
#include "movegen/generate.h"

#include "board/bitboards.h"

namespace {

// The pawn geometry of a side: the row of its double steps and the row before promotion, the
// step of a pawn, and the squares from which its pawns step onto the squares of b.
template <int SIDE>
struct Pawns {
  static constexpr int START_ROW = SIDE == WHITE ? 6 : 1;
  static constexpr int PROMO_ROW = SIDE == WHITE ? 1 : 6;
  static constexpr int STEP = SIDE == WHITE ? -8 : 8;
  static constexpr U64 START_ROW_BITS = U64(0xFF) << (56 - 8 * START_ROW);
  static constexpr U64 StepSources(U64 b) { return SIDE == WHITE ? b >> 8 : b << 8; }
};

template <int SIDE>
inline void AddPromotions(MoveList::Appender& out, int from, int to, int captured) {
  out.Add(Move(from, to, PW | SIDE, captured, QW | SIDE));
  out.Add(Move(from, to, PW | SIDE, captured, RW | SIDE));
  out.Add(Move(from, to, PW | SIDE, captured, BW | SIDE));
  out.Add(Move(from, to, PW | SIDE, captured, NW | SIDE));
}

// Moves of every piece of one kind to the squares of its attack set within targets.
template <typename AttackFn>
inline void AddPieceMoves(MoveList::Appender& out, const Position& pos, int piece, U64 targets,
                          AttackFn attacks) {
  for (U64 pieces = pos.Bits(piece); pieces;) {
    const int from = PopLSB(pieces);
    for (U64 dest = attacks(from) & targets; dest;) {
      const int to = PopLSB(dest);
      out.Add(Move(from, to, piece, pos.PieceAt(to)));
    }
  }
}

// Knights, bishops, rooks and queens, in that order, to the squares within targets.
template <int SIDE>
[[gnu::always_inline]] inline void AddOfficerMoves(MoveList::Appender& out, const Position& pos,
                                                   U64 targets) {
  const U64 occ = pos.Occupied();
  AddPieceMoves(out, pos, NW | SIDE, targets, [](int s) { return BB_KNIGHT_ATTACKS[s]; });
  AddPieceMoves(out, pos, BW | SIDE, targets, [occ](int s) { return BishopAttacks(s, occ); });
  AddPieceMoves(out, pos, RW | SIDE, targets, [occ](int s) { return RookAttacks(s, occ); });
  AddPieceMoves(out, pos, QW | SIDE, targets, [occ](int s) { return QueenAttacks(s, occ); });
}

template <int SIDE>
inline void AddKingMoves(MoveList::Appender& out, const Position& pos, U64 targets) {
  AddPieceMoves(out, pos, KW | SIDE, targets, [](int s) { return BB_KING_ATTACKS[s]; });
}

// En passant captures. The en-passant square must be empty with an enemy pawn behind it:
// a FEN may name any square, and only then is there a pawn to take.
template <int SIDE>
inline void AddEnPassant(MoveList::Appender& out, const Position& pos) {
  const int ep = pos.EP();
  if (ep >= 64 || pos.PieceAt(ep) != NOPIECE) return;
  const int behind = ep - Pawns<SIDE>::STEP;
  if (behind < 0 || behind >= 64 || pos.PieceAt(behind) != (PB ^ SIDE)) return;
  for (U64 pawns = pos.Bits(PW | SIDE) & BB_PAWN_ATTACKS[ep][SIDE ^ 1]; pawns;) {
    const int from = PopLSB(pawns);
    out.Add(Move(from, ep, PW | SIDE, PB ^ SIDE));
  }
}

// Pawn steps and captures of the pawns in movers, pawn by pawn: its step or promotions by a
// step, its double step, then its captures. Steps go to pushTargets, captures to
// captureTargets; quietSteps false emits only the promotion steps (the capture generator).
template <int SIDE>
[[gnu::always_inline]] inline void AddPawnMoves(MoveList::Appender& out, const Position& pos,
                                                U64 pushTargets, U64 captureTargets,
                                                bool quietSteps, U64 movers = ~U64(0)) {
  using P = Pawns<SIDE>;
  const U64 pawns = pos.Bits(PW | SIDE) & movers;
  const U64 empty = ~pos.Occupied();
  const U64 enemies = pos.BitsAll(SIDE ^ 1) & captureTargets;
  // The pawns that step to an empty square of pushTargets, and those on their start row that
  // step to an empty square and on to an empty square of pushTargets.
  const U64 stepping = pawns & P::StepSources(empty & pushTargets);
  const U64 doubleStepping = pawns & P::START_ROW_BITS & P::StepSources(empty) &
                             P::StepSources(P::StepSources(empty & pushTargets));
  for (U64 rest = pawns; rest;) {
    const int from = PopLSB(rest);
    const U64 bit = BB_SINGLE[from];
    const bool promoting = Row(from) == P::PROMO_ROW;
    const int push = from + P::STEP;
    if (promoting) {
      if (stepping & bit) AddPromotions<SIDE>(out, from, push, 0);
    } else if (quietSteps) {
      if (stepping & bit) out.Add(Move(from, push, PW | SIDE));
      if (doubleStepping & bit) out.Add(Move(from, push + P::STEP, PW | SIDE));
    }
    for (U64 caps = BB_PAWN_ATTACKS[from][SIDE] & enemies; caps;) {
      const int to = PopLSB(caps);
      if (promoting)
        AddPromotions<SIDE>(out, from, to, pos.PieceAt(to));
      else
        out.Add(Move(from, to, PW | SIDE, pos.PieceAt(to)));
    }
  }
}

// The squares from which a pawn of side attacks a square of targets, by shifting targets
// one row back and one file aside (square s is bit 63 - s; a shift must not wrap around from
// one edge file to the other).
template <int SIDE>
inline U64 PawnAttackOrigins(U64 targets) {
  if (SIDE == WHITE) return ((targets >> 9) & ~FILE_A) | ((targets >> 7) & ~FILE_H);
  return ((targets << 7) & ~FILE_A) | ((targets << 9) & ~FILE_H);
}

// Castling named by the rook's square (Chess960): the king on its back rank, the rook on the
// right's square on that side of it, every square between king and target and between rook
// and target empty but for the two, and neither the king's square nor one it crosses or
// reaches attacked. (Attacks the rook hides are found by MakeMove's test of the king.)
template <int SIDE>
[[gnu::noinline]] void AddCastlingsByRook(MoveList::Appender& out, const Position& pos) {
  constexpr int king = KW | SIDE, rook = RW | SIDE, enemy = SIDE ^ 1;
  const int k = pos.King(SIDE), rank = SIDE == WHITE ? A1 : A8;
  if (pos.PieceAt(k) != king || (k & 56) != rank) return;
  const U64 occ = pos.Occupied();
  for (int longSide = 0; longSide < 2; ++longSide) {
    const int right = 2 * SIDE + longSide, r = pos.CastlingRook(right);
    if (!(pos.Castlings() & (1 << right)) || pos.PieceAt(r) != rook || (r < k) != bool(longSide))
      continue;
    const int kingTo = rank + (longSide ? 2 : 6), rookTo = rank + (longSide ? 3 : 5);
    const U64 kingPath = BB_BETWEEN[k][kingTo] | BB_SINGLE[kingTo] | BB_SINGLE[k];
    const U64 rookPath = BB_BETWEEN[r][rookTo] | BB_SINGLE[rookTo];
    if ((kingPath | rookPath) & occ & ~(BB_SINGLE[k] | BB_SINGLE[r])) continue;
    bool attacked = false;
    for (U64 path = kingPath; path && !attacked;)
      attacked = pos.IsAttacked(uint8(PopLSB(path)), enemy);
    if (!attacked) out.Add(Move::Castling(k, r, king, true));
  }
}

// Castling: the king of the side on its home square, the rook on its corner, the right held,
// the squares between empty and the king's path not attacked.
template <int SIDE>
inline void AddCastlings(MoveList::Appender& out, const Position& pos) {
  constexpr int king = KW | SIDE, rook = RW | SIDE, enemy = SIDE ^ 1;
  constexpr int e = SIDE == WHITE ? E1 : E8;
  constexpr int f = e + 1, g = e + 2, d = e - 1, c = e - 2, b = e - 3;
  constexpr uint8 shortRight = SIDE == WHITE ? CASTLE_WK : CASTLE_BK;
  constexpr uint8 longRight = SIDE == WHITE ? CASTLE_WQ : CASTLE_BQ;
  const uint8 rights = pos.Castlings();
  if (!(rights & (shortRight | longRight))) return;
  if (pos.CastlesByRook()) [[unlikely]] {
    AddCastlingsByRook<SIDE>(out, pos);
    return;
  }
  if (pos.King(SIDE) != e || pos.PieceAt(e) != king) return;
  const U64 occ = pos.Occupied();
  if ((rights & shortRight) && !(occ & (Bit(f) | Bit(g))) && pos.PieceAt(e + 3) == rook &&
      !pos.IsAttacked(e, enemy) && !pos.IsAttacked(f, enemy) && !pos.IsAttacked(g, enemy))
    out.Add(Move::Castling(e, g, king, false));
  if ((rights & longRight) && !(occ & (Bit(d) | Bit(c) | Bit(b))) && pos.PieceAt(e - 4) == rook &&
      !pos.IsAttacked(e, enemy) && !pos.IsAttacked(d, enemy) && !pos.IsAttacked(c, enemy))
    out.Add(Move::Castling(e, c, king, false));
}

template <int SIDE>
void AllMoves(MoveList& list, const Position& pos) {
  const U64 notOwn = ~pos.BitsAll(SIDE);
  list.Clear();
  MoveList::Appender out(list);
  AddPawnMoves<SIDE>(out, pos, ~U64(0), ~U64(0), true);
  AddEnPassant<SIDE>(out, pos);
  AddOfficerMoves<SIDE>(out, pos, notOwn);
  AddKingMoves<SIDE>(out, pos, notOwn);
  AddCastlings<SIDE>(out, pos);
}

template <int SIDE>
void CapturesAndPromotions(MoveList& list, const Position& pos) {
  const U64 enemies = pos.BitsAll(SIDE ^ 1);
  list.Clear();
  MoveList::Appender out(list);
  // Only pawns on the row before promotion or with a capture have moves here.
  const U64 promoting = SIDE == WHITE ? RANK_7 : RANK_2;
  AddPawnMoves<SIDE>(out, pos, ~U64(0), ~U64(0), false,
                     promoting | PawnAttackOrigins<SIDE>(enemies));
  AddEnPassant<SIDE>(out, pos);
  AddOfficerMoves<SIDE>(out, pos, enemies);
  AddKingMoves<SIDE>(out, pos, enemies);
}

template <int SIDE>
void CheckEvasions(MoveList& list, const Position& pos) {
  constexpr int enemy = SIDE ^ 1;
  const int king = pos.King(SIDE);
  list.Clear();
  MoveList::Appender out(list);
  U64 targets = 0;
  for (U64 checkers = pos.GetAttacks(uint8(king), uint8(enemy), pos.Occupied()); checkers;) {
    const int checker = PopLSB(checkers);
    targets |= BB_SINGLE[checker] | BB_BETWEEN[checker][king];
  }
  AddPawnMoves<SIDE>(out, pos, targets, targets, true);
  AddEnPassant<SIDE>(out, pos);
  AddOfficerMoves<SIDE>(out, pos, targets);
  // The king in check steps to squares not attacked now. A FEN may give the side a second
  // king; only the named one can be in check, so the others answer it like any other piece,
  // by capturing a checker or stepping between.
  for (U64 kings = pos.Bits(KW | SIDE); kings;) {
    const int from = PopLSB(kings);
    const bool named = from == king;
    for (U64 dest = BB_KING_ATTACKS[from] & (named ? ~pos.BitsAll(SIDE) : targets); dest;) {
      const int to = PopLSB(dest);
      if (!named || !pos.IsAttacked(uint8(to), uint8(enemy)))
        out.Add(Move(from, to, KW | SIDE, pos.PieceAt(to)));
    }
  }
}

template <int SIDE>
void SimpleChecks(MoveList& list, const Position& pos) {
  MoveList::Appender out(list);
  const int e = pos.King(SIDE ^ 1);
  const U64 occ = pos.Occupied(), empty = ~occ;
  const U64 rookSet = RookAttacks(e, occ) & empty;
  const U64 bishopSet = BishopAttacks(e, occ) & empty;
  const U64 knightSet = BB_KNIGHT_ATTACKS[e] & empty;
  AddPieceMoves(out, pos, NW | SIDE, knightSet, [](int s) { return BB_KNIGHT_ATTACKS[s]; });
  AddPieceMoves(out, pos, BW | SIDE, bishopSet, [occ](int s) { return BishopAttacks(s, occ); });
  AddPieceMoves(out, pos, RW | SIDE, rookSet, [occ](int s) { return RookAttacks(s, occ); });
  AddPieceMoves(out, pos, QW | SIDE, rookSet | bishopSet,
                [occ](int s) { return QueenAttacks(s, occ); });
}

}  // namespace

void GenAllMoves(MoveList& list, const Position& pos) {
  pos.Side() == WHITE ? AllMoves<WHITE>(list, pos) : AllMoves<BLACK>(list, pos);
}

void GenCapturesAndPromotions(MoveList& list, const Position& pos) {
  pos.Side() == WHITE ? CapturesAndPromotions<WHITE>(list, pos)
                      : CapturesAndPromotions<BLACK>(list, pos);
}

void GenCheckEvasions(MoveList& list, const Position& pos) {
  pos.Side() == WHITE ? CheckEvasions<WHITE>(list, pos) : CheckEvasions<BLACK>(list, pos);
}

void AddSimpleChecks(MoveList& list, const Position& pos) {
  pos.Side() == WHITE ? SimpleChecks<WHITE>(list, pos) : SimpleChecks<BLACK>(list, pos);
}
