// The search object: transposition table, move-ordering memory, per-ply lists and lines,
// the position copy, counters, limits and strength settings, and every search entry point.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/relaxed.h"
#include "base/types.h"
#include "board/position.h"
#include "eval/pawns.h"
#include "movegen/generate.h"
#include "movegen/move.h"
#include "search/events.h"
#include "search/reporter.h"
#include "search/request.h"
#include "search/tt.h"

const int MAX_PLY = 64;
// The tree searches look at the input whenever the node count is a multiple of this (a power
// of two).
const U64 INPUT_POLL_NODES = 8192;
// The search reads the clock for its hard time limit every this many nodes (a power of two):
// a small fraction of a millisecond at any normal speed.
const U64 CLOCK_CHECK_NODES = 256;
const int CHECKMATE_SCORE = 32768;
// The fifty-move rule: a node this many plies after the last capture or pawn move is a draw.
const int FIFTY_MOVE_PLIES = 100;
const int INFINITE_SCORE = 50000;
// The mate band: scores from MATE_BAND to CHECKMATE_SCORE (either sign) are mates within 49
// plies of the root. The table stores them relative to the node.
const int MATE_BAND = CHECKMATE_SCORE - 49;  // 32719
// The side to move mates, or is mated, within the band.
inline bool IsMateScore(int score) { return score >= MATE_BAND && score <= CHECKMATE_SCORE; }
inline bool IsMatedScore(int score) { return score <= -MATE_BAND && score >= -CHECKMATE_SCORE; }
// The tablebase band: a win the endgame tables prove, reached at ply, scores TABLEBASE_WIN - ply
// (a loss the negation), below every mate score and above every evaluation. The band reaches
// two searches deep: a table entry holds it relative to its node, read back at any ply.
const int TABLEBASE_WIN = CHECKMATE_SCORE - 2 * MAX_PLY;  // 32640
inline bool IsTablebaseWin(int score) {
  return score >= TABLEBASE_WIN - 2 * MAX_PLY && score <= TABLEBASE_WIN;
}
inline bool IsTablebaseLoss(int score) { return IsTablebaseWin(-score); }
// A quiet cut-off scoring this or more goes to the mate killer.
const int MATE_KILLER_BAND = CHECKMATE_SCORE - 63;  // 32705
const int ROOT_PV_COUNT = 128;
// A history-of-tries entry above this halves both history tables: far beyond any search of
// normal length, and low enough that no counter can overflow.
const int32 HISTORY_LIMIT = 0x7FF00000;
// The depth of `tavik bench` when none is given.
const int BENCH_DEFAULT_DEPTH = 10;
// The strength pause sleeps at most this long before it looks at the input again.
const long long PAUSE_SLICE_MS = 10;
// A ponder search that has ended by itself looks at the input this often until the ponder hit
// or an interrupt.
const int PONDER_POLL_MS = 2;

enum { MODE_IDLE = 0, MODE_ANALYZE = 1, MODE_THINKING = 2, MODE_EPDTEST = 3 };

// One root move's line and score from the current iteration.
struct MultiPVEntry {
  std::vector<Move> m_pv;  // the root move followed by the line of its subtree
  int32 m_score = -INFINITE_SCORE;
  // What m_score is, as the move's window left it: HASH_EXACT inside the window, HASH_ALPHA
  // at or below its lower end (an upper bound), HASH_BETA at or above its upper end.
  uint8 m_bound = HASH_EXACT;
};

// How the deepening reopens the aspiration window after an iteration failed high or low.
enum WindowReopen { REOPEN_FAILING_SIDE, REOPEN_BOTH_SIDES };

// What one finished iteration of the deepening found.
struct IterationResult {
  int m_depth;  // the depth it searched
  int m_score;
  const char* m_sign;  // "" inside the window, "!" failed high, "?" failed low
  // The deepest depth searched to an end inside its window: m_depth, or one less after a
  // failure (m_iterDepth's value while the result is looked at).
  int m_completedDepth;
  bool InWindow() const { return m_sign[0] == '\0'; }
};

// What a thinking search answers.
struct ThinkingResult {
  Move m_move = 0;   // the move to play (0: none, see StartThinking)
  Move m_reply = 0;  // the reply expected to it (only with SearchSettings::m_expectReply)
  bool m_stoppedByInput = false;  // the input stopped it rather than a limit or the search
  bool m_pondering = false;       // a ponder search ended without the ponder hit
};

