// The xboard protocol commands: mode switch, feature announcement, games and force mode,
// ping, time controls, take-backs, setting a position and analysis.
#include <cstring>

#include "base/io.h"
#include "base/numbers.h"
#include "board/position.h"
#include "frontend/commands.h"
#include "frontend/handlers.h"
#include "frontend/timecontrol.h"
#include "frontend/words.h"
#include "search/search.h"

// The word after the command, or null.
static const char* Argument(Words& words) {
  words.Next();
  return words.Next();
}

void OnXboard(const char*) { g_protocol = PROTOCOL_XBOARD; }

void OnProtover(const char*) {
  Out("\nfeature myname=\"%s\"", PROGRAM_NAME);
  Out(" setboard=1 analyze=1 colors=0 san=0 ping=1 name=1 done=1\n\n");
}

void OnNew(const char*) {
  g_force = false;
  g_pos.SetFEN(STARTING_FEN);
}

void OnForce(const char*) { g_force = true; }

void OnPing(const char* line) {
  char answer[LINE_SIZE];
  snprintf(answer, sizeof(answer), "%s", line);
  if (answer[0] && answer[1]) answer[1] = 'o';
  Out("%s\n", answer);
}

void OnST(const char* line) {
  Words words(line);
  if (const char* seconds = Argument(words)) SetMoveTime(SecondsToMs(seconds));
}

void OnSD(const char* line) {
  Words words(line);
  if (const char* depth = Argument(words)) g_search.SetLimits(0, ReadInt(depth), 0, 0, 0);
}

void OnSN(const char* line) {
  Words words(line);
  if (const char* nodes = Argument(words)) {
    g_search.SetLimits(0, 0, static_cast<U64>(ReadLong(nodes)), 0, 0);
  }
}

void OnTime(const char* line) {
  Words words(line);
  if (const char* centis = Argument(words)) SetTimeLimits(10LL * ReadInt(centis));
}

void OnLimit(const char* line) {
  Words words(line);
  if (words.Skip(3)) {
    if (const char* seconds = words.Next()) {
      g_search.m_inc = ClampToInt(1000LL * ReadInt(seconds));
    }
  }
}

void OnUndo(const char*) { g_pos.UnmakeMove(); }

void OnRemove(const char*) {
  g_pos.UnmakeMove();
  g_pos.UnmakeMove();
}

void OnSetboard(const char* line) {
  // The FEN starts after "setboard" and one space.
  g_pos.SetFEN(strlen(line) > 9 ? line + 9 : "");
}

void OnAnalyze(const char*) { g_search.StartAnalyze(g_pos); }
