// End to end under AddressSanitizer: a scripted session that uses every command (and the
// commands honoured during searches), and a bench run, end with nothing reported by
// LeakSanitizer. Skipped in builds without the sanitizer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/frontend/engine_process.h"

#if defined(__SANITIZE_ADDRESS__)
#define TAVIK_WITH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVIK_WITH_ASAN 1
#endif
#endif

namespace {

using tavik_test::EngineProcess;

const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

TEST(LeakE2E, ScriptedSessionWithEveryCommandLeaksNothing) {
#ifndef TAVIK_WITH_ASAN
  GTEST_SKIP() << "the engine is not built with AddressSanitizer";
#endif
  EngineProcess engine;
  engine.WriteFile("Tavik.ini", "WriteLog 1\nHashMB 2\nUCI_Elo 2300\n");
  engine.WriteFile("book.txt", "e2e4 e7e5 Nf3 Nc6 Bb5\nd2d4 d7d5 c4\n");
  engine.WriteFile("games.pgn", "[Event \"x\"]\n\n1.e4 c5 2.Nf3 d6 3.d4 cxd4 1-0\n");
  engine.WriteFile("test.epd", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8;\n");
  engine.WriteFile("fens.fen", std::string(KIWIPETE) + "\n8/8/8/8/8/8/8/K6k w - - 0 1\n");

  // Reports go to files of the working directory; leaks are looked for at the exit.
  const char* old = getenv("ASAN_OPTIONS");
  const std::string saved = old ? old : "";
  setenv("ASAN_OPTIONS",
         (saved + ":detect_leaks=1:allocator_may_return_null=1:log_path=" + engine.PathOf("asan"))
             .c_str(),
         1);
  const bool started = engine.Start();
  EngineProcess bench;  // the other way to run the program
  const bool benchStarted = bench.Start({"bench", "2"});
  if (old)
    setenv("ASAN_OPTIONS", saved.c_str(), 1);
  else
    unsetenv("ASAN_OPTIONS");
  ASSERT_TRUE(started && benchStarted);
  bench.CloseInput();
  EXPECT_EQ(bench.Wait(60000), 0);

  const std::string prompt = "): ";
  engine.WaitFor("White(1): ");
  // Console and developer commands, moves with the engine's answers, the book.
  for (const char* line : {"sd 2",
                           "e2e4",
                           "bk",
                           "board",
                           "fen",
                           "eval",
                           "list",
                           "mirror",
                           "mirror",
                           "mt fens.fen",
                           "load fens.fen 2",
                           "load fens.fen 9",
                           "perft 2",
                           "perft 64",
                           "epdtest test.epd 0.05 1",
                           "book clean",
                           "book import games.pgn 10 w",
                           "book save out.bin",
                           "book load out.bin",
                           "book load none.bin",
                           "new",
                           "force",
                           "e2e4",
                           "undo",
                           "e2e4",
                           "e7e5",
                           "remove",
                           "Unknown words",
                           "quit-not"}) {
    engine.Send(line);
    engine.WaitFor(prompt);
  }
  // xboard: limits, games, analysis with a move and a take-back typed during it.
  engine.Send("xboard");
  engine.Send("protover 2");
  engine.WaitFor("done=1\n");
  for (const char* line : {"new", "sn 500", "go", "st 0.05", "go", "time 500", "limit 40 5 3", "go",
                           "sd 2", "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1", "go"}) {
    engine.Send(line);
    if (std::string(line) == "go") engine.WaitFor("\nmove ");
  }
  engine.Send("new");
  engine.Send("sd 0");
  engine.Send("go");
  engine.Send("ping 1");
  engine.Send("?");
  engine.WaitFor("pong 1\n");
  engine.Send("new");
  engine.Send("analyze");
  engine.WaitFor("\n  2 ");
  engine.Send("board");
  engine.Send("e2e4");
  engine.WaitFor("\n  2 ");
  engine.Send("undo");
  engine.WaitFor("\n  2 ");
  engine.Send("exit");
  engine.Send("ping 2");
  engine.WaitFor("pong 2\n");
  // UCI: options, positions, every kind of "go", and the lines read while searching.
  engine.Send("uci");
  engine.WaitFor("uciok\n");
  for (const char* line :
       {"setoption name MultiPV value 2", "setoption name Hash value 1",
        "setoption name Hash value 100000", "setoption name UCI_LimitStrength value true",
        "setoption name UCI_Elo value 2400", "setoption name LimitKNPS value 9999",
        "setoption name UCI_LimitStrength value false", "position startpos moves e2e4 e7e5",
        "go nodes 2000"}) {
    engine.Send(line);
  }
  engine.WaitFor("bestmove ");
  engine.Send(std::string("position fen ") + KIWIPETE + " moves e1g1");
  engine.Send("go wtime 300 btime 300 winc 10 binc 10");
  engine.WaitFor("bestmove ");
  engine.Send("go infinite");
  engine.WaitFor("info multipv 1 depth 2 ");
  engine.Send("isready");
  engine.Send("setoption name MultiPV value 1");
  engine.Send("stop");
  engine.Send("ping 3");  // no UCI command: it would wait for the search, and "stop" behind it
  engine.WaitFor("bestmove ");
  engine.Send("isready");
  engine.WaitFor("readyok\n");
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(60000), 0);

  std::string reports;
  for (const auto& entry : std::filesystem::directory_iterator(engine.Dir())) {
    if (entry.path().filename().string().rfind("asan", 0) == 0)
      reports += engine.ReadFile(entry.path().filename().string());
  }
  EXPECT_EQ(reports, "");
}

}  // namespace
