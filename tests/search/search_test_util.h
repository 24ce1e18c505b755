// Shared helpers of the search tests: a fixture that gives each test a quiet, known search
// object and restores the globals it touches, the capture of standard output, and a pipe that
// stands in for standard input.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/io.h"
#include "board/position.h"
#include "search/search.h"
#include "tests/support/positions.h"

namespace search_test {

using tavik_test::Fen;
using tavik_test::FromFen;
using tavik_test::Long;
using tavik_test::ParseMove;
using tavik_test::Play;

// Collects everything written to standard output while it lives (until Text() is called).
class CaptureStdout {
 public:
  CaptureStdout() {
    fflush(stdout);
    m_file = tmpfile();
    m_saved = dup(1);
    dup2(fileno(m_file), 1);
  }
  ~CaptureStdout() {
    Restore();
    fclose(m_file);
  }
  std::string Text() {
    Restore();
    std::string text;
    rewind(m_file);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), m_file)) > 0) text.append(buf, n);
    return text;
  }

 private:
  void Restore() {
    if (m_saved < 0) return;
    fflush(stdout);
    dup2(m_saved, 1);
    close(m_saved);
    m_saved = -1;
  }
  FILE* m_file;
  int m_saved;
};

// Replaces standard input by a pipe the test writes to; the writing end stays open, so an
// empty pipe polls as "nothing available".
class StdinPipe {
 public:
  StdinPipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    m_write = fds[1];
    m_saved = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    setvbuf(stdin, nullptr, _IONBF, 0);
    clearerr(stdin);
  }
  ~StdinPipe() {
    // Whole lines the input layer has read ahead belong to this pipe: hand them out.
    char line[4096];
    while (InputAvailable()) ReadInput(line, sizeof(line));
    close(m_write);
    dup2(m_saved, 0);
    close(m_saved);
    clearerr(stdin);
  }
  void Write(const std::string& text) {
    EXPECT_EQ(write(m_write, text.data(), text.size()), ssize_t(text.size()));
  }

 private:
  int m_write;
  int m_saved;
};

// Every test starts with console protocol, one line, no strength limit, no limits, a fresh
// 16 MB table, bench mode (no book, no output, no input poll) and an empty pipe as standard
// input (so that no search can meet the end of the test runner's input); the globals are
// restored.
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
    s.SetHashMB(16);
    s.SetLimits(0, 0, 0, 0, 0);
    g_commandQueue.clear();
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
    s.m_stop = false;
    g_commandQueue.clear();
  }

  StdinPipe m_stdin;

 private:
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
