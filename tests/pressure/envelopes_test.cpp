// Apparent-pressure envelopes (FHWA, uniform clay layer, Terzaghi and Peck)
// on the work table, against ordinates and shapes worked out by hand.

#include "pressure/envelopes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pressure/earth_pressure.h"
#include "pressure/pressure_fixture.h"

namespace korven::pressure {
namespace {

using testing::PressureRun;
using testing::row_at_depth;
using testing::soil_layer;
using testing::soil_of;

constexpr double kRad = 57.295799255371094;  // 57.2958 in single precision
constexpr double kGwEnglish = 0.035999998450279236;
constexpr double k39 = 3.8999998569488525;
constexpr double k13 = 1.2999999523162842;

double rankine_ka(double phi) {
  const double t = std::tan((45.0 - phi / 2.0) / kRad);
  return t * t;
}

// An English wall 240 in long in increments of 10 in, cut to H = 120 in.
void english_wall(PressureRun& run, int option, SoilLayers soil, double wa = 12.0) {
  run.ctx.control.earth_pressure_option = option;
  run.ctx.soil = std::move(soil);
  run.wall(120.0, wa, wa, 1000.0, 1000.0);
}

void supports(PressureRun& run, int records, double first, double last) {
  run.ctx.supports.record_total = records;
  run.ctx.supports.first_support_depth = first;
  run.ctx.supports.last_support_depth = last;
}

// Dry sand 0.07 lb/in^3, phi 30: net active pressure KA*0.07*z down to H.
SoilLayers dry_sand() {
  return soil_of({soil_layer(kSand, 0.0, 360.0, 0.07, 0.0, 30.0)});
}

double sand_thrust() {
  return rankine_ka(30.0) * 0.07 * 120.0 * 120.0 / 2.0;
}

// The FHWA envelope on dry sand with `records` supports from `first` to `last`.
const WorkTable& fhwa_on_dry_sand(PressureRun& run, int records, double first, double last) {
  english_wall(run, kFhwaEnvelope, dry_sand());
  supports(run, records, first, last);
  generate_earth_pressure(run.ctx);
  return run.ctx.earth_pressure.work;
}

TEST(Fhwa, OneSupportAtAQuarterOfTheFreeHeight) {
  PressureRun run("fhwa1", 1, 24, 10.0);
  const WorkTable& work = fhwa_on_dry_sand(run, 1, 30.0, 30.0);
  EXPECT_NEAR(work.tln, sand_thrust(), 1e-9);
  const double pn = k39 * sand_thrust() / 240.0;  // 1.95 TLN/H
  // Rises to H/6 = 20, constant to H/6 + H/3 = 60, back to 0 at H.
  const struct {
    double z, fraction;
  } cases[] = {{1.0, 0.05}, {10.0, 0.5}, {20.0, 1.0},         {45.0, 1.0},
               {60.0, 1.0}, {90.0, 0.5}, {119.0, 1.0 / 60.0}, {120.0, 0.0}};
  for (const auto& c : cases) {
    const PressureRow& row = row_at_depth(work, c.z);
    EXPECT_NEAR(row.col(11), c.fraction * pn, 1e-12) << c.z;
    EXPECT_NEAR(row.col(12), c.fraction * pn, 1e-12) << c.z << ": no surcharge or water";
    // Columns 7 to 9 hold what the net pressure is built on: all soil here.
    EXPECT_NEAR(row.col(7), rankine_ka(30.0) * 0.07 * c.z, 1e-12) << c.z;
    EXPECT_EQ(row.col(8), 0.0);
    EXPECT_EQ(row.col(9), 0.0);
  }
  // Below H the rows load as computed.
  EXPECT_NEAR(row_at_depth(work, 150.0).col(12), rankine_ka(30.0) * 0.07 * 120.0, 1e-12);
  EXPECT_EQ(row_at_depth(work, 150.0).col(11), 0.0);
}

TEST(Fhwa, TwoSupportsSpreadThePlateauBetweenThem) {
  PressureRun run("fhwa2", 1, 24, 10.0);
  const WorkTable& work = fhwa_on_dry_sand(run, 2, 30.0, 90.0);
  // Plateau from 2*30/3 = 20 to 120 - 2*30/3 = 100, over 120 - 30/3 - 30/3 = 100.
  const double pn = k13 * sand_thrust() / 100.0;
  EXPECT_NEAR(row_at_depth(work, 10.0).col(11), pn / 2.0, 1e-12);
  EXPECT_NEAR(row_at_depth(work, 20.0).col(11), pn, 1e-12);
  EXPECT_NEAR(row_at_depth(work, 100.0).col(11), pn, 1e-12);
  EXPECT_NEAR(row_at_depth(work, 110.0).col(11), pn / 2.0, 1e-12);
  // Column 2 carries the same envelope of the total pressure.
  EXPECT_NEAR(row_at_depth(work, 50.0).col(2), k13 * work.tla / 100.0, 1e-12);
}

TEST(Fhwa, WithoutSupportsOnlyWaterAndSurchargeRemainAboveTheCut) {
  // Backfill water at 60 in, so the net water pressure acts above H.
  PressureRun run("fhwa0", 1, 24, 10.0);
  english_wall(run, 3, dry_sand());
  run.wall(120.0, 12.0, 12.0, 60.0, 1000.0);
  supports(run, 0, 0.0, 0.0);
  generate_earth_pressure(run.ctx);
  const WorkTable& work = run.ctx.earth_pressure.work;
  EXPECT_EQ(row_at_depth(work, 30.0).col(12), 0.0);
  EXPECT_NEAR(row_at_depth(work, 90.0).col(12), kGwEnglish * 30.0, 1e-12);
  EXPECT_NEAR(row_at_depth(work, 90.0).col(8), kGwEnglish * 30.0, 1e-12);
  EXPECT_EQ(row_at_depth(work, 90.0).col(2), 0.0);
  EXPECT_EQ(row_at_depth(work, 90.0).col(11), 0.0);
}

TEST(Fhwa, SurfacePressurePartSplitOffTheNetPressure) {
  PressureRun run("fhwaqu", 1, 24, 10.0);
  run.ctx.surcharges.record.qu = 1.0;
  const WorkTable& work = fhwa_on_dry_sand(run, 1, 30.0, 30.0);
  const double ka = rankine_ka(30.0);
  const PressureRow& above = row_at_depth(work, 40.0);
  EXPECT_NEAR(above.col(7), ka * 0.07 * 40.0, 1e-12);
  EXPECT_NEAR(above.col(9), ka * 1.0, 1e-12);
  const PressureRow& below = row_at_depth(work, 200.0);
  EXPECT_NEAR(below.col(7), ka * 0.07 * 120.0, 1e-12);
  EXPECT_NEAR(below.col(9), ka * 1.0, 1e-12);
}

// Soft clay 0.06 lb/in^3, 2 psi, with an optional coefficient of 0.4 (so the
// cohesion term is dropped and the soil counts as drained); backfill water at
// 180 in, below H.
SoilLayers soft_clay(double optional_k) {
  return soil_of({soil_layer(kSoftClay, 0.0, 360.0, 0.06, 2.0, 0.0, optional_k)});
}

TEST(UniformClay, SoftClayFirstLayerGivesATriangleThenAPlateauToTheCut) {
  PressureRun run("clay5", 1, 24, 10.0);
  english_wall(run, 5, soft_clay(0.4));
  run.wall(120.0, 12.0, 12.0, 180.0, 1000.0);
  run.ctx.surcharges.record.qu = 1.0;
  supports(run, 2, 30.0, 90.0);  // not used by the soft clay shape
  generate_earth_pressure(run.ctx);
  const WorkTable& work = run.ctx.earth_pressure.work;
  // Vertical stress at H: 1 + 0.06*120 = 8.2 psi.
  const double pn = 0.4 * 8.2;
  const double qv_per_v = 1.0 * 0.4 * 1.0 / pn;
  const struct { double z, v; } cases[] = {{15.0, pn / 2.0}, {30.0, pn}, {90.0, pn}, {120.0, pn}};
  for (const auto& c : cases) {
    const PressureRow& row = row_at_depth(work, c.z);
    EXPECT_NEAR(row.col(11), c.v, 1e-12) << c.z;
    EXPECT_NEAR(row.col(12), c.v, 1e-12) << c.z;
    EXPECT_NEAR(row.col(9), qv_per_v * c.v, 1e-12) << c.z;
    EXPECT_NEAR(row.col(7), c.v - qv_per_v * c.v, 1e-12) << c.z;
    EXPECT_EQ(row.col(8), 0.0);
  }
  // TLA: col 2 = 0.4*(1 + 0.06 z), the first step averaged with 0.
  const double tla = 0.4 * (120.0 + 0.03 * 120.0 * 120.0) - 0.2;
  EXPECT_NEAR(work.tla, tla, 1e-9);
  EXPECT_NEAR(row_at_depth(work, 60.0).col(2), k13 * tla / 100.0, 1e-12);
  EXPECT_EQ(work.rows.front().col(12), 0.0);

  // Below H the water joins the soil: 0.4*8.2 - 0.4 + 0.036*20 at 200 in.
  const PressureRow& below = row_at_depth(work, 200.0);
  EXPECT_NEAR(below.col(7), pn - 0.4 + kGwEnglish * 20.0, 1e-12);
  EXPECT_NEAR(below.col(9), 0.4, 1e-12);
  EXPECT_EQ(below.col(8), 0.0);
  EXPECT_EQ(below.col(11), 0.0);
  EXPECT_NEAR(below.col(12), pn + kGwEnglish * 20.0, 1e-12);
}

TEST(UniformClay, WithoutOptionalCoefficientNothingLoadsTheFreeHeight) {
  PressureRun run("clay5zero", 1, 24, 10.0);
  english_wall(run, 5, soft_clay(0.0));
  supports(run, 1, 30.0, 30.0);
  generate_earth_pressure(run.ctx);
  const WorkTable& work = run.ctx.earth_pressure.work;
  for (double z : {1.0, 30.0, 120.0}) {
    EXPECT_EQ(row_at_depth(work, z).col(11), 0.0) << z;
    EXPECT_EQ(row_at_depth(work, z).col(12), 0.0) << z;
    EXPECT_EQ(row_at_depth(work, z).col(9), 0.0) << z;
  }
}

TEST(UniformClay, OtherFirstLayersTakeTheAnchoredWallShape) {
  PressureRun run("clay5sand", 1, 24, 10.0);
  english_wall(run, 5, soil_of({soil_layer(kSand, 0.0, 360.0, 0.07, 0.0, 30.0, 0.3)}));
  supports(run, 1, 30.0, 30.0);
  generate_earth_pressure(run.ctx);
  const double pn = 0.3 * 0.07 * 120.0;
  EXPECT_NEAR(row_at_depth(run.ctx.earth_pressure.work, 10.0).col(11), pn / 2.0, 1e-12);
  EXPECT_NEAR(row_at_depth(run.ctx.earth_pressure.work, 60.0).col(11), pn, 1e-12);
  EXPECT_NEAR(row_at_depth(run.ctx.earth_pressure.work, 90.0).col(11), pn / 2.0, 1e-12);
}

TEST(TerzaghiPeck, SandGivesAUniformPressureOverTheFreeHeight) {
  // Two sands: phi 30 and 36, 0.07 and 0.08 lb/in^3, each over half of H.
  PressureRun run("tp_sand", 1, 24, 10.0);
  english_wall(run, 6,
               soil_of({soil_layer(kSand, 0.0, 60.0, 0.07, 0.0, 30.0),
                        soil_layer(kSand, 60.0, 360.0, 0.08, 0.0, 36.0)}));
  run.wall(120.0, 12.0, 12.0, 1000.0, 1000.0, 0.9);
  generate_earth_pressure(run.ctx);
  const SoilAverages avg = free_height_averages(run.ctx.earth_pressure.sublayers, 120.0);
  EXPECT_NEAR(avg.unit_weight, 0.075, 1e-15);
  EXPECT_DOUBLE_EQ(avg.sand_fraction, 1.0);
  EXPECT_NEAR(avg.friction, 33.0 / kRad, 1e-15);
  const double t = std::tan(0.7853978872299194 - 33.0 / kRad / 2.0);
  const double pn = 0.6499999761581421 * 0.075 * 120.0 * t * t * 0.9;
  for (double z : {1.0, 60.0, 120.0}) {
    EXPECT_NEAR(row_at_depth(run.ctx.earth_pressure.work, z).col(11), pn, 1e-12) << z;
  }
}

TEST(TerzaghiPeck, ClayStabilityNumberOfSixIsSoft) {
  // SI: clay 18 kN/m^3 over H = 6 m; c = 18 kPa makes gamma H / c exactly 6.
  struct Case {
    double c;
    double at_three_quarters;  // of the plateau at 5.25 m
    double at_cut;
  };
  const double stiff_c = 108.0 / 5.9;
  const Case cases[] = {{18.0, 1.0, 1.0}, {stiff_c, 0.5, 0.0}};
  for (const Case& k : cases) {
    PressureRun run("tp_clay", 2, 48, 0.25);
    run.ctx.control.earth_pressure_option = 6;
    run.ctx.soil = soil_of({soil_layer(kSoftClay, 0.0, 15.0, 18.0, k.c, 0.0)});
    run.wall(6.0, 1.0, 1.0, 100.0, 100.0);
    generate_earth_pressure(run.ctx);
    const double pn = 108.0 - 2.0 * k.c;
    const WorkTable& work = run.ctx.earth_pressure.work;
    EXPECT_NEAR(row_at_depth(work, 0.75).col(11), pn / 2.0, 1e-9) << k.c;
    EXPECT_NEAR(row_at_depth(work, 1.5).col(11), pn, 1e-9) << k.c;
    EXPECT_NEAR(row_at_depth(work, 4.5).col(11), pn, 1e-9) << k.c;
    EXPECT_NEAR(row_at_depth(work, 5.25).col(11), k.at_three_quarters * pn, 1e-9) << k.c;
    EXPECT_NEAR(row_at_depth(work, 6.0).col(11), k.at_cut * pn, 1e-9) << k.c;
  }
}

// The load the envelope puts on the stations above the cut: every station up
// to the one at H, the one at H with half its share. The top station carries
// nothing, so a pressure at the top loses half a station of it.
double load_above_cut(const PressureRun& run, int cut_station) {
  const StationArray<double>& q = run.ctx.wall.base_q;
  double total = 0.5 * q[cut_station];
  for (int i = 1; i < cut_station; ++i) total += q[i];
  return total;
}

TEST(EnvelopeLoads, EqualTheTrapezoidAreaTimesTheWidth) {
  const double ka = rankine_ka(30.0);
  struct Case {
    const char* what;
    int option;
    SoilLayers soil;
    int records;
    double area;    // per unit width
    double at_top;  // pressure at the top of the wall
  };
  // FHWA: the trapezoid holds 1.3 times the active thrust.
  const Case cases[] = {
      {"FHWA, one support", 3, dry_sand(), 1, k13 * sand_thrust(), 0.0},
      {"FHWA, two supports", 3, dry_sand(), 2, k13 * sand_thrust(), 0.0},
      {"uniform clay, soft", 5, soft_clay(0.4), 1, 0.4 * 7.2 * (120.0 - 15.0), 0.0},
      {"Terzaghi and Peck, sand", 6, dry_sand(), 1, 0.6499999761581421 * 0.07 * 120.0 * 120.0 * ka,
       0.6499999761581421 * 0.07 * 120.0 * ka},
  };
  for (const Case& c : cases) {
    const double width = 12.0;
    const double h = 10.0;
    PressureRun run("loads", 1, 24, h);
    english_wall(run, c.option, c.soil, width);
    supports(run, c.records, 30.0, 90.0);
    generate_earth_pressure(run.ctx);
    apply_earth_pressure(run.ctx);
    const double expected = (c.area - c.at_top * h / 2.0) * width;
    EXPECT_NEAR(load_above_cut(run, 12), expected, 1e-4 * expected) << c.what;
  }
}

TEST(EnvelopeHandOff, EveryRowOnceAndTheCountUnchanged) {
  for (int option : {2, 3, 5, 6}) {
    PressureRun run("handoff", 1, 24, 10.0);
    english_wall(run, option, soft_clay(0.4));
    supports(run, 1, 30.0, 30.0);
    generate_earth_pressure(run.ctx);
    const auto lines = testing::split_lines(run.handoff());
    ASSERT_EQ(lines.size(), 362u) << option;  // the count, row 1 and one per inch
    EXPECT_EQ(lines[0], " 241") << option;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i].size(), 13u * 13u) << option;
    }
    EXPECT_EQ(lines[121].substr(0, 13), "  0.12000E+03") << option;
    EXPECT_EQ(lines[122].substr(0, 13), "  0.12100E+03") << option;
  }
}

