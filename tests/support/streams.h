// Stand-ins for the standard streams in the tests: the capture of standard output and a pipe
// that replaces standard input.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/io.h"

namespace tavik_test {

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
    std::string line;
    while (InputAvailable()) ReadInput(line);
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

}  // namespace tavik_test
