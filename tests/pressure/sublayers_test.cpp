// Sublayers, effective overburden and earth pressure coefficients.

#include "pressure/sublayers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pressure/constants.h"
#include "pressure/pressure_fixture.h"

namespace korven::pressure {
namespace {

using testing::soil_layer;
using testing::soil_of;

struct Cut {
  double ztop, thick;
};

void expect_sublayers(const SublayerTable& t, const std::vector<Cut>& cuts, const char* what) {
  // Sublayers count from 1 and the expected cuts from 0. A failed ASSERT leaves only this helper,
  // so the calling test still runs its remaining checks.
  ASSERT_EQ(t.count(), static_cast<int>(cuts.size())) << what;
  for (int j = 1; j <= t.count(); ++j) {
    EXPECT_DOUBLE_EQ(t.at(j).ztop, cuts[static_cast<std::size_t>(j - 1)].ztop) << what << " " << j;
    EXPECT_DOUBLE_EQ(t.at(j).thick, cuts[static_cast<std::size_t>(j - 1)].thick)
        << what << " " << j;
  }
}

TEST(Sublayers, CutAtTheExcavationLevelAndTheWaterTable) {
  const SoilLayers one_sand = soil_of({soil_layer(kSand, 0.0, 360.0, 0.07, 0.0, 30.0)});
  struct Case {
    const char* what;
    double h, xw;
    std::vector<Cut> cuts;
    // Both are 1-based numbers of the sublayer whose top lies at H or at the water table, with 0
    // for none. Water at 60 and H at 120 give tops 0, 60, 120, hence iwt 2 and iexc 3.
    int iexc, iwt;
  };
  const Case cases[] = {
      {"water above H: three sublayers", 120.0, 60.0, {{0, 60}, {60, 60}, {120, 240}}, 3, 2},
      {"water below H", 120.0, 200.0, {{0, 120}, {120, 80}, {200, 160}}, 2, 3},
      {"water at H: one cut", 120.0, 120.0, {{0, 120}, {120, 240}}, 2, 2},
      {"water below the soil: no cut", 120.0, 500.0, {{0, 120}, {120, 240}}, 2, 0},
      {"water at the surface starts nothing", 120.0, 0.0, {{0, 120}, {120, 240}}, 2, 1},
  };
  for (const Case& c : cases) {
    const SublayerTable t = build_sublayers(one_sand, c.h, c.xw, 0.9);
    expect_sublayers(t, c.cuts, c.what);
    EXPECT_EQ(t.iexc, c.iexc) << c.what;
    EXPECT_EQ(t.iwt, c.iwt) << c.what;
    EXPECT_FALSE(t.overflowed) << c.what;
    EXPECT_DOUBLE_EQ(t.bottom, 360.0) << c.what;
    // Cutting a layer must not change its soil: each piece carries the values of the layer it came
    // from, and the factor 0.9 passed in reaches every row.
    for (const Sublayer& s : t.rows) {
      EXPECT_EQ(s.fmod, 0.9);
      EXPECT_TRUE(s.drained);
      EXPECT_EQ(s.phi, 30.0);
    }
  }
}

TEST(Sublayers, LayerBoundaryWithinToleranceOfASpecialDepth) {
  // The boundary 5E-6 above or below H takes H's place: no sliver sublayer.
  for (double boundary : {119.999995, 120.000004}) {
    const SoilLayers soil = soil_of({soil_layer(kSoftClay, 0.0, boundary, 0.06, 5.0, 0.0),
                                     soil_layer(kSand, boundary, 360.0, 0.07, 0.0, 32.0)});
    const SublayerTable t = build_sublayers(soil, 120.0, 1000.0, 1.0);
    ASSERT_EQ(t.count(), 2) << boundary;
    // The boundary keeps its exact depth instead of being moved to 120, yet iexc still points at
    // it. Code that looks for the excavation sublayer must use the index, not compare depths for
    // equality.
    EXPECT_EQ(t.at(2).ztop, boundary);
    EXPECT_EQ(t.iexc, 2);
    EXPECT_EQ(t.at(1).type, kSoftClay);
    EXPECT_FALSE(t.at(1).drained);
    EXPECT_EQ(t.at(2).phi, 32.0);
  }
}

TEST(Sublayers, SoilBelowTheWallTopAndLayersWithoutThickness) {
  // Soil from X = 24; the water table above it cuts nothing.
  const SoilLayers soil = soil_of({soil_layer(kSand, 24.0, 240.0, 0.07, 0.0, 30.0)});
  const SublayerTable t = build_sublayers(soil, 120.0, 12.0, 1.0);
  expect_sublayers(t, {{24, 96}, {120, 120}}, "soil below the wall top");
  // Contrast with water at 0 over soil starting at 0, which gives iwt 1: here the water table at
  // 12 in is above the first sublayer and matches no top.
  EXPECT_EQ(t.iwt, 0);

  const SublayerTable none = build_sublayers(SoilLayers{}, 120.0, 12.0, 1.0);
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(none.iexc, 0);

  // The list stops at the empty second layer, so the third one is never reached. What remains is
  // the first layer cut at 120 in, two sublayers instead of three.
  SoilLayers gap = soil_of({soil_layer(kSand, 0.0, 240.0, 0.07, 0.0, 30.0),
                            soil_layer(kSand, 240.0, 240.0, 0.07, 0.0, 30.0),
                            soil_layer(kSand, 240.0, 480.0, 0.07, 0.0, 30.0)});
  EXPECT_EQ(build_sublayers(gap, 120.0, 1000.0, 1.0).count(), 2)
      << "a layer without thickness ends the list";
}

TEST(Sublayers, TwentySecondSublayerOverflows) {
  std::vector<SoilLayer> twenty;
  for (int i = 0; i < 20; ++i)
    twenty.push_back(soil_layer(kSand, 12.0 * i, 12.0 * (i + 1), 0.07, 0.0, 30.0));
  const SoilLayers soil = soil_of(twenty);
  // Two cuts inside layers: 22 sublayers would be needed.
  const SublayerTable over = build_sublayers(soil, 30.0, 90.0, 1.0);
  EXPECT_TRUE(over.overflowed);
  EXPECT_EQ(over.count(), 21);
  // One of the special depths on a boundary: 21 fit.
  const SublayerTable fits = build_sublayers(soil, 30.0, 96.0, 1.0);
  EXPECT_FALSE(fits.overflowed);
  EXPECT_EQ(fits.count(), 21);
  EXPECT_EQ(fits.iexc, 4);
  EXPECT_EQ(fits.iwt, 10);
}

TEST(Sublayers, WorkTableRowsAtLeastTwoThousand) {
  const SoilLayers soil = soil_of({soil_layer(kSand, 0.0, 3000.4, 0.07, 0.0, 30.0)});
  // The counts follow the row spacing plus ten: one row per inch gives 3000 + 10, and rows every
  // 0.05 m give 3000.4 * 20 + 10 = 60018. The 30 m soil would need only 610, so the minimum of
  // 2000 applies.
  EXPECT_EQ(work_table_rows(build_sublayers(soil, 120.0, 1000.0, 1.0), false), 3010);
  EXPECT_EQ(work_table_rows(build_sublayers(soil, 120.0, 1000.0, 1.0), true), 60018);
  const SoilLayers thin = soil_of({soil_layer(kSand, 0.0, 30.0, 18.0, 0.0, 30.0)});
  EXPECT_EQ(work_table_rows(build_sublayers(thin, 5.0, 100.0, 1.0), true), 2000);
}

TEST(Overburden, TotalStressLessPorePressureBelowTheWaterTable) {
  // SI: gamma 18 and 20, surface pressure 10, water at 2 m, excavation at 5 m.
  const SoilLayers soil = soil_of({soil_layer(kSand, 0.0, 4.0, 18.0, 0.0, 30.0),
                                   soil_layer(kSand, 4.0, 10.0, 20.0, 0.0, 34.0)});
  SublayerTable t = build_sublayers(soil, 5.0, 2.0, 1.0);
  ASSERT_EQ(t.count(), 4);  // 0-2, 2-4, 4-5, 5-10
  // Stress is taken at the top of each sublayer, so the totals are 10, 10 + 2 * 18 = 46, 46 + 2 *
  // 18 = 82 and 82 + 1 * 20 = 102. Pore pressure counts from the water table at 2 m: 2 m of water
  // at the third top, 3 m at the fourth.
  compute_overburden(t, 10.0, 2.0, kWaterUnitWeightSi);
  const double gw = 9.8100004196167;
  EXPECT_FALSE(t.at(1).beloww);
  // A sublayer that starts exactly at the water table already counts as below it, although the
  // pore pressure at its top is still zero.
  EXPECT_TRUE(t.at(2).beloww);
  EXPECT_DOUBLE_EQ(t.at(1).sigv, 10.0);
  EXPECT_DOUBLE_EQ(t.at(2).sigv, 46.0);
  EXPECT_DOUBLE_EQ(t.at(3).sigv, 82.0 - 2.0 * gw);
  EXPECT_DOUBLE_EQ(t.at(4).sigv, 102.0 - 3.0 * gw);

  SublayerTable surface_water = build_sublayers(soil, 5.0, 0.0, 1.0);
  compute_overburden(surface_water, 10.0, 0.0, kWaterUnitWeightSi);
  EXPECT_TRUE(surface_water.at(1).beloww);
  EXPECT_EQ(surface_water.at(1).sigv, 10.0) << "no pore pressure at the water surface";
}

// One layer of 10 cut in the middle, so row 1 lies above the excavation level and row 2 below it.
// The water table at 100 is far below the soil and adds no cut.
SublayerTable single(int type, double phi, double c = 0.0, double f6 = 0.0, double x_top = 0.0) {
  return build_sublayers(soil_of({soil_layer(type, x_top, x_top + 10.0, 18.0, c, phi, f6)}),
                         x_top + 5.0, 100.0, 1.0);
}

TEST(Coefficients, ClayWithoutFrictionHasUnitCoefficients) {
  SublayerTable t = single(kSoftClay, 0.0, 25.0);
  compute_coefficients(t, 0.0, 5.0, 2);
  // 1 up to the degree constant 57.2958 (not 180/pi): tan(45/57.2958) = 1 - 5.4E-7.
  for (const Sublayer& s : t.rows) {
    // The tolerance has to cover the squared coefficient, whose error is twice that of the
    // tangent, about 1.1E-6. K0 can be compared exactly because the sine of zero does not depend
    // on the degree constant.
    EXPECT_NEAR(s.ka, 1.0, 1.5e-6);
    EXPECT_NEAR(s.ska, 1.0, 1.5e-6);
    EXPECT_NEAR(s.kp, 1.0, 1.5e-6);
    EXPECT_NEAR(s.skp, 1.0, 1.5e-6);
    EXPECT_EQ(s.k0, 1.0);
  }
}

TEST(Coefficients, BackfillSlopes) {
  struct Case {
    double beta;
    double ka;
    bool warns_above_h;
  };
  const Case cases[] = {
      {0.0, 1.0 / 3.0, false},   // Rankine, level surface
      {20.0, 0.414205, false},   // cos b (cos b - r)/(cos b + r), r = sqrt(cos^2 b - cos^2 phi)
      {-20.0, 0.414205, false},  // the sign of the slope does not matter
      {35.0, 1.0 / 3.0, true},   // slope steeper than phi: level values and a warning
  };
  for (const Case& c : cases) {
    // A fresh table for each slope, so that a warning flag from one case cannot carry over into
    // the next.
    SublayerTable t = single(kSand, 30.0);
    compute_coefficients(t, c.beta, 5.0, 2);
    const Sublayer& above = t.at(1);
    EXPECT_NEAR(above.ka, c.ka, 2e-6) << c.beta;
    // ska is the square root of ka with the slope already included, not the level value tan(45 -
    // phi/2).
    EXPECT_NEAR(above.ska, std::sqrt(c.ka), 2e-6) << c.beta;
    EXPECT_NEAR(above.kp, 3.0, 2e-5) << "passive ignores the slope";
    EXPECT_NEAR(above.k0, 0.5, 1e-6);
    EXPECT_EQ(above.slope_warning, c.warns_above_h) << c.beta;
    EXPECT_FALSE(t.at(2).slope_warning) << "no warning below the excavation level";
  }
  // Same phi and the same too steep slope as the last sand case, so the soil type alone accounts
  // for the missing warning.
  SublayerTable silt = single(kSilt, 30.0, 5.0);
  compute_coefficients(silt, 35.0, 5.0, 2);
  EXPECT_FALSE(silt.at(1).slope_warning) << "only sand warns";
}

TEST(Coefficients, OptionalCoefficientReplacesKaAndDropsCohesion) {
  SublayerTable t = single(kSilt, 30.0, 10.0, 0.45);
  compute_coefficients(t, 0.0, 5.0, 2);
  EXPECT_EQ(t.at(1).ka, 0.45);
  // A zero ska removes the cohesion of 10 from the active pressure, since the given 0.45 stands
  // for the whole coefficient.
  EXPECT_EQ(t.at(1).ska, 0.0);
  EXPECT_NEAR(t.at(1).ka_computed, 1.0 / 3.0, 2e-6) << "the report keeps the computed value";

  SublayerTable rock = single(kRock, 0.0, 1000.0, 80.0);  // sixth value is the RQD
  // The sixth layer value has two meanings. For rock it must not reach optk, or an RQD of 80 would
  // be taken as an earth pressure coefficient of 80.
  EXPECT_EQ(rock.at(1).optk, 0.0);
  EXPECT_TRUE(single(kSoftClay, 0.0, 10.0, 0.6).at(1).drained) << "a given coefficient drains";
  EXPECT_FALSE(single(kSoftClay, 0.0, 10.0).at(1).drained);

  SublayerTable clay5 = single(kSoftClay, 0.0, 10.0);
  // Only the last argument differs from the earlier calls. Without an optional coefficient option
  // 5 leaves ka at zero, while ska is still computed.
  compute_coefficients(clay5, 0.0, 5.0, 5);
  EXPECT_EQ(clay5.at(1).ka, 0.0) << "option 5 takes KA from the optional coefficient only";
  EXPECT_NEAR(clay5.at(1).ska, 1.0, 1e-6);
}

}  // namespace
}  // namespace korven::pressure
