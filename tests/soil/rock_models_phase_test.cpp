// Silt, weak rock and rock layers through the p-y phase: their hand-off
// layouts, headings, stops and the weak rock layer integral seen by the layer below.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "run/run_context.h"
#include "run/stops.h"
#include "report/units.h"
#include "soil/py_framework.h"
#include "soil/py_phase_fixture.h"
#include "soil/silt.h"
#include "soil/soil_profile.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::count_lines;
using testing::find_line;
using testing::PyPhaseFixture;
using testing::rounded;
using testing::sp;
using testing::split_lines;

struct Multipliers {
  double p, y;
};

// A modification table that applies the factors over the whole wall (MODE 0:
// no spacing factor, which r = 4 would not give anyway).
void set_multipliers(RunContext& ctx, Multipliers m) {
  ctx.py_factors.mode = 0;
  ctx.py_factors.rows = {{0.0, m.p, m.y}, {10000.0, m.p, m.y}};
}

// Dry, no active force.
class RockModelsPhase : public PyPhaseFixture {
 protected:
  RockModelsPhase() : PyPhaseFixture("rockphase") {}

  void layers(std::vector<SoilLayer> l) { ctx_.soil.layers = std::move(l); }

  // The curves of one uniform layer for a pile of width b (earth pressure
  // width 4b) and the given p-y multipliers.
  const std::vector<PyCurve>& curves_of_one_layer(const SoilLayer& layer, double b, Multipliers m) {
    layers({layer});
    ctx_.wall_info.wp = b;
    ctx_.wall_info.wa = 4.0 * b;
    set_multipliers(ctx_, m);
    ctx_.report.open_memory();
    build_curve_table(ctx_);
    return ctx_.curves.curves;
  }
};

const SoilValues kSiltValues{0.06, 1.0, 30.0, 0.0, 0.0, 0.0};
const SoilValues kClay{0.07, 5.0, 0.0, 0.01, 0.0, 0.0};

TEST_F(RockModelsPhase, SiltHandsOffThreeDigits) {
  layers({SoilLayer{kSilt, 0.0, 400.0, kSiltValues, kSiltValues}});
  build_curve_table(ctx_);
  const std::vector<PyCurve>& c = ctx_.curves.curves;
  ASSERT_EQ(c.size(), 5u);

  // Curve 1, front, as the framework makes it: x = z = 0.1, the profile's values.
  py::CurveSide front;
  front.x = front.z = front.depth = 0.1;
  front.b = 24.0;
  front.soil.c = 1.0;
  front.soil.phi = degrees_to_radians(30.0);
  front.soil.gbar = 0.06;
  const py::SideCurve side = py::silt_side(front);
  for (std::size_t i = 1; i < 17; ++i) {
    EXPECT_EQ(c[0].y[16 + i], rounded(side.y[i], 3)) << i;
    EXPECT_DOUBLE_EQ(c[0].p[16 + i], -rounded(side.p[i], 3) * 12.0) << i;
  }

  const std::vector<std::string> h = handoff();
  ASSERT_EQ(h.size(), 1u + 5u * 35u);
  EXPECT_EQ(h[2], "    1   0.000E+00   0.000E+00");
  const std::string last = h[18];
  ASSERT_EQ(last.size(), 29u);
  EXPECT_EQ(last.substr(0, 7), "   17  ");
  EXPECT_EQ(last.substr(8, 2), "0.");  // E10.3 without a scale factor: 0.ddd
  EXPECT_EQ(count_lines(report(), sp(9) + "AT THE EXCAVATION SIDE"), 5);
  const std::vector<std::string> r = report();
  EXPECT_GE(find_line(r, sp(21) + sp(11) + "0.000E+00" + sp(11) + "0.000E+00"), 0);
}

