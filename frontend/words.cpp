// The word splitter of command lines (strtok_r over a copy).
#include "frontend/words.h"

#include <cstring>

const char* Words::Next() {
  const char* word = strtok_r(m_started ? nullptr : &m_buf[0], " ", &m_save);
  m_started = true;
  return word;
}

bool Words::Skip(int n) {
  for (int i = 0; i < n; ++i) {
    if (!Next()) return false;
  }
  return true;
}
