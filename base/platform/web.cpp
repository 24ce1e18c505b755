// The operating-system layer of the WebAssembly engine in the web page's worker: standard input
// is the ring of lines the page writes into shared memory (web/engine.js, which lays it out),
// sleeping waits on that memory, the clock is the page's.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "base/io.h"
#include "base/platform.h"

// Module.tavikInput holds the ring's views, handed over by web/engine-worker.js.
// clang-format off
EM_JS(int, HasInputRing, (), { return Module.tavikInput ? 1 : 0; });

EM_JS(int, InputRingBytes, (), {
  const control = Module.tavikInput.control;
  return (Atomics.load(control, 0) - Atomics.load(control, 1)) | 0;
});

// Copies at most size bytes of the ring into buf, waiting until there are some.
EM_JS(int, ReadInputRing, (char* buf, int size), {
  const control = Module.tavikInput.control;
  const data = Module.tavikInput.data;
  const read = Atomics.load(control, 1);
  let written = Atomics.load(control, 0);
  while (written === read) {
    Atomics.wait(control, 0, written);
    written = Atomics.load(control, 0);
  }
  const n = Math.min((written - read) | 0, size);
  for (let i = 0; i < n; i++) HEAPU8[buf + i] = data[(read + i) & (data.length - 1)];
  Atomics.store(control, 1, (read + n) | 0);
  return n;
});

EM_JS(void, WaitOnInputRing, (int ms), { Atomics.wait(Module.tavikInput.control, 2, 0, ms); });
// clang-format on

void PrepareOutput() {}  // no file size limit in the page

void PrepareStandardStreams() {
  if (!HasInputRing()) {
    Out("this engine reads its input from the web page; elsewhere it only runs bench\n");
    exit(1);
  }
  setbuf(stdout, nullptr);
}

bool StandardOutputIsTerminal() { return false; }

bool StandardInputReadable() { return InputRingBytes() > 0; }

size_t ReadStandardInput(char* buf, size_t size) {
  return size_t(ReadInputRing(buf, size < 1u << 30 ? int(size) : 1 << 30));
}

void SleepMilliseconds(int ms) {
  if (ms > 0) WaitOnInputRing(ms);
}

long long NowMilliseconds() { return static_cast<long long>(emscripten_get_now()); }

long long NowMicroseconds() { return static_cast<long long>(emscripten_get_now() * 1000.0); }

void* AllocateTable(size_t bytes) { return calloc(bytes, 1); }

void ReleaseTable(void* table) { free(table); }
