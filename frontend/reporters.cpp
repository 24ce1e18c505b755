// The protocols' reporters: UCI "info" lines for the best root moves and a summary of the
// counts, or one thinking line in standard notation for xboard and the console, and the
// verdicts of a test run.
#include "frontend/reporters.h"

#include "base/io.h"
#include "board/notation.h"
#include "search/search.h"
#include "search/tablebase.h"
#include "search/wdl.h"

bool g_post = true;

namespace {

// An xboard thinking line gives a mate in n moves as XBOARD_MATE_SCORE + n, a mate against the
// side to move in n moves as -XBOARD_MATE_SCORE - n.
const int XBOARD_MATE_SCORE = 100000;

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

// Thinking lines and the verdicts of a test run, alike for every protocol: " yes " or "  no "
// before each iteration's line, the line of the success that ends the run highlighted.
class TextReporter : public SearchReporter {
 public:
  void TestIteration(const IterationReport& report, bool found, bool solved) override {
    if (found) {
      Highlight(1);
      Out(" yes ");
      Highlight(0);
    } else {
      Out("  no ");
    }
    if (solved) Highlight(1);
    Iteration(report);
    if (solved) Highlight(0);
  }
};

class UciReporter : public TextReporter {
 public:
  void Iteration(const IterationReport& report) override {
    for (size_t k = 0; k < report.m_lines.size(); ++k) InfoLine(int(k) + 1, report, k);
    // The summary, once time has passed.
    if (report.m_counts.m_elapsed > 0) CutOff(report.m_counts);
  }
  void CutOff(const SearchCounts& counts) override {
    Out("info time %d", counts.m_elapsed);
    Out(" nodes %llu", static_cast<unsigned long long>(counts.m_nodes));
    PrintTbHits(counts.m_tbHits);
    Nps(counts);
    Out("\n");
  }
  void CurrentMove(Move mv, int n) override {
    char text[8];
    Out("info currmove %s currmovenumber %d\n", MoveToStrLong(mv, text), n);
  }
  // A book move is reported as a search's move is: one info line with a score and a line that
  // starts with the move.
  bool WantsBookLine() const override { return true; }
  void BookMove(const char*, const IterationReport* line) override {
    if (line && !line->m_lines.empty()) InfoLine(1, *line, 0);
  }

 private:
  // nodes * 1000 / ms, rounded down, without overflow.
  static void Nps(const SearchCounts& counts) {
    if (counts.m_elapsed <= 0) return;
    const U64 ms = U64(counts.m_elapsed);
    Out(" nps %llu", static_cast<unsigned long long>(counts.m_nodes / ms * 1000 +
                                                     counts.m_nodes % ms * 1000 / ms));
  }
  // One info line: number k of the multi-line report, the depth, the score (its bound, the
  // win/draw/loss shares when asked for) and line i of the report, with the counts.
  static void InfoLine(int k, const IterationReport& report, size_t i) {
    const ReportedLine& line = report.m_lines[i];
    char text[16];
    Out("info multipv %d ", k);
    Out("depth %d ", report.m_depth);
    Out("score");
    PrintUciScore(line.m_score);
    if (line.m_bound != BOUND_EXACT)
      Out(line.m_bound == BOUND_LOWER ? " lowerbound" : " upperbound");
    if (report.m_showWDL) {
      const WdlShares wdl = WdlOf(line.m_score, *report.m_root);
      Out(" wdl %d %d %d", wdl.m_win, wdl.m_draw, wdl.m_loss);
    }
    const SearchCounts& counts = report.m_counts;
    Out(" time %d", counts.m_elapsed);
    Out(" nodes %llu", static_cast<unsigned long long>(counts.m_nodes));
    PrintTbHits(counts.m_tbHits);
    Nps(counts);
    Out(" pv ");
    for (const Move mv : line.m_pv) Out("%s ", MoveToStrLong(mv, text));
    Out("\n");
  }
};

// xboard and the console: depth, score, centiseconds, nodes and the line in standard notation
// with move numbers, checks, the mate and the window sign. An xboard interface reads the moves
// as words ("12... Nc6", as a game file writes it), the sign as the last character of the line
// and mates in its own form; the console puts the sign after the first move and shows the
// search's own score.
class ThinkingLineReporter : public TextReporter {
 public:
  explicit ThinkingLineReporter(bool xboard) : m_xboard(xboard) {}

  void Iteration(const IterationReport& report) override {
    if (!g_post) return;
    const int score = report.m_score;
    Out(" %2d", report.m_depth);
    Out(" %9d ", ShownScore(report.m_shownScore));
    Out(" %7d ", report.m_counts.m_elapsed / 10);
    Out(" %12llu ", static_cast<unsigned long long>(report.m_counts.m_nodes));
    Out(" ");

    char text[16];
    Position pos = *report.m_root;
    int number = pos.Ply() / 2 + 1;
    for (size_t i = 0; i < report.m_line.size(); ++i) {
      const Move mv = report.m_line[i];
      if (pos.Side() == WHITE) {
        Out("%d. ", number);
        ++number;
      } else if (i == 0) {
        Out(m_xboard ? "%d... " : "%d. ... ", number);
        ++number;
      }
      Out("%s", MoveToStrShort(mv, pos, text));
      pos.MakeMove(mv);
      if (pos.InCheck()) {
        // A check that lands on the ply of the score's mate is the mate.
        const long long ply = (long long)i + 1;
        if (ply == CHECKMATE_SCORE - (long long)score ||
            ply == CHECKMATE_SCORE + (long long)score) {
          Out("#");
          Out("%s", score > 0 ? " {+" : " {-");
          Out("Mate in %d}", int(i / 2 + 1));
        } else {
          Out("+");
        }
      }
      if (i == 0 && !m_xboard) Out("%s", report.m_sign);
      Out(" ");
    }
    if (m_xboard) Out("%s", report.m_sign);
    Out("\n");
  }
  void BookMove(const char* listing, const IterationReport*) override {
    if (g_post) Out(" 0 0 0 0      (%s)\n", listing);
  }

 private:
  // Under xboard mates in the protocol's form, in the console the search's own number.
  int ShownScore(int s) const {
    if (!m_xboard) return s;
    if (IsMateScore(s)) return XBOARD_MATE_SCORE + MateMoves(s);
    if (IsMatedScore(s)) return -XBOARD_MATE_SCORE - MateMoves(s);
    return s;
  }

  bool m_xboard;
};

}  // namespace

SearchReporter& ProtocolReporter() {
  static UciReporter uci;
  static ThinkingLineReporter xboard(true), console(false);
  return g_protocol == PROTOCOL_UCI      ? static_cast<SearchReporter&>(uci)
         : g_protocol == PROTOCOL_XBOARD ? xboard
                                         : console;
}
