// The operating-system layer of the native program on POSIX systems: standard input through
// read and select, sleeping through nanosleep, the monotonic clock, contained calls and
// captured output.
#include <sys/mman.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/io.h"
#include "base/platform.h"

void PrepareOutput() { signal(SIGXFSZ, SIG_IGN); }

void PrepareStandardStreams() {
  if (!isatty(0)) signal(SIGINT, SIG_IGN);
  setbuf(stdout, nullptr);
}

bool StandardOutputIsTerminal() { return isatty(1); }

bool StandardInputReadable() {
  static fd_set input_fd_set, except_fd_set;
  static struct timeval timeout;
  FD_ZERO(&input_fd_set);
  FD_ZERO(&except_fd_set);
  FD_SET(0, &input_fd_set);
  FD_SET(1, &except_fd_set);
  timeout.tv_sec = 0;
  timeout.tv_usec = 0;
  if (select(2, &input_fd_set, nullptr, &except_fd_set, &timeout) <= 0) return false;
  if (FD_ISSET(0, &input_fd_set)) return true;
  if (FD_ISSET(1, &except_fd_set)) exit(1);
  return false;
}

size_t ReadStandardInput(char* buf, size_t size) {
  for (;;) {
    const ssize_t n = read(0, buf, size);
    if (n > 0) return size_t(n);
    if (n < 0 && errno == EINTR) continue;
    return 0;
  }
}

void SleepMilliseconds(int ms) {
  if (ms <= 0) return;
  struct timespec ts;
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000;
  while (nanosleep(&ts, &ts) != 0) {
  }
}

long long NowMilliseconds() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

long long NowMicroseconds() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// The mapping is 2 MB larger than asked so that the table can start on a 2 MB boundary; the
// mapping's start and length are kept just before the table for the release.
namespace {
const size_t LARGE_PAGE = size_t(2) << 20;
struct Mapping {
  void* m_start;
  size_t m_length;
};
}  // namespace

void* AllocateTable(size_t bytes) {
  if (bytes > SIZE_MAX - 2 * LARGE_PAGE) return nullptr;
  const size_t length = bytes + LARGE_PAGE;
  void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) return nullptr;
  const uintptr_t first = reinterpret_cast<uintptr_t>(start) + sizeof(Mapping);
  char* table = reinterpret_cast<char*>((first + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE);
#ifdef MADV_HUGEPAGE
  madvise(table, bytes, MADV_HUGEPAGE);
#endif
  reinterpret_cast<Mapping*>(table)[-1] = {start, length};
  return table;
}

void ReleaseTable(void* table) {
  if (!table) return;
  const Mapping mapping = static_cast<Mapping*>(table)[-1];
  munmap(mapping.m_start, mapping.m_length);
}

namespace {
// The jump back into RunContained while a contained call of this thread runs, else null (a
// fault is taken by the thread that made it).
thread_local sigjmp_buf* g_containedJump = nullptr;
const int CONTAINED_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const int CONTAINED_SIGNAL_COUNT = int(sizeof(CONTAINED_SIGNALS) / sizeof(CONTAINED_SIGNALS[0]));
// The actions in place before the first contained call.
struct sigaction g_previousActions[CONTAINED_SIGNAL_COUNT];

void OnContainedFault(int signal) {
  if (g_containedJump) siglongjmp(*g_containedJump, signal);
  // A fault outside a contained call: the earlier action takes it, as if no handler had been
  // set (a bad access faults again on return, an abort raises the signal again).
  for (int i = 0; i < CONTAINED_SIGNAL_COUNT; ++i) {
    if (CONTAINED_SIGNALS[i] == signal) sigaction(signal, &g_previousActions[i], nullptr);
  }
}
}  // namespace

bool RunContained(void (*fn)(void*), void* arg) {
  // The handlers stay once set, by the first call of any thread: the common path makes no
  // system call.
  static const bool handlersSet = [] {
    struct sigaction action = {};
    action.sa_handler = OnContainedFault;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < CONTAINED_SIGNAL_COUNT; ++i)
      sigaction(CONTAINED_SIGNALS[i], &action, &g_previousActions[i]);
    return true;
  }();
  (void)handlersSet;
  sigjmp_buf jump;
  const int signal = sigsetjmp(jump, 0);
  if (signal == 0) {
    g_containedJump = &jump;
    fn(arg);
    g_containedJump = nullptr;
    return true;
  }
  // The jump left the signal blocked, as the handler had it.
  g_containedJump = nullptr;
  sigset_t caught;
  sigemptyset(&caught);
  sigaddset(&caught, signal);
  sigprocmask(SIG_UNBLOCK, &caught, nullptr);
  return false;
}
std::string CaptureOutput(void (*fn)(void*), void* arg) {
  FILE* capture = tmpfile();
  if (!capture) {
    fn(arg);
    return std::string();
  }
  fflush(stdout);
  fflush(stderr);
  const int savedOut = dup(1), savedErr = dup(2);
  dup2(fileno(capture), 1);
  dup2(fileno(capture), 2);
  fn(arg);
  fflush(stdout);
  fflush(stderr);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  std::string text;
  rewind(capture);
  char buf[512];
  for (size_t n; (n = fread(buf, 1, sizeof(buf), capture)) > 0;) text.append(buf, n);
  fclose(capture);
  return text;
}
