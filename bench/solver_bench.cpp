// One solve of a wall of 408 increments (the largest the model holds), beside
// LAPACK's banded solver dgbsv on the same pentadiagonal system.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/solver.h"

namespace {

using korven::ControlParameters;
using korven::WallModel;

constexpr int kIncrements = 408;

// A 34 ft sheet pile wall (h = 1 in) on a uniform spring bed, loaded along
// its upper half; no specified deflections, so every row is ordinary.
struct Wall {
  WallModel model;
  ControlParameters control;

  Wall() {
    control.n = kIncrements;
    control.h = 1.0;
    control.closure_tolerance = 1.0e-6;
    control.max_allowable_deflection = 100.0;
    korven::reset_model(model, kIncrements);
    for (int j = -4; j <= korven::kLastStation; ++j) {
      model.condition[j] = korven::kOrdinary;
      model.q[j] = model.s[j] = model.y[j] = 0.0;
    }
    for (int j = 0; j <= kIncrements; ++j) {
      const double end = (j == 0 || j == kIncrements) ? 0.5 : 1.0;
      model.ei[j] = 2.9e10;
      model.s[j] = 400.0 * end;
      model.q[j] = j < kIncrements / 2 ? 50.0 * end : 0.0;
      model.neg_p[j] = -2.0e4 * end;
      model.r[j] = j == 100 ? 1.0e9 : 0.0;
      model.t[j] = j == 50 ? 3.0e4 : 0.0;
    }
  }
};

void BM_RecursionSolve(benchmark::State& state) {
  Wall wall;
  for (auto _ : state) {
    korven::SolveStats stats = korven::solve(wall.model, wall.control);
    benchmark::DoNotOptimize(stats);
    benchmark::ClobberMemory();
  }
  state.counters["unknowns"] = kIncrements + 3;
}
BENCHMARK(BM_RecursionSolve);

#ifdef KORVEN_HAVE_LAPACK

extern "C" void dgbsv_(const int* n, const int* kl, const int* ku, const int* nrhs, double* ab,
                       const int* ldab, int* ipiv, double* b, const int* ldb, int* info);

// The same equations as the recursion, rows and unknowns -1..N+1, in LAPACK's
// band storage with room for the fill-in of partial pivoting.
struct BandSystem {
  static constexpr int kl = 2, ku = 2, ldab = 2 * kl + ku + 1;
  int n = kIncrements + 3;
  std::vector<double> ab, rhs;
  std::vector<int> pivots;

  BandSystem()
      : ab(static_cast<std::size_t>(ldab * n)),
        rhs(static_cast<std::size_t>(n)),
        pivots(static_cast<std::size_t>(n)) {}

  void set(int row, int col, double v) {
    if (col < 0 || col >= n) return;  // y(-3), y(-2), y(N+2), y(N+3) are held at zero
    ab[static_cast<std::size_t>(kl + ku + row - col + col * ldab)] = v;
  }

  void assemble(const WallModel& w, const ControlParameters& c) {
    std::fill(ab.begin(), ab.end(), 0.0);
    const double h = c.h, h2 = h * h, h3 = h2 * h;
    for (int j = -1; j <= c.n + 1; ++j) {
      const double ei_m = w.ei[j - 1], ei_0 = w.ei[j], ei_p = w.ei[j + 1];
      const double r_m = w.r[j - 1], r_p = w.r[j + 1];
      const double p_m = -w.neg_p[j - 1], p_p = -w.neg_p[j + 1];
      const int row = j + 1;
      set(row, row - 2, ei_m - h / 4 * r_m + h2 / 4 * p_m);
      set(row, row - 1, -2.0 * (ei_m + ei_0));
      set(row, row,
          ei_m + 4.0 * ei_0 + ei_p + h3 * w.s[j] + h / 4 * (r_m + r_p) - h2 / 4 * (p_m + p_p));
      set(row, row + 1, -2.0 * (ei_0 + ei_p));
      set(row, row + 2, ei_p - h / 4 * r_p + h2 / 4 * p_p);
      rhs[static_cast<std::size_t>(row)] = h3 * w.q[j] + h2 / 2 * (w.t[j + 1] - w.t[j - 1]);
    }
  }

  int solve() {
    const int nrhs = 1;
    int info = 0;
    dgbsv_(&n, &kl, &ku, &nrhs, ab.data(), &ldab, pivots.data(), rhs.data(), &n, &info);
    return info;
  }
};

// Assembly included, as the recursion builds its rows as it goes.
void BM_DgbsvAssembleAndSolve(benchmark::State& state) {
  Wall wall;
  BandSystem band;
  for (auto _ : state) {
    band.assemble(wall.model, wall.control);
    benchmark::DoNotOptimize(band.solve());
    benchmark::ClobberMemory();
  }
  // Both must solve the same system.
  korven::solve(wall.model, wall.control);
  double largest_difference = 0.0, largest_y = 0.0;
  for (int j = -1; j <= kIncrements + 1; ++j) {
    const double y = band.rhs[static_cast<std::size_t>(j + 1)];
    largest_difference = std::max(largest_difference, std::fabs(y - wall.model.y[j]));
    largest_y = std::max(largest_y, std::fabs(y));
  }
  state.counters["rel_difference"] = largest_difference / largest_y;
}
BENCHMARK(BM_DgbsvAssembleAndSolve);

// The factorisation and solve alone, from a copy of the assembled band.
void BM_DgbsvSolveOnly(benchmark::State& state) {
  Wall wall;
  BandSystem band;
  band.assemble(wall.model, wall.control);
  const std::vector<double> ab = band.ab, rhs = band.rhs;
  for (auto _ : state) {
    std::copy(ab.begin(), ab.end(), band.ab.begin());
    std::copy(rhs.begin(), rhs.end(), band.rhs.begin());
    benchmark::DoNotOptimize(band.solve());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DgbsvSolveOnly);

#endif  // KORVEN_HAVE_LAPACK

}  // namespace
