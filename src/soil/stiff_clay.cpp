/*
 * Picks default E50 and KS through one shared strength class, and averages C over a layer's curves
 * for the stiff clay models.
 */
#include "soil/stiff_clay.h"

#include <algorithm>
#include <cstddef>

namespace korven::py {

namespace {

// Strength limits (psi and kPa) of the defaults and the values they select.
constexpr int kClasses = 4;
constexpr double kLimitsEnglish[kClasses - 1] = {6.944445, 13.88889, 27.77778};
constexpr double kLimitsSi[kClasses - 1] = {47.88026, 95.76052, 191.5210};
constexpr double kDefaultE50[kClasses] = {0.011, 0.007, 0.005, 0.004};
constexpr double kDefaultKsEnglish[kClasses] = {250.0, 500.0, 1000.0, 2000.0};
constexpr double kDefaultKsSi[kClasses] = {67861.78, 135723.56, 271447.13, 542894.25};

// A strength equal to a limit goes to the higher class: 6.944445 psi gives class 1, so E50 is
// 0.007 and KS 500.
int strength_class(double c, bool si) {
  const double* limits = si ? kLimitsSi : kLimitsEnglish;
  for (int i = 0; i < kClasses - 1; ++i) {
    if (c < limits[i]) return i;
  }
  return kClasses - 1;
}

}  // namespace

double stiff_clay_default_e50(double c, bool si) {
  return kDefaultE50[strength_class(c, si)];
}

double stiff_clay_default_ks(double c, bool si) {
  const int i = strength_class(c, si);
  return si ? kDefaultKsSi[i] : kDefaultKsEnglish[i];
}

double stiff_clay_cohesion_term(const CurveSide& s) {
  return 2.0 * s.soil.c * s.b;
}

double running_average_strength(const LayerPlace& place) {
  // Curve numbers start at 1; the clamp needs a non-empty curve_c.
  const std::size_t last = static_cast<std::size_t>(
      std::clamp(place.curve, 1, static_cast<int>(place.curve_c.size())) - 1);
  const auto& d = place.curve_depth;
  const auto& c = place.curve_c;
  double area = 0.0;
  for (std::size_t m = 1; m <= last; ++m) area += 0.5 * (c[m - 1] + c[m]) * (d[m] - d[m - 1]);
  const double length = d[last] - d[0];
  // At the first curve the length is zero, so C is returned undivided. Depths 10, 20, 40 with C 2,
  // 4, 4 give (30 + 80) / 30 = 3.67.
  return length > 0.0 ? area / length : c[last];
}

}  // namespace korven::py
