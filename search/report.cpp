// The progress report after an iteration: UCI "info" lines for the best root moves and a
// summary, or one thinking line in standard notation; the strength pause before printing.
#include "base/io.h"
#include "base/numbers.h"
#include "board/notation.h"
#include "search/search.h"
#include "search/tablebase.h"
#include "search/wdl.h"

long long Search::ReportPause(long long elapsed) const {
  // Ahead of the node-rate limit; on a clock only while the search stays within half of the
  // time left, and never past the hard limit.
  long long d = AheadOfRate(elapsed);
  const long long half = (long long)m_restTime / 2 + m_clockFrom;
  const long long hard = (long long)m_hardLimit + m_clockFrom;
  if (m_restTime != 0 && elapsed + d >= half) return 0;
  if (m_restTime != 0 && elapsed + d > hard) d = hard - elapsed;
  return d;
}

namespace {

// The moves to the mate of a score in the mate band: the side to move mates in (ply + 1) / 2
// moves, or is mated in ply / 2.
int MateMoves(int s) {
  return IsMateScore(s) ? (CHECKMATE_SCORE - s) / 2 + 1 : (s + CHECKMATE_SCORE) / 2;
}

// The score of a UCI info line: mate in moves for the mate band, else centipawns.
void PrintUciScore(int s) {
  if (IsMateScore(s))
    Out(" mate %d", MateMoves(s));
  else if (IsMatedScore(s))
    Out(" mate -%d", MateMoves(s));
  else
    Out(" cp %d", s);
}

// The endgame tables' probes, with the node count while tables are loaded.
void PrintTbHits(U64 hits) {
#ifdef TAVIK_SYZYGY
  if (g_tablebaseMen != 0) Out(" tbhits %llu", static_cast<unsigned long long>(hits));
#else
  (void)hits;
#endif
}

// The score of a thinking line: under xboard mates in the protocol's form, in the console the
// search's own number.
int ThinkingScore(int s) {
  if (g_protocol != PROTOCOL_XBOARD) return s;
  if (IsMateScore(s)) return XBOARD_MATE_SCORE + MateMoves(s);
  if (IsMatedScore(s)) return -XBOARD_MATE_SCORE - MateMoves(s);
  return s;
}

// How many moves of a line from pos to print: up to and including the first that ends the
// game or reaches a position the search scores as a draw (too little material, a repetition,
// the fifty-move rule); whatever follows it is no continuation of the game.
size_t MovesToTheEnd(const Position& start, const std::vector<Move>& line) {
  Position pos = start;
  for (size_t i = 0; i < line.size(); ++i) {
    if (!pos.MakeMove(line[i])) return i;
    if (pos.IsDraw() || pos.GetRepetitions() > 1 || pos.Fifty() >= FIFTY_MOVE_PLIES ||
        !pos.HasLegalMove())
      return i + 1;
  }
  return line.size();
}

}  // namespace

int Search::ShownScore(int searched) const {
  if (!m_tablebaseRoot || IsMateScore(searched) || IsMatedScore(searched)) return searched;
  return m_tablebaseScore;
}

void Search::PrintInfoLine(int k, int depth, const MultiPVEntry& entry) {
  char text[16];
  Out("info multipv %d ", k);
  Out("depth %d ", depth);
  // The tables' value is exact whatever window the search had.
  const int shown = ShownScore(entry.m_score);
  Out("score");
  PrintUciScore(shown);
  if (entry.m_bound != HASH_EXACT && shown == entry.m_score)
    Out(entry.m_bound == HASH_BETA ? " lowerbound" : " upperbound");
  if (m_showWDL) {
    const WdlShares wdl = WdlOf(shown, m_pos);
    Out(" wdl %d %d %d", wdl.m_win, wdl.m_draw, wdl.m_loss);
  }
  Out(" time %d", Elapsed());
  const U64 nodes = SearchedNodes();
  Out(" nodes %llu", static_cast<unsigned long long>(nodes));
  PrintTbHits(SearchedTbHits());
  const int elapsed = Elapsed();
  if (elapsed > 0) Out(" nps %llu", static_cast<unsigned long long>(nodes / U64(elapsed) * 1000));
  Out(" pv ");
  const size_t moves = MovesToTheEnd(m_pos, entry.m_pv);
  for (size_t i = 0; i < moves; ++i) Out("%s ", MoveToStrLong(entry.m_pv[i], text));
  Out("\n");
}

