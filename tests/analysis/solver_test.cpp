#include "analysis/solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "analysis/beam_fixture.h"
#include "support/allocation_counter.h"

namespace korven {
namespace {

using testing::Beam;

// The system the solver is meant to solve, written out in full: the ordinary
// difference equations of stations -1..N+1, with y(-3), y(-2), y(N+2), y(N+3)
// held at zero, where code 2 and 4 rows say y(k) = deflection, a code 3 row at
// k-1 says (y(k+1) - y(k-1))/(2h) = slope, and a code 5 row at k+1 is the sum
// of the ordinary rows of k-1 and k+1. Solved by Gaussian elimination.
std::vector<double> reference_solution(const Beam& b) {
  const WallModel& w = b.w;
  const int n = b.n();
  const int size = n + 3;
  const double h = b.h(), h2 = h * h, h3 = h2 * h;
  using Matrix = std::vector<std::vector<double>>;
  auto ordinary = [&](int j) {
    std::vector<double> row(static_cast<std::size_t>(size + 1), 0.0);
    auto set = [&](int station, double v) {
      if (station >= -1 && station <= n + 1) row[static_cast<std::size_t>(station + 1)] += v;
    };
    const double p_m = -w.neg_p[j - 1], p_p = -w.neg_p[j + 1];
    set(j - 2, w.ei[j - 1] - h / 4 * w.r[j - 1] + h2 / 4 * p_m);
    set(j - 1, -2 * (w.ei[j - 1] + w.ei[j]));
    set(j, w.ei[j - 1] + 4 * w.ei[j] + w.ei[j + 1] + h3 * w.s[j] +
               h / 4 * (w.r[j - 1] + w.r[j + 1]) - h2 / 4 * (p_m + p_p));
    set(j + 1, -2 * (w.ei[j] + w.ei[j + 1]));
    set(j + 2, w.ei[j + 1] - h / 4 * w.r[j + 1] + h2 / 4 * p_p);
    row.back() = h3 * w.q[j] + h2 / 2 * (w.t[j + 1] - w.t[j - 1]);
    return row;
  };
  Matrix m;
  std::size_t entry = 0;
  for (int j = -1; j <= n + 1; ++j) {
    std::vector<double> row = ordinary(j);
    const SpecifiedDeflection d =
        entry < w.specified.size() ? w.specified[entry] : SpecifiedDeflection{};
    switch (w.condition[j]) {
      case kFixedDeflection:
      case kFixedDeflectionWithSlope:
        row.assign(row.size(), 0.0);
        row[static_cast<std::size_t>(j + 1)] = 1.0;
        row.back() = d.deflection;
        if (w.condition[j] == kFixedDeflection) ++entry;
        break;
      case kSlopeCondition:
        row.assign(row.size(), 0.0);
        row[static_cast<std::size_t>(j + 1)] = -1.0;  // y(k-1)
        row[static_cast<std::size_t>(j + 3)] = 1.0;   // y(k+1)
        row.back() = 2 * h * d.slope;
        break;
      case kSummedEquation: {
        const std::vector<double> other = ordinary(j - 2);
        for (std::size_t c = 0; c < row.size(); ++c) row[c] += other[c];
        ++entry;
        break;
      }
      default:
        break;
    }
    m.push_back(row);
  }
  const auto s = static_cast<std::size_t>(size);
  for (std::size_t col = 0; col < s; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < s; ++r) {
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    }
    std::swap(m[col], m[pivot]);
    for (std::size_t r = col + 1; r < s; ++r) {
      const double f = m[r][col] / m[col][col];
      for (std::size_t c = col; c <= s; ++c) m[r][c] -= f * m[col][c];
    }
  }
  std::vector<double> y(s);
  for (std::size_t r = s; r-- > 0;) {
    double v = m[r][s];
    for (std::size_t c = r + 1; c < s; ++c) v -= m[r][c] * y[c];
    y[r] = v / m[r][r];
  }
  return y;
}

// A non-uniform wall with every kind of coefficient, under each combination of
// condition codes: the recursion must give the solution of the system above.
TEST(Solver, RecursionSolvesTheStatedSystem) {
  struct Case {
    const char* name;
    std::vector<SpecifiedDeflection> records;
  };
  const Case cases[] = {
      {"deflections only", {{1, 0, 0.01, 0.0}, {1, 7, -0.02, 0.0}}},
      {"slope at the top, clamp at the bottom", {{2, 0, 0.0, 0.003}, {3, 12, 0.0, 0.0}}},
      {"clamp at the top with both given", {{3, 0, 0.05, -0.002}, {1, 12, 0.0, 0.0}}},
      {"interior slope between deflections",
       {{1, 1, 0.0, 0.0}, {2, 6, 0.0, 0.004}, {1, 11, 0.0, 0.0}}},
      {"two clamps", {{3, 3, 0.01, 0.001}, {3, 9, -0.01, 0.0}}},
      {"no specified points, bed only", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Beam b(12, 60.0, 0.0);
    for (int j = 0; j <= 12; ++j) {
      b.w.ei[j] = 2.0e6 + 1.0e5 * j;
      b.w.s[j] = 50.0 + 3.0 * j;
      b.w.q[j] = (j % 3 == 0 ? 40.0 : -15.0) + j;
      b.w.r[j] = j == 4 ? 3.0e5 : 0.0;
      b.w.t[j] = j == 8 ? -2.0e3 : 0.0;
      b.w.neg_p[j] = -1.5e3;
    }
    for (const SpecifiedDeflection& d : c.records)
      b.specify(d.kase, d.station, d.deflection, d.slope);
    const std::vector<double> expected = reference_solution(b);
    solve(b.w, b.control);
    double scale = 0.0;
    for (double v : expected) scale = std::max(scale, std::fabs(v));
    for (int j = -1; j <= 13; ++j) {
      EXPECT_NEAR(b.w.y[j], expected[static_cast<std::size_t>(j + 1)], 1e-9 * scale) << j;
    }
  }
}

// With no bending stiffness every row reduces to h^3 S y = h^3 Q, so y = Q/S
// exactly; the old deflections then set what the back substitution reports.
TEST(Solver, ChangeAndExcessCountsUseStrictComparisons) {
  Beam b(4, 4.0, 0.0);  // h = 1
  b.control.closure_tolerance = 0.5;
  b.control.max_allowable_deflection = 2.0;
  const double q[] = {1.0, 4.0, -3.0, 2.5, 0.0};
  const double old_y[] = {0.5, 4.0, -1.0, 2.0, 0.0};
  for (int j = 0; j <= 4; ++j) {
    b.w.s[j] = 2.0;
    b.w.q[j] = 2.0 * q[j];
    b.w.y[j] = old_y[j];
  }
  const SolveStats stats = solve(b.w, b.control);
  for (int j = 0; j <= 4; ++j) EXPECT_EQ(b.w.y[j], q[j]) << j;
  // Changes 0.5, 0, 2, 0.5, 0: only 2 exceeds the tolerance, 0.5 equals it.
  EXPECT_EQ(stats.change_count, 1);
  EXPECT_EQ(stats.largest_change, 2.0);
  // |y| of 4 and 3 exceed 2; 2.5 as well; 1 does not.
  EXPECT_EQ(stats.excess_count, 3);
}

TEST(Solver, ChangesAreCountedOverStationsZeroToNOnly) {
  Beam b(4, 4.0, 0.0);
  b.control.closure_tolerance = 0.1;
  b.control.max_allowable_deflection = 0.1;
  b.w.s[-1] = b.w.s[5] = 1.0;
  b.w.q[-1] = b.w.q[5] = 7.0;  // the fictitious stations move, the wall does not
  const SolveStats stats = solve(b.w, b.control);
  EXPECT_EQ(b.w.y[-1], 7.0);
  EXPECT_EQ(b.w.y[5], 7.0);
  EXPECT_EQ(stats.change_count, 0);
  EXPECT_EQ(stats.excess_count, 0);
  EXPECT_EQ(stats.largest_change, 0.0);
}

// A station whose pivot is exactly zero gets w = 0 and so y = 0, load or not.
TEST(Solver, ZeroPivotGivesZeroDeflection) {
  Beam b(4, 4.0, 0.0);
  for (int j = 0; j <= 4; ++j) {
    b.w.s[j] = j == 2 ? 0.0 : 1.0;
    b.w.q[j] = 3.0;
  }
  const SolveStats stats = solve(b.w, b.control);
  EXPECT_EQ(b.w.y[2], 0.0);
  EXPECT_EQ(b.w.y[1], 3.0);
  EXPECT_EQ(b.w.y[3], 3.0);
  EXPECT_FALSE(std::isnan(stats.largest_change));
  // ... and the solve says the system was singular (first at the empty row -1).
  EXPECT_EQ(stats.singular_station, -1);
  EXPECT_FALSE(stats.solved());
}

// A 10 ft beam (EI 1.0E9 lb-in2) with 1000 lb at its top: free-free it can
// translate and rotate, one spring still lets it rotate about that station,
// and only two springs hold it. The pivots of the held beams stay well clear
// of rounding; those of the others do not.
TEST(Solver, SingularSystemsAreNoticed) {
  struct Case {
    const char* name;
    std::vector<int> springs;
    bool singular;
  };
  const Case cases[] = {
      {"free-free", {}, true},
      {"one spring", {5}, true},
      {"two springs", {0, 10}, false},
      {"two neighbouring springs", {9, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Beam b(10, 120.0, 1.0e9);
    b.w.q[0] = 1000.0;
    for (int j : c.springs) b.w.s[j] = 1000.0;
    const SolveStats stats = solve(b.w, b.control);
    EXPECT_EQ(stats.singular_station != kNoStation, c.singular);
    if (!c.singular) {
      EXPECT_TRUE(stats.solved());
      EXPECT_NEAR(
          b.w.s[c.springs[0]] * b.w.y[c.springs[0]] + b.w.s[c.springs[1]] * b.w.y[c.springs[1]],
          1000.0, 1e-6);
    }
  }
}

// A load whose h^3 Q overflows gives deflections that are not numbers.
TEST(Solver, DeflectionsThatAreNotFiniteAreNoticed) {
  Beam b(10, 120.0, 1.0e9);
  b.spread(b.w.s, 1000.0);
  b.w.q[0] = 1.0e308;
  const SolveStats stats = solve(b.w, b.control);
  EXPECT_EQ(stats.singular_station, kNoStation);
  EXPECT_NE(stats.non_finite_station, kNoStation);
  EXPECT_FALSE(stats.solved());
}

// A deflection that is not a number must never pass for closure.
TEST(Solver, NotANumberCountsAsChangedAndExceeded) {
  Beam b(2, 2.0, 0.0);
  b.control.closure_tolerance = 1.0;
  b.control.max_allowable_deflection = 1.0;
  for (int j = 0; j <= 2; ++j) b.w.s[j] = 1.0;
  b.w.q[0] = std::nan("");  // the recursion carries it to every station
  const SolveStats stats = solve(b.w, b.control);
  EXPECT_EQ(stats.change_count, 3);
  EXPECT_EQ(stats.excess_count, 3);
  EXPECT_TRUE(std::isnan(stats.largest_change));
}

TEST(Solver, FullLengthWallFitsAndLongerIsRefused) {
  Beam b(kMaxIncrements, 408.0, 1.0e6);
  b.spread(b.w.s, 10.0);
  b.w.q[0] = 100.0;
  EXPECT_NO_THROW(b.solve_and_derive());
  EXPECT_GT(b.w.y[0], 0.0);
  EXPECT_EQ(b.w.result_rows.size(), 409u);

  b.control.n = kMaxIncrements + 1;
  EXPECT_THROW(solve(b.w, b.control), std::out_of_range);
  EXPECT_THROW(reset_model(b.w, kMaxIncrements + 1), std::out_of_range);
  b.control.n = 10;
  b.control.h = 0.0;
  EXPECT_THROW(solve(b.w, b.control), std::out_of_range);
}

TEST(Solver, SolveAllocatesNothing) {
  Beam b(200, 200.0, 1.0e6);
  b.spread(b.w.s, 10.0);
  b.w.q[0] = 100.0;
  b.specify(3, 200, 0.0, 0.0);
  {
    testing::AllocationCounter sanity;  // the counter does see an allocation
    std::vector<double> copy(b.w.specified.size() + 100, 1.0);
    EXPECT_EQ(copy.size(), 101u);
    EXPECT_GE(sanity.count(), 1);
  }
  testing::AllocationCounter counter;
  solve(b.w, b.control);
  solve(b.w, b.control);
  EXPECT_EQ(counter.count(), 0);
}

TEST(Solver, ResetClearsTheLoadsAndKeepsTheConditions) {
  Beam b(10, 10.0, 5.0);
  b.specify(3, 10, 0.0, 0.0);
  for (int j = -4; j <= kLastStation; ++j) {
    b.w.base_q[j] = b.w.base_s[j] = b.w.t[j] = b.w.r[j] = b.w.neg_p[j] = 1.0;
    b.w.a[j] = b.w.b[j] = b.w.c[j] = b.w.y[j] = 1.0;
  }
  b.w.torque_couples.push_back({3, 1.0});
  reset_model(b.w, 10);
  for (int j = -3; j <= 13; ++j) {
    EXPECT_EQ(b.w.ei[j] + b.w.base_q[j] + b.w.base_s[j] + b.w.t[j] + b.w.r[j] + b.w.neg_p[j], 0.0)
        << j;
  }
  // Below the wall too: a later, longer wall must not inherit them.
  EXPECT_EQ(b.w.base_q[-4], 0.0);
  EXPECT_EQ(b.w.base_q[14], 0.0);
  EXPECT_EQ(b.w.t[kLastStation], 0.0);
  for (int j : {-3, -2}) EXPECT_EQ(b.w.a[j] + b.w.b[j] + b.w.c[j], 0.0);
  EXPECT_EQ(b.w.a[-1], 1.0);
  EXPECT_EQ(b.w.y[12] + b.w.y[13], 0.0);
  EXPECT_EQ(b.w.y[11], 1.0);
  EXPECT_TRUE(b.w.torque_couples.empty());
  EXPECT_EQ(b.w.condition[9], kSlopeCondition);
  EXPECT_EQ(b.w.specified.size(), 1u);
}

// The result rows repeat the derived values of stations 0..N, with x in the
// internal length unit, and the fictitious deflections are extrapolated.
TEST(Solver, ResultRowsAndFictitiousStations) {
  Beam b(6, 36.0, 1.0e6);
  b.spread(b.w.s, 60.0);
  b.w.q[0] = 10.0;
  for (int j = 0; j <= 6; ++j) b.w.soil_reaction[j] = 0.5 * j;
  b.solve_and_derive();
  EXPECT_DOUBLE_EQ(b.w.y[-2], 2 * b.w.y[-1] - b.w.y[0]);
  EXPECT_DOUBLE_EQ(b.w.y[8], 2 * b.w.y[7] - b.w.y[6]);
  EXPECT_EQ(b.w.moment[-1], 0.0);
  ASSERT_EQ(b.w.result_rows.size(), 7u);
  for (int j = 0; j <= 6; ++j) {
    const ResultRow& r = b.w.result_rows[static_cast<std::size_t>(j)];
    EXPECT_EQ(r.x, 6.0 * j);
    EXPECT_EQ(r.deflection, b.w.y[j]);
    EXPECT_EQ(r.moment, b.w.moment[j]);
    EXPECT_EQ(r.shear, b.w.shear[j]);
    EXPECT_EQ(r.net_force, b.w.net_force[j]);
    EXPECT_EQ(r.ei, 1.0e6);
    EXPECT_EQ(r.soil_reaction, 0.5 * j);
  }
  // Station 0 takes a forward difference, the others a central one.
  EXPECT_DOUBLE_EQ(b.w.shear[0], (b.w.moment[1] - b.w.moment[0]) / 6.0);
  EXPECT_DOUBLE_EQ(b.w.shear[1], (b.w.moment[2] - b.w.moment[0]) / 12.0);
}

}  // namespace
}  // namespace korven
