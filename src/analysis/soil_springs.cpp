#include "analysis/soil_springs.h"

#include <algorithm>

#include "run/messages.h"
#include "run/stops.h"

namespace korven {

namespace {

void apply_at_station(WallModel& wall, const PyCurve& from_curve, const PyCurve& to_curve,
                      int station, int first, int length, double factor, double h) {
  const double y = wall.y[station];
  const CurveTangent f = evaluate(from_curve, y);
  const CurveTangent t = evaluate(to_curve, y);
  const double r = length == 0 ? 0.0 : static_cast<double>(station - first) / length;
  const double p0 = f.p0 + (t.p0 - f.p0) * r;
  const double ks = f.ks + (t.ks - f.ks) * r;
  const double p = f.p + (t.p - f.p) * r;
  wall.q[station] += factor * p0;
  wall.s[station] += factor * ks;
  wall.soil_reaction[station] += factor * p / h;
}

// Applies the segment kf..kt over its stations; returns false when the pair is
// skipped because both curves sit at one station.
bool apply_segment(WallModel& wall, const CurveTable& table, std::size_t kf, std::size_t kt, int n,
                   double h, OutChannel& report) {
  const PyCurve& cf = table.curves[kf];
  const PyCurve& ct = table.curves[kt];
  const int first = cf.from;
  const int last = ct.to;
  const int length = last - first;
  if (length < 0) stop_with_error(report, msg::kStationsNotInOrder);
  if (length == 0) {
    if (kf != kt) return false;
    if (first <= n) apply_at_station(wall, cf, ct, first, first, 0, 1.0, h);
    return true;
  }
  if (first >= n) return true;
  const int end = std::min(last, n);
  for (int s = first; s <= end; ++s) apply_at_station(wall, cf, ct, s, first, length, 1.0, h);
  apply_at_station(wall, cf, ct, first, first, length, -0.5, h);
  apply_at_station(wall, cf, ct, end, first, length, -0.5, h);
  return true;
}

}  // namespace

void add_soil_contributions(WallModel& wall, CurveTable& table, int n, double h,
                            OutChannel& report) {
  const std::size_t count = table.curves.size();
  std::size_t c = 0;
  while (c < count) {
    if (table.curves[c].contd < 0) throw AnalysisStop();
    if (table.curves[c].contd == 0) {
      apply_segment(wall, table, c, c, n, h, report);
      ++c;
      continue;
    }
    // A continued chain: kf pairs with the next curve until a curve stands alone.
    std::size_t kf = c;
    std::size_t kt = c + 1;
    while (kt < count) {
      if (table.curves[kt].contd < 0) throw AnalysisStop();
      if (!apply_segment(wall, table, kf, kt, n, h, report)) {
        ++kt;  // two curves at one station: pair kf with the curve after kt
        continue;
      }
      if (table.curves[kt].contd > 0) {
        table.curves[kt].from = table.curves[kt].to;
        kf = kt;
        kt = kf + 1;
      } else {
        break;
      }
    }
    c = kt + 1;
  }
}

}  // namespace korven
