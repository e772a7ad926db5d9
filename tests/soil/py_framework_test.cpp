// The p-y phase: generated curves combined from both sides through the hand-off
// file, user curves, the count checks and the p-y block of the plot data file.

#include "soil/py_framework.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "run/run_context.h"
#include "run/stops.h"
#include "report/units.h"
#include "soil/py_phase_fixture.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::count_lines;
using testing::find_line;
using testing::HostDir;
using testing::PyPhaseFixture;
using testing::read_file;
using testing::round4;
using testing::sp;
using testing::split_lines;

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  double x = 0.0;
  while (in >> x) v.push_back(x);
  return v;
}

const SoilValues kClay{0.07, 5.0, 0.0, 0.01, 0.0, 0.0};

class PyPhase : public PyPhaseFixture {
 protected:
  PyPhase() : PyPhaseFixture("pyphase") {}

  void clay_layers(int type = kSoftClay) {
    ctx_.soil.layers = {SoilLayer{type, 0.0, 180.0, kClay, kClay},
                        SoilLayer{kSoftClay, 180.0, 300.0, kClay, kClay}};
  }
  void active_force(double a) {
    ctx_.active_pressure.depth = {0.0, 1000.0};
    ctx_.active_pressure.force_per_station = {a, a};
  }
  void input(const std::string& text) { ctx_.input.emplace(text); }
};

// Layer 1 (z 0..60) and layer 2 (z 60..144) are the same clay, C = 5 psi:
// PU(x) = (3 + 0.07x/5 + 0.5x/24)*5*24 = 360 + 4.18x up to XR = 720/4.18 = 172.25,
// 1080 below. With A = 24000 lb per station, PA = 24000/12/4 - 2*5*24 = 260 lb/in.
TEST_F(PyPhase, TwoClayLayersThroughTheHandoffFile) {
  clay_layers();
  active_force(24000.0);
  build_curve_table(ctx_);

  EXPECT_EQ(console_.str(), " READ SOIL DATA....\n 10\n");
  const std::vector<PyCurve>& c = ctx_.curves.curves;
  ASSERT_EQ(c.size(), 10u);
  for (const PyCurve& curve : c) {
    EXPECT_EQ(curve.npts, 33);
    EXPECT_EQ(curve.contd, 1);
    EXPECT_EQ(curve.from, curve.to);
    // Through (0, PA): at rest the wall carries the active force.
    EXPECT_EQ(curve.y[16], 0.0);
    EXPECT_DOUBLE_EQ(curve.p[16], 260.0 * 12.0);
  }
  // Curve depths 0.1, 15, 30, 45, 59.9 and 60.1, 81, 102, 123, 143.9: stations nint(X/12).
  const int stations[] = {10, 11, 13, 14, 15, 15, 17, 19, 20, 22};
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(c[i].from, stations[i]) << i;

  // Y50 = 2.5*0.01*24 = 0.6: both sides end at 9.6*Y50 = 5.76 in.
  EXPECT_DOUBLE_EQ(c[0].y[0], -5.76);
  EXPECT_DOUBLE_EQ(c[0].y[32], 5.76);
  // Curve 1, front: x = 0.1, PU = 360.418, p' = PU - PA; back: x_b = 120.1,
  // PU = 862.018, p' = PU + PA. Stored negated in front, times h.
  EXPECT_DOUBLE_EQ(c[0].p[32], -round4(360.418 - 260.0) * 12.0);
  EXPECT_DOUBLE_EQ(c[0].p[0], round4(862.018 + 260.0) * 12.0);

  // F(1) by rectangles of curves 2..5: 422.7*14.9 + 485.4*15 + 548.1*15 + 610.382*14.9.
  const double f1 = 422.7 * 14.9 + 485.4 * 15.0 + 548.1 * 15.0 + 610.382 * 14.9;
  // Layer 2 starts at the depth XEQ where 2.09 x^2 + 360 x (its own integral) equals F(1).
  const double xeq = (std::sqrt(360.0 * 360.0 + 4.0 * 2.09 * f1) - 360.0) / (2.0 * 2.09);
  EXPECT_NEAR(2.09 * xeq * xeq + 360.0 * xeq, f1, 1e-6);
  // Curve 6 at z = 60.1: x = 0.1 + XEQ in front; behind, x_b = 120.1 + XEQ lies
  // below XR, so PU = 1080 there.
  const double pu_front = 360.0 + 4.18 * (0.1 + xeq);
  EXPECT_DOUBLE_EQ(c[5].p[32], -round4(pu_front - 260.0) * 12.0);
  EXPECT_DOUBLE_EQ(c[5].p[0], round4(1080.0 + 260.0) * 12.0);
}

