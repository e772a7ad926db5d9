#include "soil/soil_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "run/stops.h"
#include "report/channel.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

constexpr double kGw = 0.035999998450279236;

SoilValues values(double gamma, double c, double phi, double e50, double k, double f6 = 0.0) {
  return SoilValues{gamma, c, phi, e50, k, f6};
}

SoilLayer layer(int type, double x_top, double x_bottom, SoilValues top, SoilValues bottom) {
  return SoilLayer{type, x_top, x_bottom - x_top, top, bottom};
}

// Soft clay over sand over silt, inches and pounds. With XE = 60 and a wall of
// 20 increments of 12 in, the profile ends at 240 + 24 - 60 = 204 below the
// excavation surface: clay 0..60, sand 60..180, silt 180..204 (cut).
SoilLayers three_layers() {
  SoilLayers s;
  s.layers = {
      layer(kSoftClay, 0, 120, values(0.065, 5, 0, 0.02, 0), values(0.07, 9, 0, 0.01, 0)),
      layer(kSand, 120, 240, values(0.07, 0, 30, 0, 90), values(0.07, 0, 34, 0, 110)),
      layer(kSilt, 240, 480, values(0.072, 8, 20, 0.005, 200, 0.5),
            values(0.075, 18, 30, 0.015, 400, 0.9)),
  };
  return s;
}

SoilProfile three_layer_profile(double xw = 1000.0) {
  return build_profile(three_layers(), 60.0, xw, 12.0, 20, 1);
}

double rad(double degrees) {
  return degrees * 3.1415998935699463 / 180.0;
}

TEST(SoilProfile, LayersBelowTheExcavationSurfaceDownToTwoIncrementsBelowTheTip) {
  const SoilProfile p = three_layer_profile();
  ASSERT_EQ(p.npl(), 3);
  EXPECT_DOUBLE_EQ(p.layers[0].z_top, 0.0);  // the clay crosses the excavation surface
  EXPECT_DOUBLE_EQ(p.layers[0].z_bot, 60.0);
  EXPECT_DOUBLE_EQ(p.layers[1].z_top, 60.0);
  EXPECT_DOUBLE_EQ(p.layers[1].z_bot, 180.0);
  EXPECT_DOUBLE_EQ(p.layers[2].z_top, 180.0);
  EXPECT_DOUBLE_EQ(p.layers[2].z_bot, 204.0);
  EXPECT_EQ(p.layers[2].type, kSilt);

  const PropertyTable& t = p.properties;
  ASSERT_EQ(t.points(), 6);
  // The crossing layer starts with its top values at the surface.
  EXPECT_DOUBLE_EQ(t.c[0], 5.0);
  EXPECT_DOUBLE_EQ(t.e50[0], 0.02);
  // The silt is cut at a tenth of its 240 in: bottom values interpolated there.
  EXPECT_DOUBLE_EQ(t.z[5], 204.0);
  EXPECT_DOUBLE_EQ(t.c[5], 9.0);
  EXPECT_DOUBLE_EQ(t.phi[5], rad(21.0));
  EXPECT_DOUBLE_EQ(t.e50[5], 0.006);
  EXPECT_DOUBLE_EQ(t.k[5], 220.0);
  // The sixth value too: for weak rock it is the RQD that the curves interpolate.
  EXPECT_DOUBLE_EQ(t.f6[5], 0.54);

  // Five curves per layer, 0.1 in inside its top and bottom.
  const std::vector<double> expected = {0.1,   15.0,  30.0,  45.0,  59.9,  60.1,  90.0, 120.0,
                                        150.0, 179.9, 180.1, 186.0, 192.0, 198.0, 203.9};
  ASSERT_EQ(p.curve_depths.size(), expected.size());
  for (std::size_t m = 0; m < expected.size(); ++m) {
    EXPECT_NEAR(p.curve_depths[m], expected[m], 1e-12) << m;
  }
}

