// End to end: the start-up output in its order, the configuration file's effects, the log,
// how the program ends ("quit", end of input), and the help texts.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/io.h"
#include "frontend/commands.h"
#include "search/search.h"
#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;
using tavik_test::StartupText;

const char* const HASH_32MB = "main hash:  1398101 nodes = 31.999992 MB\n";

TEST(StartupE2E, OutputOrderWithoutFilesThenQuit) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
  EXPECT_EQ(engine.Output(), StartupText(HASH_32MB));
  EXPECT_FALSE(std::filesystem::exists(engine.PathOf("tavik.log")));
}

TEST(StartupE2E, EndOfInputEndsLikeQuit) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.SendRaw("fen");  // a last line without its newline is still read
  engine.CloseInput();
  EXPECT_EQ(engine.Wait(), 0);
  EXPECT_EQ(engine.Output(), StartupText(HASH_32MB) +
                                 "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n"
                                 "White(1): ");
}

TEST(StartupE2E, HashSizeFromConfigurationKeysAreCaseSensitive) {
  {
    EngineProcess engine;
    engine.WriteFile("Tavik.ini", "HashMB 1 two more\n");
    ASSERT_TRUE(engine.Start());
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
    EXPECT_EQ(engine.Output(), StartupText("main hash:    43690 nodes = 0.999985 MB\n"));
  }
  {
    EngineProcess engine;
    engine.WriteFile("Tavik.ini", "hashmb 1\nHashMB\n");
    ASSERT_TRUE(engine.Start());
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
    EXPECT_EQ(engine.Output(), StartupText(HASH_32MB));
  }
}

TEST(StartupE2E, LogReceivesEveryOutputAndInputLineWithoutEscapeCodes) {
  EngineProcess engine;
  engine.WriteFile("Tavik.ini", "WriteLog 1\n");
  engine.WriteFile("tavik.log", "earlier run\n");  // the log is extended, not replaced
  ASSERT_TRUE(engine.Start());
  engine.Send("fen");
  engine.Send("xboard");
  engine.Send("ping 3");
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
  const std::string log = engine.ReadFile("tavik.log");
  EXPECT_EQ(log,
            "earlier run\n"
            "\nTavik 9.0 (Dec 22 2026)\n\n"
            "init input...\n"
            "main hash:  1398101 nodes = 31.999992 MB\n"
            "can't open book.bin\n"
            "book.txt is missing: no book moves\n"
            "\n"
            "White(1): fen\n"
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n"
            "White(1): xboard\n"
            "ping 3\n"
            "pong 3\n"
            "quit\n");
  EXPECT_EQ(log.find('\033'), std::string::npos);
}

TEST(StartupE2E, OddLinesNeverCrash) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.WaitFor("White(1): ");
  // 5000 characters arrive as one line.
  engine.Send(std::string(5000, 'x'));
  EXPECT_TRUE(engine.WaitFor("White(1): ") ==
              "Unknown command: " + std::string(5000, 'x') + "\nWhite(1): ");
  engine.Send("");
  EXPECT_EQ(engine.WaitFor("White(1): "), "Unknown command: \nWhite(1): ");
  engine.Send("stop");
  EXPECT_EQ(engine.WaitFor("White(1): "), "Unknown command: stop\nWhite(1): ");
  // Commands without their arguments, and with arguments far longer than a line.
  engine.Send("xboard");
  const std::string tail(6000, 'z');
  for (const char* cmd :
       {"setboard", "position", "position fen", "position startpos", "setoption", "setoption name",
        "setoption name Hash", "setoption name Hash value", "book import", "book load", "book save",
        "book", "limit", "limit 1 2", "st", "time", "sd", "sn", "protover"}) {
    engine.Send(cmd);
  }
  for (const char* cmd :
       {"setboard ", "position fen ", "position startpos moves ", "setoption name ", "load ", "mt ",
        "epdtest ", "book load ", "st ", "time ", "limit 1 2 "}) {
    engine.Send(cmd + tail);
  }
  engine.Send("new");
  engine.Send("ping " + tail);  // answered whole
  engine.Send("ping 1");
  std::string answered = engine.WaitFor("pong 1\n");
  EXPECT_NE(answered.find("\npong " + tail + "\npong 1\n"), std::string::npos);
  engine.Send("fen");
  EXPECT_EQ(engine.WaitFor("\n\n"), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n");
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
}

// The bench of args runs without the start-up, and its position lines add up to its total.
void ExpectBenchLines(const std::vector<std::string>& args) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start(args));
  engine.CloseInput();
  EXPECT_EQ(engine.Wait(), 0);
  const std::string& out = engine.Output();
  EXPECT_EQ(out.find("init input"), std::string::npos) << out;
  unsigned long long sum = 0, total = 0, nps = 0;
  size_t at = 0;
  for (size_t next; (next = out.find("nodes ", at)) != std::string::npos; at = next + 6) {
    if (out.compare(out.rfind('\n', next) + 1, 9, "position ") == 0) {
      sum += std::stoull(out.substr(next + 6));
    }
  }
  const size_t last = out.rfind('\n', out.size() - 2) + 1;
  ASSERT_EQ(sscanf(out.c_str() + last, "%llu nodes %llu nps\n", &total, &nps), 2) << out;
  EXPECT_GT(total, 0u);
  EXPECT_EQ(sum, total);
}

