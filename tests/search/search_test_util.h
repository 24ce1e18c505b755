// The fixture of the search tests: it gives each test a quiet, known search object with a
// pipe as standard input, and restores the globals it touches.
#pragma once

#include <gtest/gtest.h>

#include "base/io.h"
#include "board/position.h"
#include "search/search.h"
#include "tests/support/positions.h"
#include "tests/support/streams.h"

namespace search_test {

using tavik_test::CaptureStdout;
using tavik_test::Fen;
using tavik_test::FromFen;
using tavik_test::Long;
using tavik_test::ParseMove;
using tavik_test::Play;
using tavik_test::StdinPipe;

// Every test starts with console protocol, one line, no strength limit, no limits, a fresh
// 16 MB table, bench mode (no book, no output, no input poll), no search state left from an
// earlier test (mode, stop request and its cause, line, the option hook) and an empty pipe as
// standard input (so that no search can meet the end of the test runner's input); the
// globals are restored.
class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_protocol = g_protocol;
    m_gamePos = g_pos;
    Search& s = g_search;
    m_multiPV = s.m_multiPV;
    m_limitStrength = s.m_limitStrength;
    m_npsLimit = s.m_npsLimit;
    m_benchMode = s.m_benchMode;
    m_infinite = s.m_infinite;
    m_limits[0] = s.m_restTime;
    m_limits[1] = s.m_depthLimit;
    m_limits[2] = s.m_hardLimit;
    m_limits[3] = s.m_softLimit;
    m_nodesLimit = s.m_nodesLimit;

    g_protocol = PROTOCOL_CONSOLE;
    s.m_multiPV = 1;
    s.m_limitStrength = false;
    s.m_infinite = false;
    s.m_benchMode = true;
    g_tt.Resize(16, true);
    s.SetLimits(0, 0, 0, 0, 0);
    ClearSearchState();
  }
  void TearDown() override {
    Search& s = g_search;
    g_protocol = m_protocol;
    g_pos = m_gamePos;
    s.m_multiPV = m_multiPV;
    s.m_limitStrength = m_limitStrength;
    s.m_npsLimit = m_npsLimit;
    s.m_benchMode = m_benchMode;
    s.m_infinite = m_infinite;
    s.SetLimits(m_limits[0], m_limits[1], m_nodesLimit, m_limits[2], m_limits[3]);
    ClearSearchState();
  }

  StdinPipe m_stdin;

 private:
  // What a search leaves behind for the next one to find.
  static void ClearSearchState() {
    Search& s = g_search;
    s.m_mode = MODE_IDLE;
    s.m_stop = false;
    s.m_stopByInput = false;
    s.m_moveCancelled = false;
    s.m_iterPV.clear();
    s.m_setOption = nullptr;
    g_commandQueue.clear();
  }

  int m_protocol;
  Position m_gamePos;
  int32 m_multiPV;
  bool m_limitStrength;
  int32 m_npsLimit;
  bool m_benchMode;
  bool m_infinite;
  int m_limits[4];
  U64 m_nodesLimit;
};

}  // namespace search_test
