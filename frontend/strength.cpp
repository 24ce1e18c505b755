// Applying the strength settings of the configuration and of the UCI options to the search.
#include "frontend/strength.h"

#include "base/numbers.h"
#include "frontend/config.h"
#include "search/search.h"

const int NO_KNPS = 9999;
const int DEFAULT_ELO = 2500;

static int s_knps = NO_KNPS;
static int s_elo = DEFAULT_ELO;

void ApplyLimitKNPS(int knps) {
  if (knps == NO_KNPS) return;
  s_knps = knps;
  g_search.m_limitStrength = true;
  g_search.m_npsLimit = ClampToInt(1000LL * knps);
}

int LimitKNPSInEffect() { return s_knps; }

void ApplyElo(int elo) {
  s_elo = elo;
  g_search.SetElo(elo);
}

int EloInEffect() { return s_elo; }

void ApplyStrengthConfig(const Config& config) {
  g_search.m_limitStrength = config.GetInt("UCI_LimitStrength", 0) != 0;
  ApplyElo(config.GetInt("UCI_Elo", DEFAULT_ELO));
  ApplyLimitKNPS(config.GetInt("LimitKNPS", NO_KNPS));
}