TEST_F(PyPhase, PointsPrintedAndWrittenWithFourDigits) {
  clay_layers();
  active_force(24000.0);
  build_curve_table(ctx_);

  const std::vector<std::string> r = report();
  EXPECT_EQ(count_lines(r, sp(9) + "AT THE EXCAVATION SIDE"), 10);
  EXPECT_EQ(count_lines(r, sp(9) + "AT THE BACKFILL SIDE"), 10);
  EXPECT_EQ(count_lines(r, sp(21) + " P-Multiplier =  1.000E+00 Y-Multiplier =  1.000E+00"), 20);
  // Curve 1, front, last point: y = 5.76, p' = 360.418 - 260 = 100.418.
  EXPECT_GE(find_line(r, sp(21) + sp(15) + "5.760" + sp(13) + "100.418"), 0);

  // The hand-off file: the total, then per curve X, 34 and 34 points (number, p', y').
  const std::vector<std::string> h = handoff();
  ASSERT_EQ(h.size(), 1u + 10u * 35u);
  EXPECT_EQ(numbers(h[0]), std::vector<double>{10.0});
  EXPECT_EQ(numbers(h[1]), (std::vector<double>{120.1, 34.0}));
  EXPECT_EQ(h[2], "    1 -2.600E+02  0.000E+00");
  EXPECT_EQ(h[18], "   17  1.004E+02  5.760E+00");
  EXPECT_EQ(h[19], "    1  2.600E+02  0.000E+00");
  EXPECT_EQ(h[35], "   17  1.122E+03  5.760E+00");
}

TEST_F(PyPhase, PlotBlockOfGeneratedCurves) {
  clay_layers();
  active_force(24000.0);
  build_curve_table(ctx_);

  const std::vector<std::string> p = plot();
  ASSERT_EQ(p.size(), 1u + 10u * 34u);
  EXPECT_EQ(p[0], " 1 10");
  EXPECT_EQ(p[1], "     120.10    33");
  EXPECT_EQ(p[35], "     135.00    33");
  // The combined points before their multiplication by h, as read back.
  for (std::size_t curve = 0; curve < 10; ++curve) {
    for (std::size_t pt = 0; pt < 33; ++pt) {
      const std::vector<double> v = numbers(p[2 + curve * 34 + pt]);
      ASSERT_EQ(v.size(), 2u);
      EXPECT_EQ(v[0], ctx_.curves.curves[curve].y[pt]);
      EXPECT_DOUBLE_EQ(v[1] * 12.0, ctx_.curves.curves[curve].p[pt]);
      EXPECT_EQ(v[1], round4(v[1]));
    }
  }
  EXPECT_EQ(numbers(p[2 + 16]), (std::vector<double>{0.0, 260.0}));
}

TEST_F(PyPhase, SpacingFactorAndMultipliers) {
  clay_layers();
  ctx_.wall_info.wa = 48.0;  // r = 2: spacing factor 0.64*2^0.34
  ctx_.py_factors.mode = 1;
  ctx_.py_factors.rows = {{0.0, 1.0, 2.0}, {1000.0, 1.0, 2.0}};
  build_curve_table(ctx_);
  const double pm = 0.64 * std::pow(2.0, 0.34);
  const PyCurve& c = ctx_.curves.curves[0];
  // No active force: PA = 0 - 240, taken as 0. Front x = 0.1, PU = 360.418.
  EXPECT_DOUBLE_EQ(c.p[16], 0.0);
  EXPECT_DOUBLE_EQ(c.p[32], -round4(360.418 * pm) * 12.0);
  EXPECT_DOUBLE_EQ(c.y[32], round4(5.76 * 2.0));
  EXPECT_GE(find_line(report(), sp(21) + " P-Multiplier =  8.101E-01 Y-Multiplier =  2.000E+00"),
            0);
}

