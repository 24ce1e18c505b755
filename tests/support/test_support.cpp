// Test environment: the test data's path, the perft positions, and the engine's tables built
// once, as start-up does, before any test runs.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>

#include "board/bitboards.h"
#include "board/position.h"
#include "eval/evaluate.h"

namespace tavik_test {

std::string DataPath(const std::string& name) { return std::string(TAVIK_TEST_DATA) + "/" + name; }

std::vector<std::string> PerftFens() {
  std::ifstream in(DataPath("perft.epd"));
  std::vector<std::string> fens;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) fens.push_back(line.substr(0, line.find(';')));
  return fens;
}

namespace {
struct TablesOnce {
  TablesOnce() {
    InitBitboards();
    Position::InitHashNumbers();
    InitEval();
  }
};
// Static construction: runs before main in both the tests and the micro-benchmarks.
TablesOnce g_tablesOnce;
}  // namespace

}  // namespace tavik_test
