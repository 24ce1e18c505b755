// Strength limiting as the configuration file and the UCI options set it: the on/off switch,
// the rating and the direct node-rate limit.
#pragma once

class Config;

// A node-rate limit in thousands of nodes per second. 9999 means "none given" and changes
// nothing; any other value switches limiting on with that rate (v x 1000, clamped to the int
// range; the search treats rates it cannot use).
void ApplyLimitKNPS(int knps);
// The last rate given other than 9999 (9999 when none was).
int LimitKNPSInEffect();

// Sets the node rate from a rating (strength limiting stays as it is).
void ApplyElo(int elo);
// The last rating given (by the configuration, 2500 without one, or the option).
int EloInEffect();

// Start-up: the switch from "UCI_LimitStrength", the rate from "UCI_Elo" (default 2500) and,
// overriding it, "LimitKNPS".
void ApplyStrengthConfig(const Config& config);
