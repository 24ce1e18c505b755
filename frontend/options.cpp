// The UCI option table and the two commands that use it: the option lines of "uci" and the
// reading and checking of "setoption".
#include "frontend/options.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "board/notation.h"
#include "frontend/game.h"
#include "frontend/strength.h"
#include "frontend/timecontrol.h"
#include "search/search.h"
#include "search/tablebase.h"

namespace {

OptionValue Number(long long number) {
  OptionValue value;
  value.m_number = number;
  return value;
}

OptionValue Text(const std::string& text) {
  OptionValue value;
  value.m_text = text;
  return value;
}

const UciOption OPTIONS[] = {
    {"Hash", OPTION_SPIN, HASH_MIN_MB, HASH_MAX_MB, [] { return Number(llround(g_tt.MB())); },
     [](const OptionValue& v) { ResizeHash(double(v.m_number)); }},
    {"MultiPV", OPTION_SPIN, MULTIPV_MIN, MULTIPV_MAX, [] { return Number(g_settings.m_multiPV); },
     [](const OptionValue& v) { g_settings.m_multiPV = int(v.m_number); }},
    {"UCI_LimitStrength", OPTION_CHECK, 0, 1, [] { return Number(LimitStrengthInEffect()); },
     [](const OptionValue& v) { ApplyLimitStrength(v.m_number != 0); }},
    {"UCI_Elo", OPTION_SPIN, ELO_MIN, ELO_MAX, [] { return Number(EloInEffect()); },
     [](const OptionValue& v) { ApplyElo(int(v.m_number)); }},
    {"LimitKNPS", OPTION_SPIN, KNPS_MIN, NO_KNPS, [] { return Number(LimitKNPSInEffect()); },
     [](const OptionValue& v) { ApplyLimitKNPS(int(v.m_number)); }},
    {"Threads", OPTION_SPIN, 1, MaxThreads(), [] { return Number(g_search.Threads()); },
     [](const OptionValue& v) { g_search.SetThreads(int(v.m_number)); }},
    {"OwnBook", OPTION_CHECK, 0, 1, [] { return Number(g_settings.m_ownBook); },
     [](const OptionValue& v) { g_settings.m_ownBook = v.m_number != 0; }},
    {"Ponder", OPTION_CHECK, 0, 1, [] { return Number(g_settings.m_expectReply); },
     [](const OptionValue& v) { g_settings.m_expectReply = v.m_number != 0; }},
    {"UCI_Chess960", OPTION_CHECK, 0, 1, [] { return Number(g_chess960); },
     [](const OptionValue& v) { g_chess960 = v.m_number != 0; }},
    {"UCI_ShowWDL", OPTION_CHECK, 0, 1, [] { return Number(g_settings.m_showWDL); },
     [](const OptionValue& v) { g_settings.m_showWDL = v.m_number != 0; }},
    {"Clear Hash", OPTION_BUTTON, 0, 0, nullptr,
     [](const OptionValue&) { g_search.ResetTables(); }},
    {"Move Overhead", OPTION_SPIN, 0, MOVE_OVERHEAD_MAX_MS, [] { return Number(g_moveOverhead); },
     [](const OptionValue& v) { SetMoveOverhead(v.m_number); }},
#ifdef TAVIK_SYZYGY
    {"SyzygyPath", OPTION_STRING, 0, 0, [] { return Text(SyzygyPath()); },
     [](const OptionValue& v) { SetSyzygyPath(v.m_text.c_str()); }},
    {"SyzygyProbeLimit", OPTION_SPIN, 0, SYZYGY_PROBE_LIMIT_MAX,
     [] { return Number(SyzygyProbeLimit()); },
     [](const OptionValue& v) { SetSyzygyProbeLimit(int(v.m_number)); }},
#endif
};

// Starts a note about a value: an "info string" under UCI, a plain line elsewhere.
void Note() {
  if (g_protocol == PROTOCOL_UCI) Out("info string ");
}

// The whole number text stands for (sign and digits, nothing else), saturated to 64 bits;
// false when it is no such number.
bool ReadWholeNumber(const char* text, long long* number) {
  const char* digits = text + (*text == '+' || *text == '-');
  if (!*digits || strspn(digits, "0123456789") != strlen(digits)) return false;
  *number = strtoll(text, nullptr, 10);  // saturates, as the range clamps it anyway
  return true;
}

// The value text checked for the option; false after the note when it cannot be used.
bool CheckValue(const UciOption& option, const char* text, OptionValue* value) {
  switch (option.m_type) {
    case OPTION_SPIN: {
      long long number = 0;
      if (!ReadWholeNumber(text, &number)) {
        Note();
        Out("%s takes a whole number, not \"%s\"\n", option.m_name, text);
        return false;
      }
      if (number < option.m_min || number > option.m_max) {
        const long long kept = number < option.m_min ? option.m_min : option.m_max;
        Note();
        Out("%s %s is out of range %lld..%lld; %lld used\n", option.m_name, text, option.m_min,
            option.m_max, kept);
        number = kept;
      }
      value->m_number = number;
      return true;
    }
    case OPTION_CHECK:
      if (strcasecmp(text, "true") != 0 && strcasecmp(text, "false") != 0) {
        Note();
        Out("%s takes true or false, not \"%s\"\n", option.m_name, text);
        return false;
      }
      value->m_number = strcasecmp(text, "true") == 0;
      return true;
    case OPTION_STRING:
      value->m_text = text;
      return true;
    case OPTION_BUTTON:
      return true;
  }
  return false;
}

// The first occurrence of the word in the line as a whole word (after the start or a space,
// before a space or the end), or null.
const char* FindWord(const char* line, const char* word) {
  const size_t len = strlen(word);
  for (const char* p = line; (p = strstr(p, word)) != nullptr; p += len) {
    if ((p == line || p[-1] == ' ') && (p[len] == ' ' || p[len] == 0)) return p;
  }
  return nullptr;
}

// The text after a word found by FindWord and its space.
const char* AfterWord(const char* at, const char* word) {
  at += strlen(word);
  return *at ? at + 1 : at;
}

}  // namespace