// E50 = 1E-14: Y50 = 6E-13, so the second point of each side lies at
// 4.8E-12*0.00025 = 1.2E-15 and takes the secant modulus at 1.0E-14.
TEST_F(PyPhase, DeflectionBelowTheSmallestOne) {
  const SoilValues tiny{0.07, 5.0, 0.0, 1.0e-14, 0.0, 0.0};
  ctx_.soil.layers = {SoilLayer{kSoftClay, 0.0, 400.0, tiny, tiny}};
  build_curve_table(ctx_);
  const std::vector<std::string> r = report();
  EXPECT_EQ(count_lines(r, sp(29) + "**** WARNING ****"), 10);
  EXPECT_EQ(count_lines(r, "     DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM"), 10);
  const int at = find_line(r, "     DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM");
  ASSERT_GE(at, 0);
  const std::string modulus_line = r[static_cast<std::size_t>(at) + 1];
  ASSERT_EQ(modulus_line.substr(0, 28), "     USED A SOIL MODULUS OF ");
  std::string number = modulus_line.substr(28);
  ASSERT_EQ(number.size(), 12u);
  number[number.find('D')] = 'E';
  // Curve 1, front: PU = 360.418, ES = 0.5*PU*(1E-14/6E-13)^(1/3)/1E-14.
  const double es = 0.5 * 360.418 * std::cbrt(1.0 / 60.0) / 1.0e-14;
  EXPECT_NEAR(std::stod(number), es, 1e-4 * es);
  // The point itself: p' = ES * 1.2E-15.
  EXPECT_DOUBLE_EQ(ctx_.curves.curves[0].p[17], -round4(es * 1.2e-15) * 12.0);
}

TEST_F(PyPhase, UserCurvesComeFirstThroughTheHandoffFile) {
  ctx_.control.nuserpy = 1;
  ctx_.soil.layers = {SoilLayer{kSoftClay, 0.0, 400.0, kClay, kClay}};
  input("5 3 2.0 0.5\n0 0\n1 100\n2 1.5E-5\n");
  build_curve_table(ctx_);

  EXPECT_EQ(console_.str(), " READ SOIL DATA....\n 6\n");
  const std::vector<PyCurve>& c = ctx_.curves.curves;
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(c[0].from, 5);
  EXPECT_EQ(c[0].to, 5);
  EXPECT_EQ(c[0].contd, 1);
  EXPECT_EQ(c[0].npts, 3);
  EXPECT_DOUBLE_EQ(c[0].y[2], 1.0);
  EXPECT_DOUBLE_EQ(c[0].p[1], 2400.0);
  EXPECT_DOUBLE_EQ(c[0].p[2], 3.0e-5 * 12.0);  // free format keeps every digit
  EXPECT_EQ(c[1].npts, 33);

  const std::vector<std::string> p = plot();
  EXPECT_EQ(p[0], " 1 6");
  EXPECT_EQ(numbers(p[1]), (std::vector<double>{60.0, 3.0}));  // STATION*h
  EXPECT_EQ(numbers(p[3]), (std::vector<double>{0.5, 200.0}));
  EXPECT_EQ(numbers(p[5]), (std::vector<double>{120.1, 33.0}));  // free format here
  EXPECT_EQ(p.size(), 1u + 4u + 5u * 34u);
  // The echo of the user curve precedes the soil echo.
  const std::vector<std::string> r = report();
  const int echo = find_line(r, "      *     INPUTTED  SOIL RESISTANCE (P-Y) CURVES     *");
  const int soil = find_line(r, "      *        SOIL LAYERS AND STRENGTH DATA           *");
  EXPECT_GE(echo, 0);
  EXPECT_GT(soil, echo);
}

