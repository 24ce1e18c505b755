// Reading the configuration file: words, line ends, long lines, duplicates, the table limit.
#include "frontend/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path = (std::filesystem::temp_directory_path() /
              ("tavik_config_" + std::to_string(::getpid()) + ".ini"))
                 .string();
  }
  void TearDown() override { std::filesystem::remove(m_path); }

  const Config& Load(const std::string& content) {
    std::ofstream(m_path, std::ios::binary) << content;
    m_config.Read(m_path.c_str());
    return m_config;
  }

  std::string m_path;
  Config m_config;
};

TEST_F(ConfigFile, MissingFileGivesDefaults) {
  m_config.Read("/nonexistent/Tavik.ini");
  EXPECT_EQ(m_config.NumEntries(), 0);
  EXPECT_EQ(m_config.GetInt("HashMB", 32), 32);
  EXPECT_DOUBLE_EQ(m_config.GetDouble("HashMB", 32.5), 32.5);
  EXPECT_STREQ(m_config.GetStr("x", "def"), "def");
}

TEST_F(ConfigFile, WordsKeysAndDuplicates) {
  const Config& c = Load(
      "HashMB 64 two more\n"
      "WriteLog\n"    // one word: no entry, the slot is reused
      "hashmb 128\n"  // keys are case-sensitive
      "HashMB 16\n"   // a duplicate: the first entry wins
      "   UCI_Elo    1800  \n"
      "\n"
      "# LimitKNPS 50\n"  // no comment syntax: the key is "#"
      "Tab\t1 2\n"        // tabs separate words
      "CR 7\r\n"          // Windows and old Mac line ends
      "Mac 8\rLast 9");
  EXPECT_EQ(c.NumEntries(), 9);
  EXPECT_EQ(c.GetInt("HashMB", 0), 64);
  EXPECT_EQ(c.GetInt("WriteLog", -1), -1);
  EXPECT_EQ(c.GetInt("hashmb", 0), 128);
  EXPECT_EQ(c.GetInt("UCI_Elo", 0), 1800);
  EXPECT_EQ(c.GetInt("LimitKNPS", 9999), 9999);
  EXPECT_STREQ(c.GetStr("#", ""), "LimitKNPS");
  EXPECT_STREQ(c.GetStr("Tab", ""), "1");
  EXPECT_STREQ(c.GetStr("CR", ""), "7");
  EXPECT_STREQ(c.GetStr("Mac", ""), "8");
  EXPECT_STREQ(c.GetStr("Last", ""), "9");
  EXPECT_EQ(c.Entry(1).m_key, "hashmb");  // the one-word line left no trace
  int arr[3] = {0, 0, 0};
  EXPECT_EQ(c.GetIntArray("HashMB", arr, 3), arr);
  EXPECT_EQ(arr[0], 16);  // the later entry overwrites the earlier one
  EXPECT_EQ(arr[1], 0);
}

TEST_F(ConfigFile, LongLinesAndWordsStayWhole) {
  const std::string longValue(5900, 'v');
  const std::string longKey(3000, 'k');
  const Config& c = Load("Key " + longValue + " tail\n" + longKey + " 5\n");
  ASSERT_EQ(c.NumEntries(), 2);
  EXPECT_EQ(c.GetStr("Key", ""), longValue);
  EXPECT_EQ(c.Entry(1).m_key, longKey);
  EXPECT_EQ(c.Entry(1).m_val, "5");
}

TEST_F(ConfigFile, EntriesBeyondTheTableAreIgnored) {
  std::string content;
  for (int i = 0; i < 300; ++i) content += "K" + std::to_string(i) + " " + std::to_string(i) + "\n";
  const Config& c = Load(content);
  EXPECT_EQ(c.NumEntries(), Config::MAX_ENTRIES);
  EXPECT_EQ(c.GetInt("K255", -1), 255);
  EXPECT_EQ(c.GetInt("K256", -1), -1);
  EXPECT_EQ(c.GetInt("K299", -1), -1);
}

TEST_F(ConfigFile, HugeNumbersSaturate) {
  const Config& c = Load("UCI_Elo 99999999999\nLow -99999999999\n");
  EXPECT_EQ(c.GetInt("UCI_Elo", 0), 2147483647);
  EXPECT_EQ(c.GetInt("Low", 0), -2147483647 - 1);
}

}  // namespace
