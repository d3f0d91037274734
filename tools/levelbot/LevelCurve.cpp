/*
 * Turns counts of hits and plays into a share and the two ends of its 95 % interval, worked out
 * anew at each call.
 */
#include "levelbot/LevelCurve.h"

#include <algorithm>
#include <cmath>

namespace levelbot {
namespace {

constexpr double kZ = 1.959963984540054; // the normal quantile of 97.5 %

struct Interval {
    double low, high;
};

Interval Wilson(int hits, int plays) {
    // Without plays the whole range is possible, and n must not divide as 0; 0 hits in 20 plays
    // give 0 to about 0.16.
    if (plays <= 0) return {0, 1};
    const double n = plays, p = hits / n, z2 = kZ * kZ;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = kZ / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

} // namespace

double PlanShare::Value() const { return plays > 0 ? static_cast<double>(hits) / plays : 0; }
double PlanShare::Low() const { return Wilson(hits, plays).low; }
double PlanShare::High() const { return Wilson(hits, plays).high; }

} // namespace levelbot