TEST_F(RockModelsPhase, RockPrintsItsOwnHeadingAndPackedPoints) {
  const SoilValues rock{0.08, 2000.0, 0.0, 0.0, 0.0, 0.0};
  layers({SoilLayer{kRock, 0.0, 400.0, rock, rock}});
  build_curve_table(ctx_);
  const std::vector<std::string> r = report();
  EXPECT_EQ(count_lines(r, sp(9) + "AT THE EXCAVATION SIDE"), 0);
  EXPECT_EQ(count_lines(r, sp(9) + "AT THE BACKFILL SIDE"), 0);
  EXPECT_EQ(count_lines(r, sp(17) + "DEPTH-EXCAVATION SIDE" + sp(5) + "DIAM" + sp(8) + "C" + sp(7)),
            5);
  EXPECT_EQ(count_lines(r, sp(17) + "DEPTH-BACKFILL SIDE  " + sp(5) + "DIAM" + sp(8) + "C" + sp(7)),
            5);
  // YU = 0.0576: the second point at 0.00384 on the initial line, ES*y = 7680.
  EXPECT_GE(find_line(r, sp(21) + sp(11) + "0.384D-02" + sp(11) + "0.768D+04"), 0);
  const std::vector<std::string> h = handoff();
  EXPECT_EQ(h[2], "    1  0.000E+00 0.000E+00");
  EXPECT_EQ(h[3], "    2  7.680E+03 3.840E-03");
  // Point 17 of curve 1's backfill side: the residual 0.5*0.08*24*(0.1 + 120), from
  // y = 16*YU/15 = 0.06144 on.
  EXPECT_EQ(h[35], "   17  1.153E+02 6.144E-02");
}

TEST_F(RockModelsPhase, WeakRockWithoutStrengthStopsAtTheSecondCurve) {
  const SoilValues weak{0.08, 0.0, 0.0, 0.0005, 40000.0, 25.0};
  layers({SoilLayer{kWeakRock, 0.0, 400.0, weak, weak}});
  try {
    build_curve_table(ctx_);
    FAIL() << "no run stop";
  } catch (const RunStop& stop) {
    EXPECT_FALSE(stop.code().has_value());
  }
  EXPECT_EQ(console_.str(),
            " READ SOIL DATA....\n"
            "\n"
            "       --------------------WARNING----------------------\n"
            "       THE COHESIVE STRENGTH IS 0 FOR ROCK ACCORING TO THE INPUT\n"
            "       DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.\n");
  // Curve 1 was made, both sides.
  EXPECT_EQ(count_lines(report(), sp(9) + "AT THE BACKFILL SIDE"), 1);
}

TEST_F(RockModelsPhase, WeakRockWithoutModulusParameterIsRefused) {
  const SoilValues weak{0.08, 400.0, 0.0, 0.0, 40000.0, 25.0};
  layers({SoilLayer{kSoftClay, 0.0, 150.0, kClay, kClay},
          SoilLayer{kWeakRock, 150.0, 400.0, weak, weak}});
  EXPECT_THROW(build_curve_table(ctx_), AnalysisStop);
  EXPECT_EQ(report().back(),
            "     ERROR STOP -- LAYER 2 OF WEAK ROCK: E50 OF  0.000E+00 MUST BE GREATER THAN ZERO");
  EXPECT_TRUE(handoff().empty());
}

// KRM = 0.0008: YRM = 0.0192, and the points at 0.0005 .. 0.02 YRM lie below
// 2.0E-5*b = 4.8E-4 (0.02*0.0192 = 3.84E-4, 0.04*0.0192 = 7.68E-4).
TEST_F(RockModelsPhase, WeakRockSmallDeflectionsTakeTheInitialModulus) {
  const SoilValues weak{0.08, 400.0, 0.0, 0.0008, 40000.0, 25.0};
  layers({SoilLayer{kWeakRock, 0.0, 400.0, weak, weak}});
  build_curve_table(ctx_);
  EXPECT_EQ(count_lines(report(), "     DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM"), 5 * 2 * 6);
}

// A weak rock layer (z 0..48) of QUR = 0.5 psi, RQD 0, over the soft clay of
// C = 5 psi: F = 0.5*24*(48 + 0.7*48^2/24) = 1382.4 lb in closed form (the
// rectangles of the curves would give 1576.6). The clay's own integral
// 2.09 x^2 + 360 x reaches it at XEQ = 3.7580, so its first curve, at
// x = 0.1 + XEQ, has PU = 360 + 4.18 x in front.
TEST_F(RockModelsPhase, LayerBelowWeakRockStartsFromItsClosedFormIntegral) {
  const SoilValues weak{0.07, 0.5, 0.0, 0.001, 1000.0, 0.0};
  layers({SoilLayer{kWeakRock, 0.0, 168.0, weak, weak},
          SoilLayer{kSoftClay, 168.0, 400.0, kClay, kClay}});
  build_curve_table(ctx_);
  const double f = 12.0 * ((48.0 + 1e-8) + 0.7 * (48.0 + 1e-8) * (48.0 + 1e-8) / 24.0) -
                   12.0 * (1e-8 + 0.7 * 1e-16 / 24.0);
  EXPECT_NEAR(f, 1382.4, 1e-6);
  const double xeq = (std::sqrt(360.0 * 360.0 + 4.0 * 2.09 * f) - 360.0) / (2.0 * 2.09);
  EXPECT_NEAR(xeq, 3.7580, 1e-4);
  const PyCurve& first_clay = ctx_.curves.curves.at(5);
  EXPECT_DOUBLE_EQ(first_clay.p[32], -rounded(360.0 + 4.18 * (0.1 + xeq), 4) * 12.0);
}

