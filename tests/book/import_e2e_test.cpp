// Importing a large game file through the console: progress on the screen and not in the log,
// "stop" during the import, and the other lines typed meanwhile, "quit" among them, run after
// it.
#include <gtest/gtest.h>

#include <string>

#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;

const int GAMES = 60000;  // 2.6 MiB

// An engine in console mode, with the log on and a large game file, read up to its prompt.
void Begin(EngineProcess& engine) {
  engine.WriteFile("Tavik.ini", "WriteLog 1\n");
  std::string games;
  for (int i = 0; i < GAMES; ++i) games += "[Event \"g\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n\n";
  engine.WriteFile("big.pgn", games);
  ASSERT_TRUE(engine.Start());
  engine.WaitFor("White(1): ");
}

TEST(BookImportE2E, ProgressGoesToTheScreenOnly) {
  EngineProcess engine;
  Begin(engine);
  engine.Send("book import big.pgn 2");
  const std::string out = engine.WaitFor("White(1): ");
  EXPECT_NE(out.find("Games: 22795, nodes: 3, 37%\rGames: 45590, nodes: 3, 75%\r"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("%\rGames: 60000, nodes: 3\n"), std::string::npos) << out;
  engine.Send("bk");
  EXPECT_EQ(engine.WaitFor("White(1): "), " e4 100%\n\nWhite(1): ");
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
  const std::string log = engine.ReadFile("tavik.log");
  EXPECT_NE(log.find("book import big.pgn 2\nmaxPly = 2\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Games:"), std::string::npos) << log;
}

TEST(BookImportE2E, StopEndsTheImportAndTheLinesBeforeItWait) {
  EngineProcess engine;
  Begin(engine);
  // Lines that are there before the first block has been read.
  engine.SendRaw("book import big.pgn\nbk\nstop\nbk\n");
  const std::string out =
      engine.WaitFor("import stopped: the games read whole so far are in the book\n");
  const std::string summary = engine.WaitFor("\n");
  const int games = std::stoi(summary.substr(summary.find(' ') + 1));
  EXPECT_GT(games, 0) << summary;
  EXPECT_LT(games, GAMES) << summary;
  EXPECT_EQ(summary, "Games: " + std::to_string(games) + ", nodes: 7\n");
  EXPECT_EQ(engine.WaitFor("White(1): "), " e4 100%\n\nWhite(1): ");
  EXPECT_EQ(engine.WaitFor("White(1): "), " e4 100%\n\nWhite(1): ");
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
}

// A script that pipes an import, a save and "quit": all of it runs, in order.
TEST(BookImportE2E, QuitWaitsForTheImport) {
  EngineProcess engine;
  Begin(engine);
  engine.SendRaw("book import big.pgn\nbook save b.bin\nquit\n");
  EXPECT_EQ(engine.Wait(), 0);
  EXPECT_NE(engine.Rest().find("\rGames: 60000, nodes: 7\n"), std::string::npos) << engine.Rest();
  EXPECT_EQ(engine.ReadFile("b.bin").size(), 7u * 12);
}

}  // namespace