// What one position of a test run gave.
struct EpdResult {
  bool m_solved = false;
  double m_seconds = 0.0;  // to the first of the successes in a row; unsolved, the whole time
};

class Search {
 public:
  Search();
  ~Search();
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  // Entry operations of the front end. Every search takes its limits and settings by value,
  // reports to reporter and polls input (none: the input is never looked at).
  // "Clear Hash": the table, its generation and the pawn table as a fresh engine has them, so
  // that the next search is node for node that of a new process.
  void ResetTables();
  void ClearHistory();
  void ClearKillers();
  // The number of threads the search runs in, 1 .. MaxThreads(): this search and
  // threads - 1 helpers. Only while no search runs.
  void SetThreads(int threads);
  int Threads() const { return 1 + int(m_helpers.size()); }
  // Thinks on pos (not over: it has a legal move) and answers the move to play, unless the
  // input abandoned it or a ponder search ended without the ponder hit. The table is kept.
  ThinkingResult StartThinking(const Position& pos, const SearchLimits& limits,
                               const SearchSettings& settings, SearchReporter& reporter,
                               SearchInput* input);
  // Analyses pos without limits, reporting every iteration, until the input stops it or
  // depth 63 is done.
  void StartAnalyze(const Position& pos, const SearchSettings& settings, SearchReporter& reporter,
                    SearchInput* input);
  // Counts the leaves of the legal move tree of pos to depth (1 to MAX_PLY - 1), root move by
  // root move: afterRootMove sees each legal root move and its count, and answers false to
  // abandon the count. The total, or that of the moves counted when abandoned.
  U64 StartPerft(const Position& pos, int depth,
                 const std::function<bool(Move, U64)>& afterRootMove);
  // One position of a test run: pos searched for up to ms milliseconds (every move), the
  // move of each iteration compared with the moves of the EPD line's "bm" and "am". The run
  // ends once reps iterations of new completed depths in a row have found one, and counts as
  // solved when the last of them did.
  EpdResult StartEpd(const Position& pos, const char* line, int reps, int ms,
                     const SearchSettings& settings, SearchReporter& reporter, SearchInput* input);

