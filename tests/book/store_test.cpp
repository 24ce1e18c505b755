// The book store and its files: clean, text lines, start-up, the binary file's exact bytes,
// merging loads, truncated files, saves that fail without harming the previous file, and
// saves that respect permissions, modes and links, run at once without harm and clear the
// litter of killed ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <utility>

#include "book/book.h"
#include "tests/book/book_test_util.h"

namespace {

using tavik_test::ReadFile;
using tavik_test::TempDir;
using tavik_test::WeightAfter;
using tavik_test::WorkingDir;
using tavik_test::WriteFile;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The initial position's key and its record with weight 1.
const U64 START_KEY = 0x1481CABC1E0B57A8ull ^ 15 ^ 64;
const std::string START_RECORD("\xE7\x57\x0B\x1E\xBC\xCA\x81\x14\x01\x00\x00\x00", 12);

// The weight of key; -1 when it is absent.
int WeightOf(const Book& book, U64 key) {
  int weight = 0;
  return book.Find(key, &weight) ? weight : -1;
}

std::string Record(U64 key, uint32 weight) {
  std::string rec;
  for (int i = 0; i < 8; ++i) rec += char(key >> (8 * i));
  for (int i = 0; i < 4; ++i) rec += char(weight >> (8 * i));
  return rec;
}

TEST(BookStore, CleanHoldsOnlyTheInitialPositionAndSavesTwelveBytes) {
  Book book;
  book.Clean();
  book.ProcessLine("e2e4 e7e5");
  book.Clean();
  ASSERT_EQ(book.Size(), 1);
  EXPECT_EQ(book.Entries().front().first, START_KEY);
  EXPECT_EQ(book.Entries().front().second, 1);

  TempDir dir;
  const std::string path = dir.Path("book.bin");
  CaptureStdout();
  EXPECT_TRUE(book.Save(path.c_str()));
  EXPECT_EQ(GetCapturedStdout(), "writing " + path + "...\n");
  EXPECT_EQ(ReadFile(path), START_RECORD);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"book.bin"});  // no temporary file left
}

TEST(BookStore, ProcessLineCountsThePositionsAfterEachMoveAndSkipsNonMoves) {
  Book book;
  book.Clean();
  book.ProcessLine("e2e4 xyz 1. e7e5 Nf3 Nc3\n");  // Nc3 is no move for Black: skipped
  EXPECT_EQ(book.Size(), 4);
  for (const char* moves : {"e4", "e4 e5", "e4 e5 Nf3"}) EXPECT_EQ(WeightAfter(book, moves), 1);
  EXPECT_EQ(WeightAfter(book, ""), 1);
}

TEST(BookStore, InitReadsTheTextFileLineByLineFromTheInitialPosition) {
  TempDir dir;
  WorkingDir cwd(dir.Dir());
  // CRLF line ends, a repeated line, and a line far longer than 255 characters whose last
  // move must still be read in the game it belongs to.
  const std::string longLine = "d2d4 " + std::string(300, 'x') + " d7d5\r\n";
  WriteFile("book.txt", "e2e4 e7e5 Nf3\r\ne2e4 e7e5 Nf3\r\n" + longLine + "\r\n");
  Book book;
  CaptureStdout();
  book.Init();
  EXPECT_EQ(GetCapturedStdout(), "can't open book.bin\nreading book.txt...\nbook.txt: 6 nodes\n");
  for (const char* moves : {"e4", "e4 e5", "e4 e5 Nf3"}) EXPECT_EQ(WeightAfter(book, moves), 2);
  EXPECT_EQ(WeightAfter(book, "d4"), 1);
  EXPECT_EQ(WeightAfter(book, "d4 d5"), 1);
  EXPECT_EQ(WeightAfter(book, ""), 1);

  // Once saved as book.bin, start-up reads that file and ignores the text.
  CaptureStdout();
  ASSERT_TRUE(book.Save("book.bin"));
  WriteFile("book.txt", "c2c4\n");
  Book again;
  again.Init();
  EXPECT_EQ(GetCapturedStdout(), "writing book.bin...\nbook.bin: 6 nodes\n");
  EXPECT_EQ(WeightOf(again, START_KEY), 2);  // 1 from Clean plus the saved 1
  EXPECT_EQ(WeightAfter(again, "e4 e5 Nf3"), 2);
  EXPECT_EQ(WeightAfter(again, "c4"), -1);
}

