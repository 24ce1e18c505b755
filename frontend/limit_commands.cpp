// The limit commands of both protocols read into requests, and the requests turned into the
// limits of a search of the game.
#include "frontend/limit_commands.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "base/numbers.h"
#include "board/notation.h"
#include "frontend/clock_charge.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "frontend/timecontrol.h"
#include "frontend/words.h"
#include "search/rating.h"

XboardSettings g_xboardSettings;

namespace {

SearchLimits MoveTime(int ms) {
  SearchLimits limits;
  limits.m_hard = limits.m_soft = ms;
  return limits;
}

}  // namespace

SearchLimits g_defaultLimits = MoveTime(THINK_TIME_DEFAULT_MS);

namespace {

// The words of "go" that take a number, for the side to move.
struct GoWord {
  const char* m_white;
  const char* m_black;
  std::optional<long long> LimitRequest::*m_field;
};

// The words that may follow "go"; "searchmoves" takes the words after it up to one of these.
const char* const GO_WORDS[] = {"wtime", "btime", "winc", "binc",     "movestogo",   "movetime",
                                "depth", "nodes", "mate", "infinite", "searchmoves", "ponder"};

bool IsGoWord(const char* word) {
  for (const char* w : GO_WORDS) {
    if (strcmp(word, w) == 0) return true;
  }
  return false;
}

// The milliseconds of xboard's base time: minutes, or minutes:seconds.
long long BaseToMs(const char* text) {
  const long long minutes = ReadLong(text);
  const char* colon = strchr(text, ':');
  const long long seconds = colon ? ReadLong(colon + 1) : 0;
  return std::clamp(minutes, -(1LL << 40), 1LL << 40) * 60000 +
         std::clamp(seconds, -(1LL << 40), 1LL << 40) * 1000;
}

// A count given as a limit: 0 or less is the least (1).
long long AtLeastOne(long long value) { return std::max(1LL, value); }

}  // namespace

SearchLimits LimitsOf(const LimitRequest& r, int overhead, const Position& pos, int charge) {
  SearchLimits limits;
  Position root = pos;
  for (const std::string& text : r.m_searchMoves) {
    const Move mv = StrToMove(text.c_str(), root);
    Position copy = pos;
    if (mv && copy.MakeMove(mv) &&
        std::find(limits.m_rootMoves.begin(), limits.m_rootMoves.end(), mv) ==
            limits.m_rootMoves.end())
      limits.m_rootMoves.push_back(mv);
  }
  limits.m_ponder = r.m_ponder;
  if (r.m_infinite) {
    limits.m_infinite = true;
    return limits;
  }
  if (r.m_clock) {
    const TimeLimits t =
        ComputeTimeLimits(*r.m_clock, ClampToInt(r.m_inc), ClampToInt(std::max(0LL, r.m_movesToGo)),
                          overhead, charge);
    limits.m_restTime = t.m_restTime;
    limits.m_hard = t.m_hard;
    limits.m_soft = t.m_soft;
  }
  if (r.m_moveTime) {
    // With a clock as well, the earlier of the two ends the search.
    const TimeLimits t = FixedTimeLimits(*r.m_moveTime, std::max(overhead, charge));
    const bool clock = r.m_clock.has_value();
    limits.m_restTime = clock ? std::min(limits.m_restTime, t.m_restTime) : t.m_restTime;
    limits.m_hard = clock ? std::min(limits.m_hard, t.m_hard) : t.m_hard;
    limits.m_soft = clock ? std::min(limits.m_soft, t.m_soft) : t.m_soft;
  }
  if (r.m_depth) limits.m_depth = ClampToInt(AtLeastOne(*r.m_depth));
  if (r.m_nodes) limits.m_nodes = static_cast<U64>(AtLeastOne(*r.m_nodes));
  if (r.m_mate) limits.m_mate = ClampToInt(AtLeastOne(*r.m_mate));
  return limits;
}

