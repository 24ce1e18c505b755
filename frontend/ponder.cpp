// The engine's move on the game and, under xboard with pondering on, the thinking on the
// opponent's time after it: the expected reply played, searched, and taken back on a miss.
#include "frontend/ponder.h"

#include <cstring>

#include "base/io.h"
#include "board/notation.h"
#include "frontend/clock_charge.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "frontend/limit_commands.h"
#include "frontend/reporters.h"
#include "frontend/search_input.h"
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

// A search of the game with these limits. The program ends here when the input quit it.
ThinkingResult Think(const SearchLimits& limits) {
  LineInput input(SEARCH_THINKING, limits.m_ponder);
  const ThinkingResult result =
      g_search.StartThinking(g_pos, limits, GameSettings(), ProtocolReporter(), &input);
  input.EndIfQuit();
  // After "go infinite" a search that ended by itself waits for "stop" before it answers.
  if (g_protocol == PROTOCOL_UCI && limits.m_infinite && result.m_move && !result.m_stoppedByInput)
    WaitForStop(result.m_pondering);
  return result;
}

// The move announced, and played on the game outside UCI. Under UCI with pondering on, the
// reply expected goes with it.
void Announce(const ThinkingResult& result) {
  char move[8];
  MoveToStrLong(result.m_move, move);
  if (g_protocol == PROTOCOL_UCI) {
    char reply[8];
    if (result.m_reply)
      Out("bestmove %s ponder %s\n", move, MoveToStrLong(result.m_reply, reply));
    else
      Out("bestmove %s\n", move);
    return;
  }
  if (g_protocol == PROTOCOL_XBOARD) {
    // Chess960 castling goes to xboard in the notation it reads for it.
    const Move best = result.m_move;
    Out("move %s\n", !g_chess960 || !best.IsCastling() ? move
                     : best.IsShortCastling()          ? "O-O"
                                                       : "O-O-O");
  } else {
    Highlight(1);
    Out("\nmove %s\n\n", move);
    Highlight(0);
  }
  g_pos.MakeMove(result.m_move);
}

// The engine's move: the result of a game that is over, else the search and its move. The
// reply expected to the move played (0: none).
Move MoveOnGame(const char* goLine) {
  char text[64];
  const bool over = g_pos.GameOver(text);
  const bool uci = g_protocol == PROTOCOL_UCI;
  // The position we think on, in the console.
  if (!over && g_protocol == PROTOCOL_CONSOLE) {
    char fen[128];
    Out("\n%s\n\n", g_pos.FEN(fen));
  }
  const SearchLimits limits = NextLimits(goLine, true);
  const ThinkingResult result = Think(limits);
  if (over && (!uci || !g_pos.HasLegalMove())) {
    if (!uci) {
      Out("%s", text);
      return 0;
    }
    Out("info string %s", text);
    if (limits.m_infinite || limits.m_ponder) WaitForStop(limits.m_ponder);
    Out("bestmove 0000\n");
    return 0;
  }
  // Under xboard a ponder search that ends without the hit has no move to play.
  if (!result.m_move || (result.m_pondering && !uci)) return 0;
  Announce(result);
  return result.m_reply;
}

}  // namespace

SearchEvent ReadPonderLine(const char* line) {
  SearchEvent event;
  // A move is read on the position before the expected reply.
  Position before = g_pos;
  before.UnmakeMove();
  if (const Move mv = StrToMove(line, before)) {
    if (mv != s_expected) {
      event.m_kind = SearchEvent::ABANDON;
      return event;
    }
    // The hit: the reply stays played, and the search goes on with the clock as it now stands.
    event.m_kind = SearchEvent::PONDER_HIT;
    event.m_limits = NextLimits(nullptr, true);
    return event;
  }
  if (!RunsWhilePondering(line)) {
    event.m_kind = SearchEvent::ABANDON;
    return event;
  }
  RunLine(line);
  return event;
}

void ThinkOnMove(const char* goLine) {
  Move reply = MoveOnGame(goLine);
  g_chargeMeter.Sent(NowMilliseconds());
  // A hit ends in the engine's next move, after which it ponders again.
  while (g_protocol == PROTOCOL_XBOARD && g_settings.m_expectReply && !g_force) {
    if (!reply) return;
    // Nothing to ponder on when the reply ends the game.
    g_pos.MakeMove(reply);
    char result[64];
    if (g_pos.GameOver(result)) {
      g_pos.UnmakeMove();
      return;
    }
    s_expected = reply;
    if (g_post) {
      char text[8];
      Out("Hint: %s\n", MoveToStrLong(reply, text));
    }
    SearchLimits limits = NextLimits(nullptr, false);
    limits.m_ponder = true;
    const ThinkingResult pondered = Think(limits);
    if (pondered.m_pondering) {
      // No hit: the game goes on from the position before the reply.
      g_pos.UnmakeMove();
      return;
    }
    if (pondered.m_move) Announce(pondered);
    g_chargeMeter.Sent(NowMilliseconds());
    reply = pondered.m_reply;
  }
}