TEST(BookStore, InitWithoutFilesKeepsTheInitialPositionOnly) {
  TempDir dir;
  WorkingDir cwd(dir.Dir());
  Book book;
  CaptureStdout();
  book.Init();
  EXPECT_EQ(GetCapturedStdout(), "can't open book.bin\nbook.txt is missing: no book moves\n");
  EXPECT_EQ(book.Size(), 1);
}

TEST(BookStore, SaveAndLoadRoundTripAndLoadsMerge) {
  TempDir dir;
  const std::string path = dir.Path("b.bin");
  Book book;
  book.Clean();
  book.ProcessLine("d2d4 Nf6 c4 e6 Nc3 Bb4");
  CaptureStdout();
  ASSERT_TRUE(book.Save(path.c_str()));
  GetCapturedStdout();
  // Records in ascending unsigned key order, 12 bytes each.
  const std::string bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), 7u * 12);
  std::string expected;
  for (const auto& entry : book.Entries()) expected += Record(entry.first, uint32(entry.second));
  EXPECT_EQ(bytes, expected);

  Book loaded;
  loaded.Clean();
  CaptureStdout();
  EXPECT_TRUE(loaded.Load(path.c_str()));
  EXPECT_TRUE(loaded.Load(path.c_str()));
  EXPECT_EQ(GetCapturedStdout(), path + ": 7 nodes\n" + path + ": 7 nodes\n");
  for (const auto& entry : book.Entries()) {
    const int extra = entry.first == START_KEY ? 1 : 0;
    EXPECT_EQ(WeightOf(loaded, entry.first), 2 * entry.second + extra);
  }
}

TEST(BookStore, LoadKeepsWholeRecordsOfATruncatedFileAndWeightsSaturate) {
  TempDir dir;
  const std::string path = dir.Path("cut.bin");
  // Records out of key order: a weight near the limit loaded twice, a negative weight, and 7
  // stray bytes at the end.
  WriteFile(path, Record(9, INT_MAX - 1) + Record(5, uint32(-3)) + Record(9, 5) +
                      std::string("\x01\x02\x03\x04\x05\x06\x07", 7));
  Book book;
  book.Clean();
  CaptureStdout();
  EXPECT_TRUE(book.Load(path.c_str()));
  EXPECT_EQ(GetCapturedStdout(), path + ": 7 bytes at the end ignored\n" + path + ": 3 nodes\n");
  EXPECT_EQ(WeightOf(book, 5), -3);
  EXPECT_EQ(WeightOf(book, 9), INT_MAX);
  EXPECT_EQ(WeightOf(book, START_KEY), 1);
}

TEST(BookStore, LoadFailuresLeaveTheStoreUnchanged) {
  TempDir dir;
  Book book;
  book.Clean();
  for (const std::string& path : {dir.Path("missing.bin"), std::string()}) {
    CaptureStdout();
    EXPECT_FALSE(book.Load(path.c_str()));
    EXPECT_EQ(GetCapturedStdout(), "can't open " + path + "\n");
  }
  // A directory opens but cannot be read.
  CaptureStdout();
  EXPECT_FALSE(book.Load(dir.Dir().c_str()));
  EXPECT_EQ(GetCapturedStdout(), "error reading " + dir.Dir() + "\n");
  EXPECT_EQ(book.Size(), 1);
}

TEST(BookStore, FailedSavesReportAndKeepThePreviousFile) {
  TempDir dir;
  Book book;
  book.Clean();
  const std::string target = dir.Path("book.bin");
  CaptureStdout();
  ASSERT_TRUE(book.Save(target.c_str()));
  GetCapturedStdout();
  std::filesystem::create_directory(dir.Path("sub"));
  WriteFile(dir.Path("sub/keep"), "x");

  book.ProcessLine("e2e4 c7c5 Nf3 d7d6 d2d4 c5d4 Nxd4 Nf6 Nc3 a7a6");  // 11 entries
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {"", "can't save the book: no file name\n"},
      {dir.Path("none/book.bin"),
       "can't save the book to " + dir.Path("none/book.bin") + ": No such file or directory\n"},
      // The records are written but the directory in the way cannot be replaced.
      {dir.Path("sub"), "writing " + dir.Path("sub") + "...\ncan't save the book to " +
                            dir.Path("sub") + ": Is a directory; the file was not changed\n"},
  };
  for (const Case& c : cases) {
    CaptureStdout();
    EXPECT_FALSE(book.Save(c.path.c_str())) << c.path;
    EXPECT_EQ(GetCapturedStdout(), c.message);
  }
  EXPECT_EQ(ReadFile(dir.Path("sub/keep")), "x");

  // Writes that fail (here: the file size limit, which a full disk behaves like) are noticed,
  // the partial file is removed and the previous book stays as it was.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 60;
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  CaptureStdout();
  const bool saved = book.Save(target.c_str());
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(GetCapturedStdout(), "writing " + target + "...\ncan't save the book to " + target +
                                     ": File too large; the file was not changed\n");
  EXPECT_EQ(ReadFile(target), START_RECORD);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"book.bin", "sub"}));

  // A good save replaces the old file as a whole.
  CaptureStdout();
  EXPECT_TRUE(book.Save(target.c_str()));
  GetCapturedStdout();
  EXPECT_EQ(ReadFile(target).size(), 11u * 12);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"book.bin", "sub"}));
}

