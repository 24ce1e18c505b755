// The rating scale: from a rating to the node rate and evaluation noise of the search.
#include "search/rating.h"

#include <cmath>

StrengthLevel LevelOfRating(int elo) {
  if (elo >= ELO_MAX) return {FULL_SPEED_RATE, 0};
  if (elo <= ELO_MIN) return {RATING_POINTS[0].m_rate, RATING_POINTS[0].m_noise};
  int i = 1;
  while (RATING_POINTS[i].m_elo < elo) ++i;
  const RatingPoint& lo = RATING_POINTS[i - 1];
  const RatingPoint& hi = RATING_POINTS[i];
  const double t = double(elo - lo.m_elo) / double(hi.m_elo - lo.m_elo);
  const double rate = double(lo.m_rate) * pow(double(hi.m_rate) / double(lo.m_rate), t);
  const double noise = double(lo.m_noise) + (double(hi.m_noise) - double(lo.m_noise)) * t;
  return {int(lround(rate)), int(lround(noise))};
}

int RateForGame(int rate, long long gameMs) {
  if (rate == FULL_SPEED_RATE) return rate;
  const double ms = double(gameMs > 1 ? gameMs : 1);
  const double scaled = double(rate) * pow(double(REFERENCE_GAME_MS) / ms, TIME_CONTROL_EXPONENT);
  if (scaled >= double(FULL_SPEED_RATE - 1)) return FULL_SPEED_RATE - 1;
  return scaled < 1.0 ? 1 : int(lround(scaled));
}

int EvalNoise(unsigned long long key, int noise) {
  // splitmix64's finaliser spreads every bit of the key over the result.
  unsigned long long h = key ^ EVAL_NOISE_SEED;
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
  h ^= h >> 31;
  return int(h % (2ULL * unsigned(noise) + 1)) - noise;
}
