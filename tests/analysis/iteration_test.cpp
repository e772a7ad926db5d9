// The nonlinear iteration: outcomes, relaxation and mechanics of walls on p-y springs.

#include "analysis/iteration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>

#include "analysis/solver.h"
#include "run/run_context.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

// An English wall of N increments of h inches with one elastic section of
// constant EI, and memory channels.
struct Wall {
  RunContext ctx;
  Wall(int n, double h, double ei, int kmaxit, double tolerance = 1e-6, double max_defl = 100.0) {
    ctx.report.open_memory();
    ctx.monitor.open_memory();
    ControlParameters& c = ctx.control;
    c.unit_system = 1;
    c.n = n;
    c.h = h;
    c.kmaxit = kmaxit;
    c.closure_tolerance = tolerance;
    c.max_allowable_deflection = max_defl;
    c.nwsec = 1;
    c.strip_width = 12.0;
    ctx.labels = english_labels();
    reset_model(ctx.wall, n);
    for (int s = -3; s <= n + 3; ++s) ctx.wall.condition[s] = kOrdinary;
    ctx.sections.wall_sections = {WallSection{0.0, n * h / 12.0, 1}};
    CrossSection x;
    x.ei_top = x.ei_bottom = ei;
    ctx.sections.cross_sections = {x};
  }
  // A curve at every station from `first` to N: p = -k*h*y (k force/length per
  // unit deflection), continued so that the bed has half values at its ends.
  void linear_bed(double k, int first = 0) {
    for (int s = first; s <= ctx.control.n; ++s) {
      PyCurve c;
      c.from = c.to = s;
      c.contd = s < ctx.control.n ? 1 : 0;
      c.npts = 2;
      c.y = {-1.0, 1.0};
      c.p = {k * ctx.control.h, -k * ctx.control.h};
      ctx.curves.curves.push_back(c);
    }
  }
  // The same lone curve at every station from `first` to N.
  void lone_curves(int first, std::initializer_list<double> y, std::initializer_list<double> p) {
    for (int s = first; s <= ctx.control.n; ++s) {
      PyCurve c;
      c.from = c.to = s;
      c.npts = static_cast<int>(y.size());
      std::copy(y.begin(), y.end(), c.y.begin());
      std::copy(p.begin(), p.end(), c.p.begin());
      ctx.curves.curves.push_back(c);
    }
  }
  std::vector<std::string> monitor_lines() const {
    return testing::split_lines(ctx.monitor.text());
  }
};

TEST(Iteration, RelaxationFactorsAreOddMultiplesAndStayBelowOne) {
  const double expected[] = {0.5, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875, 0.0625};
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(relaxation_factor(k), expected[k]) << k;
  EXPECT_DOUBLE_EQ(relaxation_factor(63), 1.0 / 128.0);
  EXPECT_DOUBLE_EQ(relaxation_factor(126), 127.0 / 128.0);
  for (int k = 127; k < 400; ++k) {
    EXPECT_GT(relaxation_factor(k), 0.0) << k;
    EXPECT_LT(relaxation_factor(k), 1.0) << k;
  }
  EXPECT_DOUBLE_EQ(relaxation_factor(127), relaxation_factor(63));
}

// A long beam on an elastic bed loaded at its free end: y0 = 2*P*beta/k.
TEST(Iteration, LinearSpringsMatchTheBeamOnElasticFoundation) {
  const double ei = 1.0e9, k = 100.0, p = 1000.0;
  const double beta = std::pow(k / (4.0 * ei), 0.25);
  const double exact = 2.0 * p * beta / k;
  double previous_error = 0.0;
  for (const int n : {100, 200, 400}) {
    const double h = 1200.0 / n;
    Wall w(n, h, ei, 20);
    w.linear_bed(k);
    w.ctx.wall.base_q[0] = p;
    const IterationResult r = run_iteration(w.ctx);
    EXPECT_EQ(r.outcome, IterationOutcome::kClosed);
    EXPECT_EQ(r.iterations, 3)
        << "a linear bed settles in the second solve, closure from the third";
    const double error = std::fabs(w.ctx.wall.y[0] - exact);
    EXPECT_LT(error / exact, 0.01) << n;
    if (previous_error > 0.0) {
      // Second order: halving h quarters the error.
      EXPECT_NEAR(previous_error / error, 4.0, 0.6) << n;
    }
    previous_error = error;
  }
}

TEST(Iteration, FreeWallIsInEquilibrium) {
  Wall w(60, 6.0, 5.0e8, 30);
  w.linear_bed(50.0, 20);
  w.ctx.wall.base_q[0] = 800.0;
  w.ctx.wall.base_q[10] = -300.0;
  w.ctx.wall.base_q[35] = 150.0;
  ASSERT_EQ(run_iteration(w.ctx).outcome, IterationOutcome::kClosed);
  derive_station_results(w.ctx.wall, w.ctx.control);
  double force = 0.0, moment = 0.0, loads = 0.0;
  for (int s = 0; s <= 60; ++s) {
    const double per_station = w.ctx.wall.base_q[s] + w.ctx.wall.soil_reaction[s] * 6.0;
    force += per_station;
    moment += per_station * s * 6.0;
    loads += std::fabs(w.ctx.wall.base_q[s]);
  }
  EXPECT_NEAR(force / loads, 0.0, 1e-9);
  EXPECT_NEAR(moment / (loads * 360.0), 0.0, 1e-9);
  double net = 0.0;
  for (int s = -1; s <= 61; ++s) net += w.ctx.wall.net_force[s];
  EXPECT_NEAR(net / loads, 0.0, 1e-9) << "the net forces per station balance as well";
}

