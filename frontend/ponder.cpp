// The engine's move on the game and, under xboard with pondering on, the thinking on the
// opponent's time after it: the expected reply played, searched, and taken back on a miss.
#include "frontend/ponder.h"

#include <cstring>

#include "base/io.h"
#include "board/notation.h"
#include "board/position.h"
#include "frontend/clock_charge.h"
#include "frontend/commands.h"
#include "frontend/limit_commands.h"
#include "search/search.h"

namespace {

// The reply pondered on, played on the game position while the pondering lasts.
Move s_expected = 0;

// Lines that change nothing in the game and run at once while pondering: the clocks the
// opponent's move comes with, the limits, the thinking output, and facts about the opponent.
bool RunsWhilePondering(const char* line) {
  static const char* const WORDS[] = {
      "time",   "otim", "level", "st",     "sd",       "sn",       "limit",    "ping",   "post",
      "nopost", "hard", "name",  "rating", "computer", "accepted", "rejected", "random", "ics"};
  for (const char* word : WORDS) {
    if (FirstWordAbbreviates(line, word, unsigned(strlen(word)))) return true;
  }
  return false;
}

}  // namespace

bool ReadPonderLine(const char* line) {
  // A move is read on the position before the expected reply.
  Position before = g_pos;
  before.UnmakeMove();
  if (const Move mv = StrToMove(line, before)) {
    if (mv != s_expected) return true;
    // The hit: the reply stays played, and the search goes on with the clock as it now stands.
    g_search.PonderHit();
    ApplyGoLimits(nullptr, true);
    return false;
  }
  if (!RunsWhilePondering(line)) return true;
  RunLine(line);
  return false;
}

void ThinkOnMove(const char* goLine) {
  ApplyGoLimits(goLine, true);
  g_search.StartThinking(g_pos);
  g_chargeMeter.Sent(NowMilliseconds());
  // A hit ends in the engine's next move, after which it ponders again.
  while (g_protocol == PROTOCOL_XBOARD && g_search.m_ponder && !g_force) {
    const Move reply = g_search.m_expectedReply;
    if (!reply) return;
    // Nothing to ponder on when the reply ends the game.
    g_pos.MakeMove(reply);
    char result[64];
    if (g_pos.GameOver(result)) {
      g_pos.UnmakeMove();
      return;
    }
    s_expected = reply;
    ApplyGoLimits(nullptr, false);
    g_search.m_pondering = true;
    if (g_search.m_post) {
      char text[8];
      Out("Hint: %s\n", MoveToStrLong(reply, text));
    }
    g_search.StartThinking(g_pos);
    if (g_search.m_pondering) {
      // No hit: the game goes on from the position before the reply.
      g_search.m_pondering = false;
      g_pos.UnmakeMove();
      return;
    }
    g_chargeMeter.Sent(NowMilliseconds());
  }
}
