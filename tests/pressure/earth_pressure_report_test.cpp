// The report sections, the hand-off file and the plot data file block of a
// generated earth pressure, line by line as written by hand from the layouts.

#include <gtest/gtest.h>

#include "pressure/earth_pressure.h"
#include "pressure/pressure_fixture.h"
#include "pressure/pressure_report.h"

namespace korven::pressure {
namespace {

using testing::banner;
using testing::find_line;
using testing::joined;
using testing::kStars;
using testing::PressureRun;
using testing::soil_layer;
using testing::soil_of;
using testing::sp;
using testing::split_lines;

// The expected lines must appear in a row, starting at the line `first`.
void expect_block(const std::vector<std::string>& lines, const std::vector<std::string>& block,
                  const std::string& first) {
  // Anchors on the line equal to first, which has to be the block's own first line, since block[0]
  // is compared with that same line. A missing anchor stops the helper, as -1 cannot be an index.
  const int at = find_line(lines, first);
  ASSERT_NE(at, -1) << "missing: " << first;
  for (std::size_t i = 0; i < block.size(); ++i) {
    const std::size_t k = static_cast<std::size_t>(at) + i;
    ASSERT_LT(k, lines.size());
    EXPECT_EQ(lines[k], block[i]) << "line " << i << " of the block starting with " << first;
  }
}

// English sand 0.07 lb/in^3, phi 30, QU = 1 psi; H = 10 ft, water at 5 ft, wall 24 ft.
class EnglishReport : public ::testing::Test {
 protected:
  // Lengths go in as inches and come out as feet, and the lines are taken after both calls, so
  // they hold the generated tables as well as the pressures applied to the wall.
  void SetUp() override {
    run.ctx.soil = soil_of({soil_layer(kSand, 0.0, 360.0, 0.07, 0.0, 30.0)});
    // Free height 120 in, both widths 12 in, water at 60 in behind the wall. On the excavation
    // side it is at 1000 in, deeper than the 360 in of soil.
    run.wall(120.0, 12.0, 12.0, 60.0, 1000.0);
    run.ctx.surcharges.record.qu = 1.0;
    run.ctx.control.ei_scaling = 1;
    generate_earth_pressure(run.ctx);
    apply_earth_pressure(run.ctx);
    lines = run.report_lines();
  }
  PressureRun run{"english_report", 1, 24, 12.0};
  std::vector<std::string> lines;
};

// One soil layer is given, but the report shows three: it is split at the water table, 60 in, and
// at the excavation level, 120 in, into 5 + 5 + 20 = 30 ft.
TEST_F(EnglishReport, WallSurchargeAndSoilEcho) {
  const std::vector<std::string> expected = joined({
      {""},
      banner("      *                WALL INFORMATION                *"),
      {
          "",
          "      FREE HEIGHT OF WALL                    =  1.000E+01 FT",
          "      WIDTH FOR EARTH PRESSURE, WA           =  1.200E+01 IN",
          "      WIDTH FOR SOIL RESISTANCE, WP          =  1.200E+01 IN",
          "      DEPTH TO THE WATER TABLE AT BACKFILL   =  5.000E+00 FT",
          "      DEPTH TO THE WATER TABLE AT EXCAVATION =  8.333E+01 FT",
          "      UNIT WEIGHT OF WATER                   =  3.600E-02 LBS/IN**3",
          "      SLOPE OF THE BACKFILL (deg.)           =  0.000E+00",
          "      SLOPE OF THE EXCAVATION GROUND (deg.)  =  0.000E+00",
          "      MODIFICATION FOR ACTIVE EARTH PRESSURE =  1.000E+00",
          "",
          "      * ADJUST SECTION PROPERTIES BASED ON WA=WP",
      },
      banner("      *              SURCHARGE INFORMATION             *"),
      {"", "      UNIFORM SURFACE PRESSURE     = 1.000E+00 LBS/IN**2"},
      banner("      *                SOIL INFORMATION                *"),
      {
          "",
          sp(16) + "TOTAL   COHESION/       TOTAL UNIT",
          sp(7) + "LAYER  THICKNESS STRENGTH    PHI   WEIGHT   DRAINED  ZTOP",
          sp(7) + "NO." + sp(6) + "FT" + sp(8) + "PSI" + sp(7) + "DEG" + sp(5) + "PCI" + sp(5) +
              "T OR F" + sp(3) + "FT",
          "         1      5.0       0.0      30.0    0.070     T      0.00",
          "         2      5.0       0.0      30.0    0.070     T      5.00",
          "         3     20.0       0.0      30.0    0.070     T     10.00",
      },
  });
  ASSERT_GE(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
}

// The stress starts at the 1 psi surcharge; 60 in of soil at 0.07 add 4.2 to give 5.2, and the
// next 60 in add only 60 x (0.07 - 0.036) = 2.04 to give 7.24. For phi 30 the active coefficient
// is tan(30)**2 = 1/3 and the passive one its inverse, 3. The sublayers repeat them because all
// three come from the same soil.
TEST_F(EnglishReport, OverburdenAndCoefficientTables) {
  expect_block(
      lines,
      {
          "      *            EFFECTIVE OVERBURDEN STRESS         *",
          kStars,
          "",
          sp(16) + "DEPTH                     STRESS       ",
          sp(16) + "FT " + sp(22) + " LBS/IN**2",
          sp(12) + " 0.000E+00" + sp(17) + " 1.000E+00",
          sp(12) + " 5.000E+00" + sp(17) + " 5.200E+00",
          sp(12) + " 1.000E+01" + sp(17) + " 7.240E+00",  // 9.4 less 60 in of water
          "",
          "",
          kStars,
          "      * ACTIVE AND PASSIVE EARTH PRESSURE COEFFICIENT  *",
          kStars,
          "",
          "        LAYER         ACTIVE EARTH     PASSIVE EARTH(*)  OPTIONAL EARTH(**)",
          "         NO.          COEFFICIENT       COEFFICIENT       COEFFICIENT  ",
          sp(10) + " 1" + sp(9) + " 3.333E-01" + sp(8) + " 3.000E+00" + sp(8) + " 0.000E+00",
          sp(10) + " 2" + sp(9) + " 3.333E-01" + sp(8) + " 3.000E+00" + sp(8) + " 0.000E+00",
          sp(10) + " 3" + sp(9) + " 3.333E-01" + sp(8) + " 3.000E+00" + sp(8) + " 0.000E+00",
          "",
          "      NOTES:",
          "      (*)  PASSIVE EARTH COEFFICIENT IS PRINTED ONLY FOR REFERENCE, ",
          "           IT IS NOT USED FOR ANALYSIS",
          "      (**) OPTIONAL EARTH COEFFICIENT IS USED TO ESTIMATE ACTIVE PRESSURE ",
          "           IF IT IS DIFFERENT THAN ZERO",
      },
      "      *            EFFECTIVE OVERBURDEN STRESS         *");
}

// Only the two sublayers above the excavation level have rows. The uniform parts act at
// mid-height, 2.5 and 7.5 ft, and the triangles at two thirds of the 5 ft: 3.33 ft, and 5 + 3.33 =
// 8.33 ft. The 104.00 of sublayer 2 carries the stress already reached at its top, 5.2 psi.
TEST_F(EnglishReport, LayerAndWaterTables) {
  const std::string force = " LBS/IN";
  expect_block(lines,
               {
                   "      *      ACTIVE EARTH PRESSURE OF EACH LAYER       *",
                   kStars,
                   "",
                   "       LAYER     PA1     Z1        PA2     Z2        PA3     Z3        PA4",
                   sp(6) + "  NO" + sp(4) + force + sp(4) + "FT " + sp(4) + force + sp(4) + "FT " +
                       sp(4) + force + sp(4) + "FT " + sp(4) + force,
                   // PA1 = 60 in x 1 psi / 3, PA2 = 60^2/2 x 0.07 / 3 at 2/3 of the sublayer.
                   "         1      20.00   2.50      42.00   3.33       0.00   0.00       0.00",
                   // Below the water: 60 x 5.2 / 3, and the buoyant unit weight 0.034.
                   "         2     104.00   7.50      20.40   8.33       0.00   0.00       0.00",
                   "",
                   "",
                   kStars,
                   "      *      ACTIVE WATER PRESSURE OF EACH LAYER       *",
                   kStars,
                   "",
                   "       LAYER    PW1     Z1       PW2      Z2                ",
                   sp(6) + "  NO" + sp(4) + force + sp(2) + "FT " + sp(5) + force + sp(3) + "FT ",
                   "",
                   // 0.018 lb/in^3 x 60^2: the water triangle of sublayer 2.
                   "       2       0.00   7.50      64.80   8.33",
               },
               "      *      ACTIVE EARTH PRESSURE OF EACH LAYER       *");
  EXPECT_EQ(run.console.str(), "");
}

TEST_F(EnglishReport, PressureTableHandOffFileAndPlotBlock) {
  // 289 rows down to the wall tip, every sixth shown: 49 rows. The values went
  // through the hand-off file with five digits: 0.33333 x 12 in = 3.99996.
  const int title = find_line(lines, "     * GENERATED TRIANGULAR-DISTRIBUTION EARTH PRESSURE");
  ASSERT_NE(title, -1);
  EXPECT_EQ(lines[static_cast<std::size_t>(title) - 1], "");
  // Six inches down the soil adds 6 x 0.07 / 3 = 0.14 psi to the 0.33333 of the surcharge, which
  // makes the 0.47333 of the second row.
  expect_block(
      lines,
      {
          "     * GENERATED TRIANGULAR-DISTRIBUTION EARTH PRESSURE", "",
          "         DEPTH         ACTIVE EARTH PRESSURE", sp(9) + "FT " + sp(17) + " LBS/IN",
          "        --------       ------------------------",
          sp(5) + " 0.00000E+00" + sp(8) + " 3.99996E+00",
          sp(5) + " 5.00000E-01" + sp(8) + " 5.67996E+00",  // 0.47333 x 12
      },
      "     * GENERATED TRIANGULAR-DISTRIBUTION EARTH PRESSURE");
  // At the tip: 7.24 psi / 3 + 0.036 x 228 in of water = 10.6213, read back as
  // 10.621, times 12.
  EXPECT_EQ(lines.back(), sp(5) + " 2.40000E+01" + sp(8) + " 1.27452E+02");
  // 288 / 6 + 1 = 49 rows after the five lines of title, blank, headings and rule; the equality
  // also shows that nothing follows the table.
  EXPECT_EQ(lines.size() - static_cast<std::size_t>(title), 5u + 49u);

  const std::vector<std::string> handoff = split_lines(run.handoff());
  // The file covers the soil to 360 in, not just the wall, while its first line gives the 289 rows
  // that belong to the wall.
  ASSERT_EQ(handoff.size(), 362u);  // the count and 1 + 360 rows
  EXPECT_EQ(handoff[0], " 289");
  // A row has 13 fields of 14 characters, the depth first. With five digits 1/3 is stored as
  // 0.33333, and that rounding is what the table above carries on.
  EXPECT_EQ(handoff[1],
            "  0.00000E+00  0.33333E+00  0.00000E+00  0.33333E+00  0.30000E+01  0.50000E+00"
            "  0.00000E+00  0.00000E+00  0.33333E+00  0.00000E+00  0.00000E+00  0.33333E+00"
            "  0.00000E+00");

  const std::vector<std::string> plot = run.plot_lines();
  ASSERT_EQ(plot.size(), 50u);
  // 49 is the number of shown rows. The pressure of 3.99996 appears as 0.40000E+01 in the next
  // line because this format keeps five significant digits, one fewer than the report table.
  EXPECT_EQ(plot[0], " 49 1");
  // Nine values of 10(2X,E12.5); the blanks of the unused tenth field do not matter.
  EXPECT_EQ(plot[1].substr(0, plot[1].find_last_not_of(' ') + 1),
            "   0.00000E+00   0.40000E+01   0.40000E+01   0.00000E+00   0.40000E+01"
            "   0.00000E+00   0.00000E+00   0.00000E+00   0.00000E+00");
}

TEST(CoefficientTable, ShowsTheComputedKaBesideAGivenOne) {
  PressureRun run("optional_k", 1, 20, 12.0);
  // Cohesion is 2 psi and the last argument gives the coefficient 0.45, so the row must show both
  // it and the computed 1/3.
  run.ctx.soil = soil_of({soil_layer(kSilt, 0.0, 300.0, 0.07, 2.0, 30.0, 0.45)});
  // Water at 1000 in lies below the 300 in of soil, so the pressure at 60 in is 0.45 x 0.07 x 60 =
  // 1.89 psi with no water part. A cohesion term of Rankine's form, 2 x 2 x sqrt(1/3) = 2.31,
  // would outweigh it and show at once.
  run.wall(120.0, 12.0, 12.0, 1000.0, 1000.0);
  generate_earth_pressure(run.ctx);
  const auto lines = run.report_lines();
  EXPECT_EQ(testing::count_lines(lines, sp(10) + " 1" + sp(9) + " 3.333E-01" + sp(8) +
                                            " 3.000E+00" + sp(8) + " 4.500E-01"),
            1);
  // The given coefficient loads the wall, without the cohesion term: 0.45 x 0.07 x 60.
  EXPECT_NEAR(run.ctx.earth_pressure.work.rows.at(60).col(12), 0.45 * 0.07 * 60.0, 1e-9);
}

TEST(FreeHeight, ZeroGivesNoSurchargePressureAndOneWarning) {
  PressureRun run("zero_h", 1, 20, 12.0);
  run.ctx.soil = soil_of({soil_layer(kSand, 0.0, 300.0, 0.07, 0.0, 30.0)});
  run.wall(0.0, 12.0, 12.0, 1000.0, 1000.0);
  // The strip load makes the zero check at the end meaningful: without a surcharge there would be
  // no pressure to suppress.
  run.ctx.surcharges.list = {testing::surcharge(kStripLoad, 500.0, 24.0, 12.0)};
  generate_earth_pressure(run.ctx);
  const auto lines = run.report_lines();
  const int warning = find_line(
      lines, "     WARNING -- FREE HEIGHT OF WALL IS ZERO: SURCHARGE LOADS ADD NO EARTH PRESSURE");
  ASSERT_NE(warning, -1);
  EXPECT_EQ(testing::count_lines(lines, lines[static_cast<std::size_t>(warning)]), 1);
  EXPECT_LT(warning, find_line(lines, "      *                SOIL INFORMATION                *"));
  for (const PressureRow& row : run.ctx.earth_pressure.work.rows) EXPECT_EQ(row.col(10), 0.0);
}

// Lengths are given in millimetres and echoed in metres, 3000 as 0.300E+01 and 500 as 0.500E+00,
// while the loads keep their numbers.
TEST(SurchargeEcho, EachKindInSiUnits) {
  RunContext ctx;
  ctx.report.open_memory();
  // The unit system and the labels are separate settings and have to name the same system, or
  // numbers and units would disagree.
  ctx.control.unit_system = 2;
  ctx.labels = labels_for(2);
  // The first record gives the uniform pressure, the second the count, and each later one a kind,
  // load, distance, width, depth and factor. Width is echoed only for kind 3. The fourth surcharge
  // has a kind outside 1 to 3 and adds no lines to the expected text.
  ctx.input.emplace(
      "12.5 0 0 0 0 0\n4\n1 10 3000 0 500 1.5\n2 20 3000 0 500 1.5\n"
      "3 50 3000 2000 500 1.5\n7 1 1 1 1 1\n");
  read_surcharges(ctx);
  write_surcharge_information(ctx);
  const std::vector<std::string> lines = split_lines(ctx.report.text());
  const std::vector<std::string> expected = joined({
      banner("      *              SURCHARGE INFORMATION             *"),
      {
          "",
          "      UNIFORM SURFACE PRESSURE     = 1.250E+01  KN/ M**2",
          "",
          "      SURCHARGE LOADING NO.        =          1",
          "      POINT LOAD                   =  0.100E+02  KN",
          "      HORIZONTAL DISTANCE BETWEEN  =  0.300E+01  M",
          "      THE WALL AND SURCHARGE         ",
          "      VERTICAL DISTANCE BETWEEN    =  0.500E+00  M",
          "      THE WALL AND SURCHARGE         ",
          "      FACTOR FOR SURCHARGE LOAD    =  0.150E+01",
          "",
          "",
          "      SURCHARGE LOADING NO.        =          2",
          "      LINE LOAD                    =  0.200E+02  KN/ M",
          "      HORIZONTAL DISTANCE BETWEEN  =  0.300E+01  M",
          "      THE WALL AND SURCHARGE         ",
          "      VERTICAL DISTANCE BETWEEN    =  0.500E+00  M",
          "      THE WALL AND SURCHARGE         ",
          "      FACTOR FOR SURCHARGE LOAD    =  0.150E+01",
          "",
          "",
          "      SURCHARGE LOADING NO.        =          3",
          "      STRIP LOAD                   =  0.500E+02  KN/ M**2",
          "      WIDTH OF THE STRIP LOAD      =  0.200E+01  M",
          "      HORIZONTAL DISTANCE BETWEEN  =  0.300E+01  M",
          "      WALL AND MIDDLE OF STRIP WIDTH          ",
          "      VERTICAL DISTANCE BETWEEN    =  0.500E+00  M",
          "      THE WALL AND SURCHARGE         ",
          "      FACTOR FOR SURCHARGE LOAD    =  0.150E+01",
          "",
      },
  });
  // The whole report is compared, so an extra line for the fourth surcharge would fail.
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace korven::pressure
