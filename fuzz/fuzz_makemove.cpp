// Fuzz target: any text as a FEN, then every generated move made and unmade two plies deep.
// Checks the invariants, the exact restoration by unmaking, the generators' agreement and the
// FEN and mirror round trips.
#include <algorithm>
#include <string>
#include <vector>

#include "eval/evaluate.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/position_state.h"
#include "movegen/generate.h"
#include "movegen/move.h"

using tavik_fuzz::Describe;
using tavik_fuzz::PositionState;

namespace {

const int FULL_WINDOW = 50000;

std::string g_input;  // the current input, for failure reports

std::string Text(const Position& pos, Move mv) {
  char text[16];
  return Describe(pos, g_input) + "\nmove: " + MoveToStrLong(mv, text);
}

// A generated move takes the mover's own piece from its square to a square that holds no
// piece of the mover, and names the piece it captures (a pawn behind an en-passant square);
// a castling written as the king taking its own rook goes to that rook and captures nothing.
void CheckGenerated(const Position& pos, Move mv) {
  const int piece = mv.Piece(), captured = mv.Captured();
  FUZZ_CHECK(piece >= PW && piece <= KB && (piece & 1) == pos.Side(), Text(pos, mv));
  FUZZ_CHECK(pos.PieceAt(mv.From()) == piece, Text(pos, mv));
  if (mv.IsCastlingByRook()) {
    FUZZ_CHECK((piece & ~1) == KW && pos.PieceAt(mv.To()) == (RW | pos.Side()), Text(pos, mv));
    FUZZ_CHECK(captured == NOPIECE, Text(pos, mv));
    return;
  }
  const bool ep = (piece & ~1) == PW && mv.To() == pos.EP() && pos.PieceAt(mv.To()) == NOPIECE &&
                  captured != NOPIECE;
  if (ep) {
    FUZZ_CHECK(captured == (PB ^ pos.Side()), Text(pos, mv));
  } else {
    FUZZ_CHECK(pos.PieceAt(mv.To()) == captured, Text(pos, mv));
  }
  FUZZ_CHECK(captured == NOPIECE || (captured & 1) != pos.Side(), Text(pos, mv));
}

std::vector<uint32> Sorted(const MoveList& list) {
  std::vector<uint32> moves;
  for (int i = 0; i < list.Size(); ++i) moves.push_back(list[i].m_mv.Data());
  std::sort(moves.begin(), moves.end());
  return moves;
}

bool Contains(const std::vector<uint32>& sorted, Move mv) {
  return std::binary_search(sorted.begin(), sorted.end(), mv.Data());
}

// Makes mv, checks the position after it, goes on with the replies while depth > 1, unmakes
// it and checks that everything is as before.
void TryMove(Position& pos, Move mv, int depth);

void Walk(Position& pos, int depth) {
  MoveList all;
  GenAllMoves(all, pos);
  for (int i = 0; i < all.Size(); ++i) {
    CheckGenerated(pos, all[i].m_mv);
    TryMove(pos, all[i].m_mv, depth);
  }
}

void TryMove(Position& pos, Move mv, int depth) {
  const PositionState before(pos);
  const int mover = pos.Side();
  const bool legal = pos.MakeMove(mv);
  // Taking a king (only possible after a FEN whose side not to move is in check) leaves no
  // chess position: its king square names a king no longer there. Only the unmaking counts.
  const bool takesKing = (mv.Captured() & ~1) == KW;
  if (legal && takesKing) pos.UnmakeMove();
  if (legal && !takesKing) {
    FUZZ_CHECK(pos.IsOk(), Text(pos, mv));
    FUZZ_CHECK(pos.Side() == (mover ^ 1) && pos.Ply() == before.m_ply + 1, Text(pos, mv));
    FUZZ_CHECK(pos.Undos().size() == before.m_historySize + 1, Text(pos, mv));
    FUZZ_CHECK(!pos.IsAttacked(pos.King(mover), uint8(mover ^ 1)), Text(pos, mv));
    if (depth > 1) {
      Evaluate(pos, -FULL_WINDOW, FULL_WINDOW);
      char result[32];
      pos.GameOver(result);
      Walk(pos, depth - 1);
    }
    pos.UnmakeMove();
  }
  FUZZ_CHECK(PositionState(pos) == before, Text(pos, mv) + (legal ? " (legal)" : " (refused)"));
}

// Every capture and promotion is among all moves; with one king in check every legal move
// is among the evasions, and every evasion among all moves.
void CheckGenerators(Position& pos) {
  MoveList all, list;
  GenAllMoves(all, pos);
  const std::vector<uint32> allMoves = Sorted(all);

  GenCapturesAndPromotions(list, pos);
  for (int i = 0; i < list.Size(); ++i) {
    const Move mv = list[i].m_mv;
    FUZZ_CHECK(mv.IsCapture() || mv.IsPromotion(), Text(pos, mv));
    FUZZ_CHECK(Contains(allMoves, mv), Text(pos, mv));
  }

  list.Clear();
  AddSimpleChecks(list, pos);
  for (int i = 0; i < list.Size(); ++i) {
    const Move mv = list[i].m_mv;
    CheckGenerated(pos, mv);
    FUZZ_CHECK(!mv.IsCapture() && Contains(allMoves, mv), Text(pos, mv));
  }

  if (!pos.InCheck()) return;
  GenCheckEvasions(list, pos);
  const std::vector<uint32> evasions = Sorted(list);
  for (int i = 0; i < list.Size(); ++i) {
    FUZZ_CHECK(Contains(allMoves, list[i].m_mv), Text(pos, list[i].m_mv));
  }
  if (pos.Count(KW | pos.Side()) != 1) return;
  for (int i = 0; i < all.Size(); ++i) {
    const Move mv = all[i].m_mv;
    if (!pos.MakeMove(mv)) continue;
    pos.UnmakeMove();
    FUZZ_CHECK(Contains(evasions, mv), Text(pos, mv) + " (legal, not an evasion)");
  }
}

// Writing the FEN and reading it back gives the same position (counters aside); mirroring
// twice gives back placement, side, rights, en-passant square and keys.
void CheckRoundTrips(const Position& pos) {
  char fen[128];
  pos.FEN(fen);
  FUZZ_CHECK(strlen(fen) < 100, Describe(pos, g_input));
  Position again;
  FUZZ_CHECK(again.SetFEN(fen), Describe(pos, g_input));
  char fen2[128];
  FUZZ_CHECK(strcmp(again.FEN(fen2), fen) == 0, Describe(pos, g_input) + "\nback: " + fen2);
  FUZZ_CHECK(again.Hash() == pos.Hash() && again.PawnHash() == pos.PawnHash(),
             Describe(pos, g_input));
  FUZZ_CHECK(again.King(WHITE) == pos.King(WHITE) && again.King(BLACK) == pos.King(BLACK),
             Describe(pos, g_input));

  Position mirrored = pos;
  mirrored.Mirror();
  FUZZ_CHECK(mirrored.IsOk() && mirrored.Undos().empty(), Describe(pos, g_input));
  Evaluate(mirrored, -FULL_WINDOW, FULL_WINDOW);
  mirrored.Mirror();
  FUZZ_CHECK(mirrored.IsOk(), Describe(pos, g_input));
  FUZZ_CHECK(strcmp(mirrored.FEN(fen2), fen) == 0, Describe(pos, g_input) + "\nback: " + fen2);
  FUZZ_CHECK(mirrored.Hash() == pos.Hash() && mirrored.PawnHash() == pos.PawnHash() &&
                 mirrored.Castlings() == pos.Castlings(),
             Describe(pos, g_input));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavik_fuzz::InitEngine();
  g_input.assign(reinterpret_cast<const char*>(data), size);
  Position pos;
  if (!pos.SetFEN(g_input.c_str())) return 0;
  FUZZ_CHECK(pos.IsOk(), Describe(pos, g_input));
  CheckRoundTrips(pos);
  Evaluate(pos, -FULL_WINDOW, FULL_WINDOW);
  char result[32];
  pos.GameOver(result);

  // The null move passes the turn and is taken back exactly.
  const PositionState start(pos);
  pos.MakeNullMove();
  FUZZ_CHECK(pos.IsOk() && pos.Side() != start.m_side && pos.EP() == NO_SQUARE,
             Describe(pos, g_input));
  pos.UnmakeNullMove();
  FUZZ_CHECK(PositionState(pos) == start, Describe(pos, g_input) + " (null move)");

  CheckGenerators(pos);
  Walk(pos, 2);
  return 0;
}
