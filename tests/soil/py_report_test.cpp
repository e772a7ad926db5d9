// Report lines of the model sides, written by hand from their layouts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/units.h"
#include "soil/py_phase_fixture.h"
#include "soil/sand.h"
#include "soil/sand_report.h"
#include "soil/soft_clay_report.h"
#include "soil/stiff_clay_with_water_report.h"
#include "soil/stiff_clay_without_water_report.h"

namespace korven::py {
namespace {

using korven::testing::printed;
using korven::testing::sp;

// English base case: the depth is in inches and is printed in feet, 60 / 12 = 5.00. The three
// depth fields are equal, so these cases cannot tell which one is printed; SandContinuousWall
// separates x from the other two.
CurveSide clay_at(double depth) {
  CurveSide s;
  s.x = s.depth = s.z = depth;
  s.b = 24.0;
  s.soil.c = 5.0;
  s.soil.gbar = 0.04;
  s.soil.e50 = 0.0;  // printed with its default, 0.01
  return s;
}

TEST(PyReport, SoftClayEnglish) {
  // The whole list is compared, so a missing blank line or one space too many fails. Numbers sit
  // right-aligned in fixed fields, and their leading blanks are part of the expected text.
  const std::vector<std::string> expected = {
      "",
      sp(9) + "DEPTH BELOW GS" + sp(7) + "DIAM" + sp(8) + "C" + sp(7) + "GAMMA AVG" + sp(6) + "E50",
      sp(15) + "FT" + sp(13) + "IN" + sp(5) + "LBS/IN**2" + sp(2) + "LBS/IN**3",
      sp(8) + "      5.00" + sp(6) + "    24.000" + " " + " 5.0000E+00" + " " + " 4.0000E-02" +
          " " + "  1.0000E-02",
      "",
      sp(37) + "Y,IN" + sp(13) + "P,LBS/IN",
  };
  EXPECT_EQ(printed(print_soft_clay_side, english_labels(), clay_at(60.0)), expected);
}

TEST(PyReport, SoftClaySi) {
  // Each dimensional value from clay_at is replaced, since its defaults are in inches and pounds.
  // The depth of 1.5 m is printed as it stands, without the division by 12.
  CurveSide s = clay_at(1.5);
  s.si = true;
  s.b = 0.6;
  s.soil.c = 30.0;  // kPa: E50 default 0.01
  s.soil.gbar = 9.0;
  const std::vector<std::string> expected = {
      "",
      sp(9) + "DEPTH BELOW GS" + sp(7) + "DIAM" + sp(8) + "C" + sp(7) + "GAMMA AVG" + sp(6) + "E50",
      sp(15) + " M" + sp(13) + " M" + sp(5) + " KN/ M**2" + sp(2) + " KN/ M**3",
      sp(8) + "      1.50" + sp(6) + "     0.600" + " " + " 3.0000E+01" + " " + " 9.0000E+00" +
          " " + "  1.0000E-02",
      "",
      sp(37) + "Y, M" + sp(13) + "P, KN/ M",
  };
  EXPECT_EQ(printed(print_soft_clay_side, si_labels(), s), expected);
}

CurveSide sand_at(double depth) {
  CurveSide s;
  s.x = s.depth = s.z = depth;
  s.b = 24.0;
  // The angle is held in radians and must come back in degrees, as 30.00 in the PHI column.
  s.soil.phi = 30.0 * kPi / 180.0;
  s.soil.gbar = 0.06;
  s.soil.k = 100.0;
  return s;
}

// x = 48 in, x/b = 2: A = 1.48, B = 1.05, PST = 448.6, PSD = 1987 (see sand_test).
TEST(PyReport, SandSpacedWall) {
  const std::string heading = sp(11) + "DEPTH BELOW GS" + sp(2) + "DIAM" + sp(3) + "PHI" + sp(2) +
                              "GAMMA AVG" + sp(4) + "KPY" + sp(8) + "A" + sp(5) + "B" + sp(5);
  // PCT and PCD show PST and PSD before any factor: 448.6 prints as 4.49E+02, whereas multiplied
  // by A = 1.48 it would be 6.64E+02.
  const std::vector<std::string> expected = {
      "",
      "",
      heading + "PCT" + sp(6) + "PCD",
      sp(17) + "FT" + sp(9) + "IN" + sp(9) + "LBS/IN**3" + " " + "LBS/IN**3" + sp(15) + "LBS/IN" +
          sp(3) + "LBS/IN",
      sp(10) + "      4.00" + sp(4) + "  24.00" + "  30.00" + " " + " 6.00E-02" + " " +
          " 1.00E+02" + sp(2) + " 1.48" + " " + " 1.05" + " 4.49E+02" + " 1.99E+03",
      "",
      sp(38) + "Y" + sp(19) + "P",
      sp(38) + "IN" + sp(15) + "LBS/IN",
  };
  EXPECT_EQ(printed(print_sand_side, english_labels(), sand_at(48.0)), expected);
}

// Continuous wall, z = 30 in: PS = 30*0.06*24*4.9765 = 215.0; x/b' = 48/12 = 4:
// A = 0.9, B = 0.53.
TEST(PyReport, SandContinuousWall) {
  CurveSide s = sand_at(48.0);
  s.continuous = true;
  // Only x stays at 48, so a mix-up of the fields becomes visible. The depth column must read 30 /
  // 12 = 2.50, not 4.00, and PS with 48 in place of 30 would print 3.44E+02 instead of 2.15E+02. A
  // and B still follow from x.
  s.z = s.depth = 30.0;
  const std::string heading = sp(11) + "DEPTH BELOW GS" + sp(2) + "DIAM" + sp(3) + "PHI" + sp(2) +
                              "GAMMA AVG" + sp(4) + "KPY" + sp(8) + "A" + sp(5) + "B" + sp(5);
  // A continuous wall has a single resistance, so one PC column takes the place of PCT and PCD,
  // and the units line ends with one LBS/IN.
  const std::vector<std::string> expected = {
      "",
      "",
      heading + "PC ",
      sp(17) + "FT" + sp(9) + "IN" + sp(9) + "LBS/IN**3" + " " + "LBS/IN**3" + sp(15) + "LBS/IN",
      sp(10) + "      2.50" + sp(4) + "  24.00" + "  30.00" + " " + " 6.00E-02" + " " +
          " 1.00E+02" + sp(2) + " 0.90" + " " + " 0.53" + " 2.15E+02",
      "",
      sp(38) + "Y" + sp(19) + "P",
      sp(38) + "IN" + sp(15) + "LBS/IN",
  };
  EXPECT_EQ(printed(print_sand_side, english_labels(), s), expected);
}

// A lower layer's first curve at 48 in: CA = C = 10 psi; E50 and KS not given,
// printed with their defaults 0.007 and 500.
CurveSide stiff_clay_at(double depth) {
  CurveSide s;
  s.x = s.depth = s.z = depth;
  s.b = 24.0;
  s.soil.c = 10.0;
  s.soil.gbar = 0.04;
  s.place.layer = 2;
  s.place.curve_c[0] = 10.0;
  return s;
}

TEST(PyReport, StiffClayWithFreeWater) {
  // CAVG repeats C because the first curve's strength is the only one in the average. The
  // strengths, GBAR, E50 and KPY carry four decimals here, against two in the report without free
  // water.
  const std::vector<std::string> expected = {
      "",
      "",
      sp(9) + "DEPTH BELOW GS" + sp(6) + "DIAM" + sp(8) + "C" + sp(9) + "CAVG" + sp(4) +
          "GAMMA AVG" + sp(6) + "E50" + sp(9) + "KPY",
      sp(15) + "FT" + sp(12) + "IN" + sp(5) + "LBS/IN**2" + sp(3) + "LBS/IN**2" + sp(3) +
          "LBS/IN**3" + sp(15) + "LBS/IN**3",
      sp(8) + "      4.00" + sp(5) + "    24.000" + "  1.0000E+01" + "  1.0000E+01" +
          "  4.0000E-02" + "  7.0000E-03" + "  5.0000E+02",
      "",
      sp(37) + "Y,IN" + sp(13) + "P,LBS/IN",
  };
  EXPECT_EQ(printed(print_stiff_clay_with_water_side, english_labels(), stiff_clay_at(48.0)),
            expected);
}

// SI: 2.5 m, C = 60 kPa (E50 0.007, KS 135723.56), GBAR = 9 kN/m3.
TEST(PyReport, StiffClayWithFreeWaterSi) {
  CurveSide s = stiff_clay_at(2.5);
  s.si = true;
  s.b = 0.6;
  s.soil.c = 60.0;
  // This has to change together with soil.c: stiff_clay_at leaves 10.0 in the curve list, and the
  // expected line shows CAVG equal to C.
  s.place.curve_c[0] = 60.0;
  s.soil.gbar = 9.0;
  const std::vector<std::string> expected = {
      "",
      "",
      sp(9) + "DEPTH BELOW GS" + sp(6) + "DIAM" + sp(8) + "C" + sp(9) + "CAVG" + sp(4) +
          "GAMMA AVG" + sp(6) + "E50" + sp(9) + "KPY",
      sp(15) + " M" + sp(12) + " M" + sp(5) + " KN/ M**2" + sp(3) + " KN/ M**2" + sp(3) +
          " KN/ M**3" + sp(15) + " KN/ M**3",
      sp(8) + "      2.50" + sp(5) + "     0.600" + "  6.0000E+01" + "  6.0000E+01" +
          "  9.0000E+00" + "  7.0000E-03" + "  1.3572E+05",
      "",
      sp(37) + "Y, M" + sp(13) + "P, KN/ M",
  };
  EXPECT_EQ(printed(print_stiff_clay_with_water_side, si_labels(), s), expected);
}

TEST(PyReport, StiffClayWithoutFreeWater) {
  CurveSide s = stiff_clay_at(48.0);
  // The second curve lies at 48 in, the depth of this side, so the entries of the two lists up to
  // that curve are filled and the rest stay zero.
  s.place.curve = 2;
  s.place.curve_depth = {24.0, 48.0, 0.0, 0.0, 0.0};
  // The average is (8 + 10) / 2 = 9, while the C column still prints the side's own 10. With
  // different numbers in the two columns, a swap of C and CAVG would show.
  s.place.curve_c = {8.0, 10.0, 0.0, 0.0, 0.0};  // CA = 9
  // This layout has no KPY column, and its heading and values start at column 10 instead of 9 and
  // 8. E50 is not given, so the default 0.007 must appear as 7.00E-03.
  const std::vector<std::string> expected = {
      "",
      "",
      sp(10) + "DEPTH BELOW GS" + sp(5) + "DIAM" + sp(8) + "C" + sp(7) + "CAVG" + sp(4) +
          "GAMMA AVG" + sp(5) + "E50",
      sp(17) + "FT" + sp(10) + "IN" + sp(5) + "LBS/IN**2" + " LBS/IN**2" + " LBS/IN**3",
      sp(10) + "      4.00" + sp(5) + "    24.000" + "  1.00E+01" + "  9.00E+00" + "  4.00E-02" +
          "  7.00E-03",
      "",
      sp(37) + "Y,IN" + sp(13) + "P,LBS/IN",
  };
  EXPECT_EQ(printed(print_stiff_clay_without_water_side, english_labels(), s), expected);
}

}  // namespace
}  // namespace korven::py
