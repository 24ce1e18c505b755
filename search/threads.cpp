// Several threads: the helper searches of a main search, how many there are, their start on
// the main search's root, the depths each deepens to, their stop, and the counts they add.
#include <algorithm>

#include "search/search.h"

namespace {

// Helper k deepens in blocks of SKIP_SIZE[k] depths, searching every other block from the
// phase SKIP_PHASE[k], so that helpers at one time work on different depths of one tree and
// fill the table ahead of the main search; beyond the table they repeat its pattern.
const int SKIP_SIZE[] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
const int SKIP_PHASE[] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};
const int SKIP_PATTERNS = int(sizeof(SKIP_SIZE) / sizeof(SKIP_SIZE[0]));

bool HelperSkips(int index, int depth) {
  const int k = (index - 1) % SKIP_PATTERNS;
  return (depth + SKIP_PHASE[k]) / SKIP_SIZE[k] % 2 != 0;
}

}  // namespace

int MaxThreads() {
#ifdef __EMSCRIPTEN__
  return 1;
#else
  return std::max(64, int(std::thread::hardware_concurrency()));
#endif
}

void Search::SetThreads(int threads) {
  const size_t helpers = size_t(std::clamp(threads, 1, MaxThreads()) - 1);
  if (m_helpers.size() > helpers) m_helpers.resize(helpers);
  while (m_helpers.size() < helpers) {
    // Quiet and unlimited: a helper reads no input, prints nothing and ends on the main
    // search's stop alone.
    auto helper = std::make_unique<Search>();
    helper->m_main = this;
    helper->m_mode = MODE_THINKING;
    m_helpers.push_back(std::move(helper));
  }
}

U64 Search::Summed(Relaxed<U64> Search::*counter) const {
  const Search& main = m_main ? *m_main : *this;
  U64 sum = main.*counter;
  for (const auto& helper : main.m_helpers) sum += (*helper).*counter;
  return sum;
}

void Search::StartHelpers() {
  // Each helper starts as this search did: the root, its moves, the clock and the strength
  // limit, counters at zero, no history and no killers.
  for (const auto& helper : m_helpers) {
    Search& h = *helper;
    h.m_stop = false;
    h.m_nodes = 0;
    h.m_tbHits = 0;
    h.m_rateCheckNodes = 0;
    h.m_t0 = m_t0;
    h.m_pos = m_pos;
    h.m_rootMoves = m_rootMoves;
    h.m_tablebaseMoves = m_tablebaseMoves;
    h.m_tablebaseRoot = m_tablebaseRoot;
    h.m_tablebaseScore = m_tablebaseScore;
    h.m_settings.m_limitStrength = m_settings.m_limitStrength;
    h.m_settings.m_npsLimit = m_settings.m_npsLimit;
    h.m_settings.m_evalNoise = m_settings.m_evalNoise;
    h.m_iterPV.clear();
    h.ClearHistory();
    h.ClearKillers();
  }
  for (size_t i = 0; i < m_helpers.size(); ++i)
    m_helperThreads.emplace_back(&Search::SearchAsHelper, m_helpers[i].get(), int(i) + 1);
}

void Search::StopHelpers() {
  for (const auto& helper : m_helpers) helper->m_stop = true;
  for (std::thread& thread : m_helperThreads) thread.join();
  m_helperThreads.clear();
}

void Search::SearchAsHelper(int index) {
  // After an iteration inside its window the next depth is the next one not skipped; a failed
  // one is searched again.
  Deepen(REOPEN_FAILING_SIDE, [this, index](const IterationResult& iteration) {
    if (iteration.InWindow()) {
      while (m_iterDepth + 1 < MAX_PLY && HelperSkips(index, m_iterDepth + 1)) ++m_iterDepth;
    }
    return true;
  });
}
