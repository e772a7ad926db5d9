// The work table and the layer resultants, through the generation step of a
// problem, against hand calculations.

#include "pressure/work_table.h"

#include <gtest/gtest.h>

#include <cmath>

#include "run/stops.h"
#include "pressure/earth_pressure.h"
#include "pressure/pressure_fixture.h"

namespace korven::pressure {
namespace {

using testing::PressureRun;
using testing::row_at_depth;
using testing::soil_layer;
using testing::soil_of;

constexpr double kGw = 9.8100004196167;  // 9.81 as a single-precision value

TEST(WorkTable, UniformDrySandGrowsToTheExcavationLevelThenStaysConstant) {
  // English: sand 0.07 lb/in^3, phi 30, H = 10 ft, wall 20 ft, soil 25 ft.
  for (double fmod : {1.0, 0.8}) {
    PressureRun run("sand", 1, 20, 12.0);
    run.ctx.soil = soil_of({soil_layer(kSand, 0.0, 300.0, 0.07, 0.0, 30.0)});
    run.wall(120.0, 12.0, 12.0, 1000.0, 1000.0, fmod);
    generate_earth_pressure(run.ctx);
    const WorkTable& work = run.ctx.earth_pressure.work;
    ASSERT_EQ(work.rows.size(), 301u);  // the first row and one per inch
    EXPECT_EQ(work.nep, 241);           // down to the wall tip
    EXPECT_EQ(work.last_above_excavation, 121);
    for (const PressureRow& row : work.rows) {
      const double z = row.depth();
      const double expected = fmod * 0.07 / 3.0 * std::min(z, 120.0);
      EXPECT_NEAR(row.col(12), expected, 1e-5 * (1.0 + expected)) << "z = " << z;
      EXPECT_EQ(row.col(8), 0.0);
      EXPECT_EQ(row.col(10), 0.0);
    }
    EXPECT_EQ(run.console.str(), "") << "no net force warning";
  }
}

TEST(WorkTable, WaterOnBothSides) {
  // SI: sand 20 kN/m^3, phi 30, H = 5 m, wall 10 m.
  struct Case {
    const char* what;
    double xw, xwe;
    int iwat;
    double z;
    double col8;
    double col12;
  };
  const double ka = 1.0 / 3.0;
  const Case cases[] = {
      // Backfill water above H switches the water pressure on even with IWAT 0.
      {"above the backfill water", 2.0, 6.0, 0, 1.0, 0.0, ka * 20.0},
      {"in water above H", 2.0, 6.0, 0, 3.5, 1.5 * kGw,
       ka * (40.0 + 1.5 * (20.0 - kGw)) + 1.5 * kGw},
      {"below H, above the excavation water", 2.0, 6.0, 0, 5.5, 3.5 * kGw,
       ka * (100.0 - 3.0 * kGw) + 3.5 * kGw},
      {"below both water tables", 2.0, 6.0, 0, 8.0, 4.0 * kGw,
       ka * (100.0 - 3.0 * kGw) + 4.0 * kGw},
      {"equal tables below H", 7.0, 7.0, 1, 9.0, 0.0, ka * 100.0},
      {"tables 2 m apart below H", 7.0, 9.0, 1, 9.5, 2.0 * kGw, ka * 100.0 + 2.0 * kGw},
      // Without the switch only the excavation-side water acts.
      {"water below H without the switch", 7.0, 9.0, 0, 9.5, -0.5 * kGw, ka * 100.0 - 0.5 * kGw},
  };
  for (const Case& c : cases) {
    PressureRun run("water", 2, 40, 0.25);
    run.ctx.soil = soil_of({soil_layer(kSand, 0.0, 20.0, 20.0, 0.0, 30.0)});
    run.wall(5.0, 1.0, 1.0, c.xw, c.xwe, 1.0, c.iwat);
    generate_earth_pressure(run.ctx);
    const PressureRow& row = row_at_depth(run.ctx.earth_pressure.work, c.z);
    EXPECT_NEAR(row.col(8), c.col8, 1e-9) << c.what;
    EXPECT_NEAR(row.col(12), c.col12, 1e-5 * c.col12) << c.what;
  }
}

TEST(WorkTable, ClayInTensionIsFlooredAndTakesFromTheWater) {
  // SI clay: gamma 18, c 20 kPa, H = 5 m, water table at 1 m.
  PressureRun run("clay", 2, 40, 0.25);
  run.ctx.soil = soil_of({soil_layer(kSoftClay, 0.0, 10.0, 18.0, 20.0, 0.0)});
  run.wall(5.0, 1.0, 1.0, 1.0, 100.0);
  generate_earth_pressure(run.ctx);
  const WorkTable& work = run.ctx.earth_pressure.work;

  // z = 0.5 (row 11): net soil pressure 9 - 40 < 0, no water: a tiny row-numbered value.
  const PressureRow& dry = work.rows.at(10);
  EXPECT_DOUBLE_EQ(dry.depth(), 0.5);
  EXPECT_NEAR(dry.col(12), 11.0E-12, 1e-18);
  EXPECT_NEAR(dry.col(13), -9.0, 1e-4) << "cohesion part limited to the pressure it cancels";
  // z = 2: soil 18 - 40 + 8.19 < 0 and water 9.81 is not enough: both floored.
  const PressureRow& row2 = row_at_depth(work, 2.0);
  EXPECT_NEAR(row2.col(12), 2 * 41.0E-12, 1e-17);  // single precision
  // z = 3: the soil deficit 5.62 comes off the water pressure 19.62.
  EXPECT_NEAR(row_at_depth(work, 3.0).col(12), 2.0 * kGw - (22.0 - 2.0 * (18.0 - kGw)), 1e-4);
  EXPECT_NEAR(row_at_depth(work, 3.0).col(8), 2.0 * kGw, 1e-9);

  // The first sublayer is wholly in tension, the second only at its top.
  const std::vector<LayerResultant>& r = run.ctx.earth_pressure.resultants;
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].pa4, 0.0);
  EXPECT_EQ(r[1].pa1, 0.0);
  EXPECT_EQ(r[1].pa2, 0.0);
  EXPECT_EQ(r[1].pa3, 0.0);
  // Bottom net pressure pb = 90 - 4 gw - 40; the loaded part t' = 4 pb / (22 + pb).
  const double pb = 50.0 - 4.0 * kGw;
  const double loaded = 4.0 * pb / (22.0 + pb);
  EXPECT_NEAR(r[1].pa4, 0.5 * loaded * pb, 1e-4);
  EXPECT_NEAR(r[1].z3, 5.0 - loaded / 3.0, 1e-5);
  EXPECT_EQ(r[1].pw1, 0.0) << "undrained clay carries no water force in the table";
}

