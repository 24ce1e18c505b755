// The word splitter of command lines (strtok_r over a bounded copy).
#include "frontend/words.h"

#include <cstdio>
#include <cstring>

Words::Words(const char* text) { snprintf(m_buf, sizeof(m_buf), "%s", text); }

const char* Words::Next() {
  const char* word = strtok_r(m_started ? nullptr : m_buf, " ", &m_save);
  m_started = true;
  return word;
}

bool Words::Skip(int n) {
  for (int i = 0; i < n; ++i) {
    if (!Next()) return false;
  }
  return true;
}