  // Internal operations (public so that the tests can drive them one by one).
  int AlphaBetaRoot(int alpha, int beta, int depth);
  // The root moves searched (every move when empty): those the endgame tables rank best when
  // they ranked the root, else m_rootMoves.
  const std::vector<Move>& RootMoves() const;
  // mv is one of RootMoves().
  bool IsRootMove(Move mv) const;
  // Iterative deepening from depth 1 until a stop request, depth 63 done, or afterIteration
  // answering false. After each iteration that was not stopped: m_iterPV holds the line when
  // the score rose above alpha; the next window is narrowed around a score inside it, or, after
  // a failure, reopened as asked with m_iterDepth lowered so that the depth is searched again;
  // then afterIteration sees the result.
  void Deepen(WindowReopen reopen,
              const std::function<bool(const IterationResult&)>& afterIteration);
  int AlphaBeta(int alpha, int beta, int depth, int ply, bool isNull);
  int AlphaBetaQ(int alpha, int beta, int ply, int qply);
  // The static score of m_pos for the search, as Evaluate gives it for the window, plus the
  // position's evaluation noise while strength limiting is on and sets one.
  int StaticScore(int alpha, int beta);
  // The table's entry of m_pos into *entry; false when it has none.
  bool ProbeHash(HashEntry* entry) const { return g_tt.Probe(m_pos.Key(), entry); }
  // A result of m_pos at ply into the table.
  void RecordHash(Move mv, int8 depth, int score, uint8 type, int ply) {
    g_tt.Store(m_pos.Key(), mv, depth, ScoreToHash(score, ply), type);
  }
  // The table key (Position::Key) of pos after MakeMove(mv) for a move it accepts, worked out
  // from the move alone, so that the child's slot can be fetched before the move is made.
  // A castling by the rook's square (Chess960) is taken for a king move: its slot is only
  // fetched late.
  [[gnu::always_inline]] static U64 KeyAfter(const Position& pos, Move mv);
  void SetOrderValues(MoveList& list, Move hashMove, int ply);
  // The moves of the node at ply (the evasions when in check) in m_lists[ply], with their
  // ordering values.
  MoveList& GenerateOrdered(int ply, bool inCheck, Move hashMove) {
    MoveList& list = m_lists[ply];
    if (inCheck)
      GenCheckEvasions(list, m_pos);
    else
      GenAllMoves(list, m_pos);
    SetOrderValues(list, hashMove, ply);
    return list;
  }
  void SetOrderValuesQ(MoveList& list);
  static int SEE(const Position& pos, Move mv);
  // SEE(pos, mv) < 0, settled at once when what the move wins covers the piece it leaves on
  // the destination.
  static bool SEELosing(const Position& pos, Move mv);
  // Sets m_stop when a hard limit is reached: the time limit from the first node (only when
  // readClock), the node limit once the first iteration has produced a move.
  void CheckLimits(bool readClock = true);
  // The strength pause at this node (none unless strength limiting is on), after which
  // m_rateCheckNodes is the first count that could be ahead of the rate. The rate is that
  // of every thread's nodes together (SearchedNodes).
  void AdjustKNPS();
  // Milliseconds by which the search is ahead of the node-rate limit after elapsed ms.
  long long AheadOfRate(long long elapsed) const;
  // The smallest node count that is ahead of the node-rate limit after elapsed ms.
  U64 FirstCountAheadOfRate(long long elapsed) const;
  // The pause AdjustKNPS sleeps after elapsed ms, in milliseconds (0 or less: none).
  long long KNPSPause(long long elapsed) const;
  // The pause the report sleeps after elapsed ms, in milliseconds (0 or less: none).
  long long ReportPause(long long elapsed) const;
  // Sleeps ms milliseconds (none when 0 or less) in slices of PAUSE_SLICE_MS, polling the
  // input after each; ends early on a stop request.
  void StrengthPause(long long ms);
  U64 Perft(int depth);
  // The report of an iteration at the depth shown: the best root moves (as many as MultiPV
  // asks) and the iteration's line, from m_pos, with the counts now.
  IterationReport MakeReport(int depth, int score, const char* sign) const;
  // A root move's line and score as a report shows them.
  ReportedLine ReportLine(const MultiPVEntry& entry) const;
  // Strength limiting: waits until the node rate is kept, before a report.
  void PauseForReport();
  // After the strength pause, the report of an iteration to the reporter.
  void ReportIteration(int depth, int score, const char* sign);
  // The search's counts now.
  SearchCounts Counts() const;
  // A reporter that asks for it gets a book move with the line of a short search of the
  // position after it (within the limits of the search, at full speed), as a search's move
  // is reported. m_pos is the root, before and after.
  void ReportBookMove(Move bookMove, const char* listing);
  // The score a report shows for a searched one: at a root the endgame tables ranked, their
  // value, unless the search found a mate.
  int ShownScore(int searched) const;
  // Polls the input (never after a stop request, nor without an input) and acts on what it
  // means.
  void CheckInput();
  void OnEvent(const SearchEvent& event);
  // True when the search under way would not end by itself: analysis, "go infinite", a ponder
  // search, or a search without a depth, node or time limit.
  bool Unbounded() const;
  // Whole milliseconds since the search began.
  int Elapsed() const;
  // Whole milliseconds since the time limits began to count (the ponder hit, or the start).
  int ClockElapsed() const { return Elapsed() - m_clockFrom; }
  // The ponder hit: the search goes on as the search of the move, with the time limits it was
  // given (m_ponderRest ...) counted from now, or with limits when given.
  void PonderHit(const std::optional<SearchLimits>& limits);
  // A ponder search that ended by itself (a mate, its depth, its nodes, a book move) waits
  // for the ponder hit or an interrupt, reading the input as the search did.
  void AwaitPonderEnd();
  // The reply the opponent is expected to make to best, a move of m_pos: the second move of
  // the line when it starts with best, else the table's move after best; 0 when that is no
  // legal move.
  Move ExpectedReply(Move best);

