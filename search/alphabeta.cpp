// The tree searches below the root: the principal-variation alpha-beta search with table,
// razoring, futility, null move, extensions and late-move reduction, and the capture search.
#include "eval/evaluate.h"
#include "eval/weights.h"
#include "movegen/generate.h"
#include "search/rating.h"
#include "search/search.h"
#include "search/tablebase.h"

namespace {

// Razoring and futility: the margin at depths 1, 2 and 3 is a pawn's, a bishop's and a rook's
// value less this.
const int PRUNING_MARGIN_SLACK = 50;
// Null move: from this remaining depth, for a side with at least this phase sum (a rook's
// worth of pieces), searched this many plies shallower than a move would be.
const int NULL_MOVE_MIN_DEPTH = 2;
const int NULL_MOVE_MIN_PHASE = 5;
const int NULL_MOVE_REDUCTION = 3;
// Late-move reduction: from this remaining depth and this legal move on, for a quiet move
// whose successes are at most this share of its tries.
const int LMR_MIN_DEPTH = 4;
const int LMR_MIN_MOVE = 4;
const double LMR_SUCCESS_SHARE = 0.75;

}  // namespace

inline void Search::EnterNode() {
  // Count the node.
  ++m_nodes;
  // The strength pause (nothing unless strength limiting is on), once the count could be
  // ahead of the rate.
  const bool rateCheck = m_settings.m_limitStrength && m_nodes >= m_rateCheckNodes;
  if (rateCheck) AdjustKNPS();
  // The hard time and node limits. The node limit is tested at every node, the clock read
  // every CLOCK_CHECK_NODES nodes and after every look at the rate: a search the pause slows
  // down reaches the hard limit at the end of a pause.
  if (m_hardLimit != 0 || m_nodesLimit != 0)
    CheckLimits(rateCheck || (m_nodes & (CLOCK_CHECK_NODES - 1)) == 0);
  // Every INPUT_POLL_NODES nodes, look at the input.
  if ((m_nodes & (INPUT_POLL_NODES - 1)) == 0) CheckInput();
}

int Search::StaticScore(int alpha, int beta) {
  const int noise = m_settings.m_limitStrength ? m_settings.m_evalNoise : 0;
  if (noise == 0) return Evaluate(m_pos, alpha, beta, m_pawns);
  // The window widened by the noise, so that a lazy score stays on the right side of it.
  return Evaluate(m_pos, alpha - noise, beta + noise, m_pawns) + EvalNoise(m_pos.Key(), noise);
}

