// Choosing a book move: which positions answer, the listing of shares, the weighted draw with
// a fixed seed, weights whose sum exceeds 32 bits, and the bound of the listing buffer.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "board/random.h"
#include "book/book.h"
#include "movegen/generate.h"
#include "tests/book/book_test_util.h"
#include "tests/support/positions.h"
#include "tests/support/streams.h"

namespace {

using tavik_test::KeyAfter;
using tavik_test::Long;
using tavik_test::PositionAfter;
using tavik_test::TempDir;
using tavik_test::WorkingDir;
using tavik_test::WriteFile;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A book built at start-up from the given book.txt content.
void InitFromText(Book& book, const std::string& text) {
  // Declared before cwd, so destroyed after it: the old working directory is restored before the
  // temporary one is deleted. The file is needed only during Init, as the book answers afterwards
  // from its own store.
  TempDir dir;
  WorkingDir cwd(dir.Dir());
  WriteFile("book.txt", text);
  CaptureStdout();
  book.Init();
  GetCapturedStdout();
}

// Copies the text out of the local buffer on return. A caller that also wants the move passes
// chosen, which takes whatever GetMove returned, including Move(0).
std::string Listing(Book& book, const Position& pos, Move* chosen = nullptr) {
  char listing[BOOK_LISTING_SIZE];
  const Move mv = book.GetMove(pos, listing);
  if (chosen) *chosen = mv;
  return listing;
}

TEST(BookChoice, WhichPositionsAnswer) {
  Book book;
  InitFromText(book, "");
  // Starts non-zero so that the check for Move(0) proves the value came from GetMove.
  Move mv = 1;
  EXPECT_EQ(Listing(book, PositionAfter(""), &mv), "");  // present, but nothing follows
  EXPECT_EQ(mv, Move(0));

  InitFromText(book, "e2e4 e7e5\n");
  EXPECT_EQ(Listing(book, PositionAfter(""), &mv), "e4 100%");
  EXPECT_EQ(Long(mv), "e2e4");
  EXPECT_EQ(Listing(book, PositionAfter("e4"), &mv), "e5 100%");
  EXPECT_EQ(Long(mv), "e7e5");
  EXPECT_EQ(Listing(book, PositionAfter("e4 e5"), &mv), "");  // present, nothing follows
  EXPECT_EQ(mv, Move(0));
}

TEST(BookChoice, PositionAbsentYieldsNothingEvenWithBookSuccessors) {
  // After 1.Nf3 d5 2.d4 the position is absent; its successor after 2...Nf6 is the same as
  // after 1.d4 d5 2.Nf3 Nf6, which is in the book.
  Book book;
  InitFromText(book, "d2d4 d7d5 Nf3 Nf6\n");
  // Guards the premise: unless both move orders reach the same key, the empty listing below would
  // prove nothing about a missing position with a stored successor.
  ASSERT_EQ(KeyAfter("Nf3 d5 d4 Nf6"), KeyAfter("d4 d5 Nf3 Nf6"));
  Move mv = 1;
  EXPECT_EQ(Listing(book, PositionAfter("Nf3 d5 d4"), &mv), "");
  EXPECT_EQ(mv, Move(0));
  EXPECT_EQ(Listing(book, PositionAfter("d4 d5 Nf3"), &mv), "Nf6 100%");
}

TEST(BookChoice, ListingIsSortedWithTruncatedShares) {
  Book book;
  // Ten one-move lines: e4 five times, d4 four times, c4 once, in mixed order so that the sorting
  // has work to do.
  InitFromText(book, "c2c4\nd2d4\nd2d4\ne2e4\ne2e4\nd2d4\ne2e4\ne2e4\nd2d4\ne2e4\n");
  EXPECT_EQ(Listing(book, PositionAfter("")), "e4 50%, d4 40%, c4 10%");
  InitFromText(book, "g1f3\ne2e4\ne2e4\n");
  // Shares are cut, not rounded: 2/3 gives 66 and 1/3 gives 33, so they need not add up to 100.
  // The absence of d4 and c4 shows that a second Init replaces the store.
  EXPECT_EQ(Listing(book, PositionAfter("")), "e4 66%, Nf3 33%");
}

TEST(BookChoice, OnlyTheCountedColourAnswersAfterAFilteredImport) {
  TempDir dir;
  const std::string path = dir.Path("g.pgn");
  WriteFile(path, "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6\n");
  std::string args = path + " 20 w";
  Book book;
  book.Clean();
  CaptureStdout();
  ASSERT_TRUE(book.Import(&args[0], [] { return false; }));
  GetCapturedStdout();
  // With the "w" filter Black's moves are stored with weight 0. The position after e4 e5 therefore
  // still answers, while after e4 the only successor weighs 0 and is no candidate.
  EXPECT_EQ(Listing(book, PositionAfter("")), "e4 100%");
  EXPECT_EQ(Listing(book, PositionAfter("e4 e5")), "Nf3 100%");
  EXPECT_EQ(Listing(book, PositionAfter("e4")), "");
  EXPECT_EQ(Listing(book, PositionAfter("e4 e5 Nf3")), "");
}

TEST(BookChoice, DrawFollowsTheWeightsAndUsesOneRandomNumber) {
  Book book;
  InitFromText(book, "e2e4\ne2e4\ne2e4\nd2d4\n");
  const Position start = PositionAfter("");
  EXPECT_EQ(Listing(book, start), "e4 75%, d4 25%");

  RandSeed32(12345);
  int e4 = 0;
  const int draws = 4000;
  for (int i = 0; i < draws; ++i) {
    Move mv;
    Listing(book, start, &mv);
    e4 += Long(mv) == "e2e4";
  }
  // At 75% about 3000 of 4000 draws are expected, with a standard deviation near 27, so the margin
  // of 150 is more than five deviations.
  EXPECT_GT(e4, 2850);
  EXPECT_LT(e4, 3150);

  // Exactly one draw of Rand64 (five steps of the generator) per call with candidates, none
  // without.
  RandSeed32(777);
  Listing(book, start);
  Listing(book, PositionAfter("e4"));  // present, no candidates
  const uint32 after = Rand32();
  RandSeed32(777);
  Rand64();
  EXPECT_EQ(after, Rand32());
}

TEST(BookChoice, SharesAndTotalBeyondThirtyTwoBits) {
  TempDir dir;
  const std::string path = dir.Path("heavy.bin");
  std::string bytes;
  // Appends one 12-byte record: the key in 8 bytes, then the weight in 4, both lowest byte first.
  auto record = [&bytes](U64 key, uint32 weight) {
    for (int i = 0; i < 8; ++i) bytes += char(key >> (8 * i));
    for (int i = 0; i < 4; ++i) bytes += char(weight >> (8 * i));
  };
  // The weights add up to 5368709117, above the 32-bit limit of 4294967295. The share of c4 falls
  // just short of a fifth, hence 19% and not 20%.
  record(KeyAfter("e4"), INT_MAX);
  record(KeyAfter("d4"), INT_MAX);
  record(KeyAfter("c4"), INT_MAX / 2);
  WriteFile(path, bytes);
  Book book;
  book.Clean();
  CaptureStdout();
  ASSERT_TRUE(book.Load(path.c_str()));
  GetCapturedStdout();
  const Position start = PositionAfter("");
  // Equal weights may come in either order.
  const std::string listing = Listing(book, start);
  EXPECT_TRUE(listing == "d4 40%, e4 40%, c4 19%" || listing == "e4 40%, d4 40%, c4 19%")
      << listing;
  RandSeed32(1);
  int c4 = 0;
  for (int i = 0; i < 1000; ++i) {
    Move mv;
    Listing(book, start, &mv);
    c4 += Long(mv) == "c2c4";
  }
  // About 200 of 1000 draws should be c4. A total wrapped to 32 bits would be 1073741821, less
  // than the weight of c4 alone, and would distort the draw.
  EXPECT_GT(c4, 140);
  EXPECT_LT(c4, 260);
}

TEST(BookChoice, ListingStaysInsideTheBuffer) {
  // 218 legal moves, every one into a book position.
  const char* fen = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1";
  Position pos;
  ASSERT_TRUE(pos.SetFEN(fen));
  MoveList moves;
  GenAllMoves(moves, pos);
  TempDir dir;
  std::string bytes;
  int legal = 0;
  for (int i = 0; i < moves.Size(); ++i) {
    // The generated list may hold illegal moves; MakeMove refuses those, and they need no
    // UnmakeMove.
    if (!pos.MakeMove(moves[i].m_mv)) continue;
    ++legal;
    const U64 key = pos.Key();
    pos.UnmakeMove();
    for (int b = 0; b < 8; ++b) bytes += char(key >> (8 * b));
    // The explicit length keeps the zero bytes, which would otherwise end the string after the
    // first byte.
    bytes += std::string("\x01\x00\x00\x00", 4);
  }
  ASSERT_EQ(legal, 218);
  // The position itself needs a record, since an absent position yields nothing; weight 0 is
  // enough for it to answer.
  const U64 key = pos.Key();
  for (int b = 0; b < 8; ++b) bytes += char(key >> (8 * b));
  bytes += std::string("\x00\x00\x00\x00", 4);
  WriteFile(dir.Path("wide.bin"), bytes);
  Book book;
  CaptureStdout();
  ASSERT_TRUE(book.Load(dir.Path("wide.bin").c_str()));
  GetCapturedStdout();

  char buf[BOOK_LISTING_SIZE + 64];
  // The 64 extra bytes act as a guard zone: a write past BOOK_LISTING_SIZE would replace a '#'
  // there.
  memset(buf, '#', sizeof(buf));
  EXPECT_NE(book.GetMove(pos, buf), Move(0));
  const size_t len = strlen(buf);
  EXPECT_LT(len, size_t(BOOK_LISTING_SIZE));
  for (size_t i = BOOK_LISTING_SIZE; i < sizeof(buf); ++i) ASSERT_EQ(buf[i], '#');
  // 218 entries " 0%" joined by ", ".
  int commas = 0;
  // Each share is 1/218, cut to 0%. Having 217 separators and a complete last entry shows that the
  // listing was not shortened to fit.
  for (size_t i = 0; i < len; ++i) commas += buf[i] == ',';
  EXPECT_EQ(commas, 217);
  EXPECT_EQ(std::string(buf + len - 3), " 0%");
}

}  // namespace