TEST_F(PyPhase, RetainedSideSpringsLeftOutOfThePlot) {
  ctx_.control.earth_pressure_option = 4;
  ctx_.soil.layers = {SoilLayer{kSoftClay, 0.0, 400.0, kClay, kClay}};
  UserCurve spring;
  spring.station = 3;
  spring.y = {-1.0, 0.0, 1.0};
  spring.p = {10.0, 0.0, -10.0};
  generate_curves(ctx_, {spring}, false);
  ASSERT_EQ(ctx_.curves.curves.size(), 6u);
  EXPECT_EQ(ctx_.curves.curves[0].from, 3);
  const std::vector<std::string> p = plot();
  EXPECT_EQ(p[0], " 1 5");
  EXPECT_EQ(numbers(p[1]), (std::vector<double>{120.1, 33.0}));
  EXPECT_EQ(p.size(), 1u + 5u * 34u);
}

TEST_F(PyPhase, UserCurvesAlone) {
  ctx_.control.py_option = 1;
  ctx_.control.nuserpy = 2;
  ctx_.control.excavation_depth = 48.0;
  input("2 2 1.0 1.0\n0 0\n1 10\n5 2 3.0 2.0\n0 0\n1 10\n");
  build_curve_table(ctx_);
  const std::vector<PyCurve>& c = ctx_.curves.curves;
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].contd, 0);  // 24 in, above the excavation
  EXPECT_EQ(c[1].contd, 1);  // 60 in
  EXPECT_DOUBLE_EQ(c[1].y[1], 2.0);
  EXPECT_DOUBLE_EQ(c[1].p[1], 360.0);
  const std::vector<std::string> expected = {" 1 2", " 2 2", " 0 0", " 1 10",
                                             " 5 2", " 0 0", " 2 30"};
  EXPECT_EQ(plot(), expected);
  EXPECT_EQ(console_.str(), "");
}

TEST_F(PyPhase, NoCurves) {
  struct Case {
    int option;
    std::string plot;
  };
  const Case cases[] = {{0, " 1 0\r\n"}, {1, ""}, {3, ""}, {-1, ""}};
  for (const Case& k : cases) {
    ctx_.plot.open_memory();
    ctx_.curves.curves.assign(1, PyCurve{});  // a previous problem's curve
    ctx_.control.py_option = k.option;
    build_curve_table(ctx_);
    EXPECT_TRUE(ctx_.curves.curves.empty()) << k.option;
    EXPECT_EQ(ctx_.plot.text(), k.plot) << k.option;
  }
}

TEST_F(PyPhase, NoSoilBelowTheExcavation) {
  build_curve_table(ctx_);
  EXPECT_EQ(console_.str(), " READ SOIL DATA....\n 0\n");
  EXPECT_EQ(plot(), std::vector<std::string>{" 1 0"});
  const std::vector<std::string> r = report();
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[r.size() - 3], sp(8) + "P-Y CURVES DATA");
  EXPECT_EQ(r[r.size() - 2], "");
  EXPECT_EQ(r.back(), "");  // the blank line of a zero total
  EXPECT_TRUE(ctx_.curves.curves.empty());
}

TEST_F(PyPhase, AnyOtherCodeIsSoftClay) {
  clay_layers(9);
  build_curve_table(ctx_);
  EXPECT_EQ(ctx_.curves.curves.size(), 10u);
  EXPECT_EQ(count_lines(report(), sp(9) + "DEPTH BELOW GS" + sp(7) + "DIAM" + sp(8) + "C" + sp(7) +
                                      "GAMMA AVG" + sp(6) + "E50"),
            20);
}

TEST_F(PyPhase, ZeroWidthIsRefused) {
  clay_layers();
  ctx_.wall_info.wp = 0.0;
  EXPECT_THROW(build_curve_table(ctx_), AnalysisStop);
  EXPECT_EQ(report().back(),
            "     ERROR STOP -- WIDTH FOR SOIL RESISTANCE (WP) MUST BE GREATER THAN ZERO");
}

