// The game-file reader's parts: moves in the forms programs write, and the start positions
// that FEN tags may give.
#include "book/pgn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/notation.h"
#include "tests/support/positions.h"

namespace {

using tavik_test::FromFen;

TEST(PgnReader, MovesInTheFormsProgramsWrite) {
  const std::string start = STARTING_FEN;
  // Both knights reach d2; castling both ways; a pawn that takes en passant or promotes.
  const std::string knights = "rnbqkbnr/ppp1pppp/8/3p4/8/3P1N2/PPP1PPPP/RNBQKB1R w KQkq - 0 3";
  const std::string castles = "r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 9";
  const std::string pawns = "4k3/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1";
  const struct {
    const std::string& fen;
    const char* text;
    const char* move;  // coordinate notation; "" when the text names no single legal move
  } cases[] = {
      {start, "Nf3", "g1f3"},      {start, "Ng1f3", "g1f3"},   {start, "Ng1-f3", "g1f3"},
      {start, "Ngf3+", "g1f3"},    {start, "N1f3#", "g1f3"},   {start, "g1f3", "g1f3"},
      {start, "e2e4", "e2e4"},     {start, "e2-e4", "e2e4"},   {start, "Pe4", "e2e4"},
      {start, "e5", ""},           {start, "Nf4", ""},         {start, "nf3", ""},
      {start, "Nf3x", ""},         {start, "N", ""},           {start, "O-O", ""},
      {knights, "Nd2", ""},        {knights, "Nbd2", "b1d2"},  {knights, "Nfd2", "f3d2"},
      {knights, "N3d2", "f3d2"},   {knights, "Nb1d2", "b1d2"}, {knights, "Nf3xd2", ""},
      {castles, "O-O", "e1g1"},    {castles, "0-0", "e1g1"},   {castles, "O-O-O", "e1c1"},
      {castles, "0-0-0+", "e1c1"}, {castles, "e1g1", "e1g1"},  {castles, "Kg1", ""},
      {castles, "O-O-O-O", ""},    {pawns, "exd6", "e5d6"},    {pawns, "e5xd6", "e5d6"},
      {pawns, "b8=Q", "b7b8q"},    {pawns, "b8Q", "b7b8q"},    {pawns, "b7b8n", "b7b8n"},
      {pawns, "b8=N+", "b7b8n"},   {pawns, "b8", ""},          {pawns, "b8=K", ""},
      {pawns, "b8b", "b7b8b"},     {pawns, "b8=b", "b7b8b"},   {pawns, "dxe6", ""},
  };
  for (const auto& c : cases) {
    Position pos = FromFen(c.fen);
    const Move mv = ReadPgnMove(c.text, pos);
    char text[8] = "";
    if (mv) MoveToStrLong(mv, text);
    EXPECT_EQ(std::string(text), c.move) << c.text << " in " << c.fen;
  }
}

TEST(PgnReader, FenTagsGiveTheStartPositionOnlyWhenReadable) {
  const struct {
    const char* fen;
    bool readable;
  } cases[] = {
      {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2", true},
      {"4k3/8/8/8/8/8/8/4K3 b - -", true},
      {"4k3/8/8/8/8/8/8/4K3 w", true},
      {"rnbqkbnr/pppppppp/8 w - - 0 1", false},        // three ranks
      {"4k3/8/8/8/8/8/8/4K3/8 w - - 0 1", false},      // nine ranks
      {"4k4/8/8/8/8/8/8/4K3 w - - 0 1", false},        // nine squares on a rank
      {"4k3/8/8/8/8/8//4K3 w - - 0 1", false},         // an empty rank
      {"4k3/8/8/8/8/8/8/8 w - - 0 1", false},          // no white king
      {"4k3/8/8/8/8/8/8/4KK2 w - - 0 1", false},       // two white kings
      {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", false},       // a pawn on the last rank
      {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", false},        // no side to move
      {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", false},        // castling without a rook
      {"4k3/8/8/8/8/8/8/4K2R w KK - 0 1", false},      // a right twice
      {"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", false},       // no pawn passed e6
      {"4k3/8/8/8/8/8/8/4K3 w - - x 1", false},        // a counter that is no number
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra", false},  // a seventh field
      {"4k3/8/8/8/8/8/8/4R2K w - - 0 1", false},       // the side not to move in check
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ", true},
  };
  for (const auto& c : cases) {
    PgnReader reader(10);
    std::vector<PgnGame> games;
    const std::string text = std::string("[SetUp \"1\"]\n[FEN \"") + c.fen + "\"]\n\n*\n";
    reader.Feed(text.data(), text.size(), games);
    reader.End(games);
    ASSERT_EQ(games.size(), 1u) << c.fen;
    EXPECT_EQ(games[0].m_ok, c.readable) << c.fen << ": " << games[0].m_error;
    if (c.readable) {
      EXPECT_EQ(games[0].m_startKey, FromFen(c.fen).Key()) << c.fen;
    }
  }
}

}  // namespace
