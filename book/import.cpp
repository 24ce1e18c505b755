// Importing game files into the book: movetext with move numbers, a half-move limit per game
// and a filter that counts the moves of one colour only.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "base/numbers.h"
#include "board/notation.h"
#include "book/book.h"

bool Book::Import(char* args) {
  char* rest = nullptr;
  const char* path = strtok_r(args, " ", &rest);
  if (!path) return false;
  FILE* file = fopen(path, "r");
  if (!file) {
    OutScreen("can't open %s\n", path);
    return false;
  }
  const char* plyArg = strtok_r(nullptr, " ", &rest);
  const int maxPly = plyArg ? ReadInt(plyArg) : 20;
  Out("maxPly = %d\n", maxPly);

  bool counted[2] = {true, true};  // by colour of the mover
  if (const char* colour = strtok_r(nullptr, " ", &rest)) {
    if (colour[0] == 'b') {
      counted[WHITE] = false;
      Out("black's moves only\n");
    } else if (colour[0] == 'w') {
      counted[BLACK] = false;
      Out("white's moves only\n");
    }
  }

  Position start;
  start.SetFEN(STARTING_FEN);
  int games = 0;
  // Whole lines, however long, so that no token is ever cut in two.
  char* line = nullptr;
  size_t capacity = 0;
  while (getline(&line, &capacity, file) != -1) {
    if (strlen(line) < 2 || line[0] == '[') continue;
    char* lineRest = nullptr;
    for (char* token = strtok_r(line, " ", &lineRest); token;
         token = strtok_r(nullptr, " ", &lineRest)) {
      if (strncmp(token, "1.", 2) == 0 || strcmp(token, "1") == 0) {
        m_pos = start;
        ++games;
        OutScreen("Games: %d, nodes: %d\r", games, Size());
      }
      if (m_pos.Ply() >= maxPly) continue;
      const char* period = strchr(token, '.');
      const Move mv = StrToMove(period ? period + 1 : token, m_pos);
      if (!mv || !m_pos.MakeMove(mv)) continue;
      const int mover = m_pos.Side() ^ 1;
      AddWeight(m_pos.Key(), counted[mover] ? 1 : 0);
    }
  }
  // A file that cannot be read (a directory, a failing device) is no game file.
  const bool failed = ferror(file) != 0;
  free(line);
  fclose(file);
  int weight = 0;
  if (!Find(start.Key(), &weight)) AddWeight(start.Key(), 1);  // always present
  MergeAdded();
  if (failed) {
    OutScreen("error reading %s\n", path);
    return false;
  }
  OutScreen("Games: %d, nodes: %d\n", games, Size());
  return true;
}
