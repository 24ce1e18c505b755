// Console and log I/O: output to standard output and the log, the input poll and line reader,
// the command-word test, sleeping and the monotonic clock.
#include "base/io.h"

#include <sys/select.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

int g_protocol = PROTOCOL_CONSOLE;
FILE* g_log = nullptr;
std::list<std::string> g_commandQueue;

static int is_pipe = 0;

void Out(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  if (g_log) {
    va_start(args, format);
    vfprintf(g_log, format, args);
    va_end(args);
    fflush(g_log);
  }
}

void OutScreen(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
}

void Highlight(int on) {
  if (is_pipe) return;
  fputs(on ? "\033[1m" : "\033[m", stdout);
}

void InitInput() {
  Out("init input...\n");
  is_pipe = !isatty(0);
  if (is_pipe) signal(SIGINT, SIG_IGN);
  setbuf(stdout, nullptr);
  setbuf(stdin, nullptr);
}

int InputAvailable() {
  // Output that could not be written (the reader has gone, the descriptor is closed or the
  // device full) ends the program like the exceptional condition: nobody reads the results.
  if (ferror(stdout)) exit(1);
  static fd_set input_fd_set, except_fd_set;
  static struct timeval timeout;
  FD_ZERO(&input_fd_set);
  FD_ZERO(&except_fd_set);
  FD_SET(0, &input_fd_set);
  FD_SET(1, &except_fd_set);
  timeout.tv_sec = 0;
  timeout.tv_usec = 0;
  if (select(2, &input_fd_set, nullptr, &except_fd_set, &timeout) <= 0) return 0;
  if (FD_ISSET(0, &input_fd_set)) return 1;
  if (FD_ISSET(1, &except_fd_set)) exit(1);
  return 0;
}

char* ReadInput(char* buf, int size) {
  if (!fgets(buf, size, stdin)) exit(0);  // end of input: leave as "quit" does
  if (g_log) {
    fputs(buf, g_log);
    fflush(g_log);
  }
  size_t len = strlen(buf);
  if (len > 0 && buf[len - 1] == '\n') buf[len - 1] = 0;
  return buf;
}

bool Is(const char* line, const char* name, unsigned minLen) {
  size_t wordLen = strcspn(line, " ");
  if (wordLen > 4096) wordLen = 4096;
  if (wordLen < minLen) return false;
  if (wordLen > strlen(name)) return false;
  return strncmp(line, name, wordLen) == 0;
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
