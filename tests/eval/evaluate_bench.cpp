// Micro-benchmark of the static evaluation over the perft positions with a full window.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "eval/evaluate.h"
#include "tests/support/test_support.h"

namespace {

std::vector<Position> PerftPositions() {
  std::vector<Position> positions;
  std::ifstream file(tavik_test::DataPath("perft.epd"));
  for (std::string line; std::getline(file, line);) {
    if (line.empty()) continue;
    Position pos;
    if (pos.SetFEN(line.substr(0, line.find(';')).c_str())) positions.push_back(pos);
  }
  return positions;
}

// One iteration evaluates every position once; the counter reports the time per call.
void BM_Evaluate(benchmark::State& state) {
  const std::vector<Position> positions = PerftPositions();
  if (positions.empty()) {
    state.SkipWithError("perft.epd not found");
    return;
  }
  for (auto _ : state) {
    for (const Position& pos : positions) benchmark::DoNotOptimize(Evaluate(pos, -50000, 50000));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(positions.size()));
  state.counters["ns/call"] =
      benchmark::Counter(double(state.iterations()) * double(positions.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Evaluate);

}  // namespace
