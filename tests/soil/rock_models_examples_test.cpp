// The silt, weak rock and rock examples through the engine.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "soil/py_model.h"
#include "soil/py_phase_fixture.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::count_lines;
using testing::find_line;
using testing::HostDir;
using testing::read_file;
using testing::sp;
using testing::split_lines;

std::string example(const std::string& name) {
  return read_file(std::string(KORVEN_SOURCE_DIR) + "/examples/" + name);
}

bool completed(const std::vector<std::string>& report) {
  return count_lines(report, "     ***** ANALYSIS COMPLETED *****") == 1;
}

// Cut at X = 240 in; silt to X = 300 (z 0..60), weak rock of QUR 400 psi and
// RQD 25 % to z = 108, then of QUR 800 psi, EIR 80000 psi and RQD 60 %.
TEST(RockModelsExamples, SoldierPileInWeakRockUnderSilt) {
  HostDir host("exweakrock");
  host.prepare(example("soldier-pile-weak-rock.dat"));
  host.run();
  const std::vector<std::string> r = host.report_lines();
  EXPECT_TRUE(completed(r));
  // Silt, curve 1 in front (z = 0.1): K = 250 + 90 (C = 1 psi, PHI 32, GBAR above
  // 0.045); x/b = 0.1/24: A = 2.827, B = 2.137; PC = (3 + 0.0694*0.1 + 0.05/24)*24 =
  // 72.217; PS = PST = 0.4925.
  EXPECT_GE(find_line(r,
                      "      0.01     24.00      32.0 6.940E-02  3.400E+02      2.83"
                      "      2.14 7.222E+01 4.925E-01"),
            0);
  // First curve of the lower weak rock (z = 108.1, GAVG = 0.07456): 48 in of rock
  // above it, so XR = 48.1 and PUR = 0.6*800*24*(1 + 1.4*48.1/24) = 43843; at
  // y = 0.25*YRM = 0.003 the fourth root gives 0.5*PUR*0.25^0.25 = 15501
  // (4097 if the rock above were left out).
  const int row = find_line(
      r, sp(10) + "      9.01    24.000  8.00E+02  8.00E+04  7.46E-02" + "   5.000E-04   60.000");
  ASSERT_GE(row, 0);
  EXPECT_GT(find_line(r, sp(21) + sp(11) + "0.300E-02" + sp(11) + "0.155E+05",
                      static_cast<std::size_t>(row)),
            row);
}

// Cut at X = 240 in, sand to X = 288 (z 0..48), rock of QU = 3000 psi below.
TEST(RockModelsExamples, SoldierPileInRock) {
  HostDir host("exrock");
  host.prepare(example("soldier-pile-rock.dat"));
  host.run();
  const std::vector<std::string> r = host.report_lines();
  EXPECT_TRUE(completed(r));
  EXPECT_GE(find_line(r, sp(24) + "      4.01" + sp(5) + "    24.000" + "   3.0E+03"), 0);
  EXPECT_EQ(count_lines(r, sp(17) + "DEPTH-BACKFILL SIDE  " + sp(5) + "DIAM" + sp(8) + "C" + sp(7)),
            5);
  // The first rock curve (X = 288.1): its last points on both sides carry the
  // residual 0.5*GAVG*b*d with GAVG = (0.0694*48 + 0.0926*0.1)/48.1 = 0.069448
  // and d = 48.1 in front, 288.1 behind; the active offset cancels in the sum:
  // 0.5*0.069448*24*336.2 = 280.18.
  const std::vector<std::string> plot = split_lines(host.plot());
  const int header = find_line(plot, "     288.10    33");
  ASSERT_GE(header, 0);
  double y = 0.0, back = 0.0, front = 0.0;
  std::istringstream(plot[static_cast<std::size_t>(header) + 1]) >> y >> back;
  std::istringstream(plot[static_cast<std::size_t>(header) + 33]) >> y >> front;
  EXPECT_NEAR(y, 16.0 * 0.0576 / 15.0, 1e-6);
  EXPECT_NEAR(back - front, 280.18, 0.06);
}

