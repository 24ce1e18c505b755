// The bench signature: the node totals of the fixed positions at a small and at the default
// depth. A change of the search that changes them must say its new numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "tests/search/search_test_util.h"

namespace search_test {
namespace {

using BenchTest = SearchTest;

// Runs the bench; checks the one-line-per-position format and returns the total.
U64 BenchNodes(int depth) {
  CaptureStdout out;
  RunBench(depth);
  std::istringstream lines(out.Text());
  std::string line;
  U64 sum = 0;
  for (int i = 1; i <= 30; ++i) {
    std::getline(lines, line);
    int n = 0, count = 0;
    unsigned long long nodes = 0;
    EXPECT_EQ(sscanf(line.c_str(), "position %d/%d nodes %llu", &n, &count, &nodes), 3) << line;
    EXPECT_EQ(n, i);
    EXPECT_EQ(count, 30);
    sum += nodes;
  }
  std::getline(lines, line);
  unsigned long long total = 0, nps = 0;
  EXPECT_EQ(sscanf(line.c_str(), "%llu nodes %llu nps", &total, &nps), 2) << line;
  EXPECT_EQ(total, sum);
  EXPECT_FALSE(std::getline(lines, line));
  return total;
}

TEST_F(BenchTest, SignatureAtDepth5) { EXPECT_EQ(BenchNodes(5), 281062u); }

// The bench searches with settings of its own, whatever the front end's are.
TEST_F(BenchTest, SignatureAtTheDefaultDepthIsUnchangedBySettings) {
  g_settings.m_multiPV = 3;
  g_settings.m_limitStrength = true;
  g_settings.m_npsLimit = 1000;
  g_protocol = PROTOCOL_UCI;
  EXPECT_EQ(BenchNodes(BENCH_DEFAULT_DEPTH), 14227583u);
  EXPECT_EQ(g_settings.m_multiPV, 3);
  EXPECT_TRUE(g_settings.m_limitStrength);
}

}  // namespace
}  // namespace search_test
