// The xboard protocol commands: mode switch, feature announcement, games and force mode,
// ping, take-backs, setting a position and analysis (the time controls: limit_commands.cpp).
#include <cstring>

#include "base/io.h"
#include "base/numbers.h"
#include "board/position.h"
#include "frontend/commands.h"
#include "frontend/handlers.h"
#include "search/search.h"
#include "search/tablebase.h"

void OnXboard(const char*) { SetProtocol(PROTOCOL_XBOARD); }

void OnProtover(const char*) {
  Out("\nfeature myname=\"%s\"", PROGRAM_NAME);
#ifdef TAVIK_SYZYGY
  Out(" egt=\"syzygy\"");
#endif
  Out(" setboard=1 analyze=1 colors=0 san=0 ping=1 name=1 nps=0 done=1\n\n");
}

#ifdef TAVIK_SYZYGY
void OnEgtpath(const char* line) {
  // "egtpath syzygy <folders>": the folders are the rest of the line; other kinds are not ours.
  const char* rest = line + strcspn(line, " ");
  rest += strspn(rest, " ");
  const size_t kind = strlen("syzygy");
  if (strncmp(rest, "syzygy", kind) != 0 || (rest[kind] != ' ' && rest[kind] != 0)) return;
  rest += kind;
  SetSyzygyPath(rest + strspn(rest, " "));
}
#endif

void OnNew(const char*) {
  g_force = false;
  g_pos.SetFEN(STARTING_FEN);
}

void OnForce(const char*) { g_force = true; }

void OnPing(const char* line) { AnswerPing(line); }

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