// The cut lies 0.05 in above the bottom of the upper clay, over clay whose C
// grows from 0 at its top. The thin layer's curve depths stay in order, so its
// integral is not negative and the lower clay's curves are sound numbers.
TEST_F(PyPhase, ThinLayerOverClayWithoutStrengthAtItsTop) {
  const SoilValues weak_top{0.07, 0.0, 0.0, 0.01, 0.0, 0.0};
  const SoilValues strong_bottom{0.07, 9.0, 0.0, 0.01, 0.0, 0.0};
  ctx_.soil.layers = {SoilLayer{kSoftClay, 0.0, 120.05, kClay, kClay},
                      SoilLayer{kSoftClay, 120.05, 279.95, weak_top, strong_bottom}};
  build_curve_table(ctx_);
  const std::vector<PyCurve>& c = ctx_.curves.curves;
  ASSERT_EQ(c.size(), 10u);
  for (std::size_t k = 0; k < c.size(); ++k) {
    for (int i = 0; i < c[k].npts; ++i) {
      const auto j = static_cast<std::size_t>(i);
      EXPECT_TRUE(std::isfinite(c[k].y[j]) && std::isfinite(c[k].p[j])) << k << " " << i;
      if (i > 0) {
        EXPECT_GE(c[k].y[j], c[k].y[j - 1]) << k << " " << i;
      }
    }
  }
  EXPECT_EQ(ctx_.report.text().find("NaN"), std::string::npos);
  EXPECT_EQ(ctx_.report.text().find("nan"), std::string::npos);
}

// Strength too large for a double: the analysis ends on a line that names the
// layer, the curve, the side and the point before the point is printed.
TEST_F(PyPhase, PointThatIsNotANumberEndsTheAnalysis) {
  const SoilValues huge{0.07, 1.0e308, 0.0, 0.01, 0.0, 0.0};
  ctx_.soil.layers = {SoilLayer{kSoftClay, 0.0, 400.0, huge, huge}};
  EXPECT_THROW(build_curve_table(ctx_), AnalysisStop);
  const std::vector<std::string> r = report();
  EXPECT_EQ(r.back(),
            "     ERROR STOP -- LAYER 1, CURVE 1, EXCAVATION SIDE: P-Y POINT 2 IS NOT A FINITE "
            "NUMBER; CHECK THE SOIL VALUES OF THE LAYER");
  EXPECT_EQ(r[r.size() - 2], "");
  EXPECT_EQ(ctx_.report.text().find("Inf"), std::string::npos);
  EXPECT_EQ(ctx_.report.text().find("inf"), std::string::npos);
}

// Weak rock of such strength keeps finite points (the initial line never ends)
// but has no finite integral for the clay below; as the last layer it is used.
TEST_F(PyPhase, LayerIntegralThatIsNotANumberEndsTheAnalysis) {
  const SoilValues rock{0.08, 1.0e308, 0.0, 0.0005, 40000.0, 25.0};
  ctx_.soil.layers = {SoilLayer{kWeakRock, 0.0, 168.0, rock, rock},
                      SoilLayer{kSoftClay, 168.0, 400.0, kClay, kClay}};
  EXPECT_THROW(build_curve_table(ctx_), AnalysisStop);
  EXPECT_EQ(report().back(),
            "     ERROR STOP -- LAYER 1: THE INTEGRAL OF ITS ULTIMATE RESISTANCE IS NOT A FINITE "
            "NUMBER; CHECK THE SOIL VALUES OF THE LAYER");
  ctx_.soil.layers.pop_back();
  ctx_.report.open_memory();
  build_curve_table(ctx_);
  EXPECT_EQ(ctx_.curves.curves.size(), 5u);
}

std::string user_curves_text(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "12 2 1 1\n0 0\n1 10\n";
  return text;
}