TEST(BookStore, EmptyBookSavesAnEmptyFileSilently) {
  TempDir dir;
  const std::string path = dir.Path("empty.bin");
  Book book;  // never cleaned: no entries
  CaptureStdout();
  EXPECT_TRUE(book.Save(path.c_str()));
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(ReadFile(path), "");
}

// A user whom permissions stop: the tests' own, or nobody when they run as root, whom no
// permission stops. Saves the book in a child process as that user; its result and output.
const uid_t NOBODY = 65534;
std::pair<bool, std::string> SaveAsUser(const Book& book, const std::string& path) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(3);
    Book copy = book;
    const bool ok = copy.Save(path.c_str());
    fflush(stdout);
    _exit(ok ? 0 : 1);
  }
  close(out[1]);
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof(buf))) > 0) text.append(buf, size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << status;
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, text};
}

// Gives a file to the saving user (nobody when the tests run as root).
void GiveToUser(const std::string& path) {
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path.c_str(), NOBODY, NOBODY), 0);
  }
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(BookStore, SavesRespectPermissionsModesAndLinks) {
  Book book;
  book.Clean();
  book.ProcessLine("e2e4 e7e5");  // 3 entries, 36 bytes
  const std::string old(12000, 'o');

  // A write-protected book in a directory the user may write: refused, left as it was.
  {
    TempDir dir;
    chmod(dir.Dir().c_str(), 0777);
    const std::string path = dir.Path("book.bin"), link = dir.Path("link.bin");
    WriteFile(path, old);
    GiveToUser(path);
    chmod(path.c_str(), 0444);
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    const auto saved = SaveAsUser(book, path);
    EXPECT_FALSE(saved.first);
    EXPECT_EQ(saved.second, "can't save the book to " + path + ": Permission denied\n");
    EXPECT_TRUE(ReadFile(path) == old);
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_TRUE(ReadFile(link) == old);  // still the same file
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"book.bin", "link.bin"}));
  }
  // A writable book in a directory the user may not write: written in place.
  {
    TempDir dir;
    const std::string path = dir.Path("book.bin");
    WriteFile(path, old);
    GiveToUser(path);
    chmod(path.c_str(), 0600);
    chmod(dir.Dir().c_str(), 0555);
    const auto saved = SaveAsUser(book, path);
    chmod(dir.Dir().c_str(), 0700);
    EXPECT_TRUE(saved.first) << saved.second;
    EXPECT_EQ(saved.second, "writing " + path + "...\n");
    EXPECT_EQ(ReadFile(path).size(), 36u);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"book.bin"});
  }
  // A replaced book keeps its mode; one with a second hard link is written in place, so that
  // both names hold the new book.
  {
    TempDir dir;
    const std::string path = dir.Path("book.bin"), other = dir.Path("other.bin");
    const std::string link = dir.Path("link.bin");
    WriteFile(path, old);
    chmod(path.c_str(), 0640);
    WriteFile(other, old);
    ASSERT_EQ(::link(other.c_str(), link.c_str()), 0);
    CaptureStdout();
    EXPECT_TRUE(book.Save(path.c_str()));
    EXPECT_TRUE(book.Save(link.c_str()));
    GetCapturedStdout();
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(ReadFile(path).size(), 36u);
    EXPECT_EQ(ReadFile(other).size(), 36u);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"book.bin", "link.bin", "other.bin"}));
  }
}

