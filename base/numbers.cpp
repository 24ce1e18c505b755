// Saturating number reading for command words and configuration values, and int clamping.
#include "base/numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

int ClampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

long long ReadLong(const char* text) { return strtoll(text, nullptr, 10); }

int ReadInt(const char* text) { return ClampToInt(ReadLong(text)); }

int SecondsToMsSigned(const char* text) {
  const double ms = atof(text) * 1000.0;
  // atof accepts "nan", which would fail both range tests below and reach the cast, where
  // converting it to int is undefined.
  if (std::isnan(ms)) return 0;
  if (ms >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (ms <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(ms);
}

// "0.0004" is 0.4 ms, truncated to 0 and then raised to 1, as are negative times and text without
// a number.
int SecondsToMs(const char* text) { return std::max(1, SecondsToMsSigned(text)); }
