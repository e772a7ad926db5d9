#include "analysis/station_ei.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "analysis/solver.h"

namespace korven {
namespace {

CrossSection elastic(double top, double bottom, double diameter = 0.0) {
  CrossSection cs;
  cs.kind = 0;
  cs.ei_top = top;
  cs.ei_bottom = bottom;
  cs.equivalent_diameter = diameter;
  return cs;
}

// Moment-curvature points of set 1: (curvature, moment).
CrossSection nonlinear(std::vector<MomentCurvaturePoint> points, double diameter = 0.0) {
  CrossSection cs;
  cs.kind = 1;
  cs.moment_curvature = std::move(points);
  cs.equivalent_diameter = diameter;
  return cs;
}

struct Wall {
  std::unique_ptr<WallModel> model = std::make_unique<WallModel>();
  WallModel& w = *model;
  ControlParameters c;
  SectionTable sections;

  // English units: h = 12 in, so the running depth steps one foot per station.
  explicit Wall(int n, double h = 12.0, int units = 1) {
    c.n = n;
    c.h = h;
    c.unit_system = units;
    reset_model(w, n);
    for (int j = -4; j <= kLastStation; ++j) w.y[j] = 0.0;
  }
  void compute(EiPass pass = EiPass::kBeforeIteration, double wa = 0.0) {
    compute_station_ei(w, sections, c, pass, wa);
  }
};

// Three sections over a 30 ft wall: uniform, tapered, tapered.
TEST(StationEi, ElasticSectionsByDepth) {
  Wall wall(32);
  wall.sections.wall_sections = {{0.0, 10.0, 1}, {10.0, 20.0, 2}, {20.0, 30.0, 3}};
  wall.sections.cross_sections = {elastic(100.0, 100.0), elastic(100.0, 300.0),
                                  elastic(500.0, 700.0)};
  wall.compute();
  const WallModel& w = wall.w;
  EXPECT_EQ(w.ei[0], 100.0);   // exactly at TOP(1): top value
  EXPECT_EQ(w.ei[10], 100.0);  // exactly at BOT(1): still section 1
  EXPECT_EQ(w.ei[15], 200.0);  // tapered section at mid-depth: the mean
  EXPECT_EQ(w.ei[11], 120.0);
  EXPECT_EQ(w.ei[25], 600.0);
  EXPECT_EQ(w.ei[30], 700.0);  // exactly at the last BOTTOM: bottom value
  EXPECT_EQ(w.ei[32], 700.0);  // below it: kept at the bottom value
  EXPECT_EQ(w.ei[-1], 0.0);
  EXPECT_EQ(w.ei[33], 0.0);
}

TEST(StationEi, AboveTheFirstTopTakesTheTopValue) {
  Wall wall(6);
  wall.sections.wall_sections = {{2.0, 6.0, 1}};
  wall.sections.cross_sections = {elastic(10.0, 50.0)};
  wall.compute();
  EXPECT_EQ(wall.w.ei[0], 10.0);
  EXPECT_EQ(wall.w.ei[2], 10.0);
  EXPECT_EQ(wall.w.ei[4], 30.0);
  EXPECT_EQ(wall.w.ei[6], 50.0);
}

// In SI the section depths and h are both in metres.
TEST(StationEi, SiDepthsStepByH) {
  Wall wall(4, 0.5, 2);
  wall.sections.wall_sections = {{0.0, 2.0, 1}};
  wall.sections.cross_sections = {elastic(1000.0, 2000.0)};
  wall.compute();
  EXPECT_EQ(wall.w.ei[1], 1250.0);
  EXPECT_EQ(wall.w.ei[2], 1500.0);
  EXPECT_EQ(wall.w.ei[4], 2000.0);
}

TEST(StationEi, WithoutWallSectionsEveryStationHasNone) {
  Wall wall(5);
  for (int j = 0; j <= 5; ++j) wall.w.ei[j] = 7.0;
  wall.compute();
  for (int j = 0; j <= 5; ++j) EXPECT_EQ(wall.w.ei[j], 0.0);
}

// Curvature edges of the secant lookup. This table's first point carries a
// moment, so the initial secant (to point 2) and the interpolated secant
// differ even for tiny curvatures.
TEST(StationEi, SecantLookupEdges) {
  const std::vector<MomentCurvaturePoint> table = {
      {0.0, 10.0}, {1.0e-4, 1000.0}, {3.0e-4, 2000.0}, {6.0e-4, 2500.0}};
  const double initial = 1000.0 / 1.0e-4;
  const double threshold = static_cast<double>(1.0e-8f);  // 9.99999993922529E-9
  ASSERT_LT(threshold, 1.0e-8);

  EXPECT_DOUBLE_EQ(secant_stiffness(table, 0.0, -1.0), initial);
  EXPECT_DOUBLE_EQ(secant_stiffness(table, threshold, -1.0), initial);
  // 1.0E-8 in double lies above the single-precision threshold: the table.
  const double phi = 1.0e-8;
  EXPECT_DOUBLE_EQ(secant_stiffness(table, phi, -1.0), (10.0 + phi * 990.0 / 1.0e-4) / phi);
  // At a table point, between points, at and beyond the last point.
  EXPECT_DOUBLE_EQ(secant_stiffness(table, 3.0e-4, -1.0), 2000.0 / 3.0e-4);
  EXPECT_DOUBLE_EQ(secant_stiffness(table, 2.0e-4, -1.0), 1500.0 / 2.0e-4);
  EXPECT_DOUBLE_EQ(secant_stiffness(table, 6.0e-4, -1.0), 2500.0 / 6.0e-4);
  EXPECT_DOUBLE_EQ(secant_stiffness(table, 1.2e-3, -1.0), 2500.0 / 1.2e-3);  // M held
  // A table of fewer than two points gives nothing: the stiffness stays.
  EXPECT_EQ(secant_stiffness({{0.0, 0.0}}, 1.0e-3, 42.0), 42.0);
  EXPECT_EQ(secant_stiffness({}, 0.0, 42.0), 42.0);
}

// A nonlinear section takes its curvature from the current deflections.
TEST(StationEi, NonlinearSectionUsesTheCurvatureAtTheStation) {
  Wall wall(4, 12.0);
  wall.sections.wall_sections = {{0.0, 4.0, 1}};
  wall.sections.cross_sections = {nonlinear({{0.0, 0.0}, {1.0e-4, 1.0e6}, {1.0e-3, 2.0e6}})};
  // y = 0, 0, 0.144, 0, 0 with h^2 = 144: curvature 2e-3 at station 2 (beyond
  // the last point), 1e-3 at its neighbours (exactly the last point), 0 at 0.
  wall.w.y[2] = 0.144;
  wall.compute();
  EXPECT_DOUBLE_EQ(wall.w.ei[0], 1.0e10);  // no curvature: the initial secant
  EXPECT_DOUBLE_EQ(wall.w.ei[2], 2.0e6 / 2.0e-3);
  EXPECT_DOUBLE_EQ(wall.w.ei[1], 2.0e6 / 1.0e-3);
}

// After an iteration, with the EI scaling flag 1, EI is scaled by WA/DE (and
// by 1000 more in SI, where DE is in millimetres); never before the first.
TEST(StationEi, ScalingToTheEarthPressureWidth) {
  struct Case {
    int units;
    int flag;
    EiPass pass;
    double expected;
  };
  const Case cases[] = {
      {1, 1, EiPass::kAfterIteration, 400.0 * 60.0 / 24.0},
      {2, 1, EiPass::kAfterIteration, 400.0 * 2.0 / 600.0 * 1000.0},
      {1, 1, EiPass::kBeforeIteration, 400.0},
      {1, 0, EiPass::kAfterIteration, 400.0},
  };
  for (const Case& k : cases) {
    Wall wall(2, 1.0, k.units);
    wall.c.ei_scaling = k.flag;
    const double diameter = k.units == 2 ? 600.0 : 24.0;
    const double wa = k.units == 2 ? 2.0 : 60.0;
    wall.sections.wall_sections = {{0.0, 100.0, 1}};
    wall.sections.cross_sections = {elastic(400.0, 400.0, diameter)};
    wall.compute(k.pass, wa);
    EXPECT_DOUBLE_EQ(wall.w.ei[1], k.expected) << k.units << " " << k.flag;
  }
}

TEST(StationEi, MissingCrossSectionIsRefused) {
  Wall wall(2);
  wall.sections.wall_sections = {{0.0, 2.0, 3}};
  wall.sections.cross_sections = {elastic(1.0, 1.0)};
  EXPECT_THROW(wall.compute(), std::out_of_range);
}

}  // namespace
}  // namespace korven
