// The search object: transposition table, move-ordering memory, per-ply lists and lines,
// the position copy, counters, limits and strength settings, and every search entry point.
#pragma once

#include <cstdio>
#include <vector>

#include "base/types.h"
#include "board/position.h"
#include "movegen/move.h"

const int MAX_PLY = 64;
const int CHECKMATE_SCORE = 32768;
const int INFINITE_SCORE = 50000;
// Scores of this size or more (either sign) are mate scores for the table: a mate within
// 49 plies of the root.
const int MATE_HASH_BAND = CHECKMATE_SCORE - 49;  // 32719
// A quiet cut-off scoring this or more goes to the mate killer.
const int MATE_KILLER_BAND = CHECKMATE_SCORE - 63;  // 32705
const int ROOT_PV_COUNT = 128;
// The depth of `tavik bench` when none is given.
const int BENCH_DEFAULT_DEPTH = 8;

enum { MODE_IDLE = 0, MODE_ANALYZE = 1, MODE_THINKING = 2, MODE_EPDTEST = 3 };

// Bound types in the high four bits of HashEntry::m_flags; the low four bits hold the age.
enum : uint8 { HASH_ALPHA = 0x10, HASH_BETA = 0x20, HASH_EXACT = 0x40 };

// One table slot. All zero when cleared (type 0).
struct HashEntry {
  int8 m_depth;     // remaining depth of the search that wrote it
  int32 m_score;    // stored form: mate scores relative to the node
  U64 m_hashLock;   // full table key of the position
  Move m_mv;        // best or refuting move, or 0
  uint8 m_flags;    // bound type | age
};

// One root move's line and score from the current iteration.
struct MultiPVEntry {
  std::vector<Move> m_pv;  // the root move followed by the line of its subtree
  int32 m_score = -INFINITE_SCORE;
  bool m_printed = false;
};

class Search {
 public:
  Search();
  ~Search();
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  // Entry operations of the front end.
  void SetLimits(int restTime, int depthLimit, U64 nodesLimit, int hardLimit, int softLimit);
  void SetHashMB(double mb);
  void SetElo(int elo);
  void ClearHash();
  void ClearHistory();
  void ClearKillers();
  void StartThinking(Position& pos);
  void StartAnalyze(const Position& pos);
  void StartPerft(const Position& pos, int depth);
  void Epdtest(FILE* file, double seconds, int reps);

  // Internal operations (public so that the tests can drive them one by one).
  int AlphaBetaRoot(int alpha, int beta, int depth);
  int AlphaBeta(int alpha, int beta, int depth, int ply, bool isNull);
  int AlphaBetaQ(int alpha, int beta, int ply, int qply);
  HashEntry* ProbeHash();
  void RecordHash(Move mv, int8 depth, int score, uint8 type, int ply);
  void UpdateScores(MoveList& list, Move hashMove, int ply);
  void UpdateScoresQ(MoveList& list);
  static int SEE(const Position& pos, Move mv);
  static int SEE_Exchange(const Position& pos, uint8 to, uint8 side, int score, int target,
                          U64 occupancy);
  void CheckLimits();
  void AdjustKNPS();
  // The pause AdjustKNPS would sleep now, in milliseconds (0 or less: none).
  long long KNPSPause() const;
  // The pause the report would sleep now, in milliseconds (0 or less: none).
  long long ReportPause() const;
  U64 Perft(int depth);
  bool StartEpd(const Position& pos, const char* line, int reps, int* total, int* solved,
                double* time);
  void PrintPV(int iter, int score, const char* sign);
  void CheckInput();
  // Whole milliseconds since the search began.
  int Elapsed() const;

  // Members, in the order of the design. Invariants: m_hashSize >= 1 once sized, and
  // m_hashTable holds m_hashSize entries; every per-ply array is indexed by ply < MAX_PLY
  // (Perft indexes m_lists by remaining depth instead).
  int m_mode = MODE_IDLE;
  bool m_stop = false;
  HashEntry* m_hashTable = nullptr;
  uint8 m_hashAge = 0;
  U64 m_hashSize = 0;
  int32 m_histTry[14][64] = {};
  int32 m_histSuccess[14][64] = {};
  int32 m_inc = 0;
  int32 m_iterDepth;
  Move m_killers[MAX_PLY];
  bool m_limitStrength = false;
  MoveList m_lists[MAX_PLY];
  Move m_mateKillers[MAX_PLY];
  int32 m_multiPV = 1;
  MultiPVEntry m_rootPVs[ROOT_PV_COUNT];
  U64 m_nodes;
  int32 m_npsLimit;
  Position m_pos;
  std::vector<Move> m_PV[MAX_PLY];
  int32 m_restTime;
  std::vector<Move> m_iterPV;
  int32 m_aspiration;
  long long m_t0;  // NowMilliseconds() at the start of the search
  int32 m_depthLimit = 0;
  U64 m_nodesLimit = 0;
  int32 m_hardLimit = 2000;
  int32 m_softLimit = 2000;

  // UCI "go infinite": set by the front end for every "go" (true only with "infinite"). A
  // search that ends by itself then waits for "stop" before it answers.
  bool m_infinite = false;
  // Bench and test runs: no book, no thinking output, no input poll. The tree searched is
  // that of a normal search with the same limits.
  bool m_benchMode = false;
  // True when the stop request of the current search came from "stop", "?" or another
  // input line rather than from a limit or the search itself.
  bool m_stopByInput = false;
};

extern Search g_search;

// Searches a fixed set of positions to the given depth (BENCH_DEFAULT_DEPTH when depth < 1)
// and prints one node count per position, then the total and the speed.
void RunBench(int depth);
