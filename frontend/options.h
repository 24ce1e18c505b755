// The UCI options: one table of every option with its type, fixed range, the value in effect
// and how a value applies; "uci" prints from it and "setoption" looks names up in it.
#pragma once

#include <string>

enum OptionType { OPTION_SPIN, OPTION_CHECK, OPTION_BUTTON, OPTION_STRING };

// A value for an option, already checked: a spin's number inside its range, a check's 0 or 1,
// a string's text; a button has none.
struct OptionValue {
  long long m_number = 0;
  std::string m_text;
};

// One option. Its name is compared without regard to case; a spin's range is advertised as it
// stands and never widened: a value outside it is clamped into it.
struct UciOption {
  const char* m_name;
  OptionType m_type;
  long long m_min, m_max;  // spin only
  // The value in effect, which "uci" advertises as the default (a button has none: null).
  OptionValue (*m_get)();
  // Applies a checked value (a button: pressed).
  void (*m_set)(const OptionValue& value);
};

// The ranges that the configuration file's keys share with the options.
const long long HASH_MIN_MB = 1, HASH_MAX_MB = 1048576;
const long long MULTIPV_MIN = 1, MULTIPV_MAX = 64;

// The table resized to mb megabytes (as g_tt.Resize) and, outside UCI, its size reported.
void ResizeHash(double mb);

// The option of that name, case ignored, or null.
const UciOption* FindOption(const char* name);

// The "option name ..." line of every option, in table order.
void PrintOptions();

// "setoption name <name> [value <value>]": the name may have several words and a string's
// value is the rest of the line. A spin's value is a whole number, clamped into the range with
// a note; a check's is true or false in any case; a value that is neither, a missing value or
// an unknown name is refused with a note ("info string" under UCI).
void SetOption(const char* line);
