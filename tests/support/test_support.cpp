// Test environment: builds the engine's tables once, as start-up does, before any test runs.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include "board/bitboards.h"
#include "board/position.h"
#include "eval/evaluate.h"

namespace tavik_test {

std::string DataPath(const std::string& name) { return std::string(TAVIK_TEST_DATA) + "/" + name; }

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
