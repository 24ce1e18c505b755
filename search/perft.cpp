// Perft: counts the leaves of the legal move tree to a fixed depth, root move by root move.
#include "movegen/generate.h"
#include "search/search.h"

namespace {

// 1 when mv is legal in pos, made and taken back; 0 when it leaves the own king attacked.
[[gnu::noinline]] U64 CountIfLegal(Position& pos, Move mv, U64 exposing) {
  if (!pos.MakeMove(mv, exposing)) return 0;
  pos.UnmakeMove(mv);
  return 1;
}

// The leaves below the position of list: each legal move made, counted and taken back. Only
// the moves that may leave the own king attacked (from the squares of exposing, or to the
// en-passant square) are made and tested out of line, so that the others' loop makes no call.
[[gnu::noinline]] U64 CountLeaves(Position& pos, const MoveList& list, U64 exposing) {
  U64 sum = 0;
  for (const MoveEntry *entry = &list[0], *end = entry + list.Size(); entry != end; ++entry) {
    const Move mv = entry->m_mv;
    if ((exposing & BB_SINGLE[mv.From()]) || mv.To() == pos.EP()) {
      sum += CountIfLegal(pos, mv, exposing);
    } else {
      pos.MakeMove(mv, 0);
      ++sum;
      pos.UnmakeMove(mv);
    }
  }
  return sum;
}

}  // namespace

U64 Search::Perft(int depth) {
  if (depth == 0) return 1;
  // The list of a subtree is indexed by its remaining depth.
  MoveList& list = m_lists[depth];
  GenAllMoves(list, m_pos);
  const U64 exposing = m_pos.ExposingSquares(m_pos.InCheck());
  if (depth == 1) return CountLeaves(m_pos, list, exposing);
  U64 sum = 0;
  for (const MoveEntry *entry = &list[0], *end = entry + list.Size(); entry != end; ++entry) {
    const Move mv = entry->m_mv;
    if (!m_pos.MakeMove(mv, exposing)) continue;
    sum += Perft(depth - 1);
    m_pos.UnmakeMove(mv);
  }
  return sum;
}

U64 Search::StartPerft(const Position& pos, int depth,
                       const std::function<bool(Move, U64)>& afterRootMove) {
  // One list per remaining depth: deeper counts than the lists are refused.
  if (depth < 1 || depth >= MAX_PLY) return 0;
  // Our copy; the root moves in the list of the full depth.
  m_pos = pos;
  MoveList& list = m_lists[depth];
  GenAllMoves(list, m_pos);
  U64 total = 0;
  for (int i = 0; i < list.Size(); ++i) {
    const Move mv = list[i].m_mv;
    if (!m_pos.MakeMove(mv)) continue;
    const U64 n = Perft(depth - 1);
    m_pos.UnmakeMove();
    total += n;
    if (!afterRootMove(mv, n)) break;
  }
  return total;
}
