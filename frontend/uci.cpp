// The UCI protocol commands: identification and options, the readiness check, setting the
// position from the initial position or a FEN plus moves, and starting a search.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "base/numbers.h"
#include "board/notation.h"
#include "board/position.h"
#include "frontend/commands.h"
#include "frontend/handlers.h"
#include "frontend/limit_commands.h"
#include "frontend/strength.h"
#include "frontend/words.h"
#include "search/search.h"

// A spin option whose default is the value in effect; the range widens only to hold it.
static void PrintSpin(const char* name, long long value, long long min, long long max) {
  Out("option name %s type spin default %lld min %lld max %lld\n", name, value,
      std::min(min, value), std::max(max, value));
}

void OnUCI(const char*) {
  SetProtocol(PROTOCOL_UCI);
  Out("id name %s\n", PROGRAM_NAME);
  Out("id author Oskar Tambe\n");
  // The table's size in whole megabytes.
  PrintSpin("Hash", llround(g_search.HashMB()), 1, 1024);
  PrintSpin("MultiPV", g_search.m_multiPV, 1, 64);
  Out("option name UCI_LimitStrength type check default %s\n",
      g_search.m_limitStrength ? "true" : "false");
  PrintSpin("UCI_Elo", EloInEffect(), 1200, 2400);
  PrintSpin("LimitKNPS", LimitKNPSInEffect(), 1, 9999);
  Out("uciok\n");
}

void OnIsready(const char*) { Out("readyok\n"); }

void OnSetoption(const char* line) {
  Words words(line);
  words.Skip(2);  // "setoption" and "name", not compared
  const char* name = words.Next();
  if (!name) return;
  words.Next();  // "value", not compared
  const char* value = words.Next();
  if (!value) return;
  if (strcmp(name, "MultiPV") == 0) {
    g_search.m_multiPV = ReadInt(value);
  } else if (strcmp(name, "Hash") == 0) {
    g_search.SetHashMB(atof(value));
  } else if (strcmp(name, "UCI_LimitStrength") == 0) {
    g_search.m_limitStrength = strcmp(value, "false") != 0 && strcmp(value, "0") != 0;
  } else if (strcmp(name, "UCI_Elo") == 0) {
    ApplyElo(ReadInt(value));
  } else if (strcmp(name, "LimitKNPS") == 0) {
    ApplyLimitKNPS(ReadInt(value));
  }
}

// Plays the moves named by the remaining words on the game position, up to the first word
// that is no move; a move that would leave the king in check is skipped.
static void PlayMoves(Words& words) {
  for (const char* word = words.Next(); word; word = words.Next()) {
    Move mv = StrToMove(word, g_pos);
    if (!mv) return;
    g_pos.MakeMove(mv);
  }
}

void OnPosition(const char* line) {
  Words words(line);
  words.Next();
  const char* kind = words.Next();
  if (!kind) return;
  if (strcmp(kind, "startpos") == 0) {
    g_pos.SetFEN(STARTING_FEN);
    words.Next();  // normally "moves", not compared
    PlayMoves(words);
  } else if (strcmp(kind, "fen") == 0) {
    // The FEN starts after "position fen "; SetFEN reads only the fields it needs.
    const size_t fenStart = strlen("position fen ");
    g_pos.SetFEN(strlen(line) > fenStart ? line + fenStart : "");
    if (const char* moves = strstr(line, "moves")) {
      Words moveWords(moves + strlen("moves"));
      PlayMoves(moveWords);
    }
  }
}

void OnGo(const char* line) {
  RunLimitCommand(line);
  g_force = false;
  g_search.StartThinking(g_pos);
}