LimitRequest ReadGo(const char* line, bool whiteToMove) {
  const GoWord numbers[] = {
      {"wtime", "btime", &LimitRequest::m_clock},
      {"movetime", "movetime", &LimitRequest::m_moveTime},
      {"depth", "depth", &LimitRequest::m_depth},
      {"nodes", "nodes", &LimitRequest::m_nodes},
      {"mate", "mate", &LimitRequest::m_mate},
  };
  LimitRequest request;
  Words words(line);
  words.Next();  // "go"
  const char* word = words.Next();
  while (word) {
    if (strcmp(word, "infinite") == 0 || strcmp(word, "ponder") == 0) {
      (strcmp(word, "ponder") == 0 ? request.m_ponder : request.m_infinite) = true;
      word = words.Next();
      continue;
    }
    if (strcmp(word, "searchmoves") == 0) {
      for (word = words.Next(); word && !IsGoWord(word); word = words.Next())
        request.m_searchMoves.push_back(word);
      continue;
    }
    // The number after the word; a word of "go" in its place is read as one (the number is
    // missing), and words that are neither are passed over.
    const char* value = words.Next();
    if (!value) break;
    if (IsGoWord(value)) {
      word = value;
      continue;
    }
    for (const GoWord& n : numbers) {
      if (strcmp(word, whiteToMove ? n.m_white : n.m_black) == 0)
        request.*n.m_field = ReadLong(value);
    }
    if (strcmp(word, whiteToMove ? "winc" : "binc") == 0) request.m_inc = ReadLong(value);
    if (strcmp(word, "movestogo") == 0) request.m_movesToGo = ReadLong(value);
    word = words.Next();
  }
  return request;
}

XboardSettings ReadXboardCommand(const XboardSettings& before, const char* line) {
  XboardSettings settings = before;
  const CommandRow* row = FindCommand(line);
  if (!row) return settings;
  const char* name = row->m_name;
  Words words(line);
  words.Next();
  if (strcmp(name, "new") == 0) {
    // A new game drops the depth and node limits; the time control stays.
    settings.m_depth.reset();
    settings.m_nodes.reset();
    settings.m_given = settings.m_moveTime || settings.m_clock.has_value();
    return settings;
  }
  if (strcmp(name, "level") == 0) {
    // "level MPS BASE INC": moves per session, base in minutes (or minutes:seconds), the
    // increment in seconds. A new time control: "time" gives the clock again.
    const char* mps = words.Next();
    const char* base = words.Next();
    const char* inc = words.Next();
    if (!inc) return settings;
    settings.m_movesPerSession = std::max(0LL, ReadLong(mps));
    settings.m_clock = BaseToMs(base);
    settings.m_inc = SecondsToMsSigned(inc);
    settings.m_moveTime = false;
  } else if (strcmp(name, "limit") == 0) {
    // "limit A B I": the increment in whole seconds.
    if (!words.Skip(2)) return settings;
    const char* inc = words.Next();
    if (!inc) return settings;
    settings.m_inc = ClampToInt(1000LL * ReadInt(inc));
  } else {
    const char* value = words.Next();
    if (!value) return settings;
    if (strcmp(name, "time") == 0) {
      settings.m_clock = 10LL * ReadInt(value);
    } else if (strcmp(name, "st") == 0) {
      // The clock of the time per move comes with the next "time".
      settings.m_st = SecondsToMsSigned(value);
      settings.m_moveTime = true;
      settings.m_clock.reset();
    } else if (strcmp(name, "sd") == 0) {
      settings.m_depth = ReadLong(value);
    } else if (strcmp(name, "sn") == 0) {
      settings.m_nodes = ReadLong(value);
    } else {
      return settings;
    }
  }
  settings.m_given = true;
  return settings;
}

LimitRequest XboardRequest(const XboardSettings& s, int movesMade) {
  LimitRequest request;
  if (s.m_moveTime) {
    // Interfaces send "st" in whole seconds (cutechess "st 0" for 0.2 s) and the time of the
    // move with "time": the less of the two, when both are there.
    request.m_moveTime = !s.m_clock   ? s.m_st
                         : s.m_st > 0 ? std::min(s.m_st, *s.m_clock)
                                      : *s.m_clock;
  } else if (s.m_clock) {
    request.m_clock = s.m_clock;
    request.m_inc = s.m_inc;
    if (s.m_movesPerSession > 0)
      request.m_movesToGo = s.m_movesPerSession - std::max(0, movesMade) % s.m_movesPerSession;
  }
  request.m_depth = s.m_depth;
  request.m_nodes = s.m_nodes;
  return request;
}

