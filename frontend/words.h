// Splitting a command line into words: the pieces between spaces, read one after another
// from a private copy of the line.
#pragma once

#include <string>

class Words {
 public:
  // Copies the text, however long.
  explicit Words(const char* text) : m_buf(text) {}
  // The next word, or null when there is none left.
  const char* Next();
  // Skips n words; false when the line ran out first.
  bool Skip(int n);

 private:
  std::string m_buf;
  char* m_save = nullptr;
  bool m_started = false;
};