// A save killed halfway (here by the file size limit, whose signal ends the process) leaves
// its temporary file; the next save that succeeds removes every one of them but the file of a
// save still running (which holds its lock), and the previous book stays as it was until then.
TEST(BookStore, KilledSavesLeaveLitterThatTheNextSaveRemoves) {
  TempDir dir;
  const std::string path = dir.Path("book.bin");
  WriteFile(path, START_RECORD);
  Book book;
  book.Clean();
  book.ProcessLine("e2e4 c7c5 Nf3 d7d6 d2d4 c5d4 Nxd4 Nf6 Nc3 a7a6");  // 11 entries
  for (int i = 0; i < 3; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      struct rlimit small = {60, 60};
      signal(SIGXFSZ, SIG_DFL);
      setrlimit(RLIMIT_FSIZE, &small);
      book.Save(path.c_str());
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  }
  const std::vector<std::string> left = dir.Entries();
  ASSERT_EQ(left.size(), 4u);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(left[i].rfind("book.bin.saving.", 0), 0u) << left[i];
  EXPECT_EQ(ReadFile(path), START_RECORD);
  // The file of a save in progress, locked as its save locks it.
  const std::string live = dir.Path("book.bin.saving.live00");
  const int liveFd = open(live.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(liveFd, 0);
  ASSERT_EQ(flock(liveFd, LOCK_EX), 0);
  CaptureStdout();
  EXPECT_TRUE(book.Save(path.c_str()));
  GetCapturedStdout();
  close(liveFd);
  EXPECT_EQ(ReadFile(path).size(), 11u * 12);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"book.bin", "book.bin.saving.live00"}));
}

// Two engines saving different books to one file at the same moment: both saves succeed and
// the file holds one of the two books whole, in every trial.
TEST(BookStore, SavesAtTheSameTimeEachWriteAWholeBook) {
  TempDir dir;
  const std::string path = dir.Path("book.bin");
  // Two books of 30000 entries each (360 kB), with no key in common.
  std::string bytes[2];
  Book books[2];
  for (int b = 0; b < 2; ++b) {
    for (uint32 i = 0; i < 30000; ++i) bytes[b] += Record(U64(i) * 2 + b, i + 1);
    WriteFile(path, bytes[b]);
    CaptureStdout();
    ASSERT_TRUE(books[b].Load(path.c_str()));
    GetCapturedStdout();
  }
  for (int trial = 0; trial < 16; ++trial) {
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t pids[2];
    for (int b = 0; b < 2; ++b) {
      pids[b] = fork();
      if (pids[b] == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(start[1]);
        char c;
        while (read(start[0], &c, 1) > 0) {
        }
        _exit(books[b].Save(path.c_str()) ? 0 : 1);
      }
    }
    close(start[0]);
    close(start[1]);  // both start now
    for (int b = 0; b < 2; ++b) {
      int status = 0;
      waitpid(pids[b], &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << trial << " " << b;
    }
    const std::string saved = ReadFile(path);
    EXPECT_TRUE(saved == bytes[0] || saved == bytes[1]) << trial << ": " << saved.size();
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"book.bin"}) << trial;
  }
}

// Names that must not be replaced by a new file: a link to nothing, a link in a loop, and a
// file without write permission, which stays refused for root, whom permissions let write it.
TEST(BookStore, RefusesLinksToNothingAndReadOnlyFiles) {
  TempDir dir;
  Book book;
  book.Clean();
  const std::string dangling = dir.Path("dangling.bin"), loop = dir.Path("loop.bin");
  const std::string readOnly = dir.Path("read-only.bin");
  ASSERT_EQ(symlink(dir.Path("missing.bin").c_str(), dangling.c_str()), 0);
  ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
  WriteFile(readOnly, "old");
  chmod(readOnly.c_str(), 0444);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {dangling, "the link leads to no file"},
      {loop, "Too many levels of symbolic links"},
      {readOnly, "Permission denied"},
  };
  for (const auto& c : cases) {
    CaptureStdout();
    EXPECT_FALSE(book.Save(c.path.c_str())) << c.path;
    EXPECT_EQ(GetCapturedStdout(), "can't save the book to " + c.path + ": " + c.reason + "\n");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_TRUE(std::filesystem::is_symlink(loop));
  EXPECT_EQ(ReadFile(readOnly), "old");
  EXPECT_EQ(ModeOf(readOnly), 0444u);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"dangling.bin", "loop.bin", "read-only.bin"}));
}

}  // namespace