// 200 user curves fit; with five generated ones the total of 205 does not.
TEST_F(PyPhase, TotalAboveTheTableCapacity) {
  ctx_.control.nuserpy = 200;
  ctx_.soil.layers = {SoilLayer{kSoftClay, 0.0, 400.0, kClay, kClay}};
  input(user_curves_text(200));
  EXPECT_THROW(build_curve_table(ctx_), AnalysisStop);
  EXPECT_EQ(plot(), std::vector<std::string>{" 1 205"});
  const std::vector<std::string> r = report();
  const std::vector<std::string> tail(r.end() - 5, r.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"", "", "     TOO MUCH DATA FOR AVAILABLE STORAGE", "", ""}));
  EXPECT_NE(console_.str().find(" 205\n"), std::string::npos);
}

// Too many user curves are refused before anything is read or plotted.
TEST_F(PyPhase, TooManyUserCurves) {
  for (int option : {1, 2}) {
    ctx_.control.py_option = option;
    ctx_.control.nuserpy = 201;
    input(user_curves_text(201));
    EXPECT_THROW(build_curve_table(ctx_), AnalysisStop);
    EXPECT_TRUE(plot().empty());
    EXPECT_EQ(report().back(), "");
  }
}

TEST_F(PyPhase, NegativeUserCountEndsQuietly) {
  for (int option : {1, 2}) {
    ctx_.control.py_option = option;
    ctx_.control.nuserpy = -1;
    EXPECT_THROW(build_curve_table(ctx_), AnalysisStop);
    EXPECT_TRUE(ctx_.report.text().empty());
    EXPECT_TRUE(plot().empty());
  }
}

TEST_F(PyPhase, GeneratedCurvesStartAtTheExcavationLevelOfTheWallInformation) {
  ctx_.control.excavation_depth = 60.0;
  build_curve_table(ctx_);
  EXPECT_DOUBLE_EQ(ctx_.control.excavation_depth, 120.0);
}

// Through the engine: a problem without wall sections and with one user curve.
TEST(PyPhaseRun, UserCurveReadEchoedAndPlotted) {
  HostDir host("pyuser");
  host.prepare(
      "User curve\n"
      "1 0 0 0 0 0 0 1 1 0 0 0 0 0 0\n"
      "10 12.0 5.0 0.001 60.0 12.0 120.0 0 0 0 0\n"
      "5 3 2.0 1.0\n0 0\n1 100\n2 150\n"
      "0\n");
  host.run();
  const std::vector<std::string> r = host.report_lines();
  const int banner = find_line(r, "      *     INPUTTED  SOIL RESISTANCE (P-Y) CURVES     *");
  ASSERT_GE(banner, 0);
  EXPECT_GE(find_line(r, sp(9) + "   5" + "  1" + sp(5) + "     2.000E+00" + "     1.000E+00" +
                             sp(10) + "  3"),
            banner);
  EXPECT_GE(find_line(r, sp(17) + " 1.000E+00" + sp(10) + " 2.000E+02"), banner);
  EXPECT_EQ(count_lines(r, "     END OF ANALYSIS" + sp(29)), 1);
  const std::string plot = host.plot();
  EXPECT_NE(plot.find(" 1 1\r\n 5 3\r\n 0 0\r\n 1 200\r\n 2 300\r\n"), std::string::npos);
}

