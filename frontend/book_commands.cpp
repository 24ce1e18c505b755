// The console's book commands: "book" with its sub-commands clean, import, load and save,
// and "bk", the listing of the book moves of the game position.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/io.h"
#include "base/text.h"
#include "book/book.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "frontend/handlers.h"

// Reads the lines waiting on the input during an import: true when one is "stop". The others,
// "quit" among them, wait for the end of the import, so that a script that pipes an import, a
// save and "quit" gets the whole book saved.
static bool StopRequested() {
  std::string line;
  while (InputAvailable()) {
    if (!ReadInput(line)) return false;
    if (FirstWordAbbreviates(line.c_str(), "stop", 4)) return true;
    g_commandQueue.push_back(line);
  }
  return false;
}

// The text after a sub-command and one space; empty when the line ends with the sub-command.
static const char* AfterPrefix(const char* line, const char* prefix) {
  const size_t len = strlen(prefix);
  return strlen(line) > len ? line + len + 1 : "";
}

void OnBook(const char* line) {
  if (strcmp(line, "book clean") == 0) {
    g_book.Clean();
  } else if (StartsWith(line, "book import")) {
    std::string args = AfterPrefix(line, "book import");  // Import splits it in place
    g_book.Import(&args[0], StopRequested);
  } else if (StartsWith(line, "book load")) {
    g_book.Load(AfterPrefix(line, "book load"));
  } else if (StartsWith(line, "book save")) {
    g_book.Save(AfterPrefix(line, "book save"));
  }
}

void OnBk(const char*) {
  char listing[BOOK_LISTING_SIZE];
  g_book.GetMove(g_pos, listing);
  Out(" %s\n\n", listing);
}
