// The solver against closed-form beam solutions. Each case checks the error
// against the bound the difference scheme allows and measures the order of
// convergence over three halvings of h.
//
// Measured orders: 2 where every boundary is a free or pinned end (including a
// free end that carries a concentrated force or couple, with the bed spread
// by the distribution rule); 1 wherever a specified slope is enforced by its
// couple (a clamped end, a slope at an interior station): the couple makes the
// moment jump at that station, the scheme takes the mean of both sides there,
// and the central slope it constrains is off by h/4 times the jump in
// curvature.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "analysis/beam_fixture.h"
#include "analysis/solver.h"

namespace korven {
namespace {

using testing::Beam;

const std::vector<int> kIncrements = {32, 64, 128, 256};

// The ratio of successive errors as h halves, as an order: log2(e(h)/e(h/2)).
void expect_order(const std::vector<double>& errors, double order, double band) {
  for (std::size_t k = 0; k + 1 < errors.size(); ++k) {
    ASSERT_GT(errors[k + 1], 0.0) << "error vanished at halving " << k;
    EXPECT_LT(errors[k + 1], errors[k]) << "error did not shrink at halving " << k;
    EXPECT_NEAR(std::log2(errors[k] / errors[k + 1]), order, band) << "halving " << k;
  }
}

double largest_error(const Beam& b, const std::function<double(double)>& exact) {
  double e = 0.0;
  for (int j = 0; j <= b.n(); ++j) e = std::max(e, std::fabs(b.w.y[j] - exact(b.x(j))));
  return e;
}

// Cantilever of length L clamped at the bottom (deflection and slope 0 at
// station N), force P at the free top: y = P/(6EI)(2L^3 - 3L^2 x + x^3).
TEST(SolverMechanics, CantileverWithEndLoad) {
  const double L = 120.0, EI = 1.0e6, P = 100.0;
  auto exact = [&](double x) { return P / (6 * EI) * (2 * L * L * L - 3 * L * L * x + x * x * x); };
  std::vector<double> errors;
  for (int n : kIncrements) {
    Beam b(n, L, EI);
    b.w.q[0] = P;
    b.specify(3, n, 0.0, 0.0);
    b.solve_and_derive();
    // The clamping couple halves the curvature the scheme sees at station N,
    // which tilts the wall by about P L h / (4 EI) at the clamp.
    const double bound = P * L * L * b.h() / (4 * EI);
    const double e = largest_error(b, exact);
    EXPECT_LE(e, bound) << "N=" << n;
    errors.push_back(e);

    // Statics fixes the moments: M = P x at every interior station, exactly.
    for (int j = 1; j < n; ++j) EXPECT_NEAR(b.w.moment[j], P * b.x(j), 1e-9 * P * L) << j;
    // At the clamp the moment is the scheme's own: the mean of P L above the
    // couple and nothing below it.
    EXPECT_NEAR(b.w.moment[n], P * L / 2, 1e-9 * P * L);
    EXPECT_NEAR(b.w.shear[-1], 0.0, 1e-9 * P);
    for (int j = 0; j <= n - 2; ++j) EXPECT_NEAR(b.w.shear[j], P, 1e-6 * P) << j;
    EXPECT_EQ(b.w.y[n], 0.0);
    EXPECT_NEAR(b.w.slope[n], 0.0, 1e-15);
  }
  expect_order(errors, 1.0, 0.05);
}

// Simply supported span under uniform load w. The discrete moments are exact;
// the three-point curvature of the quartic deflection is off by h^2 w/(12 EI),
// so the scheme gives y + h^2 w x (L - x) / (24 EI) at every station.
TEST(SolverMechanics, SimplySupportedUniformLoad) {
  const double L = 120.0, EI = 1.0e6, w = 2.0;
  auto exact = [&](double x) {
    return w * x * (L * L * L - 2 * L * x * x + x * x * x) / (24 * EI);
  };
  std::vector<double> errors;
  for (int n : kIncrements) {
    Beam b(n, L, EI);
    b.spread(b.w.q, w * b.h());
    b.specify(1, 0, 0.0, 0.0);
    b.specify(1, n, 0.0, 0.0);
    b.solve_and_derive();
    const double scale = 5 * w * L * L * L * L / (384 * EI);
    for (int j = 0; j <= n; ++j) {
      const double x = b.x(j);
      const double predicted = exact(x) + b.h() * b.h() * w * x * (L - x) / (24 * EI);
      // Rounding grows like N^4 times the unit roundoff; 1e-7 stays far below h^2.
      EXPECT_NEAR(b.w.y[j], predicted, 1e-7 * scale) << "N=" << n << " station " << j;
      EXPECT_NEAR(b.w.moment[j], -w * x * (L - x) / 2, 1e-9 * w * L * L) << j;
    }
    errors.push_back(largest_error(b, exact));
  }
  expect_order(errors, 2.0, 0.01);
}

// A long free beam on a uniform spring bed k (per length), beta = (k / 4EI)^(1/4),
// with one action at its free end. The beam is 12/beta long, so its far end
// adds nothing a double can show.
constexpr double kBedEI = 1.0e6, kBedK = 100.0;
const double kBedBeta = std::pow(kBedK / (4 * kBedEI), 0.25);

void expect_spring_bed_end(double y0, const std::function<void(Beam&)>& load_free_end) {
  std::vector<double> errors;
  for (int n : kIncrements) {
    Beam b(n, 12.0 / kBedBeta, kBedEI);
    b.spread(b.w.s, kBedK * b.h());
    load_free_end(b);
    b.solve_and_derive();
    const double e = std::fabs(b.w.y[0] - y0);
    EXPECT_LE(e, (kBedBeta * b.h()) * (kBedBeta * b.h()) * y0) << "N=" << n;
    errors.push_back(e);
  }
  expect_order(errors, 2.0, 0.1);
}

// A force P at the free end: y(0) = 2 P beta / k.
TEST(SolverMechanics, SpringBedEndLoad) {
  const double P = 100.0;
  expect_spring_bed_end(2 * P * kBedBeta / kBedK, [&](Beam& b) { b.w.q[0] = P; });
}

// A couple T at the free end: M jumps from 0 to T there, so y(0) = 2 T beta^2 / k.
TEST(SolverMechanics, SpringBedEndTorque) {
  const double T = 1000.0;
  expect_spring_bed_end(2 * T * kBedBeta * kBedBeta / kBedK, [&](Beam& b) { b.w.t[0] = T; });
}

// Simply supported span with a couple T at a quarter point a and no other
// load: M = -T x/L + T (x > a). The deflection is piecewise cubic, which the
// scheme reproduces exactly at every h; the torque couple list takes the
// couple's force pair out of the reported shear and net force.
TEST(SolverMechanics, ConcentratedTorqueOnSimpleSpan) {
  const double L = 120.0, EI = 1.0e6, T = 5000.0;
  for (int n : kIncrements) {
    Beam b(n, L, EI);
    const int i = n / 4;
    const double a = b.x(i);
    b.w.t[i] = T;
    b.w.torque_couples.push_back({i, T / (2 * b.h())});
    b.specify(1, 0, 0.0, 0.0);
    b.specify(1, n, 0.0, 0.0);
    b.solve_and_derive();
    const double c = T * L / 6 - T * (L - a) * (L - a) / (2 * L);
    auto exact = [&](double x) {
      const double beyond = std::max(0.0, x - a);
      return (-T * x * x * x / (6 * L) + T * beyond * beyond / 2 + c * x) / EI;
    };
    const double scale = T * L * L / EI;
    EXPECT_LE(largest_error(b, exact), 1e-10 * scale) << "N=" << n;
    for (int j = 1; j < n; ++j) {
      EXPECT_NEAR(b.w.shear[j], -T / L, 1e-7 * T / L) << "N=" << n << " station " << j;
      EXPECT_NEAR(b.w.net_force[j], 0.0, 1e-7 * T / L) << "N=" << n << " station " << j;
    }
    // At the couple the moment is the mean of both sides.
    EXPECT_NEAR(b.w.moment[i], -T * a / L + T / 2, 1e-9 * T);

    // Without the list entry the force pair shows, at the couple's station and
    // its two neighbours only.
    b.w.torque_couples.clear();
    derive_station_results(b.w, b.control);
    const double t = T / (2 * b.h());
    EXPECT_NEAR(b.w.net_force[i - 1], t, 1e-6 * t);
    EXPECT_NEAR(b.w.net_force[i + 1], -t, 1e-6 * t);
    EXPECT_NEAR(b.w.shear[i], -T / L + t, 1e-6 * t);
    EXPECT_NEAR(b.w.shear[i - 1], -T / L + t / 2, 1e-6 * t);
    EXPECT_NEAR(b.w.shear[i + 1], -T / L + t / 2, 1e-6 * t);
    EXPECT_NEAR(b.w.shear[i + 2], -T / L, 1e-7 * T / L);
    EXPECT_NEAR(b.w.net_force[i], 0.0, 1e-7 * t);
  }
}

// Simply supported span under uniform load w with the slope theta specified
// (CASE 2) at the quarter point a. The closed form adds to the uniform-load
// deflection the couple T at a that makes the slope theta there.
TEST(SolverMechanics, SpecifiedSlopeAtInteriorStation) {
  const double L = 120.0, EI = 1.0e6, w = 1.0, theta = 0.002;
  std::vector<double> errors;
  for (int n : kIncrements) {
    Beam b(n, L, EI);
    const int i = n / 4;
    const double a = b.x(i);
    for (int j = 0; j <= n; ++j) b.w.q[j] = w * b.h();
    b.specify(1, 0, 0.0, 0.0);
    b.specify(2, i, 0.0, theta);
    b.specify(1, n, 0.0, 0.0);
    b.solve_and_derive();

    const double uniform_slope_at_a = w * (L * L * L - 6 * L * a * a + 4 * a * a * a) / (24 * EI);
    const double slope_per_couple = (-a * a / (2 * L) + L / 6 - (L - a) * (L - a) / (2 * L)) / EI;
    const double T = (theta - uniform_slope_at_a) / slope_per_couple;
    const double c = T * L / 6 - T * (L - a) * (L - a) / (2 * L);
    auto exact = [&](double x) {
      const double beyond = std::max(0.0, x - a);
      return w * x * (L * L * L - 2 * L * x * x + x * x * x) / (24 * EI) +
             (-T * x * x * x / (6 * L) + T * beyond * beyond / 2 + c * x) / EI;
    };
    // The condition itself holds exactly.
    EXPECT_NEAR((b.w.y[i + 1] - b.w.y[i - 1]) / (2 * b.h()), theta, 1e-12);
    // The central slope of the exact curve is off by h/4 times the jump T/EI
    // in curvature; over the span that moves the deflection by at most L times it.
    const double e = largest_error(b, exact);
    EXPECT_LE(e, b.h() / 4 * std::fabs(T) / EI * L) << "N=" << n;
    errors.push_back(e);
  }
  expect_order(errors, 1.0, 0.05);
}

// Simply supported span under uniform load w and axial compression P spread
// over the stations as the distribution rule does (half at the ends):
// y(L/2) = w/(P k^2) (sec(kL/2) - 1) - w L^2/(8P), k = sqrt(P/EI).
TEST(SolverMechanics, AxialCompressionAmplifiesDeflection) {
  const double L = 120.0, EI = 1.0e6, w = 1.0;
  const double P = 0.5 * (M_PI * M_PI * EI / (L * L));  // half the buckling load
  const double k = std::sqrt(P / EI);
  const double exact = w / (P * k * k) * (1 / std::cos(k * L / 2) - 1) - w * L * L / (8 * P);
  const double unloaded = 5 * w * L * L * L * L / (384 * EI);
  EXPECT_GT(exact / unloaded, 1.9);  // the closed form itself amplifies about twofold
  std::vector<double> errors;
  for (int n : kIncrements) {
    Beam b(n, L, EI);
    for (int j = 0; j <= n; ++j) b.w.q[j] = w * b.h();
    b.spread(b.w.neg_p, -P);  // held negated
    b.specify(1, 0, 0.0, 0.0);
    b.specify(1, n, 0.0, 0.0);
    b.solve_and_derive();
    const double e = std::fabs(b.w.y[n / 2] - exact);
    EXPECT_LE(e, 2 * (b.h() / L) * (b.h() / L) * exact) << "N=" << n;
    errors.push_back(e);
  }
  expect_order(errors, 2.0, 0.05);
}

// Two equal spans l under uniform load w on three supports (specified zero
// deflections). The node reactions (net force per station at a support, less
// the load put there) are -3wl/8, -10wl/8 and -3wl/8, and with the loads of
// all other stations they balance exactly.
TEST(SolverMechanics, TwoSpanReactionsBalanceTheLoad) {
  const double L = 240.0, EI = 1.0e6, w = 1.0, l = L / 2;
  std::vector<double> errors;
  for (int n : kIncrements) {
    Beam b(n, L, EI);
    b.spread(b.w.q, w * b.h());
    const int supports[] = {0, n / 2, n};
    for (int s : supports) b.specify(1, s, 0.0, 0.0);
    b.solve_and_derive();

    double load_elsewhere = 0.0, node_reactions = 0.0;
    for (int j = -1; j <= n + 1; ++j) {
      const bool support = j == 0 || j == n / 2 || j == n;
      if (support) {
        node_reactions += b.w.net_force[j];
      } else {
        load_elsewhere += b.w.q[j];
        EXPECT_NEAR(b.w.net_force[j], b.w.q[j], 1e-6 * w * L) << j;
      }
    }
    EXPECT_NEAR(node_reactions + load_elsewhere, 0.0, 1e-9 * w * L);

    const double expected[] = {-3 * w * l / 8, -10 * w * l / 8, -3 * w * l / 8};
    double e = 0.0;
    for (int k = 0; k < 3; ++k) {
      const int s = supports[k];
      e = std::max(e, std::fabs(b.w.net_force[s] - b.w.q[s] - expected[k]));
    }
    EXPECT_LE(e, (b.h() / l) * (b.h() / l) * w * l) << "N=" << n;
    errors.push_back(e);
  }
  expect_order(errors, 2.0, 0.05);
}

}  // namespace
}  // namespace korven
