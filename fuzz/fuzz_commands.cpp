// Fuzz target: the command interpreter fed arbitrary lines, as the command loop reads them.
// Lines that would never end (analysis, "go infinite", long searches, deep counts) or leave the
// process ("quit") are skipped; files are read and written in a scratch directory only.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/io.h"
#include "base/lines.h"
#include "base/numbers.h"
#include "board/notation.h"
#include "book/book.h"
#include "frontend/clock_charge.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "frontend/limit_commands.h"
#include "frontend/reporters.h"
#include "frontend/strength.h"
#include "frontend/timecontrol.h"
#include "frontend/words.h"
#include "fuzz/fuzz_common.h"
#include "search/search.h"

namespace {

// Bounds of one input: its lines, its searches and its move-path counts.
const int MAX_LINES = 100;
const int MAX_SEARCHES = 3;
const int MAX_PERFTS = 2;
const int MAX_PERFT_DEPTH = 2;
// Limits every search runs under unless its own line names others: small enough for
// thousands of inputs a second.
const int DEFAULT_DEPTH = 2;
const U64 DEFAULT_NODES = 200;
const int DEFAULT_MS = 20;
// The most a line may ask for itself.
const U64 MAX_NODES = 1000;
const int MAX_MS = 2;
const double MAX_HASH_MB = 16;
// The node rate of strength limiting is raised to this, so that its pauses stay short.
const int MIN_NODE_RATE = 10000000;
// The table size between inputs.
const double HASH_MB = 0.25;

// Files the commands find in the scratch directory.
const char* const SEED_FILES[][2] = {
    {"a.fen",
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n"
     "8/8/8/8/8/8/8/8 w - -\n"
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -\n"},
    {"a.epd",
     "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8; id \"mate\";\n"
     "4k3/8/8/8/8/8/8/4K2R w K - am Kd1;\n"},
    {"a.pgn", "[Event \"x\"]\n\n1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 1-0\n\n1.d4 d5 2.c4 * \n"},
};

struct Budget {
  int searches = MAX_SEARCHES;
  int perfts = MAX_PERFTS;
  bool wroteFiles = false;
};

// Spends one of count; false when none is left.
bool Take(int& count) {
  if (count <= 0) return false;
  --count;
  return true;
}

// The word after the command, or null.
const char* SecondWord(Words& words) {
  words.Next();
  return words.Next();
}

// Whether a search started by the "go" line (by a move when goLine is null) ends by itself
// soon: no "infinite", and the limits the front end gives it are small. Without any limits the
// defaults apply.
bool SearchIsBounded(const char* goLine) {
  const std::optional<SearchLimits> next = GoLimits(goLine);
  if (!next) return true;
  const SearchLimits& l = *next;
  // Pondering waits for a "ponderhit" or "stop" that no input here sends.
  if (l.m_infinite || l.m_ponder) return false;
  return (l.m_nodes >= 1 && l.m_nodes <= MAX_NODES) || (l.m_hard >= 1 && l.m_hard <= MAX_MS) ||
         (l.m_depth != 0 && l.m_depth <= DEFAULT_DEPTH);
}

// Whether "epdtest <file> <seconds> [reps]" gives each position a short time: the seconds
// must be named, and turn into a limit of 1 to MAX_MS ms or a negative one (at once).
bool EpdtestIsBounded(const char* line) {
  Words words(line);
  if (!SecondWord(words)) return true;  // only the usage line
  const char* seconds = words.Next();
  if (!seconds) return false;
  const double ms = atof(seconds) * 1000.0;
  const int limit = ms >= double(INT_MAX) ? INT_MAX : ms > double(INT_MIN) ? int(ms) : INT_MIN;
  return limit != 0 && limit <= MAX_MS;
}

// Whether "epdtest" names no file or one of the seed files.
bool EpdtestNamesASeedFile(const char* line) {
  Words words(line);
  const char* name = SecondWord(words);
  if (!name) return true;
  for (const auto& file : SEED_FILES) {
    if (strcmp(name, file[0]) == 0) return true;
  }
  return false;
}

// "setoption name Hash value <mb>" within MAX_HASH_MB (a sanitizer would end the run on a
// huge allocation before the engine could report it).
bool SetoptionIsBounded(const char* line) {
  Words words(line);
  words.Skip(2);
  const char* name = words.Next();
  words.Next();
  const char* value = words.Next();
  return !name || !value || strcmp(name, "Hash") != 0 || !(atof(value) > MAX_HASH_MB);
}

// Whether the game position holds a chess army per side (at most 16 pieces, one king). The
// limits of a search act only once its first iteration has a move, and that iteration alone
// can take minutes on a FEN with a dozen queens and kings.
bool SearchablePosition() {
  for (int c = WHITE; c <= BLACK; ++c) {
    if (CountBits(g_pos.BitsAll(c)) > 16 || g_pos.Count(KW | c) > 1) return false;
  }
  return true;
}

// Whether the line may run, spending from the budget what it uses.
bool MayRun(const char* line, Budget& budget) {
  if (StrToMove(line, g_pos))
    return g_force || (SearchablePosition() && SearchIsBounded(nullptr) && Take(budget.searches));
  const CommandRow* row = FindCommand(line);
  if (!row) return true;
  const std::string name = row->m_name;
  // "hard": the engine would ponder after its move until the next line, and none comes.
  if (name == "quit" || name == "analyze" || name == "hard") return false;
  if (name == "go") return SearchablePosition() && SearchIsBounded(line) && Take(budget.searches);
  if (name == "perft") {
    Words words(line);
    const char* depth = SecondWord(words);
    return (!depth || ReadInt(depth) <= MAX_PERFT_DEPTH) && Take(budget.perfts);
  }
  if (name == "setoption") return SetoptionIsBounded(line);
  if (name == "load" || name == "mt" || name == "epdtest" || name == "book") {
    // File names without a directory part: the scratch directory's files only.
    if (strchr(line, '/')) return false;
    if (name == "book" && strstr(line, "save")) budget.wroteFiles = true;
    // The positions of the seed files only: a saved book read as EPD lines can give any.
    if (name == "epdtest") {
      return !budget.wroteFiles && EpdtestNamesASeedFile(line) && EpdtestIsBounded(line) &&
             Take(budget.searches);
    }
  }
  return true;
}

void WriteSeedFiles() {
  for (const auto& file : SEED_FILES) {
    tavik_fuzz::WriteScratch(file[0], reinterpret_cast<const uint8_t*>(file[1]), strlen(file[1]));
  }
  Book book;
  book.Clean();
  book.ProcessLine("e2e4 e7e5 g1f3 b8c6");
  book.Save((tavik_fuzz::ScratchDir() + "/a.bin").c_str());
}

// The scratch directory holds the seed files and nothing else.
void ResetScratch() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(tavik_fuzz::ScratchDir(), ec))
    std::filesystem::remove_all(entry.path(), ec);
  WriteSeedFiles();
}

