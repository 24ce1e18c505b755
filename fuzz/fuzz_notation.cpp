// Fuzz target: move texts. The input is a FEN, a newline and a text; the text is parsed as a
// square and as a move of the position, its first bytes are written as a raw move, and legal
// moves are written in both notations and read back.
#include <cstring>
#include <string>

#include "base/text.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/position_state.h"
#include "movegen/generate.h"
#include "movegen/move.h"

using tavik_fuzz::Describe;
using tavik_fuzz::PositionState;

namespace {

// Legal moves read back from their own texts, at most this many per input (the SAN pass of
// the parser writes every move, so each read costs a pass over the list).
const int MAX_ROUND_TRIPS = 12;

std::string g_input;

std::string Text(const Position& pos, Move mv, const char* what) {
  char text[16];
  return Describe(pos, g_input) + "\nmove: " + MoveToStrLong(mv, text) + " (" + what + ")";
}

bool InList(const MoveList& list, Move mv) {
  for (int i = 0; i < list.Size(); ++i) {
    if (list[i].m_mv == mv) return true;
  }
  return false;
}

// The parser's answer for text: the position is unchanged, and the move is generated and
// written (in one of the two notations) as a prefix of the text.
Move Parse(const char* text, Position& pos, const MoveList& all) {
  const PositionState before(pos);
  const Move mv = StrToMove(text, pos);
  FUZZ_CHECK(PositionState(pos) == before, Describe(pos, g_input) + " (StrToMove)");
  if (!mv) return mv;
  FUZZ_CHECK(InList(all, mv), Text(pos, mv, "parsed, not generated"));
  char lng[16], san[16];
  MoveToStrLong(mv, lng);
  MoveToStrShort(mv, pos, san);
  FUZZ_CHECK(StartsWith(text, lng) || StartsWith(text, san), Text(pos, mv, "parsed, no prefix"));
  return mv;
}

// Writes mv both ways (short text within 8 bytes, the position unchanged) into lng and san.
void Write(Move mv, Position& pos, char* lng, char* san) {
  const PositionState before(pos);
  MoveToStrLong(mv, lng);
  MoveToStrShort(mv, pos, san);
  FUZZ_CHECK(PositionState(pos) == before, Text(pos, mv, "MoveToStrShort"));
  FUZZ_CHECK(strlen(lng) <= 5 && strlen(san) <= 7, Text(pos, mv, san));
}

// A legal move read back from either text gives the move itself, or an earlier generated
// move with the same text that is illegal.
void RoundTrip(Move mv, Position& pos, const MoveList& all) {
  char lng[16], san[16], back[16];
  Write(mv, pos, lng, san);
  for (const char* text : {lng, san}) {
    const Move got = Parse(text, pos, all);
    FUZZ_CHECK(got, Text(pos, mv, text));
    if (got == mv) continue;
    const bool sameText = text == lng ? strcmp(MoveToStrLong(got, back), text) == 0
                                      : strcmp(MoveToStrShort(got, pos, back), text) == 0;
    FUZZ_CHECK(sameText, Text(pos, mv, text) + " read as " + back);
    const bool gotLegal = pos.MakeMove(got);
    if (gotLegal) pos.UnmakeMove();
    FUZZ_CHECK(!gotLegal, Text(pos, mv, text) + " read as the legal " + back);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavik_fuzz::InitEngine();
  g_input.assign(reinterpret_cast<const char*>(data), size);
  const size_t newline = g_input.find('\n');
  const std::string fen = g_input.substr(0, newline);
  const std::string text = newline == std::string::npos ? "" : g_input.substr(newline + 1);

  // Square names: only a file letter and a rank digit name a square, and write back the same.
  const uint8 sq = StrToSquare(text.c_str());
  char name[8];
  SquareToStr(sq, name);
  if (sq < 64) {
    FUZZ_CHECK(strlen(text.c_str()) == 2 && strcmp(name, text.c_str()) == 0, g_input);
  } else {
    FUZZ_CHECK(strcmp(name, "-") == 0, g_input);
  }

  Position pos;
  if (!pos.SetFEN(fen.c_str())) pos.SetFEN(STARTING_FEN);
  MoveList all;
  GenAllMoves(all, pos);
  Parse(text.c_str(), pos, all);

  // Any 32-bit value as a move is written without harm.
  if (text.size() >= 4) {
    uint32 raw;
    memcpy(&raw, text.data(), sizeof(raw));
    char lng[16], san[16];
    Write(Move(raw), pos, lng, san);
  }

  int legal = 0;
  const int stride = all.Size() / MAX_ROUND_TRIPS + 1;
  for (int i = 0; i < all.Size(); ++i) {
    const Move mv = all[i].m_mv;
    char lng[16], san[16];
    Write(mv, pos, lng, san);
    if (i % stride != 0 || !pos.MakeMove(mv)) continue;
    pos.UnmakeMove();
    if (++legal <= MAX_ROUND_TRIPS) RoundTrip(mv, pos, all);
  }
  return 0;
}