void RunLimitCommand(const char* line) {
  g_xboardSettings = ReadXboardCommand(g_xboardSettings, line);
  // A new game or time control: what the interface took of the clock before is not read on.
  const CommandRow* row = FindCommand(line);
  for (const char* name : {"new", "level", "limit", "st"}) {
    if (row && strcmp(row->m_name, name) == 0) {
      g_chargeMeter.Reset();
      ResetGameLength();
    }
  }
}

namespace {

// The request of a "go" line, or of the xboard settings (see GoLimits).
std::optional<LimitRequest> GoRequest(const char* goLine) {
  Words words(goLine ? goLine : "");
  const bool ownWords = goLine && words.Skip(1) && words.Next();
  if (goLine && (g_protocol == PROTOCOL_UCI || ownWords))
    return ReadGo(goLine, g_pos.Side() == WHITE);
  if (!g_xboardSettings.m_given) return std::nullopt;
  return XboardRequest(g_xboardSettings, g_pos.Ply() / 2);
}

// The limits of the request, counting the charge measured; none without a request.
std::optional<SearchLimits> LimitsOfRequest(const std::optional<LimitRequest>& request) {
  if (!request) return std::nullopt;
  return LimitsOf(*request, g_moveOverhead, g_pos, g_chargeMeter.Charge());
}

}  // namespace

std::optional<SearchLimits> GoLimits(const char* goLine) {
  return LimitsOfRequest(GoRequest(goLine));
}

namespace {

// The length of the game on the clock (0: not read since it began) and the ply of its last
// search; the length of the last search's game.
long long s_gameMs = 0;
int s_gamePly = 0;
long long s_searchGameMs = REFERENCE_GAME_MS;

// Large enough for any real clock; keeps the sums in range.
const long long LONGEST_CLOCK_MS = 1000000000000LL;

void ReadGameLength(const std::optional<LimitRequest>& request) {
  if (request && request->m_moveTime && !request->m_infinite) {
    s_searchGameMs = TIME_CONTROL_MOVES * std::clamp(*request->m_moveTime, 1LL, LONGEST_CLOCK_MS);
    return;
  }
  if (!request || !request->m_clock || request->m_infinite) {
    s_searchGameMs = REFERENCE_GAME_MS;
    return;
  }
  if (s_gameMs == 0 || g_pos.Ply() < s_gamePly) {
    long long base = std::clamp(*request->m_clock, 1LL, LONGEST_CLOCK_MS);
    if (request->m_movesToGo > 0)
      base = base * TIME_CONTROL_MOVES / std::min(request->m_movesToGo, LONGEST_CLOCK_MS);
    const long long inc = std::clamp(request->m_inc, 0LL, LONGEST_CLOCK_MS);
    s_gameMs = std::max(1LL, base + TIME_CONTROL_MOVES * inc);
  }
  s_gamePly = g_pos.Ply();
  s_searchGameMs = s_gameMs;
}

}  // namespace

long long SearchGameLengthMs() { return s_searchGameMs; }

void ResetGameLength() { s_gameMs = 0; }

SearchLimits NextLimits(const char* goLine, bool gameMove) {
  const std::optional<LimitRequest> request = GoRequest(goLine);
  if (gameMove) {
    // The clock of a move of the game is read for the charge; a fixed time, a search on the
    // opponent's time or one without a clock gives no reading.
    if (request && request->m_clock && !request->m_ponder && !request->m_infinite)
      g_chargeMeter.Start(*request->m_clock, request->m_inc, g_pos.Ply(), NowMilliseconds());
    else
      g_chargeMeter.Break();
  }
  ReadGameLength(request);
  return LimitsOfRequest(request).value_or(g_defaultLimits);
}