// The sand example: a continuous wall (WA = WP = 12 in) cut at X = 144 in, sand
// of PHI 32 deg to X = 240 and of 36 deg below, the profile ending at
// 30*12 + 24 - 144 = 240 in below the cut.
TEST(PyPhaseRun, CantileverSandExample) {
  HostDir host("pysand");
  host.prepare(read_file(std::string(KORVEN_SOURCE_DIR) + "/examples/cantilever-sand.dat"));
  host.run();
  // Curve 1, front, z = 0.1 in: KP = cos^2 32/(cos 16 (1 - sqrt(sin 48 sin 32/cos 16))^2)
  // = 5.7748, PS = 0.1*0.0666*12*KP = 0.4615; x/b' = 0.1/12: A = 2.824, B = 2.135;
  // K = (0.4168*32 - 8.1254)*32 - 83.664 = 83.13.
  const std::vector<std::string> r = host.report_lines();
  EXPECT_GE(find_line(r, sp(10) + "      0.01" + sp(4) + "  12.00" + "  32.00" + " " + " 6.66E-02" +
                             " " + " 8.31E+01" + sp(2) + " 2.82" + " " + " 2.13" + " 4.62E-01"),
            0);
  EXPECT_EQ(count_lines(r, sp(9) + "AT THE BACKFILL SIDE"), 10);
  // Curve headers at X = 144 + D(m).
  const std::vector<std::string> plot = split_lines(host.plot());
  const int block = find_line(plot, " 1 10");
  ASSERT_GE(block, 0);
  const char* headers[] = {"144.10", "168.00", "192.00", "216.00", "239.90",
                           "240.10", "276.00", "312.00", "348.00", "383.90"};
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(plot[static_cast<std::size_t>(block) + 1 + 34 * i],
              sp(10 - static_cast<int>(std::string(headers[i]).size()) + 1) + headers[i] + "    33")
        << i;
  }
  EXPECT_NE(host.report().find("ANALYSIS COMPLETED"), std::string::npos);
}

TEST(PyFramework, ActiveOffset) {
  EXPECT_DOUBLE_EQ(py::active_offset(24000.0, 12.0, 4.0, 240.0, 1e-10), 260.0);
  EXPECT_DOUBLE_EQ(py::active_offset(24000.0, 12.0, 0.5, 240.0, 1e-10), 1760.0);  // r' = 1
  EXPECT_EQ(py::active_offset(24000.0, 12.0, 4.0, 600.0, 1e-10), 0.0);
  EXPECT_EQ(py::active_offset(6.0e-5, 12.0, 1.0, 0.0, 1e-5), 0.0);  // sand floor
  EXPECT_DOUBLE_EQ(py::active_offset(6.0e-5, 12.0, 1.0, 0.0, 1e-10), 5.0e-6);
}

TEST(PyFramework, CombineSides) {
  py::SidePoints front;
  py::SidePoints back;
  for (std::size_t i = 0; i < 17; ++i) {
    front.y[i] = static_cast<double>(i);
    front.p[i] = 10.0 * static_cast<double>(i) - 5.0;  // p - PA with PA = 5
    back.y[i] = 2.0 * static_cast<double>(i);
    back.p[i] = 3.0 * static_cast<double>(i) + 5.0;  // p + PA
  }
  const PyCurve c = py::combine_sides(front, back);
  EXPECT_EQ(c.npts, 33);
  EXPECT_EQ(c.y[0], -32.0);
  EXPECT_EQ(c.p[0], 53.0);
  EXPECT_EQ(c.y[15], -2.0);
  EXPECT_EQ(c.y[16], 0.0);
  EXPECT_EQ(c.p[16], 5.0);
  EXPECT_EQ(c.y[17], 1.0);
  EXPECT_EQ(c.p[17], -5.0);
  EXPECT_EQ(c.y[32], 16.0);
  EXPECT_EQ(c.p[32], -155.0);
  for (std::size_t i = 1; i < 33; ++i) EXPECT_GT(c.y[i], c.y[i - 1]) << i;
}

TEST(PyFramework, LayerIntegralRules) {
  const std::array<double, 5> d = {1.0, 2.0, 4.0, 6.0, 9.0};
  const std::array<double, 5> v = {10.0, 20.0, 30.0, 40.0, 50.0};
  EXPECT_DOUBLE_EQ(py::layer_integral(py::LayerIntegral::kRectangles, d, v, 10.0),
                   20.0 + 60.0 + 80.0 + 150.0);
  EXPECT_DOUBLE_EQ(py::layer_integral(py::LayerIntegral::kTrapezoids, d, v, 10.0),
                   15.0 + 50.0 + 70.0 + 135.0);
  EXPECT_DOUBLE_EQ(py::layer_integral(py::LayerIntegral::kTrapezoidsToBottom, d, v, 10.0),
                   270.0 + 50.0);
}

}  // namespace
}  // namespace korven
