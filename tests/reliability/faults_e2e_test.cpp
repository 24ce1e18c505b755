// End to end: faults from outside the engine. Input or output going away during a search,
// full devices for the book and the log, files that cannot be read, a hash table beyond the
// machine, limits beyond any game, logs that cannot be written, and very long lines.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/io.h"
#include "tests/frontend/engine_process.h"

namespace {

using tavik_test::EngineProcess;

// The prompt after start-up in console mode.
const char* const PROMPT = "White(1): ";

// Waits up to ms for the child to end; its exit status, or -1 (killed on time-out, or ended
// by a signal).
int WaitExit(pid_t pid, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(2000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the engine in dir with standard input a pipe (its write end returned in *in) and
// standard output the descriptor out, or closed when out is -1.
pid_t StartWithOutput(const std::string& dir, int out, int* in) {
  int toChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(toChild[0], 0);  // the copies lose close-on-exec, the originals close at exec
    if (out >= 0) {
      dup2(out, 1);
    } else {
      close(1);
    }
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(TAVIK_BINARY, TAVIK_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toChild[0]);
  *in = toChild[1];
  return pid;
}

void SendTo(int fd, const std::string& text) {
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// The end of input during a search of any kind ends the engine with status 0 once the
// search is over (a search without limits stops at once).
TEST(FaultsE2E, EndOfInputDuringASearchEndsTheEngine) {
  const struct {
    const char* setup;
    const char* search;
    const char* started;  // output that shows the search is running
  } cases[] = {
      {"sd 0", "go", "\n  1 "},  // no limits at all
      {"uci", "go infinite", "info multipv 1 depth 1 "},
      {"xboard", "analyze", "\n  1 "},
      {"new", "perft 5", " - "},  // seconds even where every move is checked (Debug)
  };
  for (const auto& c : cases) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    engine.WaitFor(PROMPT);
    engine.Send(c.setup);
    engine.Send(c.search);
    engine.WaitFor(c.started);
    engine.CloseInput();
    EXPECT_EQ(engine.Wait(60000), 0) << c.search;  // a bound for a hang, not for speed
  }
}

// Output that can no longer be written ends the engine with status 1 while it searches,
// instead of leaving it searching for nobody: a reader that went away (SIGPIPE ignored, as
// some interfaces start their engines), a closed descriptor, a full device.
TEST(FaultsE2E, OutputGoneDuringASearchEndsTheEngine) {
  signal(SIGPIPE, SIG_IGN);  // inherited by the engine
  EngineProcess dir;         // only its working directory
  {
    int fromChild[2], in = -1;
    ASSERT_EQ(pipe2(fromChild, O_CLOEXEC), 0);  // the engine must not hold the read end
    const pid_t pid = StartWithOutput(dir.Dir(), fromChild[1], &in);
    ASSERT_GT(pid, 0);
    close(fromChild[1]);
    SendTo(in, "uci\ngo infinite\n");
    // Read until the search reports, then go away.
    std::string seen;
    char buf[4096];
    while (seen.find("info multipv 1 depth 1 ") == std::string::npos) {
      const ssize_t n = read(fromChild[0], buf, sizeof(buf));
      ASSERT_GT(n, 0) << seen;
      seen.append(buf, static_cast<size_t>(n));
    }
    close(fromChild[0]);
    EXPECT_EQ(WaitExit(pid, 20000), 1);
    close(in);
  }
  struct stat st;
  const bool haveFull = stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode);
  for (const char* target : {"closed", "/dev/full"}) {
    if (std::string(target) == "/dev/full" && !haveFull) continue;
    const int out = std::string(target) == "closed" ? -1 : open(target, O_WRONLY | O_CLOEXEC);
    int in = -1;
    const pid_t pid = StartWithOutput(dir.Dir(), out, &in);
    ASSERT_GT(pid, 0);
    if (out >= 0) close(out);
    SendTo(in, "uci\ngo infinite\n");
    EXPECT_EQ(WaitExit(pid, 20000), 1) << target;
    close(in);
  }
}

// A full device as the book file or the log: the save says it failed and leaves the device
// alone; a log that cannot be written changes nothing else.
TEST(FaultsE2E, FullDeviceForTheBookAndTheLog) {
  struct stat st;
  if (stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) GTEST_SKIP() << "no /dev/full";
  EngineProcess engine;
  engine.WriteFile("Tavik.ini", "WriteLog 1\n");
  ASSERT_EQ(symlink("/dev/full", engine.PathOf("tavik.log").c_str()), 0);
  ASSERT_TRUE(engine.Start());
  std::string startup = tavik_test::StartupText("main hash:  1398101 nodes = 31.999992 MB\n");
  startup.insert(startup.find("init input"),
                 "tavik.log cannot be written (No space left on device): the log ends here\n");
  EXPECT_EQ(engine.WaitFor(PROMPT), startup);
  // Made only now: at start-up the engine would read the device as its book.
  ASSERT_EQ(symlink("/dev/full", engine.PathOf("book.bin").c_str()), 0);
  // Only through a link: an engine that replaced what it saves to would replace the link in
  // the test's directory, not the machine's device.
  engine.Send("book save book.bin");
  EXPECT_EQ(engine.WaitFor(PROMPT),
            std::string("writing book.bin...\ncan't save the book to book.bin: No space left on "
                        "device\n") +
                PROMPT);
  engine.Send("fen");
  EXPECT_EQ(engine.WaitFor(PROMPT),
            std::string("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n") + PROMPT);
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
  ASSERT_EQ(stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_TRUE(std::filesystem::is_symlink(engine.PathOf("book.bin")));
}

// A log that cannot be opened or written is reported once and the engine plays on: a folder
// or a read-only file (read-only for root too) in the log's place, and a log that reaches the
// file size limit during a search (whose signal would end the engine), as a full disk would.
TEST(FaultsE2E, LogFailuresAreReportedOnce) {
  const std::string startup = tavik_test::StartupText("main hash:  1398101 nodes = 31.999992 MB\n");
  {
    EngineProcess engine;
    engine.WriteFile("Tavik.ini", "WriteLog 1\n");
    std::filesystem::create_directory(engine.PathOf("tavik.log"));
    ASSERT_TRUE(engine.Start());
    EXPECT_EQ(engine.WaitFor(PROMPT),
              "tavik.log cannot be opened (Is a directory): no log is kept\n" + startup);
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
  }
  {
    EngineProcess engine;
    engine.WriteFile("Tavik.ini", "WriteLog 1\n");
    engine.WriteFile("tavik.log", "kept\n");
    chmod(engine.PathOf("tavik.log").c_str(), 0444);
    ASSERT_TRUE(engine.Start());
    EXPECT_EQ(engine.WaitFor(PROMPT), "tavik.log is read-only: no log is kept\n" + startup);
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
    EXPECT_EQ(engine.ReadFile("tavik.log"), "kept\n");
  }
  EngineProcess engine;
  engine.WriteFile("Tavik.ini", "WriteLog 1\n");
  struct rlimit old, small;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  small = old;
  small.rlim_cur = 1000;  // the engine inherits it; the test's own files are written later
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool started = engine.Start();
  setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_TRUE(started);
  engine.Send("uci");
  engine.Send("go depth 9");
  const std::string search = engine.WaitFor("bestmove ");
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
  const std::string note =
      "info string tavik.log cannot be written (File too large): the log "
      "ends here\n";
  const size_t at = engine.Output().find(note);
  EXPECT_NE(search.find(note), std::string::npos) << engine.Output();  // during the search
  EXPECT_EQ(engine.Output().find(note, at + 1), std::string::npos) << engine.Output();
  EXPECT_LE(engine.ReadFile("tavik.log").size(), 1000u);
}

// Files that cannot be read. Without the permission to read (impossible to arrange for root,
// who reads everything) they cannot be opened; a directory opens but cannot be read.
TEST(FaultsE2E, UnreadableFilesAreReported) {
  EngineProcess engine;
  const bool root = geteuid() == 0;
  std::string name = "unreadable";
  if (root) {
    std::filesystem::create_directory(engine.PathOf(name));
  } else {
    engine.WriteFile(name, "8/8/8/8/8/8/8/8 w - -\n");
    chmod(engine.PathOf(name).c_str(), 0);
  }
  const struct {
    const char* command;
    std::string unopened, unread;
  } cases[] = {
      {"load ", "Can't open file: " + name + "\n",
       name + ": stopped reading at a read error\nIncorrect line number\n"},
      {"mt ", "Can't open file: " + name + "\n", name + ": stopped reading at a read error\n\n"},
      {"epdtest ", "Unable to open file: " + name + "\n", "stopped reading at a read error\n"},
      {"book load ", "can't open " + name + "\n", "error reading " + name + "\n"},
      {"book import ", "can't open " + name + "\n", "maxPly = 20\nerror reading " + name + "\n"},
  };
  ASSERT_TRUE(engine.Start());
  engine.WaitFor(PROMPT);
  for (const auto& c : cases) {
    engine.Send(c.command + name + (std::string(c.command) == "epdtest " ? " 1" : ""));
    EXPECT_EQ(engine.WaitFor(PROMPT), (root ? c.unread : c.unopened) + PROMPT) << c.command;
  }
  engine.Send("fen");
  EXPECT_EQ(engine.WaitFor(PROMPT),
            std::string("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n") + PROMPT);
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
}

// A hash table of 100000 MB, which a machine may or may not give, and of 10^15 MB, which is
// cut to the top of the range (1 TB, beyond this machine): at start-up, with no table to keep,
// the engine says so and takes the default 32 MB; later it keeps the table it has. Either way
// it plays on.
TEST(FaultsE2E, HashTablesBeyondTheMachine) {
  for (const std::string mb : {"100000", "1e+15"}) {
    const bool huge = mb != "100000";
    const std::string used = huge ? "1.04858e+06" : mb;  // the size as the messages print it
    // Under AddressSanitizer a failed allocation must come back as null, as it does without.
    const char* old = getenv("ASAN_OPTIONS");
    const std::string saved = old ? old : "";
    setenv("ASAN_OPTIONS", (saved + ":allocator_may_return_null=1").c_str(), 1);
    EngineProcess engine;
    engine.WriteFile("Tavik.ini", "HashMB " + mb + "\n");
    const bool started = engine.Start();
    if (old)
      setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
      unsetenv("ASAN_OPTIONS");
    ASSERT_TRUE(started);
    const std::string startup = engine.WaitFor(PROMPT);
    const std::string fallback =
        std::string("init input...\n") +
        (huge ? "Tavik.ini: HashMB 1e+15 is out of range 1..1048576; 1048576 used\n" : "") +
        "Not enough memory for a hash table of " + used +
        " MB; using 32 MB\nmain hash:  1398101 nodes = 31.999992 MB\n";
    const bool refused = startup.find(fallback) != std::string::npos;
    EXPECT_TRUE(refused ||
                (!huge && startup.find("main hash: 4369066666 nodes") != std::string::npos))
        << startup;
    engine.Send("sd 3");
    engine.Send("go");
    engine.WaitFor("\nmove ");
    engine.Send("uci");
    engine.WaitFor("uciok\n");
    engine.Send("setoption name Hash value " + (huge ? std::string("1000000000000000") : mb));
    engine.Send("isready");
    const std::string answer = engine.WaitFor("readyok\n");
    if (refused) {
      EXPECT_EQ(answer, (huge ? "info string Hash 1000000000000000 is out of range 1..1048576; "
                                "1048576 used\n"
                              : "") +
                            std::string("info string Not enough memory for a hash table of ") +
                            used + " MB; keeping 1398101 entries\nreadyok\n");
    }
    engine.Send("position startpos");
    engine.Send("go nodes 2000");
    engine.WaitFor("\nbestmove ");
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
  }
}

// Limits far beyond any game are limits still: the search runs until it is told to move.
TEST(FaultsE2E, HugeLimitsSearchUntilStopped) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.WaitFor(PROMPT);
  engine.Send("xboard");
  for (const char* limit :
       {"st 99999999999", "time 99999999999", "sd 99999999999", "sn 99999999999999999999"}) {
    engine.Send("new");
    engine.Send(limit);
    engine.Send("go");
    EXPECT_EQ(engine.ReadFor(300).find("\nmove "), std::string::npos) << limit;
    engine.Send("?");
    engine.WaitFor("\nmove ");
  }
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
}

// Two kings of the side to move, the one that counts in check: the other king takes the
// checking pawn, under UCI on a clock and under xboard.
TEST(FaultsE2E, TwoKingsOfTheSideToMoveGetAMove) {
  const std::string fen = "3kk3/3P4/4K3/8/8/8/8/5R2 b - - 0 1";
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.WaitFor(PROMPT);
  engine.Send("uci");
  engine.WaitFor("uciok\n");
  engine.Send("position fen " + fen);
  engine.Send("go wtime 1000 btime 1000");
  engine.WaitFor("\nbestmove d8d7\n", 5000);
  engine.Send("xboard");
  engine.Send("setboard " + fen);
  engine.Send("st 1");
  engine.Send("go");
  engine.WaitFor("\nmove d8d7\n", 5000);
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
}

// Lines of 100000 characters are each handled as one line; the engine reads on as before.
TEST(FaultsE2E, HundredThousandCharacterLines) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.WaitFor(PROMPT);
  const std::string line(100000, 'x');
  const std::string expected = "Unknown command: " + line + "\n" + PROMPT;
  const std::string fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n";
  // The answer is longer than a pipe holds: it is read while the line is still being sent.
  std::thread sender([&] {
    engine.Send(line);
    engine.Send("fen");
  });
  // Compared as a whole; a failure would print 100000 characters.
  const bool same = engine.WaitFor(fen + PROMPT) == expected + fen + PROMPT;
  sender.join();
  EXPECT_TRUE(same);
  // The same under UCI, where an unknown line is answered by an "info string", and a FEN
  // followed by 100000 spaces.
  engine.Send("uci");
  engine.WaitFor("uciok\n");
  std::thread uciSender([&] {
    engine.Send(line);
    engine.Send("position fen 8/8/8/8/8/8/8/K6k w - - 0 1 " + std::string(100000, ' ') + "x");
    engine.Send("isready");
  });
  const bool answered =
      engine.WaitFor("readyok\n") == "info string Unknown command: " + line + "\nreadyok\n";
  uciSender.join();
  EXPECT_TRUE(answered);
  engine.Send("quit");
  EXPECT_EQ(engine.Wait(), 0);
}

}  // namespace
