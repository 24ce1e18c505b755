// Tests on text that several layers share: whether a text begins with a given prefix.
#pragma once

#include <cstring>

// True when text begins with prefix (always for an empty prefix).
inline bool StartsWith(const char* text, const char* prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}