// On one thread and on several, whose nodes the lines count together.
TEST(StartupE2E, BenchRunsWithoutTheStartUpAndExits) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"bench", "2"}, std::vector<std::string>{"bench", "3", "3"}})
    ExpectBenchLines(args);
}

}  // namespace

// A newcomer's first commands: "tavik --help", "tavik --version", and "help".
TEST(StartupE2E, UsageVersionAndHelp) {
  {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start({"--version"}));
    EXPECT_EQ(engine.Wait(), 0);
    EXPECT_EQ(engine.Output(), "Tavik 9.0 (Dec 22 2026)\n");
  }
  {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start({"--help"}));
    EXPECT_EQ(engine.Wait(), 0);
    const std::string text = engine.Output();
    EXPECT_EQ(text.rfind("usage: tavik ", 0), 0u) << text;
    for (const char* word : {"bench [depth [threads]]", "--help", "--version", "\"help\""}) {
      EXPECT_NE(text.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(text.find("init input"), std::string::npos) << text;
  }
  // "help": a line per command, "  name (shortest word) summary"; the shortest word selects
  // the command and one letter less does not.
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.WaitFor("White(1): ");
  engine.Send("help");
  const std::string text = engine.WaitFor("White(1): ");
  std::istringstream lines(text);
  std::string line;
  std::set<std::string> names;
  while (std::getline(lines, line)) {
    if (line.compare(0, 2, "  ") != 0) continue;
    std::istringstream words(line);
    std::string name, shortest, summary;
    words >> name >> shortest;
    std::getline(words, summary);
    ASSERT_GE(shortest.size(), 3u) << line;
    const std::string word = shortest.substr(1, shortest.size() - 2);
    const CommandRow* row = FindCommand(word.c_str());
    ASSERT_NE(row, nullptr) << line;
    EXPECT_EQ(row->m_name, name) << line;
    const CommandRow* shorter = FindCommand(word.substr(0, word.size() - 1).c_str());
    EXPECT_TRUE(!shorter || shorter->m_name != name) << line;
    EXPECT_GT(summary.size(), 5u) << line;
    names.insert(name);
  }
  for (const char* name : {"help", "go", "level", "quit", "uci", "xboard", "undo", "perft"}) {
    EXPECT_EQ(names.count(name), 1u) << name << "\n" << text;
  }
#ifdef TAVIK_SYZYGY
  EXPECT_EQ(names.size(), 40u) << text;  // and "egtpath"
#else
  EXPECT_EQ(names.size(), 39u) << text;
#endif
  EXPECT_EQ(text.find("Unknown command"), std::string::npos) << text;
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
}

// Shell use: "-h" is "--help", a bench depth that is no whole number from 1 to 64 is refused,
// output that cannot be written gives status 1, and the highlight goes to terminals only.
TEST(StartupE2E, ShellUse) {
  std::string help;
  for (const char* flag : {"--help", "-h"}) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start({flag}));
    EXPECT_EQ(engine.Wait(), 0) << flag;
    if (help.empty()) help = engine.Output();
    EXPECT_EQ(engine.Output(), help) << flag;
  }
  for (const char* threads : {"0", "x", "99999999"}) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start({"bench", "1", threads}));
    EXPECT_EQ(engine.Wait(), 1) << threads;
    EXPECT_EQ(engine.Output(), "tavik bench: the threads must be a whole number from 1 to " +
                                   std::to_string(MaxThreads()) + ", not \"" + threads + "\"\n");
  }
  for (const char* depth : {"0", "-1", "abc", "2x", "", "65", "99999999999", "+3"}) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start({"bench", depth}));
    EXPECT_EQ(engine.Wait(), 1) << depth;
    EXPECT_EQ(engine.Output(),
              "tavik bench: the depth must be a whole number from 1 to 64, not \"" +
                  std::string(depth) + "\"\n");
  }
  // To a full device and, as the control, to /dev/null: a bench, a console session with a book
  // move and a UCI session with a search.
  const struct {
    std::vector<std::string> args;
    std::string input;
  } runs[] = {
      {{"bench", "1"}, ""},
      {{}, "e2e4\nquit\n"},
      {{}, "uci\nposition startpos moves e2e4\ngo depth 1\nisready\n"},
  };
  for (const auto& run : runs) {
    for (const char* device : {"/dev/full", "/dev/null"}) {
      EngineProcess engine;
      engine.WriteFile("book.txt", "e2e4 e7e5\n");
      ASSERT_TRUE(engine.StartWritingTo(device, run.args));
      engine.SendRaw(run.input);
      engine.CloseInput();
      EXPECT_EQ(engine.Wait(), std::string(device) == "/dev/full" ? 1 : 0) << run.input << device;
    }
  }
  // The banner is bold on a terminal; a pipe gets none of the codes (as every test here shows).
  EngineProcess engine;
  ASSERT_TRUE(engine.StartOnTerminal());
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
  EXPECT_EQ(engine.Output().rfind("\033[1m\r\nTavik 9.0", 0), 0u) << engine.Output();
}
