#include "analysis/solver.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace korven {

namespace {

void check_increment_count(int n) {
  if (n < 1 || n > kMaxIncrements) {
    throw std::out_of_range("wall of " + std::to_string(n) +
                            " increments does not fit the station arrays");
  }
}

void check_geometry(const ControlParameters& control) {
  check_increment_count(control.n);
  if (!(control.h > 0.0)) throw std::out_of_range("increment length must be positive");
}

// Row j of the system: a*y(j-2) + b*y(j-1) + c*y(j) + d*y(j+1) + e*y(j+2) = f.
struct Row {
  double a, b, c, d, e, f;
};

struct Steps {
  double h3, two_h, quarter_h, quarter_h2, half_h2;
  explicit Steps(double step)
      : h3(step * step * step),
        two_h(2.0 * step),
        quarter_h(step / 4.0),
        quarter_h2(step * step / 4.0),
        half_h2(step * step / 2.0) {}
};

// P enters as compression positive; the array holds it negated.
Row difference_row(const WallModel& w, const Steps& k, int j) {
  const double ei_m = w.ei[j - 1], ei_0 = w.ei[j], ei_p = w.ei[j + 1];
  const double r_m = w.r[j - 1], r_p = w.r[j + 1];
  const double p_m = -w.neg_p[j - 1], p_p = -w.neg_p[j + 1];
  Row row;
  row.a = ei_m - k.quarter_h * r_m + k.quarter_h2 * p_m;
  row.b = -2.0 * (ei_m + ei_0);
  row.c = ei_m + 4.0 * ei_0 + ei_p + k.h3 * w.s[j] + k.quarter_h * (r_m + r_p) -
          k.quarter_h2 * (p_m + p_p);
  row.d = -2.0 * (ei_0 + ei_p);
  row.e = ei_p - k.quarter_h * r_p + k.quarter_h2 * p_p;
  row.f = k.h3 * w.q[j] + k.half_h2 * (w.t[j + 1] - w.t[j - 1]);
  return row;
}

// The ordinary recursion coefficients of the slope station k-1, kept until the
// summed equation at k+1 folds them in.
struct SlopeStation {
  double a = 0.0, b = 0.0, c = 0.0, w = 0.0;
  bool pending = false;
};

// Walks the specified deflection list in step with the condition codes.
class SpecifiedCursor {
 public:
  explicit SpecifiedCursor(const std::vector<SpecifiedDeflection>& list) : list_(list) {}
  // A code that the list cannot serve (more codes than records) reads zeros.
  double deflection() const { return index_ < list_.size() ? list_[index_].deflection : 0.0; }
  double slope() const { return index_ < list_.size() ? list_[index_].slope : 0.0; }
  void advance() { ++index_; }

