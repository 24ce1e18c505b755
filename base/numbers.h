// Reading numbers from command and configuration words (leading decimal numbers as atoi,
// atol and atof read them, saturating at the range instead of overflowing) and int clamping.
#pragma once

// Clamps a 64-bit value into the int range.
int ClampToInt(long long value);
// The leading decimal number of text (0 when there is none), saturated to the int range.
int ReadInt(const char* text);
// The leading decimal number of text (0 when there is none), saturated to 64 bits.
long long ReadLong(const char* text);
// Milliseconds for a time given in seconds (fraction allowed), truncated and saturated to an
// int; text that is no number or not a number at all gives 0.
int SecondsToMsSigned(const char* text);
// The same clamped to 1..INT_MAX: a time limit that is never "no limit".
int SecondsToMs(const char* text);
