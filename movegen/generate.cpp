// The move generators: all pseudo-legal moves, captures and promotions, check evasions and
// quiet checks. Pieces and destinations are visited in descending square order (h1 first).
#include "movegen/generate.h"

#include "board/bitboards.h"

namespace {

// The pawn-related rows of a side: start row and the row before promotion.
inline int StartRow(int side) { return side == WHITE ? 6 : 1; }
inline int PromoRow(int side) { return side == WHITE ? 1 : 6; }
inline int PushStep(int side) { return side == WHITE ? -8 : 8; }

inline void AddPromotions(MoveList& list, int from, int to, int side, int captured) {
  list.Add(Move(from, to, PW | side, captured, QW | side));
  list.Add(Move(from, to, PW | side, captured, RW | side));
  list.Add(Move(from, to, PW | side, captured, BW | side));
  list.Add(Move(from, to, PW | side, captured, NW | side));
}

// Moves of every piece of one kind to the squares of its attack set within targets.
template <typename AttackFn>
inline void AddPieceMoves(MoveList& list, const Position& pos, int piece, U64 targets,
                          AttackFn attacks) {
  for (U64 pieces = pos.Bits(piece); pieces;) {
    const int from = PopLSB(pieces);
    for (U64 dest = attacks(from) & targets; dest;) {
      const int to = PopLSB(dest);
      list.Add(Move(from, to, piece, pos.PieceAt(to)));
    }
  }
}

// Knights, bishops, rooks and queens, in that order, to the squares within targets.
[[gnu::always_inline]] inline void AddOfficerMoves(MoveList& list, const Position& pos, int side,
                                                   U64 targets) {
  const U64 occ = pos.Occupied();
  AddPieceMoves(list, pos, NW | side, targets, [](int s) { return BB_KNIGHT_ATTACKS[s]; });
  AddPieceMoves(list, pos, BW | side, targets, [occ](int s) { return BishopAttacks(s, occ); });
  AddPieceMoves(list, pos, RW | side, targets, [occ](int s) { return RookAttacks(s, occ); });
  AddPieceMoves(list, pos, QW | side, targets, [occ](int s) { return QueenAttacks(s, occ); });
}

inline void AddKingMoves(MoveList& list, const Position& pos, int side, U64 targets) {
  AddPieceMoves(list, pos, KW | side, targets, [](int s) { return BB_KING_ATTACKS[s]; });
}

// En passant captures. The en-passant square must be empty with an enemy pawn behind it:
// a FEN may name any square, and only then is there a pawn to take.
inline void AddEnPassant(MoveList& list, const Position& pos, int side) {
  const int ep = pos.EP();
  if (ep >= 64 || pos.PieceAt(ep) != NOPIECE) return;
  const int behind = ep - PushStep(side);
  if (behind < 0 || behind >= 64 || pos.PieceAt(behind) != (PB ^ side)) return;
  for (U64 pawns = pos.Bits(PW | side) & BB_PAWN_ATTACKS[ep][side ^ 1]; pawns;) {
    const int from = PopLSB(pawns);
    list.Add(Move(from, ep, PW | side, PB ^ side));
  }
}

// Pawn steps and captures of the pawns in movers. Steps go to pushTargets, captures to
// captureTargets; quietSteps false emits only the promotion steps (the capture generator).
[[gnu::always_inline]] inline void AddPawnMoves(MoveList& list, const Position& pos, int side,
                                                U64 pushTargets, U64 captureTargets,
                                                bool quietSteps, U64 movers = ~U64(0)) {
  const int step = PushStep(side);
  const U64 enemies = pos.BitsAll(side ^ 1) & captureTargets;
  for (U64 pawns = pos.Bits(PW | side) & movers; pawns;) {
    const int from = PopLSB(pawns);
    const int row = Row(from);
    const int push = from + step;
    // The capture generator looks at steps only from the row before promotion.
    if ((quietSteps || row == PromoRow(side)) && push >= 0 && push < 64 &&
        pos.PieceAt(push) == NOPIECE) {
      if (row == PromoRow(side)) {
        if (pushTargets & BB_SINGLE[push]) AddPromotions(list, from, push, side, 0);
      } else if (quietSteps) {
        if (pushTargets & BB_SINGLE[push]) list.Add(Move(from, push, PW | side));
        const int dbl = push + step;
        if (row == StartRow(side) && pos.PieceAt(dbl) == NOPIECE && (pushTargets & BB_SINGLE[dbl]))
          list.Add(Move(from, dbl, PW | side));
      }
    }
    for (U64 caps = BB_PAWN_ATTACKS[from][side] & enemies; caps;) {
      const int to = PopLSB(caps);
      if (row == PromoRow(side))
        AddPromotions(list, from, to, side, pos.PieceAt(to));
      else
        list.Add(Move(from, to, PW | side, pos.PieceAt(to)));
    }
  }
}

// The squares from which a pawn of side attacks a square of targets, by shifting targets
// one row back and one file aside (square s is bit 63 - s; a shift must not wrap around from
// one edge file to the other).
inline U64 PawnAttackOrigins(U64 targets, int side) {
  const U64 FILE_A = 0x8080808080808080ULL, FILE_H = 0x0101010101010101ULL;
  if (side == WHITE) return ((targets >> 9) & ~FILE_A) | ((targets >> 7) & ~FILE_H);
  return ((targets << 7) & ~FILE_A) | ((targets << 9) & ~FILE_H);
}

// Castling: the king of the side on its home square, the rook on its corner, the right held,
// the squares between empty and the king's path not attacked.
inline void AddCastlings(MoveList& list, const Position& pos, int side) {
  const int king = KW | side, rook = RW | side, enemy = side ^ 1;
  const int e = side == WHITE ? E1 : E8;
  if (pos.King(side) != e || pos.PieceAt(e) != king) return;
  const uint8 rights = pos.Castlings();
  const uint8 shortRight = side == WHITE ? CASTLE_WK : CASTLE_BK;
  const uint8 longRight = side == WHITE ? CASTLE_WQ : CASTLE_BQ;
  const int f = e + 1, g = e + 2, d = e - 1, c = e - 2, b = e - 3;
  if ((rights & shortRight) && pos.PieceAt(e + 3) == rook && pos.PieceAt(f) == NOPIECE &&
      pos.PieceAt(g) == NOPIECE && !pos.IsAttacked(e, enemy) && !pos.IsAttacked(f, enemy) &&
      !pos.IsAttacked(g, enemy))
    list.Add(Move(e, g, king));
  if ((rights & longRight) && pos.PieceAt(e - 4) == rook && pos.PieceAt(d) == NOPIECE &&
      pos.PieceAt(c) == NOPIECE && pos.PieceAt(b) == NOPIECE && !pos.IsAttacked(e, enemy) &&
      !pos.IsAttacked(d, enemy) && !pos.IsAttacked(c, enemy))
    list.Add(Move(e, c, king));
}

}  // namespace

