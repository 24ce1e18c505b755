// Importing game files: the half-move limit, the colour filter, real movetext in both common
// layouts (compact "1.e4" with CRLF, spaced "1. e4"), exports with everything the notation
// allows around their moves, faulty games, PGN junk and lines of any length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book.h"
#include "tests/book/book_test_util.h"
#include "tests/support/streams.h"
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
  EXPECT_EQ(book.Import(buf.data(), [] { return false; }), expected) << args;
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
    EXPECT_EQ(Import(book, file + c.options),
              std::string(c.header) + "Games: 1, nodes: " + std::to_string(c.nodes) + "\n")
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
  // A tag that never ends, comments, a variation, NAGs and annotation marks around two good
  // games; then bytes that are no text, which spoil the game they are in, and a NUL byte,
  // where reading ends.
  EXPECT_EQ(Import(book, DataPath("book/junk.pgn")),
            "maxPly = 20\n"
            "game 3 skipped: a character that belongs to no token\n" +
                DataPath("book/junk.pgn") +
                ": binary data (a NUL byte) at byte 222: reading stopped\n"
                "Games: 2, skipped: 1, nodes: 11\n");
  EXPECT_EQ(WeightAfter(book, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4"), 1);
  EXPECT_EQ(WeightAfter(book, "e4 e5 f4"), -1);
  EXPECT_EQ(WeightAfter(book, "d4"), 1);
  EXPECT_EQ(WeightAfter(book, "d4 d5 c4"), 1);
}

TEST(BookImport, LinesOfAnyLengthAreReadWhole) {
  TempDir dir;
  const std::string path = dir.Path("long.pgn");
  // A comment of 100000 characters between two moves, so that the file is read in several
  // blocks and moves, comments and line ends meet their edges; 5000 annotations on one line.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "?? ";
  for (size_t pad = 65520; pad < 65540; ++pad) {
    WriteFile(path, "1.e4 {" + std::string(pad, 'e') + "} e5 ;\r\n2.Nf3\r\n" + many + "Nc6 *\n");
    Book book;
    book.Clean();
    EXPECT_EQ(Import(book, path), "maxPly = 20\nGames: 1, nodes: 5\n") << pad;
    EXPECT_EQ(WeightAfter(book, "e4 e5 Nf3 Nc6"), 1) << pad;
  }
}

// The bytes of the book that importing text gives (into a cleaned book, with options).
std::string BookOf(const std::string& text, const std::string& options, std::string* out) {
  TempDir dir;
  WriteFile(dir.Path("games.pgn"), text);
  Book book;
  book.Clean();
  *out = Import(book, dir.Path("games.pgn") + options);
  CaptureStdout();
  EXPECT_TRUE(book.Save(dir.Path("book.bin").c_str()));
  GetCapturedStdout();
  return tavik_test::ReadFile(dir.Path("book.bin"));
}

// Real exports with everything the notation allows around the moves give the very book that
// their bare main lines give.
TEST(BookImport, ExportsGiveTheBooksOfTheirCleanMainLines) {
  const std::string fenTags =
      "[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2\"]\n";
  struct Case {
    const char* name;
    std::string pgn;
    std::string clean;
    int games;
  } cases[] = {
      {"lichess",
       "[Event \"Rated Blitz game\"]\n[Site \"https://lichess.org/abcdefgh\"]\n"
       "[White \"a\"]\n[Black \"b\"]\n[Result \"1-0\"]\n[TimeControl \"180+0\"]\n\n"
       "1. e4 { [%clk 0:03:00] } 1... c5 { [%clk 0:03:00] } 2. Nf3 { [%clk 0:02:58] } 2... d6 "
       "{ [%eval 0.3] [%clk 0:02:57] } 3. d4 { [%clk 0:02:55] } 3... cxd4 1-0\n\n"
       "[Event \"Rated Blitz game\"]\n[Result \"0-1\"]\n\n"
       "1. d4 { [%clk 0:03:00] } 1... d5 { [%clk 0:03:00] } 2. c4 { [%clk 0:02:59] } 0-1\n",
       "1.e4 c5 2.Nf3 d6 3.d4 cxd4 1-0\n1.d4 d5 2.c4 0-1\n", 2},
      {"annotated",
       "[Event \"annotated\"]\n[Result \"*\"]\n\n"
       "% 1. d4 d5 on an escape line\n"
       "{ 1. d4 in a comment before the moves } 1. e4! $1 e5?! { after c5 white plays Nf3 }\n"
       "2. Nf3 (2. f4 exf4 (2... d5 3. exd5 {deep} e4) 3. Bc4) (2. Nc3) 2... Nc6 $14 ; 2... d6\n"
       "3. Bb5!? {A comment\n% 4. c3 on an escape line in a comment\nthat goes on} a6 $2 *\n",
       "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 *\n", 1},
      {"FEN games", "1. d4 d5 *\n\n[Event \"from a position\"]\n" + fenTags + "\nNf3 Nc6 Bb5 *\n",
       "1.d4 d5 *\n" + fenTags + "2.Nf3 Nc6 3.Bb5 *\n", 2},
      {"line ends and tabs",
       "[Event \"x\"]\r\n[Result \"*\"]\r\n\r\n1.\te4\te5\r\n2.\tNf3 ; comment to a CRLF\r\n"
       "Nc6\r3. Bb5 ; comment to a lone CR\r% escape line after a lone CR\ra6\t*\r\n",
       "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 *\n", 1},
      {"move forms",
       "1. e2-e4 e7e5 2. Ng1f3 Nb8-c6 3. Bf1c4 Bf8-c5 4. 0-0 Ng8f6 5. d2d3 d7-d6 6. Nb1-c3 "
       "Bc8-g4 7. Bc1e3 Qd8d7 8. Qd1d2 0-0-0 9. Bc4xf7 Rd8-e8 10. Bf7xe8 Rh8xe8 *\n"
       "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qh5xf7# 1-0\n1. e4 d6 2. Bf1-b5+ c6 *\n",
       "1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O Nf6 5.d3 d6 6.Nc3 Bg4 7.Be3 Qd7 8.Qd2 O-O-O "
       "9.Bxf7 Rde8 10.Bxe8 Rxe8 *\n1.e4 e5 2.Bc4 Nc6 3.Qh5 Nf6 4.Qxf7 1-0\n"
       "1.e4 d6 2.Bb5 c6 *\n",
       3},
  };
  for (const Case& c : cases) {
    for (const char* options : {" 100", " 4 b"}) {
      std::string out, cleanOut;
      const std::string book = BookOf(c.pgn, options, &out);
      EXPECT_EQ(book, BookOf(c.clean, options, &cleanOut)) << c.name << options;
      EXPECT_EQ(out, cleanOut) << c.name << options;
      EXPECT_NE(out.find("Games: " + std::to_string(c.games) + ", nodes: "), std::string::npos)
          << c.name << options << ": " << out;
    }
  }
  // The FEN game is played from its own position, which enters the book as a position with
  // book moves, and not on the position the game before it ended in.
  Book book;
  book.Clean();
  TempDir dir;
  WriteFile(dir.Path("fen.pgn"), cases[2].pgn);
  Import(book, dir.Path("fen.pgn"));
  EXPECT_EQ(WeightAfter(book, "e4 e5"), 0);
  EXPECT_EQ(WeightAfter(book, "e4 e5 Nf3 Nc6 Bb5"), 1);
  EXPECT_EQ(WeightAfter(book, "d4 d5 Nf3"), -1);
  EXPECT_EQ(WeightAfter(book, "e4"), -1);
}

// A game with a fault anywhere is left out whole, named and counted, and the games after it
// are read as if it had not been there.
TEST(BookImport, FaultyGamesAreSkippedWholeAndCounted) {
  const std::string good = "[Event \"good\"]\n\n1. c4 e5 *\n\n";
  const std::string pgn =
      good +
      "[Event \"illegal\"]\n\n1. e4 e5 2. Ke3 Nc6 *\n\n"
      "[Event \"unreadable\"]\n\n1. e4 e5 2. Nf9 Nc6 3. Bb5 *\n\n"
      "[Event \"ambiguous\"]\n\n1. Nf3 Nf6 2. d3 d6 3. Nd2 *\n\n"
      "[Event \"bad FEN\"]\n[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppppppp/8 w - - 0 1\"]\n\n1. e4 *\n\n"
      "[Event \"open variation\"]\n\n1. e4 (1. d4 d5 2. c4 *\n\n" +
      "[Event \"no result, late fault\"]\n\n1. d4 d5 2. c4 e6 3. Qxd5 Qxd5\n\n" + good +
      "1. e4 e5 1-0\n";
  TempDir dir;
  WriteFile(dir.Path("faulty.pgn"), pgn);
  Book book;
  book.Clean();
  EXPECT_EQ(Import(book, dir.Path("faulty.pgn") + " 2"),
            "maxPly = 2\n"
            "game 2 skipped: \"Ke3\" is no move of the position after 2 half-moves\n"
            "game 3 skipped: \"Nf9\" is no move of the position after 2 half-moves\n"
            "game 4 skipped: \"Nd2\" is no move of the position after 4 half-moves\n"
            "game 5 skipped: a FEN that cannot be read: rnbqkbnr/pppppppp/8 w - - 0 1\n"
            "game 6 skipped: a variation that is not closed\n"
            "game 7 skipped: \"Qxd5\" is no move of the position after 4 half-moves\n"
            "Games: 3, skipped: 6, nodes: 5\n");
  EXPECT_EQ(WeightAfter(book, "c4"), 2);
  EXPECT_EQ(WeightAfter(book, "c4 e5"), 2);
  EXPECT_EQ(WeightAfter(book, "e4"), 1);
  EXPECT_EQ(WeightAfter(book, "e4 e5"), 1);
  for (const char* absent : {"Nf3", "d4", "e4 e5 Nf3"}) EXPECT_EQ(WeightAfter(book, absent), -1);
}

TEST(BookImport, MissingOrUnreadableFile) {
  Book book;
  book.Clean();
  EXPECT_EQ(Import(book, "", false), "");
  EXPECT_EQ(Import(book, "   ", false), "");
  EXPECT_EQ(Import(book, "/nonexistent/games.pgn 10 w", false),
            "can't open /nonexistent/games.pgn\n");
  // An endless device of binary data.
  EXPECT_EQ(Import(book, "/dev/zero"),
            "maxPly = 20\n/dev/zero: binary data (a NUL byte) at byte 0: reading stopped\n"
            "Games: 0, nodes: 1\n");
  EXPECT_EQ(book.Size(), 1);
}

}  // namespace