  // The request of a search started by the front end: its limits, settings, reporter and
  // input.
  void TakeRequest(const SearchLimits& limits, const SearchSettings& settings,
                   SearchReporter& reporter, SearchInput* input);
  // The start of every thinking, analysis and EPD search: the mode, no stop request, counters
  // and clock at zero, our copy of pos, the table emptied except for thinking, no history and
  // no killers.
  void BeginSearch(const Position& pos, int mode);
  // The nodes (endgame-table probes) of the whole search: this search's with those of its
  // helpers, or, for a helper, its main search's total.
  U64 SearchedNodes() const { return Summed(&Search::m_nodes); }
  U64 SearchedTbHits() const { return Summed(&Search::m_tbHits); }
  U64 Summed(Relaxed<U64> Search::*counter) const;
  // The helpers search the position of this search on threads of their own until
  // StopHelpers, each deepening with its own depths, sharing the table (nothing without
  // helpers). Both run only on this search's thread.
  void StartHelpers();
  void StopHelpers();
  // The deepening of helper number index (1 ..) from the root StartHelpers gave it.
  void SearchAsHelper(int index);
  // line = mv followed by the line of childPly (nothing follows at the last ply).
  void JoinLine(std::vector<Move>& line, Move mv, int childPly);
  // Counts a try of mv at remaining depth; halves both tables before a counter could overflow.
  void AddHistoryTry(Move mv, int depth) {
    int32& tries = m_histTry[mv.Piece()][mv.To()];
    tries += depth;
    if (tries > HISTORY_LIMIT) HalveHistory();
  }
  void HalveHistory();
  // A move that raised alpha at ply: a quiet one earns history at its depth and, when it
  // reached beta, becomes the ply's killer (its mate killer from MATE_KILLER_BAND up).
  void RewardQuietMove(Move mv, int score, int beta, int depth, int ply) {
    if (mv.IsCapture()) return;
    m_histSuccess[mv.Piece()][mv.To()] += depth;
    if (score < beta) return;
    if (score >= MATE_KILLER_BAND)
      m_mateKillers[ply] = mv;
    else
      m_killers[ply] = mv;
  }
  // Node entry common to both tree searches: count, pause, limits, input poll.
  void EnterNode();

  // Stored form of a score in the table (mate scores relative to the node) and back.
  static int ScoreToHash(int score, int ply) {
    if (IsMateScore(score) || IsTablebaseWin(score)) return score + ply;
    if (IsMatedScore(score) || IsTablebaseLoss(score)) return score - ply;
    return score;
  }
  static int ScoreFromHash(int value, int ply) {
    if (IsMateScore(value) || IsTablebaseWin(value)) return value - ply;
    if (IsMatedScore(value) || IsTablebaseLoss(value)) return value + ply;
    return value;
  }

  // Members. Invariant: every per-ply array is indexed by ply < MAX_PLY (Perft indexes
  // m_lists by remaining depth instead).
  int m_mode = MODE_IDLE;
  // A helper's is set by its main search's thread while the helper searches.
  Relaxed<bool> m_stop = false;
  int32 m_histTry[14][64] = {};
  int32 m_histSuccess[14][64] = {};
  int32 m_iterDepth = 0;
  Move m_killers[MAX_PLY];
  MoveList m_lists[MAX_PLY];
  Move m_mateKillers[MAX_PLY];
  MultiPVEntry m_rootPVs[ROOT_PV_COUNT];
  // Counted by this search's thread, read by any (the main search sums its helpers').
  Relaxed<U64> m_nodes = 0;
  Relaxed<U64> m_tbHits = 0;  // endgame-table probes answered in this search
  // The best-ranked of m_rootMoves (of every move when that is empty) when the endgame tables
  // ranked the root (m_tablebaseRoot true, else empty), and the root's tablebase value then.
  std::vector<Move> m_tablebaseMoves;
  bool m_tablebaseRoot = false;
  int32 m_tablebaseScore = 0;
  // No count of m_nodes below it can be ahead of the node-rate limit at the time the clock now
  // shows (the clock only moves on, and the other threads' counts only grow), so nodes below
  // it take no strength pause and need no look at the clock.
  U64 m_rateCheckNodes = 0;
  Position m_pos;
  PawnTable m_pawns;
  std::vector<Move> m_PV[MAX_PLY];
  std::vector<Move> m_iterPV;
  int32 m_aspiration;  // set from the pawn value by the constructor
  long long m_t0 = 0;  // NowMilliseconds() at the start of the search