// Springs that yield: the converged deflections lie on the curves themselves.
TEST(Iteration, NonlinearSolutionSatisfiesEveryCurve) {
  Wall w(40, 6.0, 5.0e9, 100, 1e-7);
  // Stiff up to 0.05 in, then nearly flat.
  w.lone_curves(10, {-10.0, -0.05, 0.0, 0.05, 10.0}, {700.0, 600.0, 0.0, -600.0, -700.0});
  w.ctx.wall.base_q[0] = 4000.0;
  const IterationResult r = run_iteration(w.ctx);
  ASSERT_EQ(r.outcome, IterationOutcome::kClosed) << w.ctx.monitor.text();
  EXPECT_GT(r.iterations, 3);
  bool some_yielded = false;
  for (int s = 10; s <= 40; ++s) {
    const PyCurve& c = w.ctx.curves.curves[static_cast<std::size_t>(s - 10)];
    const double y = w.ctx.wall.y[s];
    some_yielded = some_yielded || y > 0.05;
    // The spring and load the last solve used, at the deflection it produced.
    const double used =
        (w.ctx.wall.q[s] - w.ctx.wall.base_q[s]) - (w.ctx.wall.s[s] - w.ctx.wall.base_s[s]) * y;
    EXPECT_NEAR(used, evaluate(c, y).p, 1e-3) << s;
  }
  EXPECT_TRUE(some_yielded);
}

// A curve that is soft on one side and stiff on the other makes the tangents
// flip between two states; from iteration 41 the iteration damps them.
TEST(Iteration, AlternatingIterationIsRelaxed) {
  Wall w(40, 6.0, 2.0e8, 60, 1e-7);
  w.lone_curves(10, {-10.0, 0.0, 0.05, 10.0}, {600.0, 0.0, -600.0, -700.0});
  w.ctx.wall.base_q[0] = 3000.0;
  const IterationResult r = run_iteration(w.ctx);
  const auto lines = w.monitor_lines();
  ASSERT_GE(lines.size(), 8u + 41u);
  // A two-state cycle before iteration 41: rows 39 and 41 are alike, 40 differs.
  EXPECT_EQ(lines[8 + 38].substr(20), lines[8 + 40].substr(20));
  EXPECT_NE(lines[8 + 39].substr(20), lines[8 + 40].substr(20));
  EXPECT_GE(r.relaxations, 1);
  // Iteration 41 relaxes with w = 0.5: the change of iteration 42 is measured
  // from the mean of the deflections of iterations 40 and 41 (the free top
  // station has the largest change here).
  const auto row = [&](int iteration) {
    std::istringstream in(lines[static_cast<std::size_t>(7 + iteration)]);
    int iter = 0, count = 0;
    double change = 0.0, y0 = 0.0;
    in >> iter >> count >> change >> y0;
    EXPECT_EQ(iter, iteration);
    return std::pair{change, y0};
  };
  const double relaxed = 0.5 * row(41).second + 0.5 * row(40).second;
  EXPECT_NEAR(row(42).first, std::fabs(row(42).second - relaxed), 0.05);
}

TEST(Iteration, SinglePassWritesTheBlankLineAndNoRow) {
  Wall w(10, 12.0, 1e9, 0);
  w.linear_bed(10.0);
  w.ctx.wall.base_q[0] = 10.0;
  const IterationResult r = run_iteration(w.ctx);
  EXPECT_EQ(r.outcome, IterationOutcome::kClosed);
  EXPECT_EQ(r.iterations, 0);
  const auto lines = w.monitor_lines();
  ASSERT_EQ(lines.size(), 10u) << "the eight heading lines, an empty line and 20 blanks";
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], std::string(20, ' '));
  EXPECT_GT(std::fabs(w.ctx.wall.y[0]), 0.0);
}

TEST(Iteration, LimitsAndTheMaximumDeflection) {
  {
    Wall w(10, 12.0, 1e9, 1);  // one iteration: the change from rest is never closed
    w.linear_bed(10.0);
    w.ctx.wall.base_q[0] = 10.0;
    const IterationResult r = run_iteration(w.ctx);
    EXPECT_EQ(r.outcome, IterationOutcome::kLimitReached);
    EXPECT_EQ(r.iterations, 1);
  }
  {
    Wall w(10, 12.0, 1e9, 2);  // a wall at rest has no change: closed by the limit
    w.linear_bed(10.0);
    const IterationResult r = run_iteration(w.ctx);
    EXPECT_EQ(r.outcome, IterationOutcome::kClosed);
    EXPECT_EQ(r.iterations, 2);
    EXPECT_EQ(w.monitor_lines().size(), 10u) << "eight heading lines and two rows";
  }
  {
    Wall w(10, 12.0, 1e9, 50, 1e-6, 1e-6);
    w.linear_bed(10.0);
    w.ctx.wall.base_q[0] = 1000.0;
    const IterationResult r = run_iteration(w.ctx);
    EXPECT_EQ(r.outcome, IterationOutcome::kDeflectionExceeded);
    EXPECT_EQ(r.iterations, 1);
    EXPECT_GT(r.excess_count, 0);
  }
}

}  // namespace
}  // namespace korven