TEST(SoilProfile, LayersAboveTheExcavationAreSkippedAndTheProfileEndsEarly) {
  // XE = 130 lies in the sand: the clay is gone. The wall of 10 increments of
  // 12 in ends the profile at 120 + 24 - 130 = 14, inside the sand.
  const SoilProfile p = build_profile(three_layers(), 130.0, 1000.0, 12.0, 10, 1);
  ASSERT_EQ(p.npl(), 1);
  EXPECT_EQ(p.layers[0].type, kSand);
  EXPECT_EQ(p.layers[0].source, 1);
  EXPECT_DOUBLE_EQ(p.layers[0].z_bot, 14.0);
  // Cut at 14 of the 110 from the surface to the sand bottom.
  EXPECT_NEAR(p.properties.phi[1], rad(30.0 + 4.0 * 14.0 / 110.0), 1e-12);
  EXPECT_NEAR(p.properties.k[1], 90.0 + 20.0 * 14.0 / 110.0, 1e-12);

  // A layer ending exactly at the surface is skipped too.
  const SoilProfile at_boundary = build_profile(three_layers(), 120.0, 1000.0, 12.0, 20, 1);
  ASSERT_GE(at_boundary.npl(), 1);
  EXPECT_EQ(at_boundary.layers[0].type, kSand);

  // A wall not reaching below the excavation surface has no profile.
  EXPECT_EQ(build_profile(three_layers(), 300.0, 1000.0, 12.0, 20, 1).npl(), 0);
}

TEST(SoilProfile, SiCurveOffsetAndShortLayerList) {
  SoilLayers s;
  s.layers = {layer(kSand, 0, 10, values(18, 0, 30, 0, 20000), values(18, 0, 30, 0, 20000))};
  // The soil ends above the profile end: the profile ends with the soil.
  const SoilProfile p = build_profile(s, 4.0, 100.0, 0.5, 20, 2);
  ASSERT_EQ(p.npl(), 1);
  EXPECT_DOUBLE_EQ(p.layers[0].z_bot, 6.0);
  EXPECT_NEAR(p.curve_depths.front(), 0.01, 1e-15);
  EXPECT_NEAR(p.curve_depths.back(), 5.99, 1e-15);
}

// A layer thinner than four curve offsets keeps its curve depths in order and
// inside it: the offset shrinks to a quarter of the layer. 0.4 in and thicker
// keep the offset of 0.1 in.
TEST(SoilProfile, CurveDepthsOfThinLayersStayInOrder) {
  for (double t : {0.0, 0.05, 0.15, 0.3, 0.4, 2.0}) {
    SoilLayers s;
    s.layers = {layer(kSand, 0, 60, values(0.07, 0, 30, 0, 90), values(0.07, 0, 30, 0, 90)),
                layer(kSand, 60, 60 + t, values(0.07, 0, 30, 0, 90), values(0.07, 0, 30, 0, 90)),
                layer(kSoftClay, 60 + t, 400, values(0.07, 0, 0, 0, 0), values(0.07, 9, 0, 0, 0))};
    const SoilProfile p = build_profile(s, 0.0, 1000.0, 12.0, 20, 1);
    ASSERT_EQ(p.npl(), 3) << t;
    const double delta = std::min(0.1, t / 4.0);
    const double expected[] = {60.0 + delta, 60.0 + t / 4.0, 60.0 + t / 2.0, 60.0 + 0.75 * t,
                               60.0 + t - delta};
    for (std::size_t m = 0; m < 5; ++m) {
      EXPECT_NEAR(p.curve_depths[5 + m], expected[m], 1e-12) << t << " " << m;
    }
    for (std::size_t m = 1; m < p.curve_depths.size(); ++m) {
      EXPECT_LE(p.curve_depths[m - 1], p.curve_depths[m]) << t << " " << m;
    }
  }
}

