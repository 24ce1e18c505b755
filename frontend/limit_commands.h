// Reading the clock and limit commands (UCI "go", xboard "time", "st", "sd", "sn", "level" and
// "limit") into the limits of the next search.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/types.h"
#include "board/position.h"
#include "search/request.h"

// The time of a move when no limit is given (hard and soft limit, milliseconds).
const int THINK_TIME_DEFAULT_MS = 2000;

// What a limit line or the xboard settings ask of one search: each limit absent or given.
struct LimitRequest {
  std::optional<long long> m_clock;     // milliseconds on the engine's clock
  long long m_inc = 0;                  // milliseconds per move, with the clock
  long long m_movesToGo = 0;            // moves to the next time control (0: none)
  std::optional<long long> m_moveTime;  // milliseconds per move
  std::optional<long long> m_depth;
  std::optional<long long> m_nodes;
  std::optional<long long> m_mate;
  bool m_infinite = false;
  bool m_ponder = false;
  std::vector<std::string> m_searchMoves;
};

// The limits of a request for a search of pos. Every limit given applies and the search ends
// at the first one it reaches; the clock and the fixed time keep the move overhead (ms) back,
// or the charge when larger (the interface's own per move, measured: see ComputeTimeLimits). A
// depth, node count or mate of 0 or less is the least search that gives a move; "infinite"
// drops every limit but the root moves. The root moves are those named that are legal in pos,
// each once; when none is, every move.
SearchLimits LimitsOf(const LimitRequest& request, int overhead, const Position& pos,
                      int charge = 0);

// UCI "go": the request of the whole line, whatever the order of its words; words not on it
// are absent, nothing is kept from earlier lines. "searchmoves" takes the words after it up to
// the next word of "go".
LimitRequest ReadGo(const char* line, bool whiteToMove);

// What xboard's commands (and the console's, which are the same) have set. "st" and "level"
// each replace the other; "sd" and "sn" stay together with either. Under "st" the clock of
// "time" is the time of the move.
struct XboardSettings {
  bool m_given = false;              // a limit is set (before, the default time per move)
  bool m_moveTime = false;           // "st" came after the last "level"
  long long m_st = 0;                // milliseconds per move, as given (0 or less: the clock's)
  std::optional<long long> m_clock;  // milliseconds, from "time" or the base of "level"
  long long m_inc = 0;               // milliseconds, from "level" or "limit"
  long long m_movesPerSession = 0;   // "level": moves per control (0: all the game)
  std::optional<long long> m_depth;
  std::optional<long long> m_nodes;
};

// The settings after one command line; "new" drops "sd" and "sn" (a time control stays given);
// lines of other commands, and commands without their numbers, leave them as they were.
XboardSettings ReadXboardCommand(const XboardSettings& settings, const char* line);

// The request of the settings for a side that has made movesMade moves of the game: under
// "level" with moves per session, the moves to the next control.
LimitRequest XboardRequest(const XboardSettings& settings, int movesMade);

// The front end's xboard settings: start as default XboardSettings.
extern XboardSettings g_xboardSettings;

// Reads an xboard or console limit command into g_xboardSettings; "new" and a new time
// control drop the charge measured.
void RunLimitCommand(const char* line);
// The limits of a search on the game position started by a "go" line, or by a move when goLine
// is null: those of the line when it has words of its own (any "go" under UCI), otherwise those
// of the xboard settings; none when no limit command has given any. The clock's limits count
// the charge g_chargeMeter measured.
std::optional<SearchLimits> GoLimits(const char* goLine);
// The limits of a search of the game when no limit command gives any: THINK_TIME_DEFAULT_MS a
// move.
extern SearchLimits g_defaultLimits;
// The limits of the next search of the game: GoLimits, or g_defaultLimits when none. gameMove: a
// search for the game's move starts now (its clock goes to g_chargeMeter), not a search on the
// opponent's time. The search's game length (SearchGameLengthMs) comes from the same request.
SearchLimits NextLimits(const char* goLine, bool gameMove);

// The length of the game the last search of NextLimits belongs to, which the strength setting's
// node rate follows (RateForGame): on a clock, the game's base time plus TIME_CONTROL_MOVES
// increments, read from the clock of its first search (with moves to go, the base scaled to
// TIME_CONTROL_MOVES moves); under a fixed time a move, TIME_CONTROL_MOVES moves of it; without
// either (a depth, node count, analysis) REFERENCE_GAME_MS, as if at the scale's own clock.
long long SearchGameLengthMs();
// A new game or time control: the next clock gives the game's length again (as does a search
// of a position earlier in the game than the last one's).
void ResetGameLength();
