// Thinking on a move: the root search of one iteration, the iterative deepening with aspiration
// windows that thinking, analysis and EPD runs share, and thinking with book, game-end test and
// the announcement of the move.
#include <algorithm>

#include "base/io.h"
#include "base/numbers.h"
#include "board/notation.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "eval/weights.h"
#include "search/search.h"

namespace {

// A search reports the root move it searches once it has run this long.
const int CURRMOVE_AFTER_MS = 1000;
// A clock with more than this many hard limits left is long: a failed iteration lengthens
// the limits by half the hard limit.
const long long LONG_CLOCK_HARD_LIMITS = 10;
// The search behind the report of a book move looks at the position after the move this deep
// and this long at most (tighter limits of the "go" apply).
const int BOOK_REPORT_DEPTH = 4;
const int BOOK_REPORT_MS = 50;

// The score of the root for a score of the position after one of its moves: the other side's
// view, and a mate one ply further away.
int ScoreBeforeTheMove(int childScore) {
  if (IsMateScore(childScore)) return -(childScore - 1);
  if (IsMatedScore(childScore)) return -(childScore + 1);
  return -childScore;
}

}  // namespace

const std::vector<Move>& Search::RootMoves() const {
  return m_tablebaseMoves.empty() ? m_rootMoves : m_tablebaseMoves;
}

bool Search::IsRootMove(Move mv) const {
  for (Move root : RootMoves()) {
    if (root == mv) return true;
  }
  return false;
}

int Search::AlphaBetaRoot(int alpha, int beta, int depth) {
  // In check? Empty the root line and count the root.
  const bool inCheck = m_pos.InCheck();
  m_PV[0].clear();
  ++m_nodes;

  // Forget the root lines of the previous iteration.
  for (MultiPVEntry& entry : m_rootPVs) {
    entry.m_score = -INFINITE_SCORE;
    entry.m_pv.clear();
  }

  // The table's move orders the root; the root never takes a cut-off from it.
  HashEntry entry;
  const Move hashMove = ProbeHash(&entry) ? entry.m_mv : Move(0);

  // Generate and order the root moves.
  MoveList& list = GenerateOrdered(0, inCheck, hashMove);

  uint8 type = HASH_ALPHA;
  Move bestMove = 0;
  int legal = 0;
  bool cutoff = false;
  int result = 0;

  for (int i = 0; i < list.Size(); ++i) {
    // The strength pause before every root move.
    AdjustKNPS();
    // The next best move; illegal ones and those the endgame tables rank lower are skipped.
    const Move mv = list.GetNthBest(i);
    if (!RootMoves().empty() && !IsRootMove(mv)) continue;
    if (!m_pos.MakeMove(mv)) continue;
    // Count the try; n is the move's number among the legal root moves. The first legal move
    // is the root line from the start of its search, so that a stop even then has a move.
    AddHistoryTry(mv, depth);
    const int n = legal + 1;
    if (n == 1) m_PV[0].assign(1, mv);
    // Long searches tell which move is being searched.
    if (Elapsed() > CURRMOVE_AFTER_MS) m_reporter->CurrentMove(mv, n);
    // Checks and pawns reaching the seventh rank keep the depth; nothing is pruned here.
    const int newDepth = (m_pos.InCheck() || IsPawnToSeventh(mv)) ? depth : depth - 1;
    // Several lines: every move with the window widened by a queen. Otherwise the principal
    // variation search. A score at either end of the move's last window is a bound.
    int low = alpha, high = beta;
    int s;
    if (m_settings.m_multiPV >= 2) {
      low = alpha - VAL_Q;
      high = beta + VAL_Q;
      s = -AlphaBeta(-high, -low, newDepth, 1, false);
    } else if (n == 1) {
      s = -AlphaBeta(-beta, -alpha, newDepth, 1, false);
    } else {
      s = -AlphaBeta(-alpha - 1, -alpha, newDepth, 1, false);
      if (alpha < s && s < beta) s = -AlphaBeta(-beta, -alpha, newDepth, 1, false);
    }
    // Take it back; a stop request ends the iteration at once.
    m_pos.UnmakeMove();
    if (m_stop) return alpha;
    // The first legal move, with its line, is always a fallback.
    if (n == 1) {
      JoinLine(m_PV[0], mv, 1);
      bestMove = mv;
    }
    // Keep every root move's line and score for the multi-line report.
    if (n <= ROOT_PV_COUNT - 1) {
      MultiPVEntry& rootEntry = m_rootPVs[n - 1];
      JoinLine(rootEntry.m_pv, mv, 1);
      rootEntry.m_score = s;
      rootEntry.m_bound = s <= low ? HASH_ALPHA : s >= high ? HASH_BETA : HASH_EXACT;
    }
    legal = n;
    if (s <= alpha) continue;
    // A new best move: history and killers, the line.
    bestMove = mv;
    RewardQuietMove(mv, s, beta, depth, 0);
    JoinLine(m_PV[0], mv, 1);
    // Cut-off at the root.
    if (s >= beta) {
      type = HASH_BETA;
      result = s;
      cutoff = true;
      break;
    }
    type = HASH_EXACT;
    alpha = s;
  }

  // Without a cut-off the root is worth alpha; without a legal move mate or stalemate.
  if (!cutoff) result = alpha;
  if (legal == 0) result = inCheck ? -CHECKMATE_SCORE : 0;

  // Store and return.
  RecordHash(bestMove, int8(depth), result, type, 0);
  return result;
}

