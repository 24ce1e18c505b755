// Regressions found by fuzzing and fault injection: king squares with a second king from a
// FEN, book saves onto devices and links, and game files that cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "board/notation.h"
#include "board/position.h"
#include "book/book.h"
#include "tests/book/book_test_util.h"

namespace {

using tavik_test::ReadFile;
using tavik_test::TempDir;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A FEN may give a side two kings; the king square names one of them (the last in FEN order)
// and must come back exactly when moves are taken back, whichever king moved.
TEST(Regressions, KingSquaresWithASecondKingSurviveMakeAndUnmake) {
  const struct {
    const char* fen;
    const char* moves;
  } cases[] = {
      {"k6K/8/8/8/8/8/8/K6k b - - 0 1", "h1g1 h8h7"},  // the untracked White king moves
      {"k6K/8/8/8/8/8/8/K6k w - - 0 1", "a1b1 a8b8"},  // the tracked kings move
      {"K1K5/8/8/8/8/8/8/7k w - - 0 1", "c8b7 h1g1"},  // its rival a8b7 is tried for SAN
  };
  for (const auto& c : cases) {
    Position pos;
    ASSERT_TRUE(pos.SetFEN(c.fen));
    const uint8 kings[2] = {pos.King(WHITE), pos.King(BLACK)};
    const U64 hash = pos.Hash();
    std::istringstream words(c.moves);
    std::string word;
    int made = 0;
    while (words >> word) {
      const Move mv = StrToMove(word.c_str(), pos);
      ASSERT_TRUE(mv) << c.fen << " " << word;
      // Writing the move tries its rivals, the other king among them.
      char san[8];
      MoveToStrShort(mv, pos, san);
      ASSERT_TRUE(pos.MakeMove(mv)) << c.fen << " " << word;
      ++made;
      EXPECT_TRUE(pos.IsOk()) << c.fen << " " << word;
    }
    while (made-- > 0) pos.UnmakeMove();
    EXPECT_EQ(pos.King(WHITE), kings[WHITE]) << c.fen;
    EXPECT_EQ(pos.King(BLACK), kings[BLACK]) << c.fen;
    EXPECT_EQ(pos.Hash(), hash) << c.fen;
    EXPECT_TRUE(pos.IsOk()) << c.fen;
  }
}

// Saving onto a device (here through a link, so that a regression would replace the link and
// not the device) writes into it and reports the failed write; the link stays. Saving through
// a link to a file replaces the file and keeps the link.
TEST(Regressions, BookSavesOntoDevicesAndLinks) {
  struct stat st;
  if (stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  Book book;
  book.Clean();
  const std::string link = dir.Path("book.bin");
  ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
  CaptureStdout();
  EXPECT_FALSE(book.Save(link.c_str()));
  EXPECT_EQ(GetCapturedStdout(), "writing " + link + "...\ncan't save the book to " + link +
                                     ": No space left on device\n");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"book.bin"});

  // A link to a file: the file gets the records, the link stays a link.
  const std::string file = dir.Path("real.bin"), fileLink = dir.Path("link.bin");
  tavik_test::WriteFile(file, "old");
  ASSERT_EQ(symlink(file.c_str(), fileLink.c_str()), 0);
  CaptureStdout();
  EXPECT_TRUE(book.Save(fileLink.c_str()));
  GetCapturedStdout();
  EXPECT_TRUE(std::filesystem::is_symlink(fileLink));
  EXPECT_EQ(ReadFile(file).size(), 12u);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"book.bin", "link.bin", "real.bin"}));
}

// A game file that opens but cannot be read (here a directory) is a failed import.
TEST(Regressions, ImportOfAnUnreadableFileFails) {
  TempDir dir;
  Book book;
  book.Clean();
  std::string args = dir.Dir() + " 20";
  CaptureStdout();
  EXPECT_FALSE(book.Import(&args[0], [] { return false; }));
  EXPECT_EQ(GetCapturedStdout(), "maxPly = 20\nerror reading " + dir.Dir() + "\n");
  EXPECT_EQ(book.Size(), 1);
}

}  // namespace
