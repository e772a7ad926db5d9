// Report lines of the silt, weak rock and rock sides, written by hand from their layouts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/units.h"
#include "soil/py_phase_fixture.h"
#include "soil/rock_report.h"
#include "soil/silt_report.h"
#include "soil/weak_rock_report.h"

namespace korven::py {
namespace {

using korven::testing::printed;
using korven::testing::sp;

// x = 48 in, b = 24 in, PHI = 30, C = 1 psi, K = 150: A = 1.48, B = 1.05,
// PC = 6.88*24 = 165.12, PS = PST = 448.597 (see silt_test).
TEST(RockModelsReport, Silt) {
  CurveSide s;
  // Lengths go in as inches, but the depth column is in feet: 48/12 = 4.00. PHI goes in as radians
  // and is printed in degrees.
  s.x = s.depth = s.z = 48.0;
  s.b = 24.0;
  s.soil.c = 1.0;
  s.soil.phi = 30.0 * kPi / 180.0;
  s.soil.gbar = 0.06;
  s.soil.k = 150.0;
  // One literal for each column, joined by the compiler, so a width changed in one place shifts
  // all that follows. The last heading ends in bytes outside ASCII, which must match exactly.
  const std::vector<std::string> expected = {
      "",
      "",
      sp(5) + "DEPTH" + sp(6) + "DIAM" + sp(6) + "PHI" + sp(2) + "GAMMA AVG" + sp(4) + "KPY" +
          sp(12) + "A" + sp(9) + "B" + sp(5) + "Puc" + sp(7) + "Pu\xC3\xAD",
      sp(8) + "FT" + sp(8) + "IN" + sp(11) + "LBS/IN**3" + sp(2) + "LBS/IN**3" + sp(24) + "LBS/IN" +
          sp(4) + "LBS/IN",
      "      4.00"
      "     24.00"
      "      30.0"
      " 6.000E-02"
      " "
      " 1.500E+02"
      "      1.48"
      "      1.05"
      " 1.651E+02"
      " 4.486E+02",
      "",
      "",
      sp(37) + "Y" + sp(19) + "P",
      sp(37) + "IN" + sp(16) + "LBS/IN",
  };
  // The whole vector is compared, so an extra, missing or reordered line fails too, blank ones
  // included.
  EXPECT_EQ(printed(print_silt_side, english_labels(), s), expected);
}

// 0.1 m below the top of a weak rock layer at z = 2 m: QUR = 3000 kPa, EIR (the
// layer's top K) = 300000 kPa, KRM = 0.0005, RQD = 40 %.
TEST(RockModelsReport, WeakRockSi) {
  CurveSide s;
  s.si = true;
  // X differs from the depth on purpose: the line must show 2.10, not 7.00. SI depths are printed
  // in metres as they are, without the division by 12.
  s.x = 7.0;
  s.z = s.depth = 2.1;
  s.b = 0.6;
  s.soil.c = 3000.0;
  s.soil.e50 = 0.0005;
  // This K must not appear in the report. The Eu column takes the layer's top K, 3.00E+05, as the
  // curve does.
  s.soil.k = 123.0;
  s.soil.f6 = 40.0;
  s.soil.gbar = 11.5;
  s.place.top = 2.0;
  s.place.top_k = 300000.0;
  const std::vector<std::string> expected = {
      "",
      "",
      sp(14) + "DEPTH" + sp(5) + "DIAM" + sp(7) + "Qu" + sp(7) + " Eu " + sp(3) + "GAMMA AVG" +
          sp(6) + "E50" + sp(7) + "RQD",
      sp(16) + " M" + sp(7) + " M" + sp(4) + " KN/ M**2 " + " KN/ M**2 " + " KN/ M**3 " + sp(16) +
          "%",
      sp(10) +
          "      2.10"
          "     0.600"
          "  3.00E+03"
          "  3.00E+05"
          "  1.15E+01"
          "   5.000E-04"
          "   40.000",
      sp(37) + "Y" + sp(19) + "P",
      sp(37) + " M" + sp(16) + " KN/ M",
  };
  EXPECT_EQ(printed(print_weak_rock_side, si_labels(), s), expected);
}

TEST(RockModelsReport, RockBothSides) {
  CurveSide s;
  // In front all depths agree, so 60 in gives 5.00 ft.
  s.x = s.z = s.depth = 60.0;
  s.b = 24.0;
  s.soil.c = 2000.0;
  // GBAR enters the residual only and has no column in this layout.
  s.soil.gbar = 0.08;
  const std::string labels = sp(30) + "FT" + sp(12) + "IN" + sp(5) + "LBS/IN**2" + " ";
  const std::vector<std::string> front = {
      "",
      "",
      sp(17) + "DEPTH-EXCAVATION SIDE" + sp(5) + "DIAM" + sp(8) + "C" + sp(7),
      labels,
      sp(24) + "      5.00" + sp(5) + "    24.000" + "   2.0E+03",
      sp(38) + "Y" + sp(19) + "P",
      sp(38) + "IN" + sp(15) + "LBS/IN",
  };
  EXPECT_EQ(printed(print_rock_side, english_labels(), s), front);
  s.side = Side::kBackfill;
  // Only the side's own depth changes while x and z stay at 60. The 20.00 ft expected below shows
  // that the printed depth is the side's depth.
  s.depth = 240.0;
  // Starting from the front lines fixes that the two sides differ in the heading and the depth
  // alone; units, width, C and the point headings stay the same.
  std::vector<std::string> back = front;
  back[2] = sp(17) + "DEPTH-BACKFILL SIDE  " + sp(5) + "DIAM" + sp(8) + "C" + sp(7);
  back[4] = sp(24) + "     20.00" + sp(5) + "    24.000" + "   2.0E+03";
  EXPECT_EQ(printed(print_rock_side, english_labels(), s), back);
}

}  // namespace
}  // namespace korven::py
