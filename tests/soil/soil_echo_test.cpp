/*
 * Checks the soil section of the report text line by line against strings built by hand. Each run
 * fills a RunContext with labels, loading and layers, and has the report kept in memory.
 * build_profile then turns ctx.soil into a depth profile, and write_soil_echo prints from the
 * context and that profile together. The soil data must therefore be complete before the profile
 * is built, and the report open before the echo is written. Blank counts and number formats are
 * part of what is compared.
 */
#include "soil/soil_echo.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run/run_context.h"
#include "soil/soil_profile.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

// Takes an int so that column widths can be written as plain literals; n must not be negative,
// because the cast would turn it into a huge length and the string constructor would throw.
std::string sp(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// Cyclic sand over rock, English units. XE = 120 in (10 ft); 15 increments of
// 12 in end the profile at 180 + 24 - 120 = 84 in (17 ft); the water table at
// 150 in (12.5 ft) cuts the sand.
TEST(SoilEcho, SmallEnglishProfile) {
  RunContext ctx;
  ctx.report.open_memory();
  std::ostringstream console;
  ctx.console = &console;
  ctx.labels = english_labels();
  // Code 0 is cyclic loading: it adds a line under the sand but none under the rock. The 100
  // cycles themselves are not printed.
  ctx.soil.loading = 0;
  ctx.soil.ncycles = 100;
  // The second number is the depth where a layer starts, the third its thickness: the rock runs
  // from 180 to 300 in. The profile ends at X = 204 in, (204 - 180)/120 = 0.2 of the way down,
  // hence the strength 1000 + 0.2*1000 = 1200.
  ctx.soil.layers = {
      SoilLayer{kSand, 0, 180, {0.07, 0, 30, 0, 100, 0}, {0.07, 0, 35, 0, 150, 0}},
      SoilLayer{kRock, 180, 120, {0.08, 1000, 0, 0, 0, 0}, {0.08, 2000, 0, 0, 0, 0}},
  };
  ctx.py_factors.mode = 1;
  // This depth is echoed as entered, 120.00, whereas the soil tables print the same 120 in as 10
  // ft.
  ctx.py_factors.rows = {{120, 0.9, 1.0}};
  const SoilProfile p = build_profile(ctx.soil, 120.0, 150.0, 12.0, 15, 1);

  write_soil_echo(ctx, p);

  // The console receives just this progress line; the tables go to the report.
  EXPECT_EQ(console.str(), " READ SOIL DATA....\n");
  const std::string stars(50, '*');
  const std::vector<std::string> expected = {
      "",
      "",
      sp(6) + stars,
      sp(6) + "*        SOIL LAYERS AND STRENGTH DATA           *",
      sp(6) + stars,
      "",
      "",
      sp(9) + "X AT THE SURFACE OF EXCAVATION SIDE     = " + sp(5) + "10.00 FT",
      "",
      sp(9) + "2 LAYER(S) OF SOIL",
      "",
      sp(9) + "LAYER  1",
      sp(9) + "THE SOIL IS A SAND",
      sp(9) + sp(14) + "CYCLIC MODEL",
      "",
      sp(9) + "LAYER  2",
      sp(9) + "THE LAYER IS ROCK",
      "",
      "",
      sp(9) + "DISTRIBUTION OF EFFECTIVE UNIT WEIGHT WITH DEPTH",
      sp(27) + " 4 POINTS",
      "",
      sp(16) + "X,FT" + sp(3) + "WEIGHT,LBS/IN**3",
      // 0.08 - 0.036 (single precision) = 0.044000001...
      sp(5) + sp(8) + "10.0000" + sp(5) + "7.0000E-02",
      sp(5) + sp(8) + "12.5000" + sp(5) + "7.0000E-02",
      sp(5) + sp(8) + "12.5000" + sp(5) + "4.4000E-02",
      sp(5) + sp(8) + "17.0000" + sp(5) + "4.4000E-02",
      "",
      "",
      sp(9) + "DISTRIBUTION OF STRENGTH PARAMETERS WITH DEPTH",
      sp(27) + " 4 POINTS",
      "",
      sp(16) + "X,FT" + sp(5) + "C,LBS/IN**2" + sp(6) + "PHI,DEGREE " + sp(6) + "E50" + sp(6) +
          "KPY,LBS/IN**3" + sp(2),
      // The sand's top, its bottom at 60 in, the rock's top and its cut at 84 in
      // (a fifth of the way to 2000).
      sp(5) + sp(10) + "10.00" + sp(2) + sp(3) + "0.0000E+00" + sp(2) + sp(7) + "30.000" + sp(5) +
          "0.0000E+00" + sp(2) + sp(3) + "1.0000E+02",
      sp(5) + sp(10) + "15.00" + sp(2) + sp(3) + "0.0000E+00" + sp(2) + sp(7) + "35.000" + sp(5) +
          "0.0000E+00" + sp(2) + sp(3) + "1.5000E+02",
      sp(5) + sp(10) + "15.00" + sp(2) + sp(3) + "1.0000E+03" + sp(2) + sp(8) + "0.000" + sp(5) +
          "0.0000E+00" + sp(2) + sp(3) + "0.0000E+00",
      sp(5) + sp(10) + "17.00" + sp(2) + sp(3) + "1.2000E+03" + sp(2) + sp(8) + "0.000" + sp(5) +
          "0.0000E+00" + sp(2) + sp(3) + "0.0000E+00",
      "",
      sp(9) + "REDUCTION FACTORS FOR CLOSELY-SPACED WALL ELEMENTS",
      sp(40),
      sp(7) + "      DEPTH     P-FACTOR     Y-FACTOR        ",
      "",
      sp(12) + " 120.00" + sp(4) + "  0.90" + sp(6) + "  1.00",
      "",
      "",
      sp(8) + "P-Y CURVES DATA",
      "",
  };
  // The whole report is compared, so an added blank line or a changed column width fails here.
  EXPECT_EQ(testing::split_lines(ctx.report.text()), expected);
}

TEST(SoilEcho, SiDepthsInMetresAndNoFactorBlock) {
  RunContext ctx;
  ctx.report.open_memory();
  std::ostringstream console;
  ctx.console = &console;
  ctx.labels = si_labels();
  // The clay starts at 0 but its first printed point is at X = 4 m, with the layer's top strength
  // of 20; interpolating over the 10 m would give 28. The water table at 100 m lies far below the
  // layer.
  ctx.soil.layers = {SoilLayer{kSoftClay, 0, 10, {17, 20, 0, 0.02, 0, 0}, {17, 40, 0, 0.01, 0, 0}}};
  const SoilProfile p = build_profile(ctx.soil, 4.0, 100.0, 0.5, 20, 2);

  write_soil_echo(ctx, p);

  const std::vector<std::string> lines = testing::split_lines(ctx.report.text());
  // The strength table runs straight into the P-Y heading, which shows that no reduction factor
  // block comes between them.
  const std::vector<std::string> expected_tail = {
      sp(16) + "X, M" + sp(5) + "C, KN/ M**2" + sp(6) + "PHI,DEGREE " + sp(6) + "E50" + sp(6) +
          "KPY, KN/ M**3" + sp(2),
      sp(5) + sp(11) + "4.00" + sp(2) + sp(3) + "2.0000E+01" + sp(2) + sp(8) + "0.000" + sp(5) +
          "2.0000E-02" + sp(2) + sp(3) + "0.0000E+00",
      sp(5) + sp(10) + "10.00" + sp(2) + sp(3) + "4.0000E+01" + sp(2) + sp(8) + "0.000" + sp(5) +
          "1.0000E-02" + sp(2) + sp(3) + "0.0000E+00",
      "",
      "",
      sp(8) + "P-Y CURVES DATA",
      "",
  };
  ASSERT_GE(lines.size(), expected_tail.size());
  EXPECT_EQ(
      std::vector<std::string>(lines.end() - static_cast<long>(expected_tail.size()), lines.end()),
      expected_tail);
  EXPECT_EQ(lines[7], sp(9) + "X AT THE SURFACE OF EXCAVATION SIDE     = " + sp(6) + "4.00  M");
  // Static loading: no cyclic line after the type line.
  ASSERT_GE(lines.size(), 14u);
  // Index 12 is the type line of the first layer: banner, surface depth, layer count and layer
  // number take up indices 0 to 11.
  EXPECT_EQ(lines[12], sp(9) + "THE SOIL IS A SOFT CLAY");
  EXPECT_EQ(lines[13], "");
}

// Stiff clay without free water under fewer cycles than its curve can take
// (below 10^(-1/3), or none with a loading code other than 0 and 1) says
// under its type line that one cycle is used.
TEST(SoilEcho, StiffClayWithTooFewCycles) {
  struct Case {
    int loading;
    double ncycles;
    std::vector<std::string> after_type;
  };
  const std::string cyclic = sp(9) + sp(14) + "CYCLIC MODEL";
  // The limit 10^(-1/3) is about 0.464, so 0.5 passes and 0.4 brings the note. Loading code 2
  // prints the note without the cyclic line, and code 1 needs no cycles, so 0 is accepted
  // silently.
  const Case cases[] = {
      {0, 0.5, {cyclic, ""}},
      {0, 0.4, {cyclic, sp(23) + "NCYCLES = 4.000E-01 GIVES NO SOUND CURVE; 1 CYCLE IS USED", ""}},
      {2, 0.0, {sp(23) + "NCYCLES = 0.000E+00 GIVES NO SOUND CURVE; 1 CYCLE IS USED", ""}},
      {1, 0.0, {""}},
  };
  for (const Case& k : cases) {
    // A fresh context for each case keeps the report from accumulating, which the fixed line
    // indices below rely on.
    RunContext ctx;
    ctx.report.open_memory();
    ctx.labels = english_labels();
    ctx.soil.loading = k.loading;
    ctx.soil.ncycles = k.ncycles;
    ctx.soil.layers = {SoilLayer{
        kStiffClayWithoutFreeWater, 0, 400, {0.07, 10, 0, 0, 0, 0}, {0.07, 10, 0, 0, 0, 0}}};
    write_soil_echo(ctx, build_profile(ctx.soil, 120.0, 1000.0, 12.0, 20, 1));
    const std::vector<std::string> lines = testing::split_lines(ctx.report.text());
    // Stops the test before the iterator range below could run past the end of a short report.
    ASSERT_GE(lines.size(), 13u + k.after_type.size());
    EXPECT_EQ(lines[12], sp(9) + "THE SOIL IS A STIFF CLAY WITHOUT FREE WATER   ");
    // Each expected list ends with the blank line that closes the layer, so an unexpected extra
    // note also fails.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 13,
                                       lines.begin() + 13 + static_cast<long>(k.after_type.size())),
              k.after_type)
        << k.loading << " " << k.ncycles;
  }
}

}  // namespace
}  // namespace korven