// Cut at X = 240 in into weak rock (z 0..48) whose QUR runs 300 -> 900 psi and
// RQD 20 -> 80 %, over a clay seam (type 3, C = 40 psi) and limestone. The
// seam's first curve (z = 48.1) starts from the weak rock's integral
// F = 48/6*(PUR(0) + 4 PUR(24) + PUR(48)) = 1.0936E6 lb (PUR a cubic in z):
// GBAR = (0.081*48 + 0.0752*0.1)/48.1, G = 12 GBAR + 10, H = 2880,
// XEQ = (sqrt(H^2 + 4 G F) - H)/(2 G), x = 0.1 + XEQ and
// PU = (3 + GBAR x/40 + x/48)*40*24 = 7504.93 lb/in from 16*Y50 = 3.84 in on.
TEST(RockModelsExamples, SocketThroughWeatheredRockOverAClaySeam) {
  HostDir host("exseam");
  host.prepare(example("socket-weathered-rock-clay-seam.dat"));
  host.run();
  const std::vector<std::string> r = host.report_lines();
  EXPECT_TRUE(completed(r));
  const auto pur = [](double z) {
    const double qur = 300.0 + 600.0 * z / 48.0;
    const double rqd = 20.0 + 60.0 * z / 48.0;
    return (1.0 - 0.006666667 * rqd) * qur * 24.0 * (1.0 + 1.4 * (z + 1e-8) / 24.0);
  };
  const double f = 8.0 * (pur(0.0) + 4.0 * pur(24.0) + pur(48.0));
  EXPECT_NEAR(f, 1.0936e6, 100.0);
  const double gbar = (0.081 * 48.0 + 0.0752 * 0.1) / 48.1;
  const double g = 12.0 * gbar + 10.0;
  const double x = 0.1 + (std::sqrt(2880.0 * 2880.0 + 4.0 * g * f) - 2880.0) / (2.0 * g);
  const double pu = (3.0 + gbar * x / 40.0 + x / 48.0) * 40.0 * 24.0;
  EXPECT_NEAR(pu, 7504.93, 0.01);

  const int row =
      find_line(r, sp(16) + "4.01" + sp(9) + "24.000  4.00E+01  4.00E+01  8.10E-02  4.00E-03");
  ASSERT_GE(row, 0);
  // Point 17 of that side.
  std::size_t last = static_cast<std::size_t>(row) + 1;
  while (last < r.size() && r[last].rfind(sp(34) + "4.80000", 0) != 0) ++last;
  ASSERT_LT(last, r.size());
  EXPECT_NEAR(std::stod(r[last].substr(41)), pu, 1e-5);
  // The weak rock curves take QUR and RQD at their own depth.
  EXPECT_GE(
      find_line(r, sp(16) + "0.01    24.000  3.01E+02  4.00E+04  8.10E-02   5.000E-04   20.125"),
      0);
  EXPECT_GE(
      find_line(r, sp(16) + "3.99    24.000  8.99E+02  4.00E+04  8.10E-02   5.000E-04   79.875"),
      0);
}

// Codes 1 to 7 and 9 (soft clay without a type line) below the excavation.
TEST(RockModelsExamples, EverySoilType) {
  HostDir host("exalltypes");
  host.prepare(example("layered-all-soil-types.dat"));
  host.run();
  const std::vector<std::string> r = host.report_lines();
  EXPECT_TRUE(completed(r));
  const char* types[] = {"THE SOIL IS A SOFT CLAY",
                         "THE SOIL IS A STIFF CLAY WITH FREE WATER      ",
                         "THE SOIL IS A STIFF CLAY WITHOUT FREE WATER   ",
                         "THE SOIL IS A SAND",
                         "THE SOIL IS A SILT",
                         "THE LAYER IS ROCK",
                         "THE LAYER IS WEAK ROCK"};
  for (const char* t : types) EXPECT_EQ(count_lines(r, sp(9) + t), 1) << t;
  const int sixth = find_line(r, sp(9) + "LAYER  6");
  ASSERT_GE(sixth, 0);
  EXPECT_EQ(r[static_cast<std::size_t>(sixth) + 1], "");
  EXPECT_GE(find_line(r, sp(9) + "8 LAYER(S) OF SOIL"), 0);
}

}  // namespace
}  // namespace korven
