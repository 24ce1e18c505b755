// Choosing a book move: the candidates of a position with their weights, the listing of their
// shares and the weighted random draw.
#include <cstdio>

#include "board/notation.h"
#include "board/random.h"
#include "book/book.h"
#include "movegen/generate.h"

// Appends text to the listing of len characters, never beyond the buffer; returns the new
// length (a text that does not fit is cut).
static int Append(char* listing, int len, const char* text) {
  const int room = BOOK_LISTING_SIZE - len;
  const int n = snprintf(listing + len, room, "%s", text);
  return n < room ? len + n : BOOK_LISTING_SIZE - 1;
}

Move Book::GetMove(const Position& pos, char* listing) {
  listing[0] = 0;
  int weight = 0;
  if (!Find(pos.Key(), &weight)) return 0;
  m_pos = pos;

  MoveList moves;
  GenAllMoves(moves, m_pos);
  // The candidates, kept sorted by weight, heaviest first; equal weights in generation order.
  MoveAndValue candidates[MoveList::CAPACITY];
  int count = 0;
  U64 total = 0;
  for (int i = 0; i < moves.Size(); ++i) {
    const Move mv = moves[i].m_mv;
    if (!m_pos.MakeMove(mv)) continue;
    const bool found = Find(m_pos.Key(), &weight);
    m_pos.UnmakeMove();
    if (!found || weight <= 0) continue;
    const MoveAndValue candidate = {mv, weight};
    int at = count++;
    for (; at > 0 && candidate < candidates[at - 1]; --at) candidates[at] = candidates[at - 1];
    candidates[at] = candidate;
    total += U64(weight);
  }
  if (total == 0) return 0;

  int len = 0;
  for (int i = 0; i < count; ++i) {
    char text[32];
    char san[16];
    snprintf(text, sizeof(text), "%s%s %d%c", i > 0 ? ", " : "",
             MoveToStrShort(candidates[i].m_mv, m_pos, san),
             static_cast<int>(U64(candidates[i].m_value) * 100 / total), '%');
    len = Append(listing, len, text);
  }

  // r < total, the sum of the weights, so the walk ends on a candidate.
  long long r = static_cast<long long>(Rand64() % total);
  int chosen = 0;
  while ((r -= candidates[chosen].m_value) >= 0) ++chosen;
  return candidates[chosen].m_mv;
}
