// The search object: construction and destruction, the resets of table, history and killers,
// the preparation every searching entry point begins with, and the shared line helper.
#include "search/search.h"

#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "base/platform.h"
#include "eval/pawns.h"
#include "eval/weights.h"
#include "search/tablebase.h"

Search g_search;

Search::Search() : m_aspiration(VAL_P) {}

Search::~Search() = default;

void Search::ResetTables() {
  g_tt.Clear();
  g_tt.ResetAge();
  m_pawns.Clear();
  for (const auto& helper : m_helpers) helper->m_pawns.Clear();
}

void Search::ClearHistory() {
  memset(m_histTry, 0, sizeof(m_histTry));
  memset(m_histSuccess, 0, sizeof(m_histSuccess));
}

void Search::ClearKillers() {
  for (int ply = 0; ply < MAX_PLY; ++ply) {
    m_killers[ply] = 0;
    m_mateKillers[ply] = 0;
  }
}

int Search::Elapsed() const { return int(NowMilliseconds() - m_t0); }

void Search::TakeRequest(const SearchLimits& limits, const SearchSettings& settings,
                         SearchReporter& reporter, SearchInput* input) {
  m_restTime = limits.m_restTime;
  m_depthLimit = limits.m_depth;
  m_nodesLimit = limits.m_nodes;
  m_hardLimit = limits.m_hard;
  m_softLimit = limits.m_soft;
  m_mateLimit = limits.m_mate;
  m_rootMoves = limits.m_rootMoves;
  m_infinite = limits.m_infinite;
  m_pondering = limits.m_ponder;
  m_settings = settings;
  m_reporter = &reporter;
  m_input = input;
}

void Search::BeginSearch(const Position& pos, int mode) {
  // Mark the kind of search; no stop request yet; start counting and the clock.
  m_mode = mode;
  m_stop = false;
  m_stopByInput = false;
  m_moveCancelled = false;
  m_nodes = 0;
  m_rateCheckNodes = 0;
  m_t0 = NowMilliseconds();
  m_clockFrom = 0;
  if (mode != MODE_THINKING) m_pondering = false;
  // Search on our own copy, history included, so repetitions inside the tree are seen.
  m_pos = pos;
  // Analysis and test runs start from an empty table and search every move to the end; a
  // game keeps what earlier moves found.
  if (mode != MODE_THINKING) {
    g_tt.Clear();
    m_mateLimit = 0;
    m_rootMoves.clear();
  }
  // History and killers live for one search only.
  ClearHistory();
  ClearKillers();
  // With endgame tables loaded, a root they cover is searched among its best-ranked moves.
  m_tbHits = 0;
  m_tablebaseMoves.clear();
  m_tablebaseRoot = false;
#ifdef TAVIK_SYZYGY
  m_tablebaseRoot =
      RankTablebaseRootMoves(m_pos, m_rootMoves, &m_tablebaseMoves, &m_tablebaseScore);
  if (m_tablebaseRoot) ++m_tbHits;
#endif
}

void Search::JoinLine(std::vector<Move>& line, Move mv, int childPly) {
  line.clear();
  line.push_back(mv);
  if (childPly < MAX_PLY) line.insert(line.end(), m_PV[childPly].begin(), m_PV[childPly].end());
}
