// The limit commands of both protocols read into one state, and that state handed to the
// search.
#include "frontend/limit_commands.h"

#include <algorithm>
#include <cstring>

#include "base/numbers.h"
#include "board/position.h"
#include "frontend/commands.h"
#include "frontend/timecontrol.h"
#include "frontend/words.h"
#include "search/search.h"

LimitState g_limitState;

namespace {

// The limits of a clock with restMs left and the given increment.
SearchLimits Clock(long long restMs, int inc) {
  const TimeLimits t = ComputeTimeLimits(restMs, inc);
  SearchLimits limits;
  limits.m_restTime = t.m_restTime;
  limits.m_hard = t.m_hard;
  limits.m_soft = t.m_soft;
  return limits;
}

// A fixed time per move of ms milliseconds (at least 1) as clock, hard and soft limit.
SearchLimits MoveTime(long long ms) {
  const int t = std::max(1, ClampToInt(ms));
  SearchLimits limits;
  limits.m_restTime = limits.m_hard = limits.m_soft = t;
  return limits;
}

SearchLimits Depth(int depth) {
  SearchLimits limits;
  limits.m_depth = depth;
  return limits;
}

SearchLimits Nodes(U64 nodes) {
  SearchLimits limits;
  limits.m_nodes = nodes;
  return limits;
}

// UCI "go": the words from left to right.
void ReadGo(LimitState& state, const char* line, bool whiteToMove) {
  bool limitsGiven = false;
  bool depthGiven = false;
  int depth = 0;
  Words words(line);
  for (const char* word = words.Next(); word; word = words.Next()) {
    if (strcmp(word, "infinite") == 0) {
      state.m_limits = SearchLimits();
      state.m_limitsSet = true;
      state.m_infinite = true;
      return;
    }
    const bool isDepth = strcmp(word, "depth") == 0;
    const bool isNodes = strcmp(word, "nodes") == 0;
    const bool isMoveTime = strcmp(word, "movetime") == 0;
    const bool isClock = strcmp(word, whiteToMove ? "wtime" : "btime") == 0;
    const bool isInc = strcmp(word, whiteToMove ? "winc" : "binc") == 0;
    if (!isDepth && !isNodes && !isMoveTime && !isClock && !isInc) continue;
    const char* value = words.Next();
    if (!value) break;
    if (isDepth) {
      depth = ReadInt(value);
      depthGiven = true;
      continue;
    }
    if (isInc) {
      state.m_inc = ReadInt(value);
      continue;
    }
    state.m_limits = isNodes      ? Nodes(static_cast<U64>(ReadLong(value)))
                     : isMoveTime ? MoveTime(ReadLong(value))
                                  : Clock(ReadInt(value), state.m_inc);
    limitsGiven = true;
  }
  if (depthGiven) {
    if (!limitsGiven) state.m_limits = SearchLimits();
    state.m_limits.m_depth = depth;
  }
  state.m_limitsSet = limitsGiven || depthGiven;
}

// xboard "time": the clock, keeping the fixed time per move after "st" and the depth or node
// limit after "sd" or "sn".
void ReadTime(LimitState& state, const char* centis) {
  state.m_limitsSet = true;
  if (state.m_control == CONTROL_MOVE_TIME) return;
  SearchLimits limits = Clock(10LL * ReadInt(centis), state.m_inc);
  if (state.m_control == CONTROL_DEPTH) limits.m_depth = state.m_limits.m_depth;
  if (state.m_control == CONTROL_NODES) limits.m_nodes = state.m_limits.m_nodes;
  state.m_limits = limits;
}

// The word after the command, or null.
const char* Argument(Words& words) {
  words.Next();
  return words.Next();
}

}  // namespace

LimitState ReadLimitCommand(const LimitState& before, const char* line, bool whiteToMove) {
  LimitState state = before;
  state.m_limitsSet = false;
  state.m_infinite = false;
  const CommandRow* row = FindCommand(line);
  if (!row) return state;
  const char* name = row->m_name;
  if (strcmp(name, "go") == 0) {
    ReadGo(state, line, whiteToMove);
    return state;
  }
  Words words(line);
  if (strcmp(name, "limit") == 0 || strcmp(name, "level") == 0) {
    // "limit A B I" and "level MPS BASE INC": the increment is the fourth word, in seconds.
    if (!words.Skip(3)) return state;
    const char* seconds = words.Next();
    if (!seconds) return state;
    if (strcmp(name, "limit") == 0) {
      state.m_inc = ClampToInt(1000LL * ReadInt(seconds));
    } else {
      state.m_inc = SecondsToMsSigned(seconds);
      state.m_control = CONTROL_CLOCK;  // a new time control: "time" gives the clock again
    }
    return state;
  }
  const char* value = Argument(words);
  if (!value) return state;
  if (strcmp(name, "time") == 0) {
    ReadTime(state, value);
    return state;
  }
  if (strcmp(name, "st") == 0) {
    state.m_limits = MoveTime(SecondsToMs(value));
    state.m_control = CONTROL_MOVE_TIME;
  } else if (strcmp(name, "sd") == 0) {
    state.m_limits = Depth(ReadInt(value));
    state.m_control = CONTROL_DEPTH;
  } else if (strcmp(name, "sn") == 0) {
    state.m_limits = Nodes(static_cast<U64>(ReadLong(value)));
    state.m_control = CONTROL_NODES;
  } else {
    return state;
  }
  state.m_limitsSet = true;
  return state;
}

void RunLimitCommand(const char* line) {
  g_limitState = ReadLimitCommand(g_limitState, line, g_pos.Side() == WHITE);
  const SearchLimits& l = g_limitState.m_limits;
  if (g_limitState.m_limitsSet)
    g_search.SetLimits(l.m_restTime, l.m_depth, l.m_nodes, l.m_hard, l.m_soft);
  g_search.m_infinite = g_limitState.m_infinite;
}