void Search::PrintCounts(int elapsed) {
  Out("info time %d", elapsed);
  const U64 nodes = SearchedNodes();
  Out(" nodes %llu", static_cast<unsigned long long>(nodes));
  PrintTbHits(SearchedTbHits());
  if (elapsed > 0) Out(" nps %llu", static_cast<unsigned long long>(nodes / U64(elapsed) * 1000));
  Out("\n");
}

void Search::PrintPV(int iter, int score, const char* sign) {
  if (m_benchMode) return;

  // Strength limiting: wait until the node rate is kept.
  if (m_limitStrength) StrengthPause(ReportPause(Elapsed()));

  char text[16];
  if (g_protocol == PROTOCOL_UCI) {
    // One line per requested root move, best score first, equal scores in search order.
    for (MultiPVEntry& entry : m_rootPVs) entry.m_printed = false;
    for (int k = 1; k <= m_multiPV; ++k) {
      int chosen = -1, best = -INFINITE_SCORE;
      for (int j = 0; j < ROOT_PV_COUNT; ++j) {
        const MultiPVEntry& entry = m_rootPVs[j];
        if (entry.m_printed) continue;
        if (entry.m_pv.empty()) break;
        if (entry.m_score > best) {
          best = entry.m_score;
          chosen = j;
        }
      }
      // No line left: the later passes would find none either.
      if (chosen < 0) break;
      MultiPVEntry& entry = m_rootPVs[chosen];
      entry.m_printed = true;
      PrintInfoLine(k, iter, entry);
    }
    // The summary, once time has passed.
    const int elapsed = Elapsed();
    if (elapsed > 0) PrintCounts(elapsed);
    return;
  }
  if (!m_post) return;

  // The numbers: depth, score, centiseconds, nodes.
  Out(" %2d", iter);
  Out(" %9d ", ThinkingScore(ShownScore(score)));
  Out(" %7d ", Elapsed() / 10);
  Out(" %12llu ", static_cast<unsigned long long>(SearchedNodes()));
  Out(" ");

  // The line in standard notation with move numbers, checks, the mate and the window sign.
  // An xboard interface reads the moves as words ("12... Nc6", as a game file writes it) and
  // the sign as the last character of the line; the console puts it after the first move.
  const bool xboard = g_protocol == PROTOCOL_XBOARD;
  Position pos = m_pos;
  int number = pos.Ply() / 2 + 1;
  const size_t shown = MovesToTheEnd(m_pos, m_iterPV);
  for (size_t i = 0; i < shown; ++i) {
    const Move mv = m_iterPV[i];
    if (pos.Side() == WHITE) {
      Out("%d. ", number);
      ++number;
    } else if (i == 0) {
      Out(xboard ? "%d... " : "%d. ... ", number);
      ++number;
    }
    Out("%s", MoveToStrShort(mv, pos, text));
    pos.MakeMove(mv);
    if (pos.InCheck()) {
      // A check that lands on the ply of the score's mate is the mate.
      const long long ply = (long long)i + 1;
      if (ply == CHECKMATE_SCORE - (long long)score || ply == CHECKMATE_SCORE + (long long)score) {
        Out("#");
        Out("%s", score > 0 ? " {+" : " {-");
        Out("Mate in %d}", int(i / 2 + 1));
      } else {
        Out("+");
      }
    }
    if (i == 0 && !xboard) Out("%s", sign);
    Out(" ");
  }
  if (xboard) Out("%s", sign);
  Out("\n");
}
