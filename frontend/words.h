// Splitting a command line into words: the pieces between spaces, read one after another
// from a private bounded copy of the line.
#pragma once

#include "base/io.h"

class Words {
 public:
  // Copies at most LINE_SIZE - 1 characters of text.
  explicit Words(const char* text);
  // The next word, or null when there is none left.
  const char* Next();
  // Skips n words; false when the line ran out first.
  bool Skip(int n);

 private:
  char m_buf[LINE_SIZE];
  char* m_save = nullptr;
  bool m_started = false;
};