// The engine's state as after start-up, so that each input starts alike.
void ResetEngine() {
  g_pos.SetFEN(STARTING_FEN);
  g_force = false;
  g_protocol = PROTOCOL_CONSOLE;
  g_commandQueue.clear();
  g_book.Clean();
  g_xboardSettings = XboardSettings();
  SetMoveOverhead(MOVE_OVERHEAD_DEFAULT_MS);
  g_chargeMeter.Reset();
  // One line, no pondering (it would wait for a "ponderhit" or "stop" that the fuzzer's input
  // never sends), the own book, no win/draw/loss shares; thinking lines shown.
  g_settings = SearchSettings();
  g_post = true;
  g_search.SetThreads(1);
  g_chess960 = false;
  ApplyLimitStrength(false);
  ApplyLimitKNPS(NO_KNPS);
  ApplyElo(ELO_MAX);
  if (g_tt.Size() != U64(HASH_MB * BYTES_PER_MB / sizeof(HashSlot))) g_tt.Resize(HASH_MB);
  g_tt.Clear();
}

// Before each line: the limits of a search without limit commands, and a node rate that keeps
// pauses short.
void BoundSearch() {
  g_defaultLimits = SearchLimits();
  g_defaultLimits.m_depth = DEFAULT_DEPTH;
  g_defaultLimits.m_nodes = DEFAULT_NODES;
  g_defaultLimits.m_hard = g_defaultLimits.m_soft = DEFAULT_MS;
  if (g_settings.m_npsLimit < MIN_NODE_RATE) g_settings.m_npsLimit = MIN_NODE_RATE;
}

}  // namespace

// Crash files go where the fuzzer was started, although each input runs in the scratch
// directory: an -artifact_prefix naming that directory is added unless one is given.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) return 0;
  }
  char cwd[4096];
  if (!getcwd(cwd, sizeof(cwd))) return 0;
  static std::string prefix = std::string("-artifact_prefix=") + cwd + "/";
  static std::vector<char*> args(*argv, *argv + *argc);
  args.push_back(&prefix[0]);
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool prepared = false;
  if (!prepared) {
    prepared = true;
    tavik_fuzz::InitEngine();
    WriteSeedFiles();
  }
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  FUZZ_CHECK(home >= 0 && chdir(tavik_fuzz::ScratchDir().c_str()) == 0, "chdir");
  ResetEngine();

  // Lines as the loop reads them: cut by the input's splitter, the text ending at a NUL byte.
  LineSplitter lines;
  lines.Append(reinterpret_cast<const char*>(data), size);
  lines.End();
  Budget budget;
  std::string line;
  for (int n = 0; n < MAX_LINES && lines.Take(line); ++n) {
    BoundSearch();
    if (MayRun(line.c_str(), budget)) RunLine(line.c_str());
  }

  if (budget.wroteFiles) ResetScratch();
  FUZZ_CHECK(fchdir(home) == 0, "fchdir");
  close(home);
  return 0;
}
