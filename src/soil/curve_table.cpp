/*
 * Gives the tangent of a p-y curve at deflection y; beyond either end, the nearest end segment is
 * extended along its own slope.
 */
#include "model/curves.h"

namespace korven {

CurveTangent evaluate(const PyCurve& curve, double y) {
  const int n = curve.npts;
  if (n < 2) return {};
  int pt = n;  // 1-based index of the segment's upper point
  if (n > 2) {
    if (y < curve.y[1]) {
      pt = 2;
    } else {
      for (int i = 2; i <= n; ++i) {
        if (y <= curve.y[static_cast<std::size_t>(i - 1)]) {
          pt = i;
          break;
        }
      }
    }
  }
  const auto hi = static_cast<std::size_t>(pt - 1);
  const auto lo = hi - 1;
  const double dy = curve.y[hi] - curve.y[lo];
  // Two points at one deflection give no slope, so a default tangent avoids the division.
  if (dy == 0.0) return {};
  const double m = (curve.p[hi] - curve.p[lo]) / dy;
  CurveTangent t;
  t.ks = -m;
  t.p0 = curve.p[lo] - m * curve.y[lo];
  t.p = curve.p[lo] + m * (y - curve.y[lo]);
  return t;
}

}  // namespace korven
