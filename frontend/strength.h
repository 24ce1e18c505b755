// Strength limiting as the configuration file and the UCI options set it: the on/off switch,
// the rating and the direct node-rate limit.
#pragma once

#include "search/rating.h"

class Config;

// The ratings the option accepts are those of the rating scale, ELO_MIN to ELO_MAX; the
// configuration's default is the top one.

// A node-rate limit in thousands of nodes per second; NO_KNPS (the top of the range) means
// none, and the rate comes from the rating.
const int KNPS_MIN = 1, NO_KNPS = 9999;

// The three settings. Limiting is on only when switched on; the rate it holds is LimitKNPS
// x 1000 nodes per second when that is not NO_KNPS, else the rating's rate. Values are taken
// as given (the option table and the configuration keep them in their ranges).
void ApplyLimitStrength(bool on);
bool LimitStrengthInEffect();
void ApplyElo(int elo);
int EloInEffect();
void ApplyLimitKNPS(int knps);
int LimitKNPSInEffect();
// The rate of a search in a game of gameMs milliseconds (see RateForGame): LimitKNPS's exactly,
// the rating's scaled to the game's length.
int StrengthRateForGame(long long gameMs);

// Start-up: "UCI_Elo" (default ELO_MAX) and "LimitKNPS" (default NO_KNPS), each kept in its
// range with a note; the switch from "UCI_LimitStrength" (not 0: on), or, without that key,
// on when "LimitKNPS" gives a rate.
void ApplyStrengthConfig(const Config& config);