TEST(PropertyLookup, InterpolationBoundariesAndExtrapolation) {
  const SoilProfile p = three_layer_profile();
  std::ostringstream console;
  struct Case {
    double z;
    double c, phi_deg, e50, k;
  };
  const Case cases[] = {
      // Inside a layer: linear between its top and bottom.
      {30.0, 7.0, 0.0, 0.015, 0.0},
      {120.0, 0.0, 32.0, 0.0, 100.0},
      // Above the first point: the first layer's line extended.
      {-6.0, 4.6, 0.0, 0.021, 0.0},
      // Clay over sand: C keeps the clay's value (the sand has none); PHI and
      // K take the only non-zero value; E50 the clay's.
      {60.0, 9.0, 30.0, 0.01, 90.0},
      // Sand over silt: C takes the silt's; PHI and K the mean of both.
      {180.0, 8.0, 27.0, 0.005, 155.0},
      // The profile end.
      {204.0, 9.0, 21.0, 0.006, 220.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c_at(p, c.z, console), c.c, 1e-12) << c.z;
    EXPECT_NEAR(phi_at(p, c.z, console), rad(c.phi_deg), 1e-12) << c.z;
    EXPECT_NEAR(e50_at(p, c.z), c.e50, 1e-12) << c.z;
    EXPECT_NEAR(k_at(p, c.z, console), c.k, 1e-12) << c.z;
  }
  EXPECT_NEAR(f6_at(p, 192.0), 0.5 + 0.04 * 0.5, 1e-12);
  EXPECT_TRUE(console.str().empty());
}

TEST(PropertyLookup, BoundaryRulesWhenBothOrNeitherValueIsZero) {
  const std::vector<double> z = {0.0, 10.0, 10.0, 20.0};
  using R = BoundaryRule;
  EXPECT_EQ(interpolate_property(z, {1, 2, 4, 5}, 10.0, R::LowerLayer), 4.0);
  EXPECT_EQ(interpolate_property(z, {1, 2, 0, 5}, 10.0, R::LowerLayer), 2.0);
  EXPECT_EQ(interpolate_property(z, {1, 2, 4, 5}, 10.0, R::MeanOfNonZero), 3.0);
  EXPECT_EQ(interpolate_property(z, {1, 0, 4, 5}, 10.0, R::MeanOfNonZero), 4.0);
  EXPECT_EQ(interpolate_property(z, {1, 0, 0, 5}, 10.0, R::MeanOfNonZero), 0.0);
  EXPECT_FALSE(interpolate_property(z, {1, 2, 4, 5}, 20.5, R::LowerLayer).has_value());
  EXPECT_FALSE(interpolate_property({0.0}, {1.0}, 0.0, R::LowerLayer).has_value());
}

TEST(PropertyLookup, BelowTheProfileWarnsTwiceOnTheConsoleAndStops) {
  const SoilProfile p = three_layer_profile();
  const std::string strength = "\n" + std::string(29, ' ') +
                               "**** WARNING ****\n"
                               "     THE VALUE OF X =  0.2D+03IS BEYOND THE EXTENT OF\n"
                               "     THE INPUT STRENGTH CURVE\n";
  const std::string phi = "\n" + std::string(29, ' ') +
                          "**** WARNING ****\n"
                          "     THE VALUE OF X =  0.2D+03 IS BEYOND THE EXTENT OF\n"
                          "     THE INPUT PHI CURVE\n";

  std::ostringstream c_console;
  try {
    c_at(p, 204.5, c_console);
    FAIL() << "no run stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code(), std::optional<std::string>("1"));
  }
  EXPECT_EQ(c_console.str(), strength + strength);

  for (auto lookup : {&phi_at, &k_at}) {
    std::ostringstream console;
    try {
      lookup(p, 204.5, console);
      FAIL() << "no run stop";
    } catch (const RunStop& stop) {
      EXPECT_FALSE(stop.code().has_value());
    }
    EXPECT_EQ(console.str(), phi + phi);
  }
  // The strain has no such test: the last value holds.
  EXPECT_DOUBLE_EQ(e50_at(p, 500.0), 0.006);
}

