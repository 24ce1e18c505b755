// Importing game files into the book: the games of the file read whole, a half-move limit per
// game, a filter that counts the moves of one colour only, progress and interruption.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/io.h"
#include "base/numbers.h"
#include "book/book.h"
#include "book/pgn.h"

static const int SKIPS_SHOWN = 10;          // skipped games named one by one
static const int BLOCKS_PER_PROGRESS = 16;  // a progress line for every 1 MB read

bool Book::Import(char* args, const std::function<bool()>& stopRequested) {
  char* rest = nullptr;
  const char* path = strtok_r(args, " ", &rest);
  if (!path) return false;
  FILE* file = fopen(path, "rb");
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

  struct stat st;
  const long long size = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
  PgnReader reader(maxPly);
  std::vector<PgnGame> games;
  int imported = 0, skipped = 0;
  long long read = 0;
  bool stopped = false;
  std::vector<char> block(65536);
  bool binary = false;
  for (int blocks = 1;; ++blocks) {
    const size_t got = fread(block.data(), 1, block.size(), file);
    // Reading ends at the end of the file, and at binary data (a NUL byte: an executable,
    // /dev/zero), which is no game file from there on.
    const void* nul = memchr(block.data(), 0, got);
    const size_t text = nul ? size_t(static_cast<const char*>(nul) - block.data()) : got;
    reader.Feed(block.data(), text, games);
    if (nul || got == 0) reader.End(games);
    // Only games read whole and without fault enter the book.
    for (const PgnGame& game : games) {
      if (!game.m_ok) {
        if (++skipped <= SKIPS_SHOWN)
          OutScreen("game %d skipped: %s\n", game.m_number, game.m_error.c_str());
        continue;
      }
      ++imported;
      if (game.m_setUp) AddWeight(game.m_startKey, 0);  // present, so that it has book moves
      for (size_t i = 0; i < game.m_keys.size(); ++i)
        AddWeight(game.m_keys[i], counted[game.m_firstMover ^ (i & 1)] ? 1 : 0);
    }
    games.clear();
    read += static_cast<long long>(text);
    if (nul) {
      binary = true;
      break;
    }
    if (got == 0) break;
    if (blocks % BLOCKS_PER_PROGRESS == 0) {
      if (size > 0)
        OutScreen("Games: %d, nodes: %d, %lld%%\r", imported, Size(), read * 100 / size);
      else
        OutScreen("Games: %d, nodes: %d\r", imported, Size());
    }
    if (stopRequested()) {
      stopped = true;
      break;
    }
  }
  // A file that cannot be read (a directory, a failing device) is no game file.
  const bool failed = ferror(file) != 0;
  fclose(file);
  int weight = 0;
  Position start;
  start.SetFEN(STARTING_FEN);
  if (!Find(start.Key(), &weight)) AddWeight(start.Key(), 1);  // always present
  MergeAdded();
  if (failed) {
    OutScreen("error reading %s\n", path);
    return false;
  }
  if (binary) OutScreen("%s: binary data (a NUL byte) at byte %lld: reading stopped\n", path, read);
  if (stopped) OutScreen("import stopped: the games read whole so far are in the book\n");
  if (skipped > 0)
    OutScreen("Games: %d, skipped: %d, nodes: %d\n", imported, skipped, Size());
  else
    OutScreen("Games: %d, nodes: %d\n", imported, Size());
  return true;
}
