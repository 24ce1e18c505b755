// Console and log I/O everyone needs: the one print function (standard output and the log,
// same format), the highlight switch, the input poll and line reader over one buffer, the
// clock.
#pragma once

#include <cstdio>
#include <string>

#include "base/types.h"

enum { PROTOCOL_CONSOLE = 0, PROTOCOL_XBOARD = 1, PROTOCOL_UCI = 2 };

extern int g_protocol;  // protocol in use, PROTOCOL_*
extern FILE* g_log;     // the log while it is open, else null (OpenLog)

// Writes to standard output and, when the log is open, to the log (flushed).
void Out(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes to standard output only (progress lines that must not fill the log).
void OutScreen(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A message to the user on a line of its own (given without the newline): under UCI as
// "info string ...", which interfaces show, elsewhere as it is. At most 1023 characters.
void OutInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A note for the interface on a line of its own, of any length: "info string ..." under UCI, a
// comment line ("# ...") under xboard, as it is in the console.
void OutNote(const std::string& text);

// Bold text on or off when standard output is a terminal; nothing on a pipe or a file. Never
// logged.
void Highlight(int on);

// Called once, first thing in main. A write that fails (a full disk, the file size limit)
// never ends the program; the exit status is 1 when standard output could not be written (a
// full device, a closed descriptor), whichever way the program ends.
void InitOutput();
// Opens the log for appending at the end of the file. A log that cannot be opened, or a file
// that is read-only (whoever runs the engine), is reported and no log is kept; a write to the
// log that fails later is reported once on the screen and ends the log.
void OpenLog(const char* path);

// Prints "init input...", notes whether standard input is a pipe, makes stdout unbuffered.
void InitInput();
// Standard input is read in blocks into one buffer shared by the poll and the reader.
// InputAvailable: 1 when a whole line is buffered or can be read without waiting; 0 once the
// input has ended and every line has been handed out. Ends the program with status 1 when
// standard output reports an exceptional condition or a write to it has failed.
int InputAvailable();
// Reads one whole line, of any length up to MAX_LINE (base/lines.h: "\n", "\r\n" and a lone
// "\r" end it; a longer line is skipped with a message), and copies it to the log as read. The
// line comes without its line end, tabs turned into spaces and leading spaces removed. False
// at the end of input or on a read error (InputEnded() then true).
bool ReadInput(std::string& line);
// True once the input has ended (or a read failed) and every line read has been handed out.
bool InputEnded();

// The command-word test: the line's first word is a prefix of name and at least minLen long.
bool FirstWordAbbreviates(const char* line, const char* name, unsigned minLen);

// Sleeping and the monotonic clock, from the platform layer (base/platform.h).
void SleepMilliseconds(int ms);
long long NowMilliseconds();
long long NowMicroseconds();
