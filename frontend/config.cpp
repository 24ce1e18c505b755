// Reading "Tavik.ini" into the fixed table of pairs and looking keys up in it.
#include "frontend/config.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "base/numbers.h"

Config g_config;

// Copies at most 256 characters of a word into a 257-byte field.
static void CopyWord(char* field, const char* word) {
  strncpy(field, word, 256);
  field[256] = 0;
}

void Config::Read(const char* path) {
  m_numEntries = 0;
  FILE* file = fopen(path, "rt");
  if (!file) return;
  // A line longer than 512 characters arrives in pieces; each piece counts as a line.
  char buf[513];
  while (m_numEntries < MAX_ENTRIES && fgets(buf, sizeof(buf), file)) {
    size_t len = strlen(buf);
    if (len > 0 && buf[len - 1] == '\n') buf[len - 1] = 0;  // a carriage return stays
    char* save = nullptr;
    const char* key = strtok_r(buf, " ", &save);
    if (!key) continue;
    ConfigEntry& entry = m_entries[m_numEntries];
    CopyWord(entry.m_key, key);
    entry.m_val[0] = 0;
    const char* val = strtok_r(nullptr, " ", &save);
    if (!val) continue;  // a lone key leaves no entry
    CopyWord(entry.m_val, val);
    ++m_numEntries;
  }
  fclose(file);
}

const ConfigEntry* Config::Find(const char* key) const {
  for (int i = 0; i < m_numEntries; ++i) {
    if (strcmp(m_entries[i].m_key, key) == 0) return &m_entries[i];
  }
  return nullptr;
}

const char* Config::GetStr(const char* key, const char* def) const {
  const ConfigEntry* entry = Find(key);
  return entry ? entry->m_val : def;
}

int Config::GetInt(const char* key, int def) const {
  const ConfigEntry* entry = Find(key);
  return entry ? ReadInt(entry->m_val) : def;
}

double Config::GetDouble(const char* key, double def) const {
  const ConfigEntry* entry = Find(key);
  return entry ? atof(entry->m_val) : def;
}

long long Config::GetIntInRange(const char* key, long long def, long long min,
                                long long max) const {
  const ConfigEntry* entry = Find(key);
  if (!entry) return def;
  const long long value = ReadLong(entry->m_val);
  if (value >= min && value <= max) return value;
  const long long kept = value < min ? min : max;
  Out("%s: %s %s is out of range %lld..%lld; %lld used\n", CONFIG_FILE, key, entry->m_val, min, max,
      kept);
  return kept;
}

double Config::GetDoubleInRange(const char* key, double def, double min, double max) const {
  const ConfigEntry* entry = Find(key);
  if (!entry) return def;
  const double value = atof(entry->m_val);
  if (value >= min && value <= max) return value;
  const double kept = value > max ? max : min;  // below, or not a number
  Out("%s: %s %s is out of range %.15g..%.15g; %.15g used\n", CONFIG_FILE, key, entry->m_val, min,
      max, kept);
  return kept;
}

int* Config::GetIntArray(const char* key, int* arr, int n) const {
  for (int i = 0; i < m_numEntries; ++i) {
    if (strcmp(m_entries[i].m_key, key) != 0) continue;
    char copy[257];
    memcpy(copy, m_entries[i].m_val, sizeof(copy));
    char* save = nullptr;
    int k = 0;
    for (const char* word = strtok_r(copy, " ", &save); word && k < n;
         word = strtok_r(nullptr, " ", &save)) {
      arr[k++] = ReadInt(word);
    }
  }
  return arr;
}