int Search::AlphaBeta(int alpha, int beta, int depth, int ply, bool isNull) {
  // Node entry: count, pause, limits, input; nothing below the last ply.
  EnterNode();
  if (ply >= MAX_PLY) return 0;
  m_PV[ply].clear();
  const bool inCheck = m_pos.InCheck();

  // Draws by material and by repetition (not asked right after a null move).
  if (m_pos.IsDraw()) return 0;
  if (!isNull && m_pos.GetRepetitions() > 1) return 0;

  // The null move's child: its slot is fetched at once (the key of the other side to move and
  // no en-passant square).
  const bool tryNull = !isNull && !inCheck && m_pos.MatIndex(m_pos.Side()) >= NULL_MOVE_MIN_PHASE &&
                       depth >= NULL_MOVE_MIN_DEPTH;
  if (tryNull) g_tt.Prefetch(m_pos.Key() ^ Position::s_ZobristSide ^ m_pos.EP() ^ NO_SQUARE);

  // The table: its move orders the moves; a deep enough entry may settle the node.
  Move hashMove = 0;
  HashEntry entry;
  if (ProbeHash(&entry)) {
    hashMove = entry.m_mv;
    if (entry.m_depth >= depth) {
      const int score = ScoreFromHash(entry.m_score, ply);
      const uint8 type = entry.m_flags & HASH_TYPE_BITS;
      if (type == HASH_EXACT) return score;
      if (score <= alpha && type == HASH_ALPHA) return alpha;
      if (score >= beta && type == HASH_BETA) return beta;
    }
  }

#ifdef TAVIK_SYZYGY
  // Right after a capture or pawn move, a position the endgame tables cover takes their value.
  if (g_tablebaseMen != 0 && m_pos.Fifty() == 0) {
    int score;
    if (ProbeTablebaseWDL(m_pos, ply, &score)) {
      ++m_tbHits;
      RecordHash(0, int8(MAX_PLY - 1), score, HASH_EXACT, ply);
      return score;
    }
  }
#endif

  // At the horizon the capture search takes over; it counts this node itself.
  if (depth <= 0 && !inCheck) {
    --m_nodes;
    return AlphaBetaQ(alpha, beta, ply, 0);
  }

  // Razoring and futility in a null window near the horizon.
  if (!inCheck && beta - alpha <= 1 && depth >= 1 && depth <= 3) {
    const int margin = (depth == 1 ? VAL_P : depth == 2 ? VAL_B : VAL_R) - PRUNING_MARGIN_SLACK;
    const int e = StaticScore(alpha - margin, beta + margin);
    if (e <= alpha - margin) return AlphaBetaQ(alpha, beta, ply, 0);
    if (e >= beta + margin) return beta;
  }

  // Null move, reduced, when the side has at least a rook's worth of pieces.
  if (tryNull) {
    m_pos.MakeNullMove();
    const int s = -AlphaBeta(-beta, -beta + 1, depth - 1 - NULL_MOVE_REDUCTION, ply + 1, true);
    m_pos.UnmakeNullMove();
    if (s >= beta) return beta;
  }

  // Generate and order the moves.
  MoveList& list = GenerateOrdered(ply, inCheck, hashMove);
  const U64 exposing = m_pos.ExposingSquares(inCheck);

  const bool reducible = !inCheck && beta - alpha <= 1;
  uint8 type = HASH_ALPHA;
  Move bestMove = 0;
  int legal = 0;
  bool cutoff = false;
  int result = 0;

  // The move loop. Each child probes the table first: the moves are picked one ahead, and
  // the slot of the next move's child is fetched while this move is searched.
  Move next = list.Size() > 0 ? list.GetNthBest(0) : Move();
  if (next) g_tt.Prefetch(KeyAfter(m_pos, next));
  for (int i = 0; i < list.Size(); ++i) {
    // The next best move; illegal ones are skipped.
    const Move mv = next;
    if (i + 1 < list.Size()) {
      next = list.GetNthBest(i + 1);
      g_tt.Prefetch(KeyAfter(m_pos, next));
    }
    if (!m_pos.MakeMove(mv, exposing)) continue;
    // Count the try.
    AddHistoryTry(mv, depth);
    // Does it give check?
    const bool givesCheck = m_pos.InCheck();
    ++legal;
    // Checks and pawns reaching the seventh rank keep the depth.
    int newDepth = (givesCheck || IsPawnToSeventh(mv)) ? depth : depth - 1;
    // Late quiet moves with a poor history are searched one ply shallower.
    bool reduced = false;
    if (reducible && !mv.IsCapture() && !mv.IsPromotion() && depth >= LMR_MIN_DEPTH &&
        legal >= LMR_MIN_MOVE &&
        m_histTry[mv.Piece()][mv.To()] * LMR_SUCCESS_SHARE >=
            double(m_histSuccess[mv.Piece()][mv.To()])) {
      --newDepth;
      reduced = true;
    }
    // The first move with the full window, the others with a null window first.
    int s;
    if (legal == 1) {
      s = -AlphaBeta(-beta, -alpha, newDepth, ply + 1, false);
    } else {
      s = -AlphaBeta(-alpha - 1, -alpha, newDepth, ply + 1, false);
      if (reduced && s > alpha) {
        ++newDepth;
        s = -AlphaBeta(-alpha - 1, -alpha, newDepth, ply + 1, false);
      }
      if (alpha < s && s < beta) s = -AlphaBeta(-beta, -alpha, newDepth, ply + 1, false);
    }
    // Take the move back; a stop request ends the node at once, nothing stored.
    m_pos.UnmakeMove();
    if (m_stop) return alpha;
    // Not better than what we have.
    if (s <= alpha) continue;
    // A quiet move that raised alpha earns history; a quiet refutation becomes a killer.
    RewardQuietMove(mv, s, beta, depth, ply);
    // Cut-off.
    if (s >= beta) {
      type = HASH_BETA;
      bestMove = mv;
      result = s;
      cutoff = true;
      break;
    }
    // A new best move inside the window.
    JoinLine(m_PV[ply], mv, ply + 1);
    type = HASH_EXACT;
    bestMove = mv;
    alpha = s;
  }

  // Without a cut-off the node is worth alpha.
  if (!cutoff) result = alpha;

  // No legal move: checkmate or stalemate. Otherwise the fifty-move rule.
  if (legal == 0)
    result = inCheck ? ply - CHECKMATE_SCORE : 0;
  else if (m_pos.Fifty() >= FIFTY_MOVE_PLIES)
    result = 0;

  // Store and return.
  RecordHash(bestMove, int8(depth), result, type, ply);
  return result;
}

int Search::AlphaBetaQ(int alpha, int beta, int ply, int qply) {
  // Node entry: count, pause, limits, input; nothing below the last ply.
  EnterNode();
  if (ply >= MAX_PLY) return 0;
  m_PV[ply].clear();
  const bool inCheck = m_pos.InCheck();

  // Stand pat on the static score, but not while in check.
  const int e = StaticScore(alpha, beta);
  int best = (!inCheck && e > alpha) ? e : alpha;
  if (best >= beta) return beta;

  // Evasions in check; otherwise captures and promotions, and quiet checks in the first two
  // plies.
  MoveList& list = m_lists[ply];
  if (inCheck) {
    GenCheckEvasions(list, m_pos);
  } else {
    GenCapturesAndPromotions(list, m_pos);
    if (qply <= 1) AddSimpleChecks(list, m_pos);
  }
  SetOrderValuesQ(list);
  const U64 exposing = m_pos.ExposingSquares(inCheck);

  int legal = 0;
  for (int i = 0; i < list.Size(); ++i) {
    // The next best move.
    const Move mv = list.GetNthBest(i);
    // Losing exchanges are dropped unless we must answer a check.
    if (!inCheck && SEELosing(m_pos, mv)) continue;
    // Illegal moves are skipped.
    if (!m_pos.MakeMove(mv, exposing)) continue;
    // Search it and take it back.
    const int s = -AlphaBetaQ(-beta, -best, ply + 1, qply + 1);
    m_pos.UnmakeMove();
    // A stop request ends the node at once.
    if (m_stop) return best;
    // Not better than what we have.
    ++legal;
    if (s <= best) continue;
    // Cut-off.
    if (s >= beta) return s;
    // A new best move.
    best = s;
    JoinLine(m_PV[ply], mv, ply + 1);
  }

  // Checkmated when in check without a legal move.
  if (legal == 0 && inCheck) return ply - CHECKMATE_SCORE;
  return best;
}