TEST(EnvelopeTitles, OneLinePerOptionBeforeThePressureTable) {
  const struct {
    int option;
    const char* title;
  } cases[] = {
      {3, "     * GENERATED TRAPEZOIDAL-DISTRIBUTION EARTH PRESSURE (ANCHORED WALLS, FHWA)"},
      {4, "     * EARTH PRESSURE GENERATED  BASED ON SOIL MOVEMENT"},
      {5,
       "     * GENERATED TRAPEZOIDAL-DISTRIBUTION EARTH PRESSURE (ANCHORED WALLS IN UNIFORM "
       "CLAY LAYER)"},
      {6,
       "     * GENERATED TRAPEZOIDAL-DISTRIBUTION EARTH PRESSURE (ANCHORED WALLS, TERZAGHI AND "
       "PECK)"},
  };
  for (const auto& c : cases) {
    PressureRun run("titles", 1, 24, 10.0);
    english_wall(run, c.option, dry_sand());
    supports(run, 1, 30.0, 30.0);
    generate_earth_pressure(run.ctx);
    apply_earth_pressure(run.ctx);
    const auto lines = run.report_lines();
    const int title = testing::find_line(lines, c.title);
    ASSERT_NE(title, -1) << c.option;
    EXPECT_EQ(lines[static_cast<std::size_t>(title) - 1], "") << c.option;
    EXPECT_EQ(lines[static_cast<std::size_t>(title) + 2],
              "         DEPTH         ACTIVE EARTH PRESSURE")
        << c.option;
  }
}

TEST(EnvelopeShapes, DegenerateTrapezoids) {
  // No rising part: the plateau starts at the top; no falling part: it ends at H.
  EXPECT_EQ(envelope_pressure({0.0, 10.0, 0.0}, 2.0, 0.0), 2.0);
  EXPECT_EQ(envelope_pressure({0.0, 10.0, 0.0}, 2.0, 10.0 + 1e-12), 2.0);
  EXPECT_EQ(envelope_pressure({2.0, 4.0, 4.0}, 2.0, 8.0), 1.0);
  // Without free height nothing is divided by zero.
  EXPECT_EQ(fhwa_ordinate(5.0, 0.0, {0.0, 0.0, 1}), 0.0);
  const SoilAverages none = free_height_averages(SublayerTable{}, 0.0);
  EXPECT_EQ(none.unit_weight, 0.0);
}

}  // namespace
}  // namespace korven::pressure
