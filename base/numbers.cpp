// Saturating number reading for command words and configuration values, and int clamping.
#include "base/numbers.h"

#include <climits>
#include <cstdlib>

int ClampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

long long ReadLong(const char* text) { return strtoll(text, nullptr, 10); }

int ReadInt(const char* text) { return ClampToInt(ReadLong(text)); }

int SecondsToMs(const char* text) {
  double ms = atof(text) * 1000.0;
  if (!(ms >= 1.0)) return 1;  // negative, zero, below 1 ms or NaN
  if (ms >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(ms);
}
