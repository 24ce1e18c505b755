// Importing game files: the half-move limit, the colour filter, real movetext in both common
// layouts (compact "1.e4" with CRLF, spaced "1. e4"), PGN junk and lines of any length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book.h"
#include "tests/book/book_test_util.h"
#include "tests/support/test_support.h"

namespace {

using tavik_test::DataPath;
using tavik_test::TempDir;
using tavik_test::WeightAfter;
using tavik_test::WriteFile;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Runs "book import" with the given arguments and returns what it printed.
std::string Import(Book& book, const std::string& args, bool expected = true) {
  std::vector<char> buf(args.begin(), args.end());
  buf.push_back(0);
  CaptureStdout();
  EXPECT_EQ(book.Import(buf.data()), expected) << args;
  return GetCapturedStdout();
}

long long TotalWeight(const Book& book) {
  long long sum = 0;
  for (const auto& entry : book.Entries()) sum += entry.second;
  return sum;
}

// The six positions of 1.e4 e5 2.Nf3 Nc6 3.Bb5 a6, the game of ruy.pgn.
const char* const RUY[] = {
    "e4", "e4 e5", "e4 e5 Nf3", "e4 e5 Nf3 Nc6", "e4 e5 Nf3 Nc6 Bb5", "e4 e5 Nf3 Nc6 Bb5 a6"};

TEST(BookImport, HalfMoveLimitAndColourFilter) {
  const std::string file = DataPath("book/ruy.pgn");
  struct Case {
    const char* options;
    const char* header;        // printed before the game
    std::vector<int> weights;  // of the six positions; -1 for absent
    int nodes;
  } cases[] = {
      {"", "maxPly = 20\n", {1, 1, 1, 1, 1, 1}, 7},
      {" 3", "maxPly = 3\n", {1, 1, 1, -1, -1, -1}, 4},
      {" 0", "maxPly = 0\n", {-1, -1, -1, -1, -1, -1}, 1},
      {" abc", "maxPly = 0\n", {-1, -1, -1, -1, -1, -1}, 1},
      {" 20 w", "maxPly = 20\nwhite's moves only\n", {1, 0, 1, 0, 1, 0}, 7},
      {" 4 black", "maxPly = 4\nblack's moves only\n", {0, 1, 0, 1, -1, -1}, 5},
      {" 20 x", "maxPly = 20\n", {1, 1, 1, 1, 1, 1}, 7},
  };
  for (const Case& c : cases) {
    Book book;
    book.Clean();
    EXPECT_EQ(Import(book, file + c.options), std::string(c.header) + "Games: 1, nodes: 1\r" +
                                                  "Games: 1, nodes: " + std::to_string(c.nodes) +
                                                  "\n")
        << c.options;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(WeightAfter(book, RUY[i]), c.weights[i]) << c.options;
    EXPECT_EQ(WeightAfter(book, ""), 1);
  }
}

TEST(BookImport, AddsToTheStoreAndEnsuresTheInitialPosition) {
  const std::string file = DataPath("book/ruy.pgn");
  Book book;  // empty, not even the initial position
  Import(book, file + " 0");
  EXPECT_EQ(book.Size(), 1);
  EXPECT_EQ(WeightAfter(book, ""), 1);
  Import(book, file);
  Import(book, file + " 20 w");  // uncounted moves keep their weights
  const int expected[] = {2, 1, 2, 1, 2, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(WeightAfter(book, RUY[i]), expected[i]);
  EXPECT_EQ(WeightAfter(book, ""), 1);
}

TEST(BookImport, ReadsCompactCrlfAndSpacedMovetext) {
  struct Case {
    const char* file;
    int plies;  // all half-moves of its three games
  } cases[] = {{"book/london3.pgn", 55 + 95 + 62}, {"book/selfplay3.pgn", 122 + 100 + 97}};
  for (const Case& c : cases) {
    Book book;
    book.Clean();
    const std::string out = Import(book, DataPath(c.file) + " 1000");
    EXPECT_EQ(out.substr(out.rfind("Games:")),
              "Games: 3, nodes: " + std::to_string(book.Size()) + "\n");
    // Every move of every game was read: each adds 1, the initial position holds 1.
    EXPECT_EQ(TotalWeight(book), c.plies + 1) << c.file;
    Book limited;
    limited.Clean();
    Import(limited, DataPath(c.file));
    EXPECT_EQ(TotalWeight(limited), 3 * 20 + 1) << c.file;
  }
  // The London games: 1.e4 e5 2.f4 / 1.e4 e6 2.d4 / 1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.b4.
  Book book;
  book.Clean();
  Import(book, DataPath("book/london3.pgn"));
  EXPECT_EQ(WeightAfter(book, "e4"), 3);
  EXPECT_EQ(WeightAfter(book, "e4 e5"), 2);
  EXPECT_EQ(WeightAfter(book, "e4 e5 f4 exf4 Bc4 Qh4 Kf1"), 1);  // "Qh4+" read as Qh4
  EXPECT_EQ(WeightAfter(book, "e4 e5 Nf3 Nc6 Bc4 Bc5 b4 Bxb4 c3 Bc5 O-O"), 1);
}

TEST(BookImport, PgnJunkIsSkipped) {
  Book book;
  book.Clean();
  EXPECT_EQ(Import(book, DataPath("book/junk.pgn")),
            "maxPly = 20\n"
            "Games: 1, nodes: 1\rGames: 2, nodes: 8\rGames: 3, nodes: 11\r"
            "Games: 4, nodes: 11\rGames: 5, nodes: 11\rGames: 6, nodes: 11\r"
            "Games: 6, nodes: 11\n");
  EXPECT_EQ(WeightAfter(book, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4"), 1);
  EXPECT_EQ(WeightAfter(book, "d4"), 2);
  EXPECT_EQ(WeightAfter(book, "d4 d5 c4"), 1);
}

TEST(BookImport, LinesOfAnyLengthAreReadWhole) {
  TempDir dir;
  const std::string path = dir.Path("long.pgn");
  // A token of 10000 characters between two moves, and 5000 tokens on one line.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "?? ";
  WriteFile(path, "1.e4 " + std::string(10000, 'e') + " e5 2.Nf3\n" + many + "Nc6\n");
  Book book;
  book.Clean();
  Import(book, path);
  EXPECT_EQ(WeightAfter(book, "e4 e5 Nf3 Nc6"), 1);
  EXPECT_EQ(book.Size(), 5);
}

TEST(BookImport, MissingOrUnreadableFile) {
  Book book;
  book.Clean();
  EXPECT_EQ(Import(book, "", false), "");
  EXPECT_EQ(Import(book, "   ", false), "");
  EXPECT_EQ(Import(book, "/nonexistent/games.pgn 10 w", false),
            "can't open /nonexistent/games.pgn\n");
  EXPECT_EQ(book.Size(), 1);
}

}  // namespace
