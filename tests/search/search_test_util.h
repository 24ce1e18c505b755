// The fixture of the search tests: it gives each test a quiet, known search object with a
// pipe as standard input, and helpers to ask the search for a plain search.
#pragma once

#include <gtest/gtest.h>

#include "base/io.h"
#include "board/position.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "frontend/limit_commands.h"
#include "frontend/ponder.h"
#include "frontend/reporters.h"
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

// A plain search: one line, full speed, no book.
inline SearchSettings PlainSettings() {
  SearchSettings settings;
  settings.m_ownBook = false;
  return settings;
}

inline SearchLimits DepthLimit(int depth) {
  SearchLimits limits;
  limits.m_depth = depth;
  return limits;
}

// The limits of the search under way set as a request sets them, for the tests that drive its
// operations one by one.
inline void SetLimits(int restTime, int depth, U64 nodes, int hard, int soft) {
  Search& s = g_search;
  s.m_restTime = restTime;
  s.m_depthLimit = depth;
  s.m_nodesLimit = nodes;
  s.m_hardLimit = hard;
  s.m_softLimit = soft;
}

// Every test starts with console protocol, a fresh 16 MB table, the request of a plain search
// without limits that reports nothing and reads no input, no search state left from an earlier
// test (mode, stop request and its cause, line, waiting lines) and an empty pipe as standard
// input (so that no search can meet the end of the test runner's input). The front end's game
// position, settings and thinking output switch are restored after the test.
class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_protocol = g_protocol;
    m_game = g_pos;
    m_settings = g_settings;
    m_post = g_post;
    g_protocol = PROTOCOL_CONSOLE;
    g_tt.Resize(16);
    Reset();
  }
  void TearDown() override {
    g_protocol = m_protocol;
    g_pos = m_game;
    g_settings = m_settings;
    g_post = m_post;
    Reset();
  }

  // A plain thinking search of pos within limits, silent and without input.
  ThinkingResult Think(const Position& pos, const SearchLimits& limits,
                       const SearchSettings& settings = PlainSettings()) {
    return g_search.StartThinking(pos, limits, settings, m_silent, nullptr);
  }

  // The engine's move as the front end makes it on pos, the game position for the time, in
  // the protocol in use, after goLine ("go" and its limits), with the front end's settings as
  // they stand (no book loaded). Returns the standard output; pos has the move played when the
  // protocol plays it.
  std::string ThinkOnGame(Position& pos, const char* goLine) {
    g_pos = pos;
    std::string text;
    {
      CaptureStdout out;
      ThinkOnMove(goLine);
      text = out.Text();
    }
    pos = g_pos;
    return text;
  }

  StdinPipe m_stdin;
  SearchReporter m_silent;

 private:
  // What a search leaves behind for the next one to find.
  void Reset() {
    Search& s = g_search;
    s.TakeRequest(SearchLimits(), PlainSettings(), m_silent, nullptr);
    s.m_mode = MODE_IDLE;
    s.m_stop = false;
    s.m_stopByInput = false;
    s.m_moveCancelled = false;
    s.m_iterPV.clear();
    g_commandQueue.clear();
  }

  int m_protocol;
  Position m_game;
  SearchSettings m_settings;
  bool m_post;
};

}  // namespace search_test
