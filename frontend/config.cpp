// Reading "Tavik.ini" into the fixed table of pairs and looking keys up in it.
#include "frontend/config.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "base/lines.h"
#include "base/numbers.h"

// Holds the configuration as text and converts a value only when a getter asks for it. Read fills
// the table in file order, and the single-value getters go through Find, falling back to the
// caller's default when the key is absent. GetIntArray scans the table itself, because it takes in
// each entry of its key.
Config g_config;

void Config::Read(const char* path) {
  // Reset before the file is opened, so a failed open also drops the pairs of an earlier Read.
  m_numEntries = 0;
  FILE* file = fopen(path, "rt");
  if (!file) return;
  FileLines lines(file);
  std::string line;
  while (m_numEntries < MAX_ENTRIES && lines.Next(line)) {
    char* save = nullptr;
    const char* key = strtok_r(&line[0], " \t", &save);
    const char* val = key ? strtok_r(nullptr, " \t", &save) : nullptr;
    if (!val) continue;  // a lone key leaves no entry
    // Both words point into line, which the next pass reuses, so the entry has to keep its own
    // copies.
    m_entries[m_numEntries++] = {key, val};
  }
  fclose(file);
}

const ConfigEntry* Config::Find(const char* key) const {
  for (int i = 0; i < m_numEntries; ++i) {
    if (m_entries[i].m_key == key) return &m_entries[i];
  }
  return nullptr;
}

// The returned text belongs to the table entry, so a later Read can invalidate it.
const char* Config::GetStr(const char* key, const char* def) const {
  const ConfigEntry* entry = Find(key);
  return entry ? entry->m_val.c_str() : def;
}

int Config::GetInt(const char* key, int def) const {
  const ConfigEntry* entry = Find(key);
  return entry ? ReadInt(entry->m_val.c_str()) : def;
}

double Config::GetDouble(const char* key, double def) const {
  const ConfigEntry* entry = Find(key);
  return entry ? atof(entry->m_val.c_str()) : def;
}

long long Config::GetIntInRange(const char* key, long long def, long long min,
                                long long max) const {
  const ConfigEntry* entry = Find(key);
  // The default is returned as given, without a check against min and max.
  if (!entry) return def;
  const long long value = ReadLong(entry->m_val.c_str());
  if (value >= min && value <= max) return value;
  const long long kept = value < min ? min : max;
  Out("%s: %s %s is out of range %lld..%lld; %lld used\n", CONFIG_FILE, key, entry->m_val.c_str(),
      min, max, kept);
  return kept;
}

double Config::GetDoubleInRange(const char* key, double def, double min, double max) const {
  const ConfigEntry* entry = Find(key);
  if (!entry) return def;
  const double value = atof(entry->m_val.c_str());
  if (value >= min && value <= max) return value;
  const double kept = value > max ? max : min;  // below, or not a number
  Out("%s: %s %s is out of range %.15g..%.15g; %.15g used\n", CONFIG_FILE, key,
      entry->m_val.c_str(), min, max, kept);
  return kept;
}

int* Config::GetIntArray(const char* key, int* arr, int n) const {
  for (int i = 0; i < m_numEntries; ++i) {
    if (m_entries[i].m_key != key) continue;
    // strtok_r writes into the text it splits, so it works on a copy and the entry stays intact
    // for later lookups.
    std::string copy = m_entries[i].m_val;
    char* save = nullptr;
    int k = 0;
    for (const char* word = strtok_r(&copy[0], " ", &save); word && k < n;
         word = strtok_r(nullptr, " ", &save)) {
      arr[k++] = ReadInt(word);
    }
  }
  // Elements that no entry reached still hold what the caller put there, so defaults belong in arr
  // before the call.
  return arr;
}
