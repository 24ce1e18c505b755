// The default book.txt shipped with the engine: every line a sound game prefix written exactly
// as the engine writes moves, and the book built from it answers for both colours.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "board/notation.h"
#include "book/book.h"
#include "tests/book/book_test_util.h"

namespace {

using tavik_test::PositionAfter;
using tavik_test::TempDir;
using tavik_test::WorkingDir;
using tavik_test::WriteFile;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

std::string DefaultBookText() {
  return tavik_test::ReadFile(std::string(TAVIK_TEST_DATA) + "/../../book.txt");
}

// Plays one line from the initial position; every token must be a legal move written exactly
// as MoveToStrShort writes it.
void CheckLine(const std::string& line) {
  EXPECT_LE(line.size(), 255u);
  EXPECT_EQ(line.find("  "), std::string::npos);
  ASSERT_FALSE(line.empty());
  EXPECT_NE(line.front(), ' ');
  EXPECT_NE(line.back(), ' ');
  Position pos;
  pos.SetFEN(STARTING_FEN);
  std::istringstream tokens(line);
  std::string token;
  int plies = 0;
  while (tokens >> token) {
    const Move mv = StrToMove(token.c_str(), pos);
    ASSERT_TRUE(mv) << token << " is no move";
    char san[16];
    ASSERT_EQ(std::string(MoveToStrShort(mv, pos, san)), token);
    ASSERT_TRUE(pos.MakeMove(mv)) << token << " is illegal";
    ++plies;
  }
  EXPECT_GE(plies, 8);
  EXPECT_LE(plies, 16);
}

TEST(DefaultBook, EveryMoveIsLegalAndWrittenAsTheEngineWritesIt) {
  std::istringstream in(DefaultBookText());
  std::string line;
  std::set<std::string> seen;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    SCOPED_TRACE("line " + std::to_string(lines) + ": " + line);
    EXPECT_TRUE(seen.insert(line).second) << "repeated line";
    CheckLine(line);
  }
  EXPECT_GE(lines, 250);
}

TEST(DefaultBook, AnswersForBothColours) {
  TempDir dir;
  WorkingDir cwd(dir.Dir());
  WriteFile("book.txt", DefaultBookText());
  Book book;
  CaptureStdout();
  book.Init();
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(out.substr(0, 40), "can't open book.bin\nreading book.txt...\n");
  char listing[BOOK_LISTING_SIZE];
  for (const char* moves : {"", "e4", "d4", "c4", "Nf3", "e4 c5 Nf3", "d4 Nf6 c4 e6"}) {
    EXPECT_NE(book.GetMove(PositionAfter(moves), listing), Move(0)) << moves;
  }
  book.GetMove(PositionAfter(""), listing);
  const std::string first(listing);
  for (const char* move : {"e4 ", "d4 ", "c4 ", "Nf3 "})
    EXPECT_NE(first.find(move), std::string::npos) << first;
}

}  // namespace
