// Fuzz target: the file readers on arbitrary bytes. The first byte picks the reader ("book.bin",
// "book.txt" at start-up, a game file for "book import", "Tavik.ini"), the rest is the file.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "book/book.h"
#include "frontend/config.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/position_state.h"

using tavik_fuzz::Escaped;
using tavik_fuzz::ScratchDir;
using tavik_fuzz::WriteScratch;

namespace {

std::string g_input;

// The key of the initial position, present in every book after Clean, Init and Import.
U64 StartKey() {
  Position start;
  start.SetFEN(STARTING_FEN);
  return start.Key();
}

bool HasStart(const Book& book) {
  int weight = 0;
  return book.Find(StartKey(), &weight);
}

// A binary book: every whole record is read, and saving and loading again gives the same store.
void ReadBinaryBook(const uint8_t* data, size_t size) {
  const std::string path = WriteScratch("in.bin", data, size);
  Book book;
  FUZZ_CHECK(book.Load(path.c_str()), Escaped(g_input));
  FUZZ_CHECK(size_t(book.Size()) <= size / 12, Escaped(g_input));
  const std::string copy = ScratchDir() + "/copy.bin";
  FUZZ_CHECK(book.Save(copy.c_str()), Escaped(g_input));
  Book again;
  FUZZ_CHECK(again.Load(copy.c_str()), Escaped(g_input));
  FUZZ_CHECK(again.Entries() == book.Entries(), Escaped(g_input));
}

// "book.txt" read by the start-up in the scratch directory, where no "book.bin" exists.
void ReadTextBook(const uint8_t* data, size_t size) {
  WriteScratch("book.txt", data, size);
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  FUZZ_CHECK(home >= 0 && chdir(ScratchDir().c_str()) == 0, ScratchDir());
  Book book;
  book.Init();
  FUZZ_CHECK(fchdir(home) == 0, "fchdir");
  close(home);
  FUZZ_CHECK(book.Size() >= 1 && HasStart(book), Escaped(g_input));
}

// A game file imported with a half-move limit and colour filter taken from the next byte.
void ImportGames(const uint8_t* data, size_t size) {
  const uint8_t options = size > 0 ? data[0] : 0;
  const std::string path = WriteScratch("games.pgn", data + (size > 0), size - (size > 0));
  const char* filters[] = {"", " w", " b", " x"};
  std::string args = path + " " + std::to_string(options % 64) + filters[options / 64];
  Book book;
  book.Clean();
  FUZZ_CHECK(book.Import(&args[0], [] { return false; }), Escaped(g_input));
  FUZZ_CHECK(HasStart(book), Escaped(g_input));
}

// "Tavik.ini": at most the table's entries, each key and value one word.
void ReadConfig(const uint8_t* data, size_t size) {
  const std::string path = WriteScratch("Tavik.ini", data, size);
  static Config config;
  config.Read(path.c_str());
  FUZZ_CHECK(config.NumEntries() >= 0 && config.NumEntries() <= Config::MAX_ENTRIES,
             Escaped(g_input));
  for (int i = 0; i < config.NumEntries(); ++i) {
    const ConfigEntry& entry = config.Entry(i);
    FUZZ_CHECK(!entry.m_key.empty() && !entry.m_val.empty(), Escaped(g_input));
    FUZZ_CHECK((entry.m_key + entry.m_val).find_first_of(" \t\r\n") == std::string::npos,
               Escaped(g_input));
    const char* key = entry.m_key.c_str();
    int numbers[4];
    config.GetIntArray(key, numbers, 4);
    config.GetInt(key, 0);
    config.GetDouble(key, 0);
    FUZZ_CHECK(config.GetStr(key, nullptr) != nullptr, Escaped(g_input));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavik_fuzz::InitEngine();
  if (size == 0) return 0;
  g_input.assign(reinterpret_cast<const char*>(data), size);
  switch (data[0] % 4) {
    case 0:
      ReadBinaryBook(data + 1, size - 1);
      break;
    case 1:
      ReadTextBook(data + 1, size - 1);
      break;
    case 2:
      ImportGames(data + 1, size - 1);
      break;
    default:
      ReadConfig(data + 1, size - 1);
  }
  return 0;
}
