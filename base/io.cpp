// Console and log I/O: output to standard output and the log, the input poll and line reader,
// the command-word test. What they need of the operating system is in base/platform.
#include "base/io.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "base/platform.h"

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
  is_pipe = !PrepareStandardStreams();
}

namespace {

// Standard input is read in blocks into this one buffer, which both the poll and the line
// reader use: a line that a block brought in is seen by the next poll. The bytes not yet
// handed out are input_buf[input_begin, input_end); input_ended is set once a read has met
// the end of input or failed, and stays set.
char input_buf[65536];
size_t input_begin = 0, input_end = 0;
bool input_ended = false;

// One read of whatever is there (it waits when nothing is); false at the end of input.
bool FillInput() {
  if (input_begin > 0) {
    memmove(input_buf, input_buf + input_begin, input_end - input_begin);
    input_end -= input_begin;
    input_begin = 0;
  }
  const size_t n = ReadStandardInput(input_buf + input_end, sizeof(input_buf) - input_end);
  if (n == 0) {
    input_ended = true;
    return false;
  }
  input_end += n;
  return true;
}

// Length of the next line the reader hands out, newline included, when the buffer holds it
// whole: up to the newline, at most max bytes, or what is left at the end of input; else 0.
size_t BufferedLine(size_t max) {
  const size_t have = input_end - input_begin;
  const size_t look = have < max ? have : max;
  const void* newline = memchr(input_buf + input_begin, '\n', look);
  if (newline) return size_t(static_cast<const char*>(newline) - (input_buf + input_begin)) + 1;
  if (have >= max || (input_ended && have > 0)) return look;
  return 0;
}

}  // namespace

int InputAvailable() {
  // Output that could not be written (the reader has gone, the descriptor is closed or the
  // device full) ends the program like the exceptional condition: nobody reads the results.
  if (ferror(stdout)) exit(1);
  // A whole line already read; nothing once the input has ended.
  if (BufferedLine(sizeof(input_buf)) > 0) return 1;
  if (input_ended) return 0;
  if (StandardInputReadable()) {
    // Readable: take what is there, without waiting for the rest of a line (at the end of
    // input, a last line without its newline is whole).
    FillInput();
    return BufferedLine(sizeof(input_buf)) > 0;
  }
  return 0;
}

char* ReadInput(char* buf, int size) {
  // At most size - 1 bytes, and no more than the buffer holds (a full buffer is a whole piece).
  const size_t max = std::min(size > 1 ? size_t(size) - 1 : 0, sizeof(input_buf));
  size_t len;
  while ((len = BufferedLine(max)) == 0) {
    if (input_ended) return nullptr;
    FillInput();
  }
  memcpy(buf, input_buf + input_begin, len);
  buf[len] = 0;
  input_begin += len;
  if (g_log) {
    fputs(buf, g_log);
    fflush(g_log);
  }
  if (len > 0 && buf[len - 1] == '\n') buf[len - 1] = 0;
  return buf;
}

bool InputEnded() { return input_ended && input_begin == input_end; }

bool FirstWordAbbreviates(const char* line, const char* name, unsigned minLen) {
  size_t wordLen = strcspn(line, " ");
  if (wordLen < minLen) return false;
  if (wordLen > strlen(name)) return false;
  return strncmp(line, name, wordLen) == 0;
}