TEST(LayerResultants, DryClayLayerAndTheNetForceWarning) {
  // SI clay c = 20 over 5 m: tension down to 40/18 m, PA4 over the rest.
  PressureRun run("clay_dry", 2, 40, 0.25);
  run.ctx.soil = soil_of({soil_layer(kSoftClay, 0.0, 10.0, 18.0, 20.0, 0.0)});
  run.wall(5.0, 1.0, 1.0, 100.0, 100.0);
  generate_earth_pressure(run.ctx);
  const LayerResultant& r = run.ctx.earth_pressure.resultants.at(0);
  EXPECT_NEAR(r.pa4, 0.5 * (5.0 - 40.0 / 18.0) * 50.0, 1e-3);  // 69.44
  EXPECT_NEAR(r.z3, 5.0 - (5.0 - 40.0 / 18.0) / 3.0, 1e-5);
  EXPECT_EQ(run.console.str(), "");

  // c = 100: no part of the free height pushes.
  PressureRun stiff("clay_stiff", 2, 40, 0.25);
  stiff.ctx.soil = soil_of({soil_layer(kSoftClay, 0.0, 10.0, 18.0, 100.0, 0.0)});
  stiff.wall(5.0, 1.0, 1.0, 100.0, 100.0);
  generate_earth_pressure(stiff.ctx);
  EXPECT_EQ(stiff.ctx.earth_pressure.resultants.at(0).pa4, 0.0);
  EXPECT_EQ(stiff.console.str(), "\n\n     Net active pressure is negative.\n\n");
  const auto lines = stiff.report_lines();
  EXPECT_NE(testing::find_line(lines, "     Net active pressure is negative."), -1);
}

