// Applying the strength settings of the configuration and of the UCI options to the search.
#include "frontend/strength.h"

#include "base/numbers.h"
#include "frontend/config.h"
#include "frontend/game.h"
#include "search/search.h"

// Holds the three strength settings and works out the search's switch, node rate and evaluation
// noise afresh from all of them at every change, so the setters may come in any order.
static bool s_on = false;
static int s_elo = ELO_MAX;
static int s_knps = NO_KNPS;

// The searches' switch and rate from the three settings.
static void ApplyToSearch() {
  g_settings.m_limitStrength = s_on;
  if (s_knps != NO_KNPS) {
    // A direct rate overrides the rating: 50 gives 50000 nodes per second, and noise left by an
    // earlier rating is cleared.
    g_settings.m_npsLimit = ClampToInt(1000LL * s_knps);
    g_settings.m_evalNoise = 0;
  } else {
    const StrengthLevel level = LevelOfRating(s_elo);
    g_settings.m_npsLimit = level.m_rate;
    g_settings.m_evalNoise = level.m_noise;
  }
}

void ApplyLimitStrength(bool on) {
  s_on = on;
  ApplyToSearch();
}

bool LimitStrengthInEffect() { return s_on; }

void ApplyElo(int elo) {
  s_elo = elo;
  ApplyToSearch();
}

int EloInEffect() { return s_elo; }

void ApplyLimitKNPS(int knps) {
  s_knps = knps;
  ApplyToSearch();
}

int LimitKNPSInEffect() { return s_knps; }

int StrengthRateForGame(long long gameMs) {
  // The scaled rate is returned, not stored, so repeated calls don't compound.
  return s_knps != NO_KNPS ? g_settings.m_npsLimit : RateForGame(g_settings.m_npsLimit, gameMs);
}

void ApplyStrengthConfig(const Config& config) {
  s_elo = int(config.GetIntInRange("UCI_Elo", ELO_MAX, ELO_MIN, ELO_MAX));
  s_knps = int(config.GetIntInRange("LimitKNPS", NO_KNPS, KNPS_MIN, NO_KNPS));
  // Needs s_knps already read; an explicit 0 keeps limiting off even when LimitKNPS gives a rate.
  s_on = config.Has("UCI_LimitStrength") ? config.GetInt("UCI_LimitStrength", 0) != 0
                                         : s_knps != NO_KNPS;
  ApplyToSearch();
}
