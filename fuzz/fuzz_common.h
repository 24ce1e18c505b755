// What every fuzz target shares: the engine's tables built once, standard output sent to
// /dev/null and standard input made a pipe that never delivers a line, and a scratch directory.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/bitboards.h"
#include "board/position.h"
#include "eval/evaluate.h"

namespace tavik_fuzz {

// Stops the run with a message on standard error (standard output is silenced); libFuzzer
// treats the abort as a crash and keeps the input.
[[noreturn]] inline void Fail(const char* what, const std::string& detail) {
  fprintf(stderr, "FUZZ CHECK FAILED: %s\n%s\n", what, detail.c_str());
  abort();
}

#define FUZZ_CHECK(cond, detail)                      \
  do {                                                \
    if (!(cond)) ::tavik_fuzz::Fail(#cond, (detail)); \
  } while (0)

// The start-up steps the engine's code relies on, once. The engine prints a lot; that goes to
// /dev/null unless TAVIK_FUZZ_STDOUT is set. Standard input becomes the read end of a pipe
// whose write end stays open, so the search's input poll never sees a line and never sees
// the end of input (which would end the process).
inline void InitEngine() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!getenv("TAVIK_FUZZ_STDOUT")) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
  }
  int fds[2];
  if (pipe(fds) == 0) dup2(fds[0], 0);  // fds[1] is never closed
  setbuf(stdout, nullptr);
  InitBitboards();
  Position::InitHashNumbers();
  InitEval();
}

// A fresh directory under the system's temporary directory, made once per process; files of
// the targets are written there only.
inline const std::string& ScratchDir() {
  // Never destroyed: the exit handler that removes the directory still reads it.
  static const std::string* dir = [] {
    const char* tmp = getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavik_fuzz_XXXXXX";
    if (!mkdtemp(&templ[0])) Fail("mkdtemp", templ);
    atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchDir(), ec);
    });
    return new std::string(templ);
  }();
  return *dir;
}

// Writes bytes to a file of the scratch directory and returns its path.
inline std::string WriteScratch(const char* name, const uint8_t* data, size_t size) {
  const std::string path = ScratchDir() + "/" + name;
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) Fail("fopen", path);
  if (size && fwrite(data, 1, size, file) != size) Fail("fwrite", path);
  fclose(file);
  return path;
}

}  // namespace tavik_fuzz