void Search::Deepen(WindowReopen reopen,
                    const std::function<bool(const IterationResult&)>& afterIteration) {
  // The helpers search beside this deepening while it lasts.
  StartHelpers();
  struct StopAtTheEnd {
    Search& m_search;
    ~StopAtTheEnd() { m_search.StopHelpers(); }
  } stopAtTheEnd{*this};
  m_iterDepth = 1;
  int alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
  while (m_iterDepth < MAX_PLY) {
    // Search one iteration; a stopped one is discarded.
    const int depth = m_iterDepth;
    const int s = AlphaBetaRoot(alpha, beta, depth);
    if (m_stop) return;
    // A score above alpha brings a line to play.
    if (s > alpha) m_iterPV = m_PV[0];
    IterationResult iteration{depth, s, "", depth};
    if (alpha < s && s < beta) {
      // Inside the window: a narrow window around the score for the next depth.
      const int half = m_aspiration / 2;
      alpha = s - half;
      beta = s + half;
    } else {
      // Failed high or low: the same depth again with the window reopened.
      iteration.m_sign = s > alpha ? "!" : "?";
      iteration.m_completedDepth = --m_iterDepth;
      if (reopen == REOPEN_BOTH_SIDES) {
        alpha = -INFINITE_SCORE;
        beta = INFINITE_SCORE;
      } else if (s >= beta) {
        beta = INFINITE_SCORE;
      } else {
        alpha = -INFINITE_SCORE;
      }
    }
    if (!afterIteration(iteration)) return;
    ++m_iterDepth;
  }
}

void Search::ReportBookMove(Move bookMove, const char* listing) {
  if (!m_reporter->WantsBookLine()) {
    m_reporter->BookMove(listing, nullptr);
    return;
  }
  const Position root = m_pos;
  Position after = root;
  after.MakeMove(bookMove);
  // Limits of its own, no tighter than those of the search and never slowed down.
  const int depth = m_depthLimit > 1    ? std::min(m_depthLimit - 1, BOOK_REPORT_DEPTH)
                    : m_depthLimit == 1 ? 1
                                        : BOOK_REPORT_DEPTH;
  const int ms = m_hardLimit != 0 ? std::min(m_hardLimit, BOOK_REPORT_MS) : BOOK_REPORT_MS;
  const int restTime = m_restTime, depthLimit = m_depthLimit, hard = m_hardLimit,
            soft = m_softLimit;
  const bool limitStrength = m_settings.m_limitStrength;
  m_restTime = m_hardLimit = m_softLimit = ms;
  m_depthLimit = depth;
  m_settings.m_limitStrength = false;

  // The deepest iteration inside its window gives the line; without one, the evaluation.
  BeginSearch(after, MODE_THINKING);
  MultiPVEntry entry;
  entry.m_pv.assign(1, bookMove);
  entry.m_score = ScoreBeforeTheMove(Evaluate(after, -INFINITE_SCORE, INFINITE_SCORE, m_pawns));
  int shownDepth = 1;
  Deepen(REOPEN_BOTH_SIDES, [&](const IterationResult& iteration) {
    if (!iteration.InWindow()) return true;
    entry.m_pv.assign(1, bookMove);
    entry.m_pv.insert(entry.m_pv.end(), m_iterPV.begin(), m_iterPV.end());
    entry.m_score = ScoreBeforeTheMove(iteration.m_score);
    shownDepth = iteration.m_depth + 1;
    return iteration.m_depth < depth;
  });

  m_pos = root;
  m_restTime = restTime;
  m_depthLimit = depthLimit;
  m_hardLimit = hard;
  m_softLimit = soft;
  m_settings.m_limitStrength = limitStrength;
  IterationReport report;
  report.m_root = &m_pos;
  report.m_depth = shownDepth;
  report.m_counts = Counts();
  report.m_showWDL = m_settings.m_showWDL;
  report.m_lines.push_back(ReportLine(entry));
  m_reporter->BookMove(listing, &report);
}

