// EPD test runs: every position of a file is searched for a fixed time; after each iteration
// the move is compared with the line's "bm"/"am" texts; running score and squared times.
#include <climits>
#include <cstring>
#include <string>

#include "base/io.h"
#include "base/lines.h"
#include "board/notation.h"
#include "search/search.h"

bool Search::StartEpd(const Position& pos, const char* line, int reps, int* total, int* solved,
                      double* time) {
  // A new table generation; test mode, counters, clock, our copy, an empty table.
  AdvanceHashAge();
  BeginSearch(pos, MODE_EPDTEST);

  // Unsolved, the position costs the full time.
  *time = m_hardLimit / 1000.0;

  // Iterative deepening; a failed iteration reopens both sides of the window.
  int streak = 0, deepest = 0;
  char text[16];
  Deepen(REOPEN_BOTH_SIDES, [&](const IterationResult& iteration) {
    // Is the move the one named (or, for "am" alone, not the one named)?
    bool found = false;
    if (!m_iterPV.empty()) {
      const Move mv = m_iterPV[0];
      found = strstr(line, MoveToStrShort(mv, m_pos, text)) != nullptr;
      if (!found) found = strstr(line, MoveToStrLong(mv, text)) != nullptr;
      if (strstr(line, "am") && !strstr(line, "bm")) found = !found;
    }

    // Only successes at a new completed depth lengthen the streak; its first one sets the time.
    if (found) {
      Highlight(1);
      Out(" yes ");
      Highlight(0);
      if (iteration.m_completedDepth > deepest) {
        deepest = iteration.m_completedDepth;
        ++streak;
        if (streak == 1) *time = Elapsed() / 1000.0;
      }
    } else {
      Out("  no ");
      *time = m_hardLimit / 1000.0;
      streak = 0;
    }

    // Enough successes in a row: the last report highlighted, done.
    if (streak >= reps) {
      Highlight(1);
      PrintPV(iteration.m_depth, iteration.m_score, iteration.m_sign);
      Highlight(0);
      return false;
    }
    PrintPV(iteration.m_depth, iteration.m_score, iteration.m_sign);
    return true;
  });

  ++*total;
  if (streak > 0) ++*solved;
  return true;
}

void Search::Epdtest(FILE* file, double seconds, int reps) {
  // The game position is used for each test and restored at the end.
  const Position saved = g_pos;
  const double ms = seconds * 1000.0;
  const int limit = ms >= double(INT_MAX) ? INT_MAX : ms > double(INT_MIN) ? int(ms) : INT_MIN;
  SetLimits(0, 0, 0, limit, limit);

  double sum = 0.0;
  int total = 0, solved = 0;
  FileLines lines(file);
  std::string line;
  while (lines.Next(line)) {
    const bool ok = g_pos.SetFEN(line.c_str());
    Out("%s\n\n", line.c_str());
    if (!ok) break;
    double t = 0.0;
    StartEpd(g_pos, line.c_str(), reps, &total, &solved, &t);
    Out("\nScore: %d / ", solved);
    Out("%d\n", total);
    sum += t * t;
    Out("<Sq. time> = %lf\n\n", sum / total);
  }

  if (lines.Failure()) Out("stopped reading at %s\n", lines.Failure());
  g_pos = saved;
}
