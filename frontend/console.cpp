// The console and developer commands: board, FEN and evaluation display, the move list,
// positions from files, mirroring and the mirror test, perft and EPD runs.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/io.h"
#include "base/lines.h"
#include "base/numbers.h"
#include "board/notation.h"
#include "eval/evaluate.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "frontend/handlers.h"
#include "frontend/limit_commands.h"
#include "frontend/reporters.h"
#include "frontend/search_input.h"
#include "frontend/words.h"
#include "movegen/generate.h"
#include "search/search.h"

void OnBoard(const char*) { g_pos.Print(); }

void OnFEN(const char*) {
  char fen[128];
  Out("%s\n\n", g_pos.FEN(fen));
}

void OnEval(const char*) { Out("eval = %d\n", Evaluate(g_pos, -INFINITE_SCORE, INFINITE_SCORE)); }

void OnList(const char*) {
  MoveList list;
  GenAllMoves(list, g_pos);
  char text[16];
  for (int i = 0; i < list.Size(); ++i) Out("%s ", MoveToStrLong(list[i].m_mv, text));
  Out(" -- total %d moves\n", list.Size());
}

// The named file opened for reading, or null after the failure text and the name.
static FILE* OpenOrSay(const char* name, const char* failure) {
  FILE* file = fopen(name, "rt");
  if (!file) Out("%s%s\n", failure, name);
  return file;
}

// Says why the lines of the named file ended early, if they did.
static void SayFailure(const FileLines& lines, const char* name) {
  if (lines.Failure()) Out("%s: stopped reading at %s\n", name, lines.Failure());
}

void OnLoad(const char* line) {
  Words words(line);
  words.Next();
  const char* name = words.Next();
  if (!name) name = "";  // no name: the open fails and says so
  FILE* file = OpenOrSay(name, "Can't open file: ");
  if (!file) return;
  const char* number = words.Next();
  const int n = number ? ReadInt(number) : 1;
  FileLines lines(file);
  std::string text;
  bool found = false;
  for (int i = 1; i <= n && lines.Next(text); ++i) found = i == n;
  if (found) {
    Out("%s\n\n", text.c_str());
    g_pos.SetFEN(text.c_str());
  } else {
    SayFailure(lines, name);
    Out("Incorrect line number\n");
  }
  fclose(file);
}

void OnMirror(const char*) { g_pos.Mirror(); }

void OnMT(const char* line) {
  Words words(line);
  words.Next();
  const char* name = words.Next();
  if (!name) return;
  FILE* file = OpenOrSay(name, "Can't open file: ");
  if (!file) return;
  const Position saved = g_pos;
  FileLines lines(file);
  std::string text;
  while (lines.Next(text)) {
    Out("%s\n", text.c_str());
    // A line that is no position ends the test (as an endless stream of text would never).
    if (!g_pos.SetFEN(text.c_str())) {
      Out("%s: no position on this line: the test ends\n", name);
      break;
    }
    const int e1 = Evaluate(g_pos, -INFINITE_SCORE, INFINITE_SCORE);
    g_pos.Mirror();
    const int e2 = Evaluate(g_pos, -INFINITE_SCORE, INFINITE_SCORE);
    if (e1 != e2) {
      Out("Incorrect evaluation:\n");
      Out("e1 = %d\n", e1);
      Out("e2 = %d\n", e2);
      break;
    }
  }
  SayFailure(lines, name);
  fclose(file);
  g_pos = saved;
  Out("\n");
}

// The lines that end a count at once.
static bool EndsTheCount(const char* line) {
  return FirstWordAbbreviates(line, "exit", 2) || FirstWordAbbreviates(line, "stop", 4) ||
         FirstWordAbbreviates(line, "quit", 1);
}

void OnPerft(const char* line) {
  Words words(line);
  words.Next();
  const char* word = words.Next();
  int depth = word ? ReadInt(word) : 1;
  if (depth < 1) depth = 1;
  // One list per remaining depth: deeper counts than the lists are refused.
  if (depth >= MAX_PLY) {
    Out("perft depth must be 1 to %d\n", MAX_PLY - 1);
    return;
  }
  const long long startMs = NowMilliseconds();
  const long long startUs = NowMicroseconds();
  Out("\n");
  bool abandoned = false;
  const U64 total = g_search.StartPerft(g_pos, depth, [&abandoned](Move mv, U64 n) {
    char text[8];
    Out(" %s - %llu\n", MoveToStrLong(mv, text), static_cast<unsigned long long>(n));
    // "exit" or "stop" abandons the count and "quit" ends the program; other lines wait for
    // after it, and so does everything behind them. The end of input lets the count finish.
    std::string next;
    if (!ReadLineInTurn(next, false, EndsTheCount)) return true;
    if (FirstWordAbbreviates(next.c_str(), "quit", 1)) exit(0);
    abandoned = true;
    return false;
  });
  if (abandoned) return;

  // The summary.
  const double seconds = double(NowMicroseconds() - startUs) / 1000000.0;
  Out("\n Nodes: %llu\n", static_cast<unsigned long long>(total));
  Out(" Time:  %lf\n", double(NowMilliseconds() - startMs) / 1000.0);
  Out(" Knps:  %lf\n\n", double(total) / 1000.0 / seconds);
}

void OnEpdtest(const char* line) {
  Words words(line);
  words.Next();
  const char* name = words.Next();
  if (!name) {
    Out("usage: epdtest <file.epd> <seconds>\n");
    return;
  }
  FILE* file = OpenOrSay(name, "Unable to open file: ");
  if (!file) return;
  const char* seconds = words.Next();
  const char* repsWord = seconds ? words.Next() : nullptr;
  const int reps = repsWord ? ReadInt(repsWord) : 3;
  const double ms = (seconds ? atof(seconds) : 1.0) * 1000.0;
  const int limit = ms >= double(INT_MAX) ? INT_MAX : ms > double(INT_MIN) ? int(ms) : INT_MIN;

  // Each test is set up on the game position, which is restored at the end.
  const Position saved = g_pos;
  double sum = 0.0;
  int total = 0, solved = 0;
  FileLines lines(file);
  std::string text;
  while (lines.Next(text)) {
    const bool ok = g_pos.SetFEN(text.c_str());
    Out("%s\n\n", text.c_str());
    if (!ok) break;
    LineInput input(SEARCH_TEST, false);
    const EpdResult result = g_search.StartEpd(g_pos, text.c_str(), reps, limit, GameSettings(),
                                               ProtocolReporter(), &input);
    input.EndIfQuit();
    ++total;
    if (result.m_solved) ++solved;
    Out("\nScore: %d / ", solved);
    Out("%d\n", total);
    sum += result.m_seconds * result.m_seconds;
    Out("<Sq. time> = %lf\n\n", sum / total);
  }
  if (lines.Failure()) Out("stopped reading at %s\n", lines.Failure());
  g_pos = saved;
  fclose(file);
}
