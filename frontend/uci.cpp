// The UCI protocol commands: identification and options, the readiness check, setting the
// position from the initial position or a FEN plus moves, and starting a search.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/io.h"
#include "board/notation.h"
#include "frontend/clock_charge.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "frontend/handlers.h"
#include "frontend/limit_commands.h"
#include "frontend/options.h"
#include "frontend/ponder.h"
#include "frontend/words.h"
#include "search/search.h"

void OnUCI(const char*) {
  SetProtocol(PROTOCOL_UCI);
  Out("id name %s\n", PROGRAM_NAME);
  Out("id author Oskar Tambe\n");
  PrintOptions();
  Out("uciok\n");
}

void OnIsready(const char*) { Out("readyok\n"); }

// The clocks of the new game are not read on from those of the last.
void OnUcinewgame(const char*) {
  g_chargeMeter.Reset();
  ResetGameLength();
}

void OnSetoption(const char* line) { SetOption(line); }

// Plays the moves named by the remaining words on the game position, up to the first word
// that is no move; a move that would leave the king in check is skipped. A promotion letter
// is read in either case (a7a8Q as a7a8q).
static void PlayMoves(Words& words) {
  for (const char* word = words.Next(); word; word = words.Next()) {
    char text[8];
    snprintf(text, sizeof(text), "%s", word);
    if (strlen(word) == 5) text[4] = char(tolower(static_cast<unsigned char>(text[4])));
    Move mv = StrToMove(text, g_pos);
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
  g_force = false;
  ThinkOnMove(line);
}
