// Strength settings from the configuration and the options: switch, rating and direct rate.
#include "frontend/strength.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/config.h"
#include "frontend/game.h"

namespace {

// Keeps the strength settings of the searches as they were before the test.
class StrengthSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    m_limit = g_settings.m_limitStrength;
    m_nps = g_settings.m_npsLimit;
    m_path = (std::filesystem::temp_directory_path() /
              ("tavik_strength_" + std::to_string(::getpid()) + ".ini"))
                 .string();
  }
  void TearDown() override {
    ApplyStrengthConfig(Config());  // the settings of a start without the file
    g_settings.m_limitStrength = m_limit;
    g_settings.m_npsLimit = m_nps;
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
  const struct {
    const char* ini;
    bool on;
    int nps;
  } cases[] = {
      {"", false, 2000000},  // rating 2500
      {"UCI_LimitStrength 1\nUCI_Elo 1200\n", true, 1124},
      {"UCI_Elo 1200\nLimitKNPS 9999\n", false, 1124},        // 9999 is as if the key were absent
      {"LimitKNPS 50\n", true, 50000},                        // a rate alone switches limiting on
      {"UCI_LimitStrength 0\nLimitKNPS 50\n", false, 50000},  // the switch says otherwise
      {"UCI_LimitStrength 1\nLimitKNPS 50\nUCI_Elo 1200\n", true, 50000},  // the rate wins
      {"UCI_LimitStrength 1\nUCI_Elo 900\nLimitKNPS 0\n", true, 1000},     // kept in range
  };
  for (const auto& c : cases) {
    Apply(c.ini);
    EXPECT_EQ(g_settings.m_limitStrength, c.on) << c.ini;
    EXPECT_EQ(g_settings.m_npsLimit, c.nps) << c.ini;
  }
}

// The switch alone decides whether the search is held back; LimitKNPS 9999 gives the rating's
// rate back.
TEST_F(StrengthSettings, SwitchRatingAndRate) {
  Apply("");
  ApplyLimitKNPS(50);
  EXPECT_FALSE(g_settings.m_limitStrength);
  EXPECT_EQ(g_settings.m_npsLimit, 50000);
  ApplyLimitStrength(true);
  ApplyElo(1200);  // the direct rate stays in force
  EXPECT_TRUE(g_settings.m_limitStrength);
  EXPECT_EQ(g_settings.m_npsLimit, 50000);
  ApplyLimitKNPS(9999);
  EXPECT_EQ(g_settings.m_npsLimit, 1124);
  ApplyLimitStrength(false);
  EXPECT_FALSE(g_settings.m_limitStrength);
  ApplyLimitKNPS(5000000);  // the rate in nodes would overflow an int
  EXPECT_EQ(g_settings.m_npsLimit, 2147483647);
}

}  // namespace
