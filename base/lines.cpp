// The line splitter shared by standard input and the files, and the line reader of files.
#include "base/lines.h"

#include <cstring>

namespace {

// The first "\n" or "\r" in [from, to), or to.
size_t FindLineEnd(const std::string& bytes, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (bytes[i] == '\n' || bytes[i] == '\r') return i;
  }
  return to;
}

}  // namespace

void LineSplitter::Append(const char* data, size_t n) {
  // The bytes already handed out are dropped before the buffer grows.
  if (m_begin > 0) {
    m_bytes.erase(0, m_begin);
    m_scan -= m_begin;
    m_begin = 0;
  }
  m_bytes.append(data, n);
}

bool LineSplitter::Scan() {
  for (;;) {
    const size_t size = m_bytes.size();
    if (m_skipLF && m_begin < size) {
      if (m_bytes[m_begin] == '\n') ++m_begin;
      m_skipLF = false;
      if (m_scan < m_begin) m_scan = m_begin;
    }
    const size_t end = FindLineEnd(m_bytes, m_scan, size);
    if (!m_dropping && end - m_begin > m_maxLine) {
      m_dropping = true;
      m_dropped = true;
    }
    if (end < size) {
      if (!m_dropping) {
        m_lineEnd = end;
        return true;
      }
      // The end of a line over the limit: reading goes on after it.
      m_dropping = false;
      m_skipLF = m_bytes[end] == '\r';
      m_begin = m_scan = end + 1;
      continue;
    }
    m_scan = size;
    if (m_dropping) {
      m_bytes.clear();
      m_begin = m_scan = 0;
      return false;
    }
    // At the end of input, a last line without its line end is whole.
    if (m_ended && m_begin < size) {
      m_lineEnd = size;
      return true;
    }
    return false;
  }
}

bool LineSplitter::HasLine() { return Scan(); }

bool LineSplitter::Take(std::string& line) {
  if (!Scan()) return false;
  line.assign(m_bytes, m_begin, m_lineEnd - m_begin);
  if (m_lineEnd < m_bytes.size()) {
    m_skipLF = m_bytes[m_lineEnd] == '\r';
    m_begin = m_scan = m_lineEnd + 1;
  } else {
    m_begin = m_scan = m_lineEnd;
  }
  return true;
}

bool LineSplitter::TakeDropped() {
  const bool dropped = m_dropped;
  m_dropped = false;
  return dropped;
}

bool FileLines::Next(std::string& line) {
  if (m_failure) return false;
  while (!m_lines.Take(line)) {
    if (m_lines.TakeDropped()) {
      m_failure = "a line longer than 64 MB";
      return false;
    }
    if (m_lines.Ended()) return false;
    char block[65536];
    const size_t n = fread(block, 1, sizeof(block), m_file);
    if (memchr(block, 0, n)) {
      m_failure = "binary data (a NUL byte)";
      return false;
    }
    m_lines.Append(block, n);
    if (n < sizeof(block)) {
      if (ferror(m_file)) {
        m_failure = "a read error";
        return false;
      }
      if (feof(m_file)) m_lines.End();
    }
  }
  return true;
}