TEST(LayerResultants, SandWithSurfacePressureWaterAndASurcharge) {
  // English sand 0.07, QU = 1 psi, water at 5 ft, H = 10 ft; a point load 10 ft behind.
  PressureRun run("resultants", 1, 24, 12.0);
  run.ctx.soil = soil_of({soil_layer(kSand, 0.0, 360.0, 0.07, 0.0, 30.0)});
  run.wall(120.0, 12.0, 12.0, 60.0, 1000.0);
  run.ctx.surcharges.record.qu = 1.0;
  run.ctx.surcharges.list = {testing::surcharge(kPointLoad, 2000.0, 120.0, 0.0, 0.0, 1.5)};
  generate_earth_pressure(run.ctx);
  const std::vector<LayerResultant>& r = run.ctx.earth_pressure.resultants;
  ASSERT_EQ(r.size(), 2u);
  SurchargeRecord single;
  single.p0 = 2000.0;  // the magnitude without its factor
  single.x0 = 120.0;
  EXPECT_NEAR(r[0].pa1, 60.0 * 1.0 / 3.0 + sublayer_surcharge_force(single, 120.0, 60.0), 1e-4);
  EXPECT_NEAR(r[0].pa2, 0.5 * 3600.0 * 0.07 / 3.0, 1e-4);
  EXPECT_NEAR(r[1].pa2, 0.5 * 3600.0 * (0.07 - 0.036) / 3.0, 1e-4);
  EXPECT_NEAR(r[1].pw2, -0.018 * 3600.0, 1e-4);
  EXPECT_EQ(r[1].pw1, 0.0);
  EXPECT_EQ(r[0].pw2, 0.0);
  EXPECT_DOUBLE_EQ(r[1].z2, 100.0);
  // The list's pressure acts on the work table rows (with its factor).
  const PressureRow& row = run.ctx.earth_pressure.work.rows.at(60);
  EXPECT_GT(row.col(10), 0.0);
  EXPECT_NEAR(row.col(12) - row.col(10),
              run.ctx.earth_pressure.work.anet.at(60) + run.ctx.earth_pressure.work.wnet.at(60),
              1e-12);
}

TEST(WorkTable, SoilFarDeeperThanAnyWallIsTooMuchData) {
  // 60 km of soil would need 1.2 million rows of 0.05 m.
  PressureRun run("too_deep", 2, 40, 0.25);
  run.ctx.soil = soil_of({soil_layer(kSand, 0.0, 60000.0, 18.0, 0.0, 30.0)});
  run.wall(5.0, 1.0, 1.0, 100.0, 100.0);
  EXPECT_THROW(generate_earth_pressure(run.ctx), AnalysisStop);
  EXPECT_EQ(testing::count_lines(run.report_lines(), "     TOO MUCH DATA FOR AVAILABLE STORAGE"),
            1);
  EXPECT_EQ(run.handoff(), "");
}

TEST(RunStops, NoExcavationSublayerOrTooManySublayers) {
  PressureRun deep("stop1", 1, 20, 12.0);
  deep.ctx.soil = soil_of({soil_layer(kSand, 0.0, 300.0, 0.07, 0.0, 30.0)});
  deep.wall(400.0, 12.0, 12.0, 1000.0, 1000.0);  // excavation below the soil
  try {
    generate_earth_pressure(deep.ctx);
    FAIL() << "no run stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code(), std::optional<std::string>("1"));
  }
  const auto lines = deep.report_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "         1     25.0       0.0      30.0    0.070     T      0.00")
      << "the report ends with the soil echo";

  PressureRun many("stop2", 1, 20, 12.0);
  std::vector<SoilLayer> twenty;
  for (int i = 0; i < 20; ++i) {
    twenty.push_back(soil_layer(kSand, 12.0 * i, 12.0 * (i + 1), 0.07, 0.0, 30.0));
  }
  many.ctx.soil = soil_of(twenty);
  many.wall(30.0, 12.0, 12.0, 90.0, 1000.0);
  try {
    generate_earth_pressure(many.ctx);
    FAIL() << "no run stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code(), std::optional<std::string>("2"));
  }
  EXPECT_EQ(many.handoff(), "") << "nothing is handed off";
}

}  // namespace
}  // namespace korven::pressure
