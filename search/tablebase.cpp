// Syzygy tables through libfathom: the folders and the limit, the position in the library's
// terms, the contained probes, and the root moves ranked by distance to zeroing.
#include "search/tablebase.h"

#include <dirent.h>
#include <tbprobe.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/io.h"
#include "base/platform.h"
#include "search/search.h"

Relaxed<int> g_tablebaseMen = 0;

namespace {

std::string g_path;
int g_probeLimit = SYZYGY_PROBE_LIMIT_DEFAULT;
// The largest table the library loaded (0: none).
int g_largest = 0;
// Set once a probe faulted on a damaged file: the library's state is then unknown, so it is
// never called again in this run. A probe of any search's thread may set it.
Relaxed<bool> g_faulted = false;

void UpdateMen() { g_tablebaseMen = g_faulted ? 0 : std::min(g_probeLimit, g_largest); }

// The library numbers the squares from a1 = 0 to h8 = 63, and its sets have square n at bit n.
// Ours are numbered from a8, with square s at bit 63 - s: a rank is the same byte in both, its
// files in the other order.
U64 Theirs(U64 set) {
  set = ((set >> 1) & 0x5555555555555555ULL) | ((set & 0x5555555555555555ULL) << 1);
  set = ((set >> 2) & 0x3333333333333333ULL) | ((set & 0x3333333333333333ULL) << 2);
  return ((set >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((set & 0x0F0F0F0F0F0F0F0FULL) << 4);
}
unsigned TheirSquare(int sq) { return unsigned(sq ^ 56); }
int OurSquare(unsigned sq) { return int(sq ^ 56); }

// The position as the library takes it: sets of squares by colour and kind, the en-passant
// square (0 for none), the fifty-move count and the side to move.
struct Probe {
  U64 m_white, m_black, m_kings, m_queens, m_rooks, m_bishops, m_knights, m_pawns;
  unsigned m_rule50, m_ep;
  bool m_whiteToMove;
  unsigned* m_results;  // the root probe's answers for the moves, TB_MAX_MOVES of them
  unsigned m_answer;
};

// The library reads only positions it could meet in play: one king a side, no pawn on the
// first or last rank, the side not to move not in check, no castling right, few enough men.
bool Probeable(const Position& pos) {
  if (__builtin_popcountll(pos.Occupied()) > g_tablebaseMen) return false;
  if ((pos.Castlings() & (CASTLE_WK | CASTLE_WQ | CASTLE_BK | CASTLE_BQ)) != 0) return false;
  if (pos.Count(KW) != 1 || pos.Count(KB) != 1) return false;
  if (((pos.Bits(PW) | pos.Bits(PB)) & (RANK_1 | RANK_8)) != 0) return false;
  return !pos.IsAttacked(pos.King(pos.Side() ^ 1), pos.Side());
}

// The en-passant square the library is given: ours only when a pawn of the side not to move
// stands in front of it and the square itself is empty (a FEN may name any square).
unsigned EnPassant(const Position& pos) {
  const int ep = pos.EP();
  if (ep == NO_SQUARE || pos.PieceAt(ep) != NOPIECE) return 0;
  const bool white = pos.Side() == WHITE;
  if (Row(ep) != (white ? 2 : 5)) return 0;
  if (pos.PieceAt(white ? ep + 8 : ep - 8) != (white ? PB : PW)) return 0;
  return TheirSquare(ep);
}

Probe ProbeOf(const Position& pos) {
  Probe probe;
  probe.m_white = Theirs(pos.BitsAll(WHITE));
  probe.m_black = Theirs(pos.BitsAll(BLACK));
  probe.m_kings = Theirs(pos.Bits(KW) | pos.Bits(KB));
  probe.m_queens = Theirs(pos.Bits(QW) | pos.Bits(QB));
  probe.m_rooks = Theirs(pos.Bits(RW) | pos.Bits(RB));
  probe.m_bishops = Theirs(pos.Bits(BW) | pos.Bits(BB));
  probe.m_knights = Theirs(pos.Bits(NW) | pos.Bits(NB));
  probe.m_pawns = Theirs(pos.Bits(PW) | pos.Bits(PB));
  probe.m_rule50 = unsigned(pos.Fifty());
  probe.m_ep = EnPassant(pos);
  probe.m_whiteToMove = pos.Side() == WHITE;
  probe.m_results = nullptr;
  probe.m_answer = TB_RESULT_FAILED;
  return probe;
}

void RunWDL(void* arg) {
  Probe& p = *static_cast<Probe*>(arg);
  p.m_answer = tb_probe_wdl(p.m_white, p.m_black, p.m_kings, p.m_queens, p.m_rooks, p.m_bishops,
                            p.m_knights, p.m_pawns, 0, 0, p.m_ep, p.m_whiteToMove);
}

void RunRoot(void* arg) {
  Probe& p = *static_cast<Probe*>(arg);
  p.m_answer =
      tb_probe_root(p.m_white, p.m_black, p.m_kings, p.m_queens, p.m_rooks, p.m_bishops,
                    p.m_knights, p.m_pawns, p.m_rule50, 0, p.m_ep, p.m_whiteToMove, p.m_results);
}

// Runs a probe contained: a fault on a damaged file turns the tables off for good.
bool Contained(void (*run)(void*), Probe* probe) {
  if (RunContained(run, probe)) return probe->m_answer != TB_RESULT_FAILED;
  g_faulted = true;
  UpdateMen();
  OutNote("Syzygy tables damaged (a probe failed); going on without tables");
  return false;
}

void RunInit(void* arg) {
  const std::string& path = *static_cast<const std::string*>(arg);
  // The library keeps its tables for an empty path: they are released instead.
  if (path.empty()) {
    tb_free();
    g_largest = 0;
    return;
  }
  g_largest = tb_init(path.c_str()) ? int(TB_LARGEST) : 0;
}

struct InitCall {
  std::string m_path;
  bool m_completed;
};

void RunInitContained(void* arg) {
  InitCall& call = *static_cast<InitCall*>(arg);
  call.m_completed = RunContained(RunInit, &call.m_path);
}

// The score of a win-draw-loss answer at ply: the fifty-move rule's draws are draws.
int ScoreOf(unsigned wdl, int ply) {
  if (wdl == TB_WIN) return TABLEBASE_WIN - ply;
  if (wdl == TB_LOSS) return ply - TABLEBASE_WIN;
  return 0;
}

}  // namespace

const std::string& SyzygyPath() { return g_path; }

int SyzygyProbeLimit() { return g_probeLimit; }

void SetSyzygyProbeLimit(int men) {
  g_probeLimit = std::clamp(men, 0, SYZYGY_PROBE_LIMIT_MAX);
  UpdateMen();
}

void SetSyzygyPath(const char* path) {
  g_path = path;
  // "<empty>" is how some interfaces send an empty string.
  if (g_path == "<empty>") g_path.clear();
  // The folders that can be read, in the order given.
  std::string readable;
  size_t start = 0;
  while (start <= g_path.size()) {
    size_t end = g_path.find(':', start);
    if (end == std::string::npos) end = g_path.size();
    const std::string folder = g_path.substr(start, end - start);
    start = end + 1;
    if (folder.empty()) continue;
    if (DIR* dir = opendir(folder.c_str())) {
      closedir(dir);
      if (!readable.empty()) readable += ':';
      readable += folder;
    } else {
      // A missing folder in words of our own: xboard takes the system's text for it ("No such
      // file or directory") in an engine's output for a failed start, and the game stalls.
      const int err = errno;
      OutNote("Syzygy folder " + folder +
              " cannot be read: " + (err == ENOENT ? "there is no such folder" : strerror(err)));
    }
  }
  if (g_faulted) {
    OutNote("Syzygy tables off after damaged files until the engine is restarted");
    return;
  }
  // The library prints its complaints about files itself: they are reported as notes.
  InitCall call{readable, false};
  const std::string printed = CaptureOutput(RunInitContained, &call);
  size_t from = 0;
  while (from < printed.size()) {
    size_t to = printed.find('\n', from);
    if (to == std::string::npos) to = printed.size();
    std::string line = printed.substr(from, to - from);
    from = to + 1;
    const std::string own = "info string ";
    if (line.compare(0, own.size(), own) == 0) continue;  // the same complaint again
    if (!line.empty()) OutNote("Syzygy: " + line);
  }
  if (!call.m_completed) {
    g_faulted = true;
    g_largest = 0;
    OutNote("Syzygy tables damaged (loading failed); going on without tables");
  }
  UpdateMen();
  if (!readable.empty() && !g_faulted) {
    if (g_largest == 0)
      OutNote("no Syzygy tables found in " + readable);
    else
      OutNote("Syzygy tables of up to " + std::to_string(g_largest) + " men found in " + readable);
  }
}

bool ProbeTablebaseWDL(const Position& pos, int ply, int* score) {
  if (!Probeable(pos)) return false;
  Probe probe = ProbeOf(pos);
  if (!Contained(RunWDL, &probe)) return false;
  *score = ScoreOf(probe.m_answer, ply);
  return true;
}

bool RankTablebaseRootMoves(const Position& pos, const std::vector<Move>& given,
                            std::vector<Move>* best, int* score) {
  if (g_tablebaseMen == 0 || !Probeable(pos)) return false;
  unsigned results[TB_MAX_MOVES];
  Probe probe = ProbeOf(pos);
  probe.m_results = results;
  if (!Contained(RunRoot, &probe)) return false;
  // Checkmate and stalemate come back as a bare result without a move.
  if (probe.m_answer == TB_RESULT_CHECKMATE || probe.m_answer == TB_RESULT_STALEMATE) return false;

  // The candidates: the moves given, or every legal move.
  std::vector<Move> candidates = given;
  if (candidates.empty()) {
    MoveList list;
    GenAllMoves(list, pos);
    Position copy = pos;
    for (int i = 0; i < list.Size(); ++i) {
      if (!copy.MakeMove(list[i].m_mv)) continue;
      copy.UnmakeMove();
      candidates.push_back(list[i].m_mv);
    }
  }

  // A rank per candidate: the result first, then the distance (shorter for a win, longer
  // against a loss, none within a draw).
  static const int PROMOTION_KIND[] = {0, QW, RW, BW, NW};
  std::vector<std::pair<Move, long>> ranked;
  unsigned bestWDL = 0;
  for (int i = 0; i < TB_MAX_MOVES && results[i] != TB_RESULT_FAILED; ++i) {
    const unsigned r = results[i];
    const int from = OurSquare(TB_GET_FROM(r)), to = OurSquare(TB_GET_TO(r));
    const unsigned promotes = TB_GET_PROMOTES(r);
    if (promotes > TB_PROMOTES_KNIGHT) continue;
    for (Move mv : candidates) {
      if (mv.From() != from || mv.To() != to) continue;
      if ((mv.Promotion() & ~1) != (promotes ? PROMOTION_KIND[promotes] : 0)) continue;
      const unsigned wdl = TB_GET_WDL(r);
      const long dtz = long(TB_GET_DTZ(r));
      const long distance = wdl > TB_DRAW ? -dtz : wdl < TB_DRAW ? dtz : 0;
      ranked.emplace_back(mv, long(wdl) * 100000 + distance);
      bestWDL = std::max(bestWDL, wdl);
    }
  }
  if (ranked.empty()) return false;
  long top = ranked[0].second;
  for (const auto& entry : ranked) top = std::max(top, entry.second);
  best->clear();
  for (const auto& entry : ranked) {
    if (entry.second == top) best->push_back(entry.first);
  }
  *score = ScoreOf(bestWDL, 0);
  return true;
}