void ResizeHash(double mb) {
  g_tt.Resize(mb);
  if (g_protocol == PROTOCOL_UCI) return;
  Out("main hash: %8lld nodes = ", static_cast<long long>(g_tt.Size()));
  Out("%lf MB\n", g_tt.MB());
}

const UciOption* FindOption(const char* name) {
  for (const UciOption& option : OPTIONS) {
    if (strcasecmp(option.m_name, name) == 0) return &option;
  }
  return nullptr;
}

void PrintOptions() {
  for (const UciOption& option : OPTIONS) {
    Out("option name %s type ", option.m_name);
    switch (option.m_type) {
      case OPTION_SPIN: {
        // The value in effect lies in the range, except after a table had to fall back to
        // one entry: the line stays valid.
        long long number = option.m_get().m_number;
        number = number < option.m_min   ? option.m_min
                 : number > option.m_max ? option.m_max
                                         : number;
        Out("spin default %lld min %lld max %lld\n", number, option.m_min, option.m_max);
        break;
      }
      case OPTION_CHECK:
        Out("check default %s\n", option.m_get().m_number ? "true" : "false");
        break;
      case OPTION_STRING: {
        const std::string text = option.m_get().m_text;
        Out("string default %s\n", text.empty() ? "<empty>" : text.c_str());
        break;
      }
      case OPTION_BUTTON:
        Out("button\n");
        break;
    }
  }
}

void SetOption(const char* line) {
  // The name runs from after "name" to before "value" (or the end); the value is the rest.
  const char* nameWord = FindWord(line, "name");
  const char* nameStart = nameWord ? AfterWord(nameWord, "name") : nullptr;
  if (!nameStart || !*nameStart) {
    Note();
    Out("setoption needs a name: setoption name <name> value <value>\n");
    return;
  }
  const char* valueWord = FindWord(nameStart, "value");
  const char* valueStart = valueWord ? AfterWord(valueWord, "value") : nullptr;
  size_t nameLen = valueWord ? size_t(valueWord - nameStart) : strlen(nameStart);
  while (nameLen > 0 && nameStart[nameLen - 1] == ' ') --nameLen;
  const std::string name(nameStart, nameLen);
  const UciOption* option = FindOption(name.c_str());
  if (!option) {
    Note();
    Out("No such option: %s\n", name.c_str());
    return;
  }
  if (option->m_type != OPTION_BUTTON && !valueStart) {
    Note();
    Out("%s needs a value: setoption name %s value <value>\n", option->m_name, option->m_name);
    return;
  }
  OptionValue value;
  if (CheckValue(*option, valueStart ? valueStart : "", &value)) option->m_set(value);
}
