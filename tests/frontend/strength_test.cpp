// Strength settings from the configuration and the options: switch, rating and direct rate.
#include "frontend/strength.h"

#include <gtest/gtest.h>

#include <climits>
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
    m_noise = g_settings.m_evalNoise;
    m_path = (std::filesystem::temp_directory_path() /
              ("tavik_strength_" + std::to_string(::getpid()) + ".ini"))
                 .string();
  }
  void TearDown() override {
    ApplyStrengthConfig(Config());  // the settings of a start without the file
    g_settings.m_limitStrength = m_limit;
    g_settings.m_npsLimit = m_nps;
    g_settings.m_evalNoise = m_noise;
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
  int m_noise = 0;
  std::string m_path;
};

TEST_F(StrengthSettings, ConfigurationKeys) {
  const struct {
    const char* ini;
    bool on;
    int nps, noise;
  } cases[] = {
      {"", false, INT_MAX, 0},  // the top rating: full strength
      {"UCI_LimitStrength 1\nUCI_Elo 1540\n", true, 4000, 0},
      {"UCI_LimitStrength 1\nUCI_Elo 1150\n", true, 1000, 100},
      {"UCI_Elo 1540\nLimitKNPS 9999\n", false, 4000, 0},  // 9999 is as if the key were absent
      {"LimitKNPS 50\n", true, 50000, 0},                  // a rate alone switches limiting on
      {"UCI_LimitStrength 0\nLimitKNPS 50\n", false, 50000, 0},  // the switch says otherwise
      // The rate wins, without the rating's noise.
      {"UCI_LimitStrength 1\nLimitKNPS 50\nUCI_Elo 1150\n", true, 50000, 0},
      {"UCI_LimitStrength 1\nUCI_Elo 100\nLimitKNPS 0\n", true, 1000, 0},  // kept in range
      {"UCI_LimitStrength 1\nUCI_Elo 100\n", true, 1000, 300},
      {"UCI_LimitStrength 1\nUCI_Elo 2600\n", true, INT_MAX, 0},
  };
  for (const auto& c : cases) {
    Apply(c.ini);
    EXPECT_EQ(g_settings.m_limitStrength, c.on) << c.ini;
    EXPECT_EQ(g_settings.m_npsLimit, c.nps) << c.ini;
    EXPECT_EQ(g_settings.m_evalNoise, c.noise) << c.ini;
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
  ApplyElo(1150);  // the direct rate stays in force, without noise
  EXPECT_TRUE(g_settings.m_limitStrength);
  EXPECT_EQ(g_settings.m_npsLimit, 50000);
  EXPECT_EQ(g_settings.m_evalNoise, 0);
  ApplyLimitKNPS(9999);
  EXPECT_EQ(g_settings.m_npsLimit, 1000);
  EXPECT_EQ(g_settings.m_evalNoise, 100);
  ApplyLimitStrength(false);
  EXPECT_FALSE(g_settings.m_limitStrength);
  ApplyLimitKNPS(5000000);  // the rate in nodes would overflow an int
  EXPECT_EQ(g_settings.m_npsLimit, 2147483647);
}

}  // namespace