// ---------------------------------------------------------------------------
// Weak rock and rock through the framework over a grid, against the formulas
// written out here. The curve table keeps the hand-off's four significant
// digits: a point is within 5E-4 of its exact value.

constexpr double kHandoffRounding = 5.01e-4;

struct WeakRockByFormula {
  double pur, kir, yrm, ya;
  double p(double y) const {
    return y <= ya ? kir * y : std::min(pur, 0.5 * pur * std::pow(y / yrm, 0.25));
  }
};

WeakRockByFormula weak_rock_by_formula(double qur, double rqd, double eir, double krm, double b,
                                       double xr) {
  WeakRockByFormula r{};
  const double alpha = 1.0 - 0.006666667 * rqd;
  if (xr <= 3.0 * b) {
    r.pur = alpha * qur * b * (1.0 + 1.4 * xr / b);
    r.kir = (100.0 + 400.0 * xr / (3.0 * b)) * eir;
  } else {
    r.pur = 5.2 * alpha * qur * b;
    r.kir = 500.0 * eir;
  }
  r.yrm = krm * b;
  r.ya = std::pow(0.5 * r.pur / (std::pow(r.yrm, 0.25) * r.kir), 4.0 / 3.0);
  return r;
}

// Force per unit length of a combined curve's point on either side of (0, 0):
// i > 0 toward the excavation, i < 0 toward the backfill; positive resistance.
double resistance_at(const PyCurve& c, int i, double h) {
  const auto j = static_cast<std::size_t>(py::kSidePoints - 1 + i);
  return (i > 0 ? -c.p[j] : c.p[j]) / h;
}

