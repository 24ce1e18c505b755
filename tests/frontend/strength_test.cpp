// Strength settings from the configuration and the "LimitKNPS" option.
#include "frontend/strength.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/config.h"
#include "search/search.h"

namespace {

// Keeps the search's strength settings as they were before the test.
class StrengthSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    m_limit = g_search.m_limitStrength;
    m_nps = g_search.m_npsLimit;
    m_path = (std::filesystem::temp_directory_path() /
              ("tavik_strength_" + std::to_string(::getpid()) + ".ini"))
                 .string();
  }
  void TearDown() override {
    g_search.m_limitStrength = m_limit;
    g_search.m_npsLimit = m_nps;
    std::filesystem::remove(m_path);
  }
  void Apply(const std::string& content) {
    std::ofstream(m_path, std::ios::binary) << content;
    Config config;
    config.Read(m_path.c_str());
    ApplyStrengthConfig(config);
  }

  bool m_limit = false;
  int m_nps = 0;
  std::string m_path;
};

TEST_F(StrengthSettings, ConfigurationKeys) {
  Apply("");
  EXPECT_FALSE(g_search.m_limitStrength);
  EXPECT_EQ(g_search.m_npsLimit, 2000000);  // rating 2500
  Apply("UCI_LimitStrength 1\nUCI_Elo 1200\n");
  EXPECT_TRUE(g_search.m_limitStrength);
  EXPECT_EQ(g_search.m_npsLimit, 1124);
  Apply("UCI_Elo 1200\nLimitKNPS 9999\n");  // 9999 is as if the key were absent
  EXPECT_FALSE(g_search.m_limitStrength);
  EXPECT_EQ(g_search.m_npsLimit, 1124);
  Apply("UCI_LimitStrength 0\nLimitKNPS 50\n");  // any other rate switches limiting on
  EXPECT_TRUE(g_search.m_limitStrength);
  EXPECT_EQ(g_search.m_npsLimit, 50000);
}

TEST_F(StrengthSettings, LimitKNPSOption) {
  g_search.m_limitStrength = false;
  ApplyLimitKNPS(50);
  EXPECT_TRUE(g_search.m_limitStrength);
  EXPECT_EQ(g_search.m_npsLimit, 50000);
  ApplyLimitKNPS(9999);  // changes nothing
  EXPECT_TRUE(g_search.m_limitStrength);
  EXPECT_EQ(g_search.m_npsLimit, 50000);
  ApplyLimitKNPS(5000000);  // the rate in nodes would overflow an int
  EXPECT_EQ(g_search.m_npsLimit, 2147483647);
}

}  // namespace
