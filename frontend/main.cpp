// The program's entry: the start-up sequence (configuration, log, strength, banner, input,
// tables, hash table, book, random seed, game position, evaluation), "tavik bench [depth]",
// "tavik --help" and "tavik --version".
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/io.h"
#include "base/numbers.h"
#include "board/bitboards.h"
#include "board/random.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "frontend/commands.h"
#include "frontend/config.h"
#include "frontend/game.h"
#include "frontend/options.h"
#include "frontend/ponder.h"
#include "frontend/strength.h"
#include "frontend/timecontrol.h"
#include "search/search.h"
#include "search/tablebase.h"

// The depth or the threads of "tavik bench <depth> <threads>": a whole number from 1 to max;
// else 0.
static int BenchNumber(const char* text, int max) {
  // The empty text needs its own test, as zero digits would match its length of zero. At most nine
  // digits keep the value below 1,000,000,000, inside an int, before it is compared with max:
  // "+5", "12a" and "1234567890" all give 0.
  if (!*text || strspn(text, "0123456789") != strlen(text) || strlen(text) > 9) return 0;
  const int number = ReadInt(text);
  return number <= max ? number : 0;
}

// The command-line switches are answered and return before g_config.Read(), so no configuration
// value is applied and no log opened for them. Any other argument is passed over and the normal
// start follows.
int main(int argc, char** argv) {
  // Failed writes never end the program; lost output makes the exit status 1.
  InitOutput();
  if (argc > 1 && strcmp(argv[1], "--version") == 0) {
    Out("%s (%s)\n", PROGRAM_NAME, RELEASE_DATE);
    return 0;
  }
  if (argc > 1 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
    Out("usage: tavik                start in console mode (\"help\" lists the commands;\n"
        "                            a GUI starts with \"uci\" or \"xboard\")\n"
        "       tavik bench [depth [threads]]\n"
        "                            search the bench positions, print the node count\n"
        "       tavik --help, -h     this text\n"
        "       tavik --version      the name and release date\n");
    return 0;
  }
  if (argc > 1 && strcmp(argv[1], "bench") == 0) {
    InitBitboards();
    Position::InitHashNumbers();
    InitEval();
    const int depth = argc > 2 ? BenchNumber(argv[2], MAX_PLY) : BENCH_DEFAULT_DEPTH;
    if (depth == 0) {
      Out("tavik bench: the depth must be a whole number from 1 to %d, not \"%s\"\n", MAX_PLY,
          argv[2]);
      return 1;
    }
    // Without the argument the count is 1, so a 0 here means argv[3] was given and refused, and
    // the message below can print it.
    const int threads = argc > 3 ? BenchNumber(argv[3], MaxThreads()) : 1;
    if (threads == 0) {
      Out("tavik bench: the threads must be a whole number from 1 to %d, not \"%s\"\n",
          MaxThreads(), argv[3]);
      return 1;
    }
    g_search.SetThreads(threads);
    RunBench(depth);
    return 0;
  }

  g_config.Read();
  if (g_config.GetInt("WriteLog", 0) != 0) OpenLog("tavik.log");
  ApplyStrengthConfig(g_config);
  SetMoveOverhead(
      g_config.GetIntInRange("MoveOverhead", MOVE_OVERHEAD_DEFAULT_MS, 0, MOVE_OVERHEAD_MAX_MS));

  Highlight(1);
  Out("\n%s (%s)\n\n", PROGRAM_NAME, RELEASE_DATE);
  Highlight(0);

  InitInput();
  InitBitboards();
  Position::InitHashNumbers();
  // Outside UCI this also prints the table's size, so that line lands below the banner. The key
  // may hold a fraction of a megabyte, while the "Hash" option takes whole numbers.
  ResizeHash(g_config.GetDoubleInRange("HashMB", HASH_DEFAULT_MB, HASH_MIN_MB, HASH_MAX_MB));
  g_settings.m_ownBook = g_config.GetInt("OwnBook", 1) != 0;
  g_search.SetThreads(int(g_config.GetIntInRange("Threads", 1, 1, MaxThreads())));
  g_book.Init();
  // The clock counts whole seconds, so two starts within the same second get the same seed.
  RandSeed32(static_cast<uint32>(time(nullptr)));
  g_pos.SetFEN(STARTING_FEN);
  InitEval();
#ifdef TAVIK_SYZYGY
  SetSyzygyProbeLimit(g_config.GetInt("SyzygyProbeLimit", SYZYGY_PROBE_LIMIT_DEFAULT));
  const char* syzygyPath = g_config.GetStr("SyzygyPath", "");
  // Without a path in the configuration SetSyzygyPath() is not called at start-up; "setoption" can
  // still give one later.
  if (*syzygyPath) SetSyzygyPath(syzygyPath);
#endif
  RunCommandLine();
}
