// Console and log I/O: output to standard output and the log, the input poll and line reader,
// the command-word test. What they need of the operating system is in base/platform.
#include "base/io.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/lines.h"
#include "base/platform.h"

int g_protocol = PROTOCOL_CONSOLE;
FILE* g_log = nullptr;

static const char* log_path = "";

void OpenLog(const char* path) {
  struct stat st;
  if (stat(path, &st) == 0 && S_ISREG(st.st_mode) &&
      !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) {
    Out("%s is read-only: no log is kept\n", path);
    return;
  }
  g_log = fopen(path, "at");
  if (g_log) {
    log_path = path;
    return;
  }
  Out("%s cannot be opened (%s): no log is kept\n", path, strerror(errno));
}

// After a write to the log: a failed one (a full disk, the file size limit) closes the log,
// and the screen is told once; the engine goes on without it.
static void CheckLog() {
  if (fflush(g_log) == 0 && !ferror(g_log)) return;
  const int error = errno;
  fclose(g_log);
  g_log = nullptr;
  OutInfo("%s cannot be written (%s): the log ends here", log_path, strerror(error));
}

void Out(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  if (g_log) {
    va_start(args, format);
    vfprintf(g_log, format, args);
    va_end(args);
    CheckLog();
  }
}

void OutScreen(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
}

void Highlight(int on) {
  static const bool terminal = StandardOutputIsTerminal();
  if (terminal) fputs(on ? "\033[1m" : "\033[m", stdout);
}

// At exit: what is still buffered is written out, then a failed write makes the status 1.
static void FailOnLostOutput() {
  if (fflush(stdout) != 0 || ferror(stdout)) {
    if (g_log) fflush(g_log);
    _Exit(1);
  }
}

void InitOutput() {
  PrepareOutput();
  atexit(FailOnLostOutput);
}

void InitInput() {
  Out("init input...\n");
  PrepareStandardStreams();
}

void OutNote(const std::string& text) {
  const char* prefix = g_protocol == PROTOCOL_UCI      ? "info string "
                       : g_protocol == PROTOCOL_XBOARD ? "# "
                                                       : "";
  Out("%s%s\n", prefix, text.c_str());
}

void OutInfo(const char* format, ...) {
  if (g_protocol == PROTOCOL_UCI) Out("info string ");
  va_list args;
  va_start(args, format);
  char text[1024];
  vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  Out("%s\n", text);
}

namespace {

// Standard input is read in blocks into this one splitter, which both the poll and the line
// reader use: a line that a block brought in is seen by the next poll.
LineSplitter input;

// One read of whatever is there (it waits when nothing is); false at the end of input or on a
// read error, after which the splitter has ended.
bool FillInput() {
  char block[65536];
  const size_t n = ReadStandardInput(block, sizeof(block));
  if (n == 0) {
    input.End();
    return false;
  }
  input.Append(block, n);
  return true;
}

// True when a whole line is held; a line over the limit that went by is reported.
bool HasInputLine() {
  const bool has = input.HasLine();
  if (input.TakeDropped()) OutInfo("an input line longer than 64 MB was skipped");
  return has;
}

}  // namespace

int InputAvailable() {
  // Output that could not be written (the reader has gone, the descriptor is closed or the
  // device full) ends the program like the exceptional condition: nobody reads the results.
  if (ferror(stdout)) exit(1);
  // A whole line already read; nothing once the input has ended.
  if (HasInputLine()) return 1;
  if (input.Ended()) return 0;
  if (StandardInputReadable()) {
    // Readable: take what is there, without waiting for the rest of a line (at the end of
    // input, a last line without its line end is whole).
    FillInput();
    return HasInputLine();
  }
  return 0;
}

bool ReadInput(std::string& line) {
  while (!HasInputLine()) {
    if (input.Ended()) return false;
    FillInput();
  }
  input.Take(line);
  if (g_log) {
    fprintf(g_log, "%s\n", line.c_str());
    CheckLog();
  }
  // Tabs separate words as spaces do; blanks before the first word are not part of it.
  std::replace(line.begin(), line.end(), '\t', ' ');
  const size_t first = line.find_first_not_of(' ');
  line.erase(0, first == std::string::npos ? line.size() : first);
  return true;
}

bool InputEnded() { return input.Ended() && input.Empty(); }

bool FirstWordAbbreviates(const char* line, const char* name, unsigned minLen) {
  size_t wordLen = strcspn(line, " ");
  if (wordLen < minLen) return false;
  if (wordLen > strlen(name)) return false;
  return strncmp(line, name, wordLen) == 0;
}