// Every point is PM*p(y'/YM) of the model: on the initial line up to YA, on
// the fourth root beyond, never above PM*PUR and never falling, also where y'
// lies below the small-deflection threshold 2.0E-5*b (KRM = 0.0005 and b = 24
// put point 8 on it, where the initial line would give 1931 against 1799.3),
// and with a Y-multiplier that must act once only.
TEST_F(RockModelsPhase, WeakRockPointsFollowTheModelOverAGrid) {
  const double factors[] = {0.0,  0.0005, 0.001, 0.003, 0.006, 0.009, 0.02, 0.04, 0.06,
                            0.08, 0.1,    0.25,  0.5,   0.75,  4.0,   8.0,  12.0};
  int sides = 0;
  for (double qur : {50.0, 400.0, 5000.0}) {
    for (double rqd : {0.0, 60.0, 100.0}) {
      for (double krm : {0.00005, 0.0005, 0.005}) {
        for (double b : {12.0, 24.0, 48.0}) {
          for (Multipliers m : {Multipliers{1.0, 1.0}, Multipliers{0.5, 1.9}}) {
            const SoilValues weak{0.08, qur, 0.0, krm, 40000.0, rqd};
            const std::vector<PyCurve>& curves =
                curves_of_one_layer(SoilLayer{kWeakRock, 0.0, 400.0, weak, weak}, b, m);
            ASSERT_EQ(curves.size(), 5u);
            for (std::size_t c = 0; c < curves.size(); ++c) {
              const double xr = ctx_.soil_profile.curve_depths[c] + 1e-8;
              const WeakRockByFormula r = weak_rock_by_formula(qur, rqd, 40000.0, krm, b, xr);
              const std::string at = "qur=" + std::to_string(qur) + " rqd=" + std::to_string(rqd) +
                                     " krm=" + std::to_string(krm) + " b=" + std::to_string(b) +
                                     " ym=" + std::to_string(m.y) + " curve " + std::to_string(c);
              EXPECT_EQ(curves[c].y[16], 0.0) << at;
              EXPECT_EQ(curves[c].p[16], 0.0) << at;
              for (int side : {1, -1}) {
                double previous = 0.0;
                for (int i = 1; i < py::kSidePoints; ++i) {
                  const double y = r.yrm * factors[i];
                  const double expected = m.p * r.p(y);
                  const double got = resistance_at(curves[c], side * i, 12.0);
                  const auto j = static_cast<std::size_t>(16 + side * i);
                  EXPECT_NEAR(curves[c].y[j], side * y * m.y, kHandoffRounding * y * m.y)
                      << at << " point " << i;
                  EXPECT_NEAR(got, expected, kHandoffRounding * expected) << at << " point " << i;
                  EXPECT_LE(got, m.p * r.pur * (1.0 + kHandoffRounding)) << at << " point " << i;
                  EXPECT_GE(got, previous) << at << " point " << i;
                  previous = got;
                }
                ++sides;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(sides, 3 * 3 * 3 * 3 * 2 * 5 * 2);
}

// Rock: the initial line ES*y to Y1 = 0.0004b, the second line to b*SU at
// YU, the residual 0.5*GBAR*b*d beyond; the y series a running sum of YU/15.
TEST_F(RockModelsPhase, RockPointsFollowTheModelOverAGrid) {
  int sides = 0;
  for (double qu : {100.0, 2000.0, 20000.0}) {
    for (double b : {12.0, 24.0, 48.0}) {
      for (Multipliers m : {Multipliers{1.0, 1.0}, Multipliers{0.5, 1.9}}) {
        const SoilValues rock{0.08, qu, 0.0, 0.0, 0.0, 0.0};
        const std::vector<PyCurve>& curves =
            curves_of_one_layer(SoilLayer{kRock, 0.0, 400.0, rock, rock}, b, m);
        ASSERT_EQ(curves.size(), 5u);
        const double su = qu / 2.0;
        const double es = 2000.0 * su;
        const double y1 = 0.0004 * b;
        const double yu = (b * su - es * y1) / (100.0 * su) + y1;
        for (std::size_t c = 0; c < curves.size(); ++c) {
          const double z = ctx_.soil_profile.curve_depths[c];
          for (int side : {1, -1}) {
            // Depth of the side: z in front, z + XE behind (the soil starts at the top).
            const double d = side > 0 ? z : z + 120.0;
            const std::string at = "qu=" + std::to_string(qu) + " b=" + std::to_string(b) +
                                   " ym=" + std::to_string(m.y) + " curve " + std::to_string(c) +
                                   " side " + std::to_string(side);
            double previous = 0.0;
            for (int i = 1; i < py::kSidePoints; ++i) {
              const double y = i * yu / 15.0;
              const double got = resistance_at(curves[c], side * i, 12.0);
              const auto j = static_cast<std::size_t>(16 + side * i);
              EXPECT_NEAR(curves[c].y[j], side * y * m.y, kHandoffRounding * y * m.y) << at;
              double expected = 0.0;
              if (std::fabs(y - yu) < 1e-9 * yu) {
                // Point 16 lands on YU up to the rounding of the running sum.
                continue;
              } else if (y < y1) {
                expected = es * y;
              } else if (y < yu) {
                expected = es * y1 + 100.0 * su * (y - y1);
              } else {
                expected = 0.5 * 0.08 * b * d;
              }
              expected *= m.p;
              EXPECT_NEAR(got, expected, kHandoffRounding * expected) << at << " point " << i;
              EXPECT_LE(got, m.p * b * su * (1.0 + kHandoffRounding)) << at << " point " << i;
              if (y < yu) {
                EXPECT_GE(got, previous) << at << " point " << i;
              }
              previous = got;
            }
            ++sides;
          }
        }
      }
    }
  }
  EXPECT_EQ(sides, 3 * 3 * 2 * 5 * 2);
}

// The soft clay's equivalent depth (C = 100 psi, GBAR = 0.07, b = 24):
// G = 0.5*24*0.07 + 0.25*100 = 25.84, H = 3*24*100 = 7200, for a target below
// IR = (G*XR + H)*XR, XR = 6*24*100/(0.07*24 + 50) = 278.64 in. Its first curve
// (0.1 in below its top) then has PU = (3 + 0.07x/100 + 0.5x/24)*100*24.
double strong_clay_pu_below(double target) {
  const double g = 25.84;
  const double h = 7200.0;
  const double xr = 6.0 * 24.0 * 100.0 / (0.07 * 24.0 + 50.0);
  EXPECT_LT(target, (g * xr + h) * xr);
  const double xeq = (std::sqrt(h * h + 4.0 * g * target) - h) / (2.0 * g);
  const double x = 0.1 + xeq;
  return (3.0 + 0.07 * x / 100.0 + 0.5 * x / 24.0) * 100.0 * 24.0;
}

const SoilValues kStrongClay{0.07, 100.0, 0.0, 0.01, 0.0, 0.0};

// A weak rock layer (z 0..96, across 3b = 72) whose QUR runs 100 -> 300 psi and
// RQD 20 -> 80 %: the clay below starts from the integral of PUR with both
// varying (Simpson's rule here, exact for the cubic on either side of 3b), not
// from the first curve's values held through the layer.
TEST_F(RockModelsPhase, LayerBelowWeakRockOfVaryingStrength) {
  const SoilValues top{0.07, 100.0, 0.0, 0.0005, 40000.0, 20.0};
  const SoilValues bottom{0.07, 300.0, 0.0, 0.0005, 40000.0, 80.0};
  layers({SoilLayer{kSand, 0.0, 120.0, kSiltValues, kSiltValues},
          SoilLayer{kWeakRock, 120.0, 96.0, top, bottom},
          SoilLayer{kSoftClay, 216.0, 400.0, kStrongClay, kStrongClay}});
  build_curve_table(ctx_);
  ASSERT_EQ(ctx_.curves.curves.size(), 10u);
  const auto pur = [](double z) {
    const double qur = 100.0 + 200.0 * z / 96.0;
    const double alpha = 1.0 - (20.0 + 60.0 * z / 96.0) / 150.0;
    const double xr = z + 1e-8;
    return alpha * qur * 24.0 * (xr <= 72.0 ? 1.0 + 1.4 * xr / 24.0 : 5.2);
  };
  const auto simpson = [&](double a, double c) {
    const double h = (c - a) / 2.0;
    return h / 3.0 * (pur(a) + 4.0 * pur(a + h) + pur(c));
  };
  const double split = 72.0 - 1e-8;
  const double f = simpson(0.0, split) + simpson(split, 96.0);
  // With the first curve's QUR and RQD held through the layer the clay would
  // start about 13 % weaker.
  const double held = (1.0 - 20.0 / 150.0) * 100.0 * 24.0 * (72.0 + 0.7 * 72.0 * 3.0 + 5.2 * 24.0);
  const double pu = strong_clay_pu_below(f);
  EXPECT_GT(pu, 1.05 * strong_clay_pu_below(held));
  const PyCurve& first_clay = ctx_.curves.curves.at(5);
  EXPECT_NEAR(-first_clay.p[32] / 12.0, pu, 5e-4 * pu);
}

// Rock has no layer rule of its own, so the default applies: b*SU of curves
// 2..5 times D(m) - D(m-1). Rock z 0..48 with QU 1000 -> 5000 psi: curves at
// 0.1, 12, 24, 36 and 47.9 in.
TEST_F(RockModelsPhase, LayerBelowRockOfVaryingStrength) {
  const SoilValues top{0.07, 1000.0, 0.0, 0.0, 0.0, 0.0};
  const SoilValues bottom{0.07, 5000.0, 0.0, 0.0, 0.0, 0.0};
  layers({SoilLayer{kSand, 0.0, 120.0, kSiltValues, kSiltValues},
          SoilLayer{kRock, 120.0, 48.0, top, bottom},
          SoilLayer{kSoftClay, 168.0, 400.0, kStrongClay, kStrongClay}});
  build_curve_table(ctx_);
  ASSERT_EQ(ctx_.curves.curves.size(), 10u);
  const double d[] = {0.1, 12.0, 24.0, 36.0, 47.9};
  double f = 0.0;
  for (int m = 1; m < 5; ++m) f += 24.0 * (1000.0 + 4000.0 * d[m] / 48.0) / 2.0 * (d[m] - d[m - 1]);
  EXPECT_NEAR(f, 2.006410e6, 1.0);
  // Trapezoids plus the last value to the bottom would give 1.7268E6 and a
  // clay about 6 % weaker.
  const double pu = strong_clay_pu_below(f);
  EXPECT_GT(pu, 1.05 * strong_clay_pu_below(1.7268e6));
  const PyCurve& first_clay = ctx_.curves.curves.at(5);
  EXPECT_NEAR(-first_clay.p[32] / 12.0, pu, 5e-4 * pu);
}

}  // namespace
}  // namespace korven
