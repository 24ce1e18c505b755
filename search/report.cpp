// The progress report after an iteration: the best root moves and the iteration's line with
// the scores as shown and the counts, handed to the reporter after the strength pause.
#include "search/search.h"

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

// The moves of a line from pos that a report shows: up to and including the first that ends
// the game or reaches a position the search scores as a draw (too little material, a
// repetition, the fifty-move rule); whatever follows it is no continuation of the game.
std::vector<Move> ToTheEnd(const Position& start, const std::vector<Move>& line) {
  Position pos = start;
  size_t shown = line.size();
  for (size_t i = 0; i < line.size(); ++i) {
    if (!pos.MakeMove(line[i])) {
      shown = i;
      break;
    }
    if (pos.IsDraw() || pos.GetRepetitions() > 1 || pos.Fifty() >= FIFTY_MOVE_PLIES ||
        !pos.HasLegalMove()) {
      shown = i + 1;
      break;
    }
  }
  return std::vector<Move>(line.begin(), line.begin() + long(shown));
}

}  // namespace

int Search::ShownScore(int searched) const {
  if (!m_tablebaseRoot || IsMateScore(searched) || IsMatedScore(searched)) return searched;
  return m_tablebaseScore;
}

SearchCounts Search::Counts() const {
  SearchCounts counts;
  counts.m_elapsed = Elapsed();
  counts.m_nodes = SearchedNodes();
  counts.m_tbHits = SearchedTbHits();
  return counts;
}

ReportedLine Search::ReportLine(const MultiPVEntry& entry) const {
  ReportedLine line;
  line.m_pv = ToTheEnd(m_pos, entry.m_pv);
  // The tables' value is exact whatever window the search had.
  line.m_score = ShownScore(entry.m_score);
  if (entry.m_bound != HASH_EXACT && line.m_score == entry.m_score)
    line.m_bound = entry.m_bound == HASH_BETA ? BOUND_LOWER : BOUND_UPPER;
  return line;
}

IterationReport Search::MakeReport(int depth, int score, const char* sign) const {
  IterationReport report;
  report.m_root = &m_pos;
  report.m_depth = depth;
  report.m_score = score;
  report.m_shownScore = ShownScore(score);
  report.m_sign = sign;
  report.m_counts = Counts();
  report.m_line = ToTheEnd(m_pos, m_iterPV);
  report.m_showWDL = m_settings.m_showWDL;
  // One line per requested root move, best score first, equal scores in search order.
  bool taken[ROOT_PV_COUNT] = {};
  for (int k = 1; k <= m_settings.m_multiPV; ++k) {
    int chosen = -1, best = -INFINITE_SCORE;
    for (int j = 0; j < ROOT_PV_COUNT; ++j) {
      const MultiPVEntry& entry = m_rootPVs[j];
      if (taken[j]) continue;
      if (entry.m_pv.empty()) break;
      if (entry.m_score > best) {
        best = entry.m_score;
        chosen = j;
      }
    }
    // No line left: the later passes would find none either.
    if (chosen < 0) break;
    taken[chosen] = true;
    report.m_lines.push_back(ReportLine(m_rootPVs[chosen]));
  }
  return report;
}

void Search::PauseForReport() {
  if (m_settings.m_limitStrength) StrengthPause(ReportPause(Elapsed()));
}

void Search::ReportIteration(int depth, int score, const char* sign) {
  PauseForReport();
  m_reporter->Iteration(MakeReport(depth, score, sign));
}
