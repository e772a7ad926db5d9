#include <gtest/gtest.h>

#include "model/curves.h"

namespace korven {
namespace {

PyCurve curve(std::initializer_list<std::pair<double, double>> points) {
  PyCurve c;
  for (const auto& [y, p] : points) {
    c.y[static_cast<std::size_t>(c.npts)] = y;
    c.p[static_cast<std::size_t>(c.npts)] = p;
    ++c.npts;
  }
  return c;
}

TEST(Evaluate, SegmentsInsideAtPointsAndExtendedBeyondBothEnds) {
  // p = -100 y up to y = 1, then flat at -100, then rising to -50 at y = 3.
  const PyCurve c = curve({{-1.0, 100.0}, {0.0, 0.0}, {1.0, -100.0}, {2.0, -100.0}, {3.0, -50.0}});
  struct Case {
    double y, p0, ks, p;
  };
  const Case cases[] = {
      {-3.0, 0.0, 100.0, 300.0},   // below the first point: first segment extended
      {-1.0, 0.0, 100.0, 100.0},   // at the first point
      {0.5, 0.0, 100.0, -50.0},    // inside the second segment
      {1.0, 0.0, 100.0, -100.0},   // at a point: the segment that ends there
      {1.5, -100.0, 0.0, -100.0},  // flat segment
      {5.0, -200.0, -50.0, 50.0},  // beyond the last point: last segment extended
  };
  for (const Case& k : cases) {
    const CurveTangent t = evaluate(c, k.y);
    EXPECT_DOUBLE_EQ(t.p0, k.p0) << k.y;
    EXPECT_DOUBLE_EQ(t.ks, k.ks) << k.y;
    EXPECT_DOUBLE_EQ(t.p, k.p) << k.y;
    EXPECT_DOUBLE_EQ(t.p0 - t.ks * k.y, t.p) << "the tangent reproduces the curve at y";
  }
}

TEST(Evaluate, TwoPointCurveAndZeroWidthSegment) {
  const PyCurve line = curve({{0.0, 10.0}, {2.0, -10.0}});
  const CurveTangent t = evaluate(line, 7.0);
  EXPECT_DOUBLE_EQ(t.ks, 10.0);
  EXPECT_DOUBLE_EQ(t.p, -60.0);

  const PyCurve step = curve({{0.0, 0.0}, {1.0, -5.0}, {1.0, -8.0}, {2.0, -9.0}});
  const CurveTangent z = evaluate(step, 1.0);  // the segment ending at the first y = 1 is used
  EXPECT_DOUBLE_EQ(z.ks, 5.0);
  const PyCurve flat = curve({{1.0, 0.0}, {1.0, -5.0}});
  const CurveTangent f = evaluate(flat, 1.0);
  EXPECT_EQ(f.p0, 0.0);
  EXPECT_EQ(f.ks, 0.0);
  EXPECT_EQ(f.p, 0.0);
}

}  // namespace
}  // namespace korven
