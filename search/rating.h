// The rating scale of the strength setting: the measured points that give a rating its node
// rate and, below the slowest rate, its evaluation noise, and the range of ratings they cover.
#pragma once

#include <climits>

// One measured point: the rating a search held to this node rate (nodes per second) with
// this evaluation noise (centipawns either way) played at. Invariants: the points rise in
// rating and in rate, each rate at least 1; the noise is 0 from the slowest rate on and grows
// towards the lowest rating.
struct RatingPoint {
  int m_elo;
  int m_rate;
  int m_noise;
};

// Measured on Stockfish 15.1's UCI_Elo scale at 10 s + 0.1 s a game (the README's "Measured
// strength"); each point's rating is its measurement rounded to 10 (5 for the one beside
// LimitKNPS 4, which measured the same within 5), the top one's (full strength) rounded down to
// 50. The rates 6964 and 1137344 are those the ratings 1600 and 2000 had between the points
// before; measured there, they played below the straight line, and became points.
inline constexpr RatingPoint RATING_POINTS[] = {
    {840, 1000, 300},    // the slowest rate, noise 300
    {1150, 1000, 100},   // the slowest rate, noise 100
    {1250, 1000, 0},     // LimitKNPS 1
    {1540, 4000, 0},     // LimitKNPS 4
    {1545, 6964, 0},     // measured as UCI_Elo 1600 before
    {1690, 16000, 0},    // LimitKNPS 16
    {1790, 64000, 0},    // LimitKNPS 64
    {1910, 300000, 0},   // LimitKNPS 300
    {1950, 1137344, 0},  // measured as UCI_Elo 2000 before
    {2100, 5000000, 0},  // full strength, near the engine's speed here
};
inline constexpr int RATING_POINT_COUNT = int(sizeof RATING_POINTS / sizeof RATING_POINTS[0]);

// The ratings the setting reaches: the lowest point's, and that of the top point, the
// engine's full strength.
inline constexpr int ELO_MIN = RATING_POINTS[0].m_elo;
inline constexpr int ELO_MAX = RATING_POINTS[RATING_POINT_COUNT - 1].m_elo;
// The rate of a rating at ELO_MAX or above: no limit.
inline constexpr int FULL_SPEED_RATE = INT_MAX;

// A position's evaluation noise is fixed by its key and this seed: the same position is
// misjudged the same way wherever the search meets it, so the table's scores agree.
inline constexpr unsigned long long EVAL_NOISE_SEED = 0x9E3779B97F4A7C15ULL;
// The noise of the position with this key, from -noise to noise (noise >= 1).
int EvalNoise(unsigned long long key, int noise);

// What a rating asks of the search.
struct StrengthLevel {
  int m_rate;   // nodes per second
  int m_noise;  // evaluation noise in centipawns either way, 0 for none
};

// The level of a rating: at a point, the point's; between two, the rate interpolated in its
// logarithm and the noise linearly; below ELO_MIN, the lowest point's; at ELO_MAX and above,
// full speed without noise.
StrengthLevel LevelOfRating(int elo);

// The points hold for games as long as those they were measured in; a game's length is its
// base time plus TIME_CONTROL_MOVES increments. A rate gives a longer game more nodes a move,
// which plays stronger against the scale, so the rate of a game of gameMs milliseconds is the
// point's times (REFERENCE_GAME_MS / gameMs) ^ TIME_CONTROL_EXPONENT (measured at 60 s + 0.6 s,
// the README's "Measured strength"); a shorter game gets a higher rate the same way.
inline constexpr int TIME_CONTROL_MOVES = 40;
inline constexpr long long REFERENCE_GAME_MS = 10000 + TIME_CONTROL_MOVES * 100;
inline constexpr double TIME_CONTROL_EXPONENT = 0.6;
// The rate for a game of gameMs (at least 1 ms): FULL_SPEED_RATE stays so; another rate is
// scaled as above, kept from 1 to below FULL_SPEED_RATE.
int RateForGame(int rate, long long gameMs);