TEST(WeightTable, WaterTableInsideAnUpperLayerMovesTheNextLayersFirstPoint) {
  // XW = 150 lies at z = 90, inside the sand (60..180).
  const WeightTable w = three_layer_profile(150.0).weight;
  const std::vector<double> z = {0, 60, 60, 90, 90, 204};
  const std::vector<double> g = {0.065, 0.065, 0.07, 0.07, 0.072 - kGw, 0.072 - kGw};
  EXPECT_EQ(w.z, z);
  EXPECT_EQ(w.gamma, g);
}

TEST(WeightTable, WaterTableInsideTheLastLayerAddsTwoPoints) {
  // XW = 260 lies at z = 200, inside the cut silt (180..204).
  const WeightTable w = three_layer_profile(260.0).weight;
  ASSERT_EQ(w.points(), 8);
  const std::vector<double> z = {0, 60, 60, 180, 180, 200, 200, 204};
  const std::vector<double> g = {0.065, 0.065, 0.07, 0.07, 0.072, 0.072, 0.072 - kGw, 0.072 - kGw};
  EXPECT_EQ(w.z, z);
  EXPECT_EQ(w.gamma, g);
}

TEST(WeightTable, WaterTableAtOrAboveALayerTopMakesTheWholeLayerBuoyant) {
  // XW = 120 is the clay bottom: the clay stays total, the sand is buoyant
  // from its top on.
  const WeightTable at_boundary = three_layer_profile(120.0).weight;
  EXPECT_EQ(at_boundary.gamma,
            (std::vector<double>{0.065, 0.065, 0.07 - kGw, 0.07 - kGw, 0.072 - kGw, 0.072 - kGw}));
  // Water at the excavation surface: everything in front of the wall is buoyant.
  const WeightTable at_surface = three_layer_profile(60.0).weight;
  EXPECT_EQ(at_surface.gamma[0], 0.065 - kGw);
  EXPECT_EQ(at_surface.gamma[1], 0.065 - kGw);
}

TEST(WeightTable, AverageUnitWeightByTrapezoids) {
  // Steps only: total clay to 60, total sand to 90, buoyant silt weight below.
  const SoilProfile p = three_layer_profile(150.0);
  const double expected = (0.065 * 60 + 0.07 * 30 + (0.072 - kGw) * 30) / 120;
  EXPECT_NEAR(gavg_at(p, 120.0), expected, 1e-15);
  EXPECT_NEAR(gavg_at(p, 45.0), 0.065, 1e-15);

  // A sloping segment cut at z.
  WeightTable w;
  w.z = {0, 10, 20};
  w.gamma = {1, 3, 3};
  EXPECT_DOUBLE_EQ(*find_gavg(w, 5.0), 1.5);                    // (1 + 2)/2
  EXPECT_DOUBLE_EQ(*find_gavg(w, 15.0), (20.0 + 15.0) / 15.0);  // 2*10 + 3*5
  EXPECT_DOUBLE_EQ(*find_gavg(w, 20.0), (20.0 + 30.0) / 20.0);
  EXPECT_EQ(*find_gavg(w, -1.0), 0.0);
  // At the surface: the first positive weight.
  w.gamma = {-0.5, 2, 3};
  EXPECT_EQ(*find_gavg(w, 0.0), 2.0);
  EXPECT_FALSE(find_gavg(w, 20.5).has_value());

  try {
    gavg_at(p, 204.5);
    FAIL() << "no run stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code(), std::optional<std::string>("4"));
  }
}