 private:
  const std::vector<SpecifiedDeflection>& list_;
  std::size_t index_ = 0;
};

// The pivot of the summed equation of k-1 and k+1, from the ordinary pivots of
// both stations: what is left of it when the two rows are added.
double summed_pivot(const WallModel& w, int j, double pivot, const SlopeStation& k3) {
  if (pivot == 0.0 || k3.w == 0.0) return 0.0;
  const double d = -1.0 / pivot, d3 = -1.0 / k3.w;
  return d - (k3.c - 1.0 + w.b[j - 1] * k3.b) * d3;
}

void apply_summed_equation(WallModel& w, int j, double pivot, const SlopeStation& k3,
                           double two_h_theta) {
  // A zero pivot at either station leaves nothing to fold in, as w = 0 does.
  const double ratio = k3.w != 0.0 ? pivot / k3.w : 0.0;
  const double denominator = 1.0 - (k3.c - 1.0 + w.b[j - 1] * k3.b) * ratio;
  const double z = denominator != 0.0 ? 1.0 / denominator : 0.0;
  w.c[j] = w.c[j] * z;
  w.b[j] = (w.b[j] + w.c[j - 1] * k3.b * ratio) * z;
  w.a[j] = (w.a[j] + (two_h_theta + k3.a + w.a[j - 1] * k3.b) * ratio) * z;
}

// Largest coefficient of a row: the scale against which its pivot is judged.
double row_scale(const Row& r) {
  return std::max({std::fabs(r.a), std::fabs(r.b), std::fabs(r.c), std::fabs(r.d), std::fabs(r.e)});
}

// A pivot that rounding alone could have produced: the rows above leave this
// station's equation nothing of its own, so the wall is not held there.
bool negligible_pivot(double d, double scale) {
  return std::isfinite(d) && std::isfinite(scale) && std::fabs(d) <= kSingularPivotRatio * scale;
}

// Returns the first station whose equation the rows above left singular, or
// kNoStation.
int forward_recursion(WallModel& w, const Steps& k, int n) {
  for (int j = -3; j <= -2; ++j) w.a[j] = w.b[j] = w.c[j] = 0.0;
  SpecifiedCursor specified(w.specified);
  SlopeStation k3;
  int singular_at = kNoStation;
  auto note_singular = [&](int j, double d, double scale) {
    if (singular_at == kNoStation && negligible_pivot(d, scale)) singular_at = j;
  };
  for (int j = -1; j <= n + 1; ++j) {
    const Row row = difference_row(w, k, j);
    const double e = row.a * w.b[j - 2] + row.b;
    const double d = e * w.b[j - 1] + row.a * w.c[j - 2] + row.c;
    const double pivot = d == 0.0 ? 0.0 : -1.0 / d;
    w.c[j] = row.e * pivot;
    w.b[j] = (e * w.c[j - 1] + row.d) * pivot;
    w.a[j] = (e * w.a[j - 1] + row.a * w.a[j - 2] - row.f) * pivot;

    switch (w.condition[j]) {
      case kFixedDeflection:
        w.a[j] = specified.deflection();
        w.b[j] = w.c[j] = 0.0;
        specified.advance();
        break;
      case kSlopeCondition:
        k3 = SlopeStation{w.a[j], w.b[j], w.c[j], pivot, true};
        w.a[j] = -k.two_h * specified.slope();
        w.b[j] = 0.0;
        w.c[j] = 1.0;
        break;
      case kFixedDeflectionWithSlope:
        w.a[j] = specified.deflection();
        w.b[j] = w.c[j] = 0.0;
        break;
      case kSummedEquation:
        // Without its slope station the couple has nothing to balance.
        if (k3.pending) {
          note_singular(j, summed_pivot(w, j, pivot, k3), row_scale(row));
          apply_summed_equation(w, j, pivot, k3, k.two_h * specified.slope());
        }
        k3.pending = false;
        specified.advance();
        break;
      default:
        note_singular(j, d, row_scale(row));
        break;
    }
  }
  return singular_at;
}

SolveStats back_substitution(WallModel& w, const ControlParameters& control) {
  const int n = control.n;
  SolveStats stats;
  w.y[n + 2] = 0.0;
  w.y[n + 3] = 0.0;
  w.y[n + 1] = w.a[n + 1] + w.b[n + 1] * w.y[n + 2] + w.c[n + 1] * w.y[n + 3];
  for (int j = n; j >= 0; --j) {
    const double y = w.a[j] + w.b[j] * w.y[j + 1] + w.c[j] * w.y[j + 2];
    const double change = std::fabs(y - w.y[j]);
    // NaN is counted as beyond both limits, so that it can never pass for closure.
    if (!(change <= stats.largest_change) && !std::isnan(stats.largest_change)) {
      stats.largest_change = change;
    }
    if (!(change <= control.closure_tolerance)) ++stats.change_count;
    if (!(std::fabs(y) <= control.max_allowable_deflection)) ++stats.excess_count;
    w.y[j] = y;
  }
  w.y[-1] = w.a[-1] + w.b[-1] * w.y[0] + w.c[-1] * w.y[1];
  for (int j = -1; j <= n + 1 && stats.non_finite_station == kNoStation; ++j) {
    if (!std::isfinite(w.y[j])) stats.non_finite_station = j;
  }
  return stats;
}

}  // namespace

