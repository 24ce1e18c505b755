// Perft: counts the leaves of the legal move tree to a fixed depth, per root move, with the
// time and speed; "exit" typed during the count abandons it.
#include "base/io.h"
#include "board/notation.h"
#include "movegen/generate.h"
#include "search/search.h"

U64 Search::Perft(int depth) {
  if (depth == 0) return 1;
  // The list of a subtree is indexed by its remaining depth.
  MoveList& list = m_lists[depth];
  GenAllMoves(list, m_pos);
  const U64 exposing = m_pos.ExposingSquares(m_pos.InCheck());
  U64 sum = 0;
  for (int i = 0; i < list.Size(); ++i) {
    if (!m_pos.MakeMove(list[i].m_mv, exposing)) continue;
    // At the last ply each leaf is made, counted and taken back without a call.
    sum += depth > 1 ? Perft(depth - 1) : 1;
    m_pos.UnmakeMove();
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
  char text[8], line[LINE_SIZE];
  for (int i = 0; i < list.Size(); ++i) {
    const Move mv = list[i].m_mv;
    if (!m_pos.MakeMove(mv)) continue;
    const U64 n = Perft(depth - 1);
    m_pos.UnmakeMove();
    Out(" %s - %llu\n", MoveToStrLong(mv, text), static_cast<unsigned long long>(n));
    total += n;
    // "exit" abandons the count; any other line is swallowed, and the end of input lets
    // the count finish.
    if (InputAvailable() && ReadInput(line, sizeof(line)) && FirstWordAbbreviates(line, "exit", 2))
      return;
  }

  // The summary.
  const double seconds = double(NowMicroseconds() - startUs) / 1000000.0;
  Out("\n Nodes: %llu\n", static_cast<unsigned long long>(total));
  Out(" Time:  %lf\n", double(NowMilliseconds() - startMs) / 1000.0);
  Out(" Knps:  %lf\n\n", double(total) / 1000.0 / seconds);
}
