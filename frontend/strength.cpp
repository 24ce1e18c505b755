// Applying the strength settings of the configuration and of the UCI options to the search.
#include "frontend/strength.h"

#include "base/numbers.h"
#include "frontend/config.h"
#include "search/search.h"

const int NO_KNPS = 9999;

void ApplyLimitKNPS(int knps) {
  if (knps == NO_KNPS) return;
  g_search.m_limitStrength = true;
  g_search.m_npsLimit = ClampToInt(1000LL * knps);
}

void ApplyStrengthConfig(const Config& config) {
  g_search.m_limitStrength = config.GetInt("UCI_LimitStrength", 0) != 0;
  g_search.SetElo(config.GetInt("UCI_Elo", 2500));
  ApplyLimitKNPS(config.GetInt("LimitKNPS", NO_KNPS));
}