void reset_model(WallModel& wall, int n) {
  check_increment_count(n);
  // Every station, not only -3..N+3: data an earlier, longer wall put below
  // this wall's end must not come back with it.
  for (int j = kFirstStation; j <= kLastStation; ++j) {
    wall.ei[j] = 0.0;
    wall.base_q[j] = 0.0;
    wall.base_s[j] = 0.0;
    wall.t[j] = 0.0;
    wall.r[j] = 0.0;
    wall.neg_p[j] = 0.0;
  }
  for (int j = -3; j <= -2; ++j) wall.a[j] = wall.b[j] = wall.c[j] = 0.0;
  wall.y[n + 2] = 0.0;
  wall.y[n + 3] = 0.0;
  wall.torque_couples.clear();
  wall.records_beyond_end = false;
}

SolveStats solve(WallModel& wall, const ControlParameters& control) {
  check_geometry(control);
  const int singular_at = forward_recursion(wall, Steps(control.h), control.n);
  SolveStats stats = back_substitution(wall, control);
  stats.singular_station = singular_at;
  return stats;
}

namespace {

void take_out_torque_couples(WallModel& w, int n) {
  auto in_range = [n](int i) { return i >= -1 && i <= n + 1; };
  for (const TorqueCouple& couple : w.torque_couples) {
    const int s = couple.station;
    const double t = couple.force;
    if (in_range(s + 1)) {
      w.net_force[s + 1] += t;
      w.shear[s + 1] -= t / 2.0;
    }
    if (in_range(s - 1)) {
      w.net_force[s - 1] -= t;
      w.shear[s - 1] -= t / 2.0;
    }
    if (in_range(s)) w.shear[s] -= t;
  }
}

}  // namespace

void derive_station_results(WallModel& w, const ControlParameters& control) {
  check_geometry(control);
  const int n = control.n;
  const double h = control.h;
  const double h2 = h * h;

  w.y[-2] = 2.0 * w.y[-1] - w.y[0];
  w.y[n + 2] = 2.0 * w.y[n + 1] - w.y[n];
  w.y[n + 3] = 0.0;

  w.moment[-2] = 0.0;
  w.moment[-1] = 0.0;
  for (int i = 0; i <= n + 2; ++i) {
    w.moment[i] = w.ei[i] * (w.y[i - 1] - 2.0 * w.y[i] + w.y[i + 1]) / h2;
  }
  for (int i = -1; i <= n + 1; ++i) {
    w.slope[i] = (w.y[i + 1] - w.y[i - 1]) / (2.0 * h);
    w.shear[i] = i <= 0 ? (w.moment[i + 1] - w.moment[i]) / h
                        : (w.moment[i + 1] - w.moment[i - 1]) / (2.0 * h);
    w.net_force[i] = (w.moment[i - 1] - 2.0 * w.moment[i] + w.moment[i + 1]) / h;
  }
  take_out_torque_couples(w, n);

  w.result_rows.resize(static_cast<std::size_t>(n + 1));
  for (int i = 0; i <= n; ++i) {
    w.result_rows[static_cast<std::size_t>(i)] = ResultRow{
        i * h, w.y[i], w.moment[i], w.shear[i], w.net_force[i], w.ei[i], w.soil_reaction[i]};
  }
}

int first_non_finite_result(const WallModel& w, int n) {
  for (int i = 0; i <= n; ++i) {
    const double values[] = {w.y[i],         w.slope[i], w.moment[i],       w.shear[i],
                             w.net_force[i], w.ei[i],    w.soil_reaction[i]};
    for (double v : values) {
      if (!std::isfinite(v)) return i;
    }
  }
  return kNoStation;
}

}  // namespace korven
