// The xboard protocol commands: mode switch, feature announcement, games and force mode,
// ping, take-backs, setting a position, analysis, thinking output on or off, and the answer to
// lines that are neither (the time controls: limit_commands.cpp).
#include <cstring>

#include "base/io.h"
#include "base/numbers.h"
#include "board/notation.h"
#include "frontend/clock_charge.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "frontend/handlers.h"
#include "frontend/limit_commands.h"
#include "frontend/reporters.h"
#include "frontend/search_input.h"
#include "frontend/words.h"
#include "search/search.h"
#include "search/tablebase.h"

void OnXboard(const char*) { SetProtocol(PROTOCOL_XBOARD); }

// No node-rate mode ("nps"): an interface then offers no node limits in its place.
void OnProtover(const char*) {
  Out("feature myname=\"%s\"", PROGRAM_NAME);
#ifdef TAVIK_SYZYGY
  Out(" egt=\"syzygy\"");
#endif
  Out(" variants=\"normal,fischerandom\" setboard=1 analyze=1 colors=0 san=0 ping=1 name=1 nps=0 "
      "smp=1 done=1\n");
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

// A new game is of standard chess until a "variant" command follows, with the time control
// of the last one but no depth or node limit.
void OnNew(const char* line) {
  g_force = false;
  g_chess960 = false;
  g_pos.SetFEN(STARTING_FEN);
  RunLimitCommand(line);
}

// "variant fischerandom" (Chess960) or "variant normal"; any other is no command of ours.
void OnVariant(const char* line) {
  Words words(line);
  words.Next();
  const char* name = words.Next();
  if (name && (strcmp(name, "fischerandom") == 0 || strcmp(name, "normal") == 0))
    g_chess960 = name[0] == 'f';
  else
    AnswerUnplayedLine(line);
}

// Force mode, take-backs, a position set and analysis break the moves of the game the
// interface's charge is read from.
void OnForce(const char*) {
  g_force = true;
  g_chargeMeter.Break();
}

void OnPing(const char* line) { AnswerPing(line); }

void OnUndo(const char*) {
  g_pos.UnmakeMove();
  g_chargeMeter.Break();
}

void OnRemove(const char*) {
  g_pos.UnmakeMove();
  g_pos.UnmakeMove();
  g_chargeMeter.Break();
}

void OnSetboard(const char* line) {
  // The FEN starts after "setboard" and one space.
  g_pos.SetFEN(strlen(line) > 9 ? line + 9 : "");
  g_chargeMeter.Break();
}

void OnAnalyze(const char*) {
  g_chargeMeter.Break();
  // The position analysed, in the console.
  if (g_protocol == PROTOCOL_CONSOLE) {
    char fen[128];
    Out("\n%s\n\n", g_pos.FEN(fen));
  }
  LineInput input(SEARCH_ANALYSIS, false);
  g_search.StartAnalyze(g_pos, GameSettings(), ProtocolReporter(), &input);
  input.EndIfQuit();
}

void OnPost(const char*) { g_post = true; }

void OnNopost(const char*) { g_post = false; }

void AnswerUnplayedLine(const char* line) {
  // Protocol commands read and ignored: facts about the game and the opponent, modes this
  // engine does not have (random play, the opponent's clock), and the words that
  // only a running search acts on.
  static const char* const IGNORED[] = {"accepted", "rejected", "random",   "otim", "name",
                                        "rating",   "ics",      "computer", "draw", "hint",
                                        "result",   "exit",     ".",        "?",    "stop"};
  const size_t wordLen = strcspn(line, " ");
  if (wordLen == 0) return;
  for (const char* word : IGNORED) {
    if (strlen(word) == wordLen && strncmp(line, word, wordLen) == 0) return;
  }
  if (LooksLikeMove(line))
    Out("Illegal move: %s\n", line);
  else
    Out("Error (unknown command): %s\n", line);
}

void OnHard(const char*) { g_settings.m_expectReply = true; }

// "cores N": N threads, kept to the range of the option Threads.
void OnCores(const char* line) {
  Words words(line);
  words.Next();
  const char* count = words.Next();
  if (!count) return;
  const long long threads = ReadLong(count);
  g_search.SetThreads(threads < 1 ? 1 : threads > MaxThreads() ? MaxThreads() : int(threads));
}

void OnEasy(const char*) { g_settings.m_expectReply = false; }
