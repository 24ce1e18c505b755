// The console and developer commands: board, FEN and evaluation display, the move list,
// positions from files, mirroring and the mirror test, perft and EPD runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/io.h"
#include "base/lines.h"
#include "base/numbers.h"
#include "board/notation.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "frontend/commands.h"
#include "frontend/handlers.h"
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

void OnPerft(const char* line) {
  Words words(line);
  words.Next();
  const char* word = words.Next();
  int depth = word ? ReadInt(word) : 1;
  if (depth < 1) depth = 1;
  g_search.StartPerft(g_pos, depth);  // the search refuses depths it cannot count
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
  const char* reps = seconds ? words.Next() : nullptr;
  g_search.Epdtest(file, seconds ? atof(seconds) : 1.0, reps ? ReadInt(reps) : 3);
  fclose(file);
}
