#pragma once
// A wall model filled by hand: a prismatic beam of N increments over a length,
// with the condition codes a specified deflection record would set.

#include <memory>

#include "analysis/solver.h"
#include "model/control.h"
#include "model/wall_model.h"

namespace korven::testing {

struct Beam {
  std::unique_ptr<WallModel> model = std::make_unique<WallModel>();
  ControlParameters control;
  WallModel& w = *model;

  Beam(int n, double length, double ei) {
    control.n = n;
    control.h = length / n;
    control.closure_tolerance = 1.0e-9;
    control.max_allowable_deflection = 1.0e30;
    reset_model(w, n);
    for (int j = kFirstStation; j <= kLastStation; ++j) {
      w.condition[j] = kOrdinary;
      w.q[j] = w.s[j] = w.y[j] = w.soil_reaction[j] = 0.0;
    }
    for (int j = 0; j <= n; ++j) w.ei[j] = ei;
  }

  int n() const { return control.n; }
  double h() const { return control.h; }
  double x(int j) const { return j * control.h; }

  // As a specified deflection record: CASE 1 deflection, 2 slope, 3 both.
  void specify(int kase, int station, double deflection, double slope) {
    w.specified.push_back(SpecifiedDeflection{kase, station, deflection, slope});
    if (kase <= 1) {
      w.condition[station] = kFixedDeflection;
      return;
    }
    w.condition[station - 1] = kSlopeCondition;
    if (kase >= 3) w.condition[station] = kFixedDeflectionWithSlope;
    w.condition[station + 1] = kSummedEquation;
  }

  // A per-length quantity as the distribution rule spreads it over 0..N:
  // half at the two end stations.
  void spread(StationArray<double>& a, double per_station) {
    for (int j = 0; j <= n(); ++j) a[j] += (j == 0 || j == n()) ? per_station / 2 : per_station;
  }

  void solve_and_derive() {
    solve(w, control);
    derive_station_results(w, control);
  }
};

}  // namespace korven::testing
