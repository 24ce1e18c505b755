// The win/draw/loss model: logistic curves in the score for the win and, mirrored, the loss,
// whose midpoint and width are polynomials (at most cubic) in the material on the board.
#include "search/wdl.h"

#include <algorithm>
#include <cmath>

#include "search/search.h"

namespace {

// The coefficients, lowest power first, in centipawns, of the curves' midpoint a(t) and width
// b(t), t = (material - 44) / 34 with the material (pawn 1, knight and bishop 3, rook 5, queen
// 9, both sides) clamped to 10..78 and the score to +-2000: "scripts/wdl_fit.py --degree 2"
// over 1,018 games at 5 s + 0.05 s (the README says which and how well the model predicts).
const double MIDPOINT[4] = {91.5892, -76.1860, 156.3048, 0};
const double WIDTH[4] = {105.9362, 24.9807, 93.7077, 0};
const int MATERIAL_LOW = 10, MATERIAL_HIGH = 78, MATERIAL_MID = 44, MATERIAL_HALF = 34;
const int SCORE_LIMIT = 2000;

double Cubic(const double (&c)[4], double t) { return ((c[3] * t + c[2]) * t + c[1]) * t + c[0]; }

int Material(const Position& pos) {
  const auto both = [&pos](int white) { return pos.Count(white) + pos.Count(white + 1); };
  return both(PW) + 3 * (both(NW) + both(BW)) + 5 * both(RW) + 9 * both(QW);
}

int PerMille(double share) { return int(std::lround(1000 * share)); }

}  // namespace

WdlShares WdlOf(int score, const Position& pos) {
  if (IsMateScore(score)) return {1000, 0, 0};
  if (IsMatedScore(score)) return {0, 0, 1000};
  const double t =
      double(std::clamp(Material(pos), MATERIAL_LOW, MATERIAL_HIGH) - MATERIAL_MID) / MATERIAL_HALF;
  const double s = std::clamp(score, -SCORE_LIMIT, SCORE_LIMIT);
  // A midpoint below zero would leave the draw a negative share.
  const double a = std::max(0.0, Cubic(MIDPOINT, t)), b = Cubic(WIDTH, t);
  const int win = PerMille(1 / (1 + std::exp(-(s - a) / b)));
  const int loss = std::min(1000 - win, PerMille(1 / (1 + std::exp(-(-s - a) / b))));
  return {win, 1000 - win - loss, loss};
}