void GenAllMoves(MoveList& list, const Position& pos) {
  const int side = pos.Side();
  const U64 notOwn = ~pos.BitsAll(side);
  list.Clear();
  AddPawnMoves(list, pos, side, ~U64(0), ~U64(0), true);
  AddEnPassant(list, pos, side);
  AddOfficerMoves(list, pos, side, notOwn);
  AddKingMoves(list, pos, side, notOwn);
  AddCastlings(list, pos, side);
}

void GenCapturesAndPromotions(MoveList& list, const Position& pos) {
  const int side = pos.Side();
  const U64 enemies = pos.BitsAll(side ^ 1);
  list.Clear();
  // Only pawns on the row before promotion or with a capture have moves here.
  const U64 promoting = side == WHITE ? 0x00FF000000000000ULL : 0x000000000000FF00ULL;
  AddPawnMoves(list, pos, side, ~U64(0), ~U64(0), false,
               promoting | PawnAttackOrigins(enemies, side));
  AddEnPassant(list, pos, side);
  AddOfficerMoves(list, pos, side, enemies);
  AddKingMoves(list, pos, side, enemies);
}

void GenCheckEvasions(MoveList& list, const Position& pos) {
  const int side = pos.Side(), enemy = side ^ 1;
  const int king = pos.King(side);
  list.Clear();
  U64 targets = 0;
  for (U64 checkers = pos.GetAttacks(uint8(king), uint8(enemy), pos.Occupied()); checkers;) {
    const int checker = PopLSB(checkers);
    targets |= BB_SINGLE[checker] | BB_BETWEEN[checker][king];
  }
  AddPawnMoves(list, pos, side, targets, targets, true);
  AddEnPassant(list, pos, side);
  AddOfficerMoves(list, pos, side, targets);
  // The king in check steps to squares not attacked now. A FEN may give the side a second
  // king; only the named one can be in check, so the others answer it like any other piece,
  // by capturing a checker or stepping between.
  for (U64 kings = pos.Bits(KW | side); kings;) {
    const int from = PopLSB(kings);
    const bool named = from == king;
    for (U64 dest = BB_KING_ATTACKS[from] & (named ? ~pos.BitsAll(side) : targets); dest;) {
      const int to = PopLSB(dest);
      if (!named || !pos.IsAttacked(uint8(to), uint8(enemy)))
        list.Add(Move(from, to, KW | side, pos.PieceAt(to)));
    }
  }
}

void AddSimpleChecks(MoveList& list, const Position& pos) {
  const int side = pos.Side();
  const int e = pos.King(side ^ 1);
  const U64 occ = pos.Occupied(), empty = ~occ;
  const U64 rookSet = RookAttacks(e, occ) & empty;
  const U64 bishopSet = BishopAttacks(e, occ) & empty;
  const U64 knightSet = BB_KNIGHT_ATTACKS[e] & empty;
  AddPieceMoves(list, pos, NW | side, knightSet, [](int s) { return BB_KNIGHT_ATTACKS[s]; });
  AddPieceMoves(list, pos, BW | side, bishopSet, [occ](int s) { return BishopAttacks(s, occ); });
  AddPieceMoves(list, pos, RW | side, rookSet, [occ](int s) { return RookAttacks(s, occ); });
  AddPieceMoves(list, pos, QW | side, rookSet | bishopSet,
                [occ](int s) { return QueenAttacks(s, occ); });
}