  // The limits of the search under way, from its request (SearchLimits): 0 switches one off.
  // The time limits grow after a failed iteration on a long clock, and wait in m_ponderRest,
  // m_ponderHard and m_ponderSoft while pondering.
  int32 m_restTime = 0;
  int32 m_depthLimit = 0;
  U64 m_nodesLimit = 0;
  int32 m_hardLimit = 0;
  int32 m_softLimit = 0;
  // A thinking search ends at a mate in this many moves or fewer (0: no such limit), and
  // searches only these root moves (every move when empty); analysis and test runs have none.
  int32 m_mateLimit = 0;
  std::vector<Move> m_rootMoves;
  // The search waits for the interface's stop before it answers ("go infinite").
  bool m_infinite = false;
  // The settings of the search under way (MultiPV changes during it at the input's word).
  SearchSettings m_settings;
  // Where the search under way reports (m_silent once the input quit it), and its input
  // (null: none is read).
  SearchReporter* m_reporter = &m_silent;
  SearchInput* m_input = nullptr;
  // True when the stop request of the current search came from the input rather than from a
  // limit or the search itself.
  bool m_stopByInput = false;
  // True when the input ended the current thinking search with no move to play (ABANDON or
  // QUIT).
  bool m_moveCancelled = false;

  // Several threads: the helper searches (none with one thread) and, while they search,
  // their threads; a helper's m_main is the search it helps (null for a main search).
  std::vector<std::unique_ptr<Search>> m_helpers;
  std::vector<std::thread> m_helperThreads;
  const Search* m_main = nullptr;

  // The thinking search under way is a ponder search: it has no time limit and announces no
  // move before the ponder hit or an interrupt. The time limits it was given
  // wait in m_ponderRest, m_ponderHard and m_ponderSoft until the hit.
  bool m_pondering = false;
  int32 m_ponderRest = 0, m_ponderHard = 0, m_ponderSoft = 0;
  // Milliseconds after the start of the search from which its time limits count: the ponder
  // hit, else 0.
  int32 m_clockFrom = 0;
  // The reporter of a search that reports nothing (and of one the input quit).
  SearchReporter m_silent;
};

extern Search g_search;

inline U64 Search::KeyAfter(const Position& pos, Move mv) {
  const int from = mv.From(), to = mv.To(), p = mv.Piece(), c = mv.Captured(), q = mv.Promotion();
  const auto& zobrist = Position::s_Zobrist;
  U64 hash = pos.Hash() ^ Position::s_ZobristSide ^ zobrist[from][p] ^ zobrist[to][q ? q : p];
  uint8 castlings = pos.Castlings();
  uint8 ep = NO_SQUARE;
  if ((p & ~1) == PW) {
    if (c != 0 && to == pos.EP() && pos.PieceAt(to) == NOPIECE)
      hash ^= zobrist[(p & 1) == WHITE ? to + 8 : to - 8][c];
    else if (c != 0)
      hash ^= zobrist[to][pos.PieceAt(to)];
    if ((from ^ to) == 16) ep = uint8((from + to) / 2);
  } else if (c != 0) {
    hash ^= zobrist[to][pos.PieceAt(to)];
  } else if (mv.IsCastling() && !mv.IsCastlingByRook()) {
    const int rook = RW | (p & 1);
    const bool shortSide = to > from;
    hash ^= zobrist[shortSide ? to + 1 : to - 2][rook] ^ zobrist[shortSide ? to - 1 : to + 1][rook];
    castlings |= uint8((shortSide ? CASTLED_WK : CASTLED_WQ) << (2 * (p & 1)));
  }
  castlings &= pos.CastlingEffect(from) & pos.CastlingEffect(to);
  return hash ^ castlings ^ ep;
}

// Checking moves and pawn moves to the seventh rank are searched one ply deeper.
inline bool IsPawnToSeventh(Move mv) {
  return (mv.Piece() == PW && mv.To() >= 8 && mv.To() <= 15) ||
         (mv.Piece() == PB && mv.To() >= 48 && mv.To() <= 55);
}

// The most threads a search may run in: 64, or the machine's cores when it has more (1 where
// the platform has no threads).
int MaxThreads();

// Searches a fixed set of positions to the given depth (1 to MAX_PLY) and prints one node
// count per position, then the total and the speed.
void RunBench(int depth);