TEST(Overburden, LayerWeightsWithBuoyancyInSandOnly) {
  const SoilLayers s = three_layers();
  const double qu = 1.0;
  const double xw = 150.0;
  struct Case {
    double x;
    double sigv;
  };
  const Case cases[] = {
      {0.0, qu},
      {100.0, qu + 0.065 * 100},
      // The sand is buoyant below 150.
      {200.0, qu + 0.065 * 120 + 0.07 * 80 - kGw * 50},
      // The silt below the water keeps its total weight.
      {300.0, qu + 0.065 * 120 + 0.07 * 120 - kGw * 90 + 0.072 * 60},
      {480.0, qu + 0.065 * 120 + 0.07 * 120 - kGw * 90 + 0.072 * 240},
  };
  OutChannel report;
  report.open_memory();
  for (const Case& c : cases) {
    EXPECT_NEAR(overburden_sigv(s, qu, xw, c.x, 1, report), c.sigv, 1e-12) << c.x;
  }
  EXPECT_TRUE(report.text().empty());

  try {
    overburden_sigv(s, qu, xw, 481.0, 1, report);
    FAIL() << "no run stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code(), std::optional<std::string>("4"));
  }
  EXPECT_EQ(report.text(),
            "THE VALUE OF X = 0.48E+03IS BEYOND THE EXTENT OF/\r\n"
            "THE INPUT CURVE FOR UNIT WEIGHT\r\n");
}

TEST(Multipliers, SpacingFactorWithoutModificationTable) {
  const ModificationFactors none;
  struct Case {
    double x, wa, wp, pm;
  };
  const double reduced = 0.64 * std::pow(2.0, 0.34);  // about 0.81
  const Case cases[] = {
      {100, 12, 12, 1.0},                        // continuous wall
      {100, 24, 12, reduced},                    // r = 2 below the excavation surface
      {60, 24, 12, reduced},                     // at it
      {59, 24, 12, 1.0},                         // above it
      {100, 48, 12, 1.0},                        // r = 4
      {100, 45, 12, 1.0},                        // r = 3.75
      {100, 11, 10, 0.64 * std::pow(1.1, 0.34)}  // r = 1.1
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(p_multiplier(c.x, 60.0, c.wa, c.wp, none), c.pm, 1e-12) << c.x << " " << c.wa;
  }
  EXPECT_NEAR(reduced, 0.81, 1e-3);
  EXPECT_EQ(y_multiplier(100.0, none), 1.0);
}

TEST(Multipliers, ModificationTableInterpolatesAndStepsAtARepeatedDepth) {
  ModificationFactors f;
  f.rows = {{100, 1.0, 1.0}, {200, 0.5, 0.8}, {200, 0.3, 0.6}, {300, 0.3, 0.4}};
  struct Case {
    double x, p, y;
  };
  const Case cases[] = {
      {99, 1.0, 1.0},    // above the first depth
      {100, 1.0, 1.0},   // the first row
      {150, 0.75, 0.9},  // halfway to the second row
      {200, 0.3, 0.6},   // the step: the lower row of the pair
      {250, 0.3, 0.5},   // from the lower row of the pair
      {300, 0.3, 0.4},   // the last depth
      {301, 1.0, 1.0},   // below it the factor returns to 1
  };
  const double spacing = 0.64 * std::pow(2.0, 0.34);
  for (const Case& c : cases) {
    f.mode = 0;
    EXPECT_NEAR(p_multiplier(c.x, 60.0, 24.0, 12.0, f), c.p, 1e-12) << c.x;
    f.mode = 1;
    EXPECT_NEAR(p_multiplier(c.x, 60.0, 24.0, 12.0, f), spacing * c.p, 1e-12) << c.x;
    EXPECT_NEAR(y_multiplier(c.x, f), c.y, 1e-12) << c.x;
  }

  // One row has no effect.
  ModificationFactors one;
  one.rows = {{150, 0.5, 0.5}};
  one.mode = 0;
  EXPECT_EQ(p_multiplier(150.0, 60.0, 24.0, 12.0, one), 1.0);
  one.mode = 1;
  EXPECT_EQ(p_multiplier(150.0, 60.0, 24.0, 12.0, one), spacing);
  EXPECT_EQ(y_multiplier(150.0, one), 1.0);
}

}  // namespace
}  // namespace korven
