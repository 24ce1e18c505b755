// The configuration file "Tavik.ini": key/value pairs, one pair a line, read once at start-up.
// Keys are compared exactly, case included; the first entry of a key wins.
#pragma once

#include <string>

const char* const CONFIG_FILE = "Tavik.ini";

// A key and its value: each one word, without spaces or tabs, of any length.
struct ConfigEntry {
  std::string m_key;
  std::string m_val;
};

class Config {
 public:
  static constexpr int MAX_ENTRIES = 256;

  // Loads the pairs of the file (CONFIG_FILE unless a path is given): on each line the first
  // word is the key and the second the value, words separated by spaces or tabs; a line of
  // one word gives no pair. A missing file leaves the table empty, so every lookup yields its
  // default. Pairs beyond MAX_ENTRIES are ignored.
  void Read(const char* path = CONFIG_FILE);

  bool Has(const char* key) const { return Find(key) != nullptr; }
  const char* GetStr(const char* key, const char* def) const;
  int GetInt(const char* key, int def) const;
  double GetDouble(const char* key, double def) const;
  // The value kept in [min, max]: one outside is replaced by the nearer end, with a note.
  long long GetIntInRange(const char* key, long long def, long long min, long long max) const;
  double GetDoubleInRange(const char* key, double def, double min, double max) const;
  // Stores the numbers of every entry of the key, in file order, into arr[0..n-1]; a later
  // entry overwrites what an earlier one stored. Returns arr.
  int* GetIntArray(const char* key, int* arr, int n) const;

  int NumEntries() const { return m_numEntries; }
  const ConfigEntry& Entry(int i) const { return m_entries[i]; }

 private:
  const ConfigEntry* Find(const char* key) const;

  ConfigEntry m_entries[MAX_ENTRIES];
  int m_numEntries = 0;
};

extern Config g_config;