Move Search::ExpectedReply(Move best) {
  const Move fromLine = m_iterPV.size() >= 2 && m_iterPV[0] == best ? m_iterPV[1] : Move(0);
  if (!m_pos.MakeMove(best)) return 0;
  HashEntry entry;
  const Move reply = fromLine ? fromLine : ProbeHash(&entry) ? entry.m_mv : Move(0);
  // Only a move the generator gives and that keeps the king safe: a table slot may hold the
  // move of another position with the same slot check.
  bool legal = false;
  if (reply) {
    MoveList list;
    GenAllMoves(list, m_pos);
    for (int i = 0; i < list.Size() && !legal; ++i) {
      if (list[i].m_mv != reply) continue;
      legal = m_pos.MakeMove(reply);
      if (legal) m_pos.UnmakeMove();
    }
  }
  m_pos.UnmakeMove();
  return legal ? reply : Move(0);
}

ThinkingResult Search::StartThinking(const Position& pos, const SearchLimits& limits,
                                     const SearchSettings& settings, SearchReporter& reporter,
                                     SearchInput* input) {
  TakeRequest(limits, settings, reporter, input);
  ThinkingResult result;

  // A new table generation; no line yet.
  g_tt.AdvanceAge();
  m_iterPV.clear();

  // A game that is over gets no move; a draw by material alone is played on when asked.
  if (!pos.HasLegalMove() || (pos.IsDraw() && !m_settings.m_playDrawnMaterial)) return result;

  // Prepare: thinking mode, counters, clock, our copy; the table is kept. A ponder search
  // holds its time limits back until the ponder hit.
  BeginSearch(pos, MODE_THINKING);
  if (m_pondering) {
    m_ponderRest = m_restTime;
    m_ponderHard = m_hardLimit;
    m_ponderSoft = m_softLimit;
    m_restTime = m_hardLimit = m_softLimit = 0;
  }

  // A book move is played at once, except in analysis ("go infinite"), which searches and
  // reports in book positions too, with the own book switched off, and when the root moves
  // are restricted.
  Move best = 0;
  char listing[BOOK_LISTING_SIZE];
  // The book holds standard chess alone.
  const bool useBook = !m_infinite && m_settings.m_ownBook && m_rootMoves.empty() && !g_chess960;
  const Move bookMove = useBook ? g_book.GetMove(pos, listing) : Move(0);
  if (bookMove) {
    ReportBookMove(bookMove, listing);
    m_stop = true;
    best = bookMove;
  } else {
    // Iterative deepening; a failed iteration reopens only the failing side of the window.
    int shownDepth = 0;
    bool endedAtReport = false;
    U64 reportedNodes = 0;
    Deepen(REOPEN_FAILING_SIDE, [&](const IterationResult& iteration) {
      if (iteration.InWindow()) {
        // Inside the window: the soft limit and the depth limit.
        shownDepth = iteration.m_depth;
        if (m_softLimit != 0 && ClockElapsed() >= m_softLimit) m_stop = true;
        if (m_depthLimit != 0 && iteration.m_depth >= m_depthLimit) m_stop = true;
      } else if (m_restTime != 0 && (long long)m_restTime > LONG_CLOCK_HARD_LIMITS * m_hardLimit) {
        // Failed high or low: more time on a long clock.
        const int h = m_hardLimit;
        m_hardLimit = ClampToInt((long long)h + h / 2);
        m_softLimit = ClampToInt((long long)m_softLimit + h / 2);
      }
      // Report with the depth of the last iteration that ended inside its window.
      ReportIteration(shownDepth, iteration.m_score, iteration.m_sign);
      // The move to play; a win within the depth completed ends the search, and so does one
      // within the mate limit.
      best = m_iterPV.empty() ? Move(0) : m_iterPV[0];
      if (best && iteration.m_score + iteration.m_completedDepth >= CHECKMATE_SCORE) m_stop = true;
      if (best && m_mateLimit != 0 &&
          iteration.m_score >= CHECKMATE_SCORE - (2LL * m_mateLimit - 1))
        m_stop = true;
      reportedNodes = SearchedNodes();
      endedAtReport = m_stop;
      return true;
    });
    // A search cut off inside an iteration (a stop, a limit) reports what it searched.
    if (!endedAtReport && SearchedNodes() != reportedNodes && !m_moveCancelled)
      m_reporter->CutOff(Counts());
    // Depth 63 done ends the search too; without a stop, or when the game changed under
    // the search, there is no move to announce.
    if (m_iterDepth == MAX_PLY && best) m_stop = true;
    result.m_stoppedByInput = m_stopByInput;
    result.m_pondering = m_pondering;
    if (!m_stop || m_moveCancelled) return result;
    // Stopped in the first iteration: the best root move searched so far, or the first legal
    // one (the position has one).
    if (!best) best = m_PV[0][0];
  }
  // A ponder search answers after the ponder hit or a stop.
  if (m_pondering && !m_stopByInput && m_input) AwaitPonderEnd();
  result.m_stoppedByInput = m_stopByInput;
  result.m_pondering = m_pondering;
  if (m_moveCancelled) return result;

  result.m_move = best;
  if (m_settings.m_expectReply) result.m_reply = ExpectedReply(best);
  return result;
}
