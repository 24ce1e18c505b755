// Cutting bytes into lines, for standard input and for every file the engine reads: "\n",
// "\r\n" and a lone "\r" each end a line, and a line may be of any length up to MAX_LINE.
#pragma once

#include <cstdio>
#include <string>

// The longest line kept. A longer one is dropped whole (and reported), never cut in pieces.
const size_t MAX_LINE = size_t(64) << 20;

// Bytes come in by Append in any pieces; Take hands out whole lines, oldest first.
// Invariants: the bytes not yet handed out are m_bytes[m_begin, end); m_bytes[m_begin, m_scan)
// holds no line end; m_skipLF is set after a line ended by "\r", so that a "\n" right after it
// belongs to the same line end; while m_dropping, the bytes up to the next line end are thrown
// away (they belong to a line over the limit).
class LineSplitter {
 public:
  explicit LineSplitter(size_t maxLine = MAX_LINE) : m_maxLine(maxLine) {}

  void Append(const char* data, size_t n);
  // No more bytes will come: what is left after the last line end is a line of its own.
  void End() { m_ended = true; }
  bool Ended() const { return m_ended; }
  // True when Take would hand out a line.
  bool HasLine();
  // Moves the next whole line, without its line end, into line; false when none is held.
  bool Take(std::string& line);
  // True once for every line over the limit that was met (and dropped).
  bool TakeDropped();
  // Nothing is held: every byte appended has been handed out or dropped.
  bool Empty() {
    Scan();
    return m_begin == m_bytes.size();
  }

 private:
  // Finds the end of the next line (m_lineEnd); false when no whole line is held.
  bool Scan();

  size_t m_maxLine;
  std::string m_bytes;
  size_t m_begin = 0, m_scan = 0, m_lineEnd = 0;
  bool m_skipLF = false, m_dropping = false, m_dropped = false, m_ended = false;
};

// The lines of an open file, read in blocks. Reading ends at the end of the file, and early on
// a read error (a directory, a failing device), on binary data (a NUL byte: /dev/zero, an
// executable) or on a line over MAX_LINE; Failure then says which.
class FileLines {
 public:
  explicit FileLines(FILE* file) : m_file(file) {}
  // The next line without its line end; false when reading has ended.
  bool Next(std::string& line);
  // Why reading ended early, as a few words ("binary data", ...); null at the end of the file
  // or while reading goes on.
  const char* Failure() const { return m_failure; }

 private:
  FILE* m_file;
  LineSplitter m_lines;
  const char* m_failure = nullptr;
};
