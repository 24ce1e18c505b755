// Perft: counts the leaves of the legal move tree to a fixed depth, per root move, with the
// time and speed; "exit" or "stop" during the count abandons it, "quit" ends the program.
#include <cstdlib>
#include <string>

#include "base/io.h"
#include "board/notation.h"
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

// The lines that end a count at once.
bool EndsTheCount(const char* line) {
  return FirstWordAbbreviates(line, "exit", 2) || FirstWordAbbreviates(line, "stop", 4) ||
         FirstWordAbbreviates(line, "quit", 1);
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

void Search::StartPerft(const Position& pos, int depth) {
  // One list per remaining depth: deeper counts than the lists are refused.
  if (depth < 1 || depth >= MAX_PLY) {
    Out("perft depth must be 1 to %d\n", MAX_PLY - 1);
    return;
  }
  // Our copy and the start time.
  m_pos = pos;
  const long long startMs = NowMilliseconds();
  const long long startUs = NowMicroseconds();

  // The root moves.
  MoveList& list = m_lists[depth];
  GenAllMoves(list, m_pos);
  Out("\n");
  U64 total = 0;
  char text[8];
  std::string line;
  for (int i = 0; i < list.Size(); ++i) {
    const Move mv = list[i].m_mv;
    if (!m_pos.MakeMove(mv)) continue;
    const U64 n = Perft(depth - 1);
    m_pos.UnmakeMove();
    Out(" %s - %llu\n", MoveToStrLong(mv, text), static_cast<unsigned long long>(n));
    total += n;
    // "exit" or "stop" abandons the count and "quit" ends the program; other lines wait for
    // after it, and so does everything behind them. The end of input lets the count finish.
    if (ReadLineInTurn(line, false, EndsTheCount)) {
      if (FirstWordAbbreviates(line.c_str(), "quit", 1)) exit(0);
      return;
    }
  }

  // The summary.
  const double seconds = double(NowMicroseconds() - startUs) / 1000000.0;
  Out("\n Nodes: %llu\n", static_cast<unsigned long long>(total));
  Out(" Time:  %lf\n", double(NowMilliseconds() - startMs) / 1000.0);
  Out(" Knps:  %lf\n\n", double(total) / 1000.0 / seconds);
}
