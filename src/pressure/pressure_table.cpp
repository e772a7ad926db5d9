/*
 * Scales the pressure rows by width, picks the ones to show, and spreads column 2 over the
 * stations as loads by interpolation. Column 2 changes meaning on the way: scaling makes it a
 * total pressure and to_station_forces multiplies it by the increment length, so the station loads
 * and the p-y table must be taken once it holds forces.
 */
#include "pressure/pressure_table.h"

#include <algorithm>
#include <cmath>

#include "pressure/constants.h"

namespace korven::pressure {

double scale_by_width(std::vector<PressureRow>& rows, double excavation_x, double we, double wp) {
  for (PressureRow& row : rows) {
    // The switch is one way: `we` is overwritten, so rows after the first deep one use WP even if
    // a later row is shallower.
    if (row.depth() > excavation_x) we = wp;
    row.col(12) *= we;
    row.col(2) = row.col(12);
    // Column 12 is scaled above and left out here, or it would get the width twice.
    for (int c = 3; c <= 11; ++c) row.col(c) *= we;
    row.col(13) *= we;
  }
  return we;
}

std::vector<std::size_t> sampled_rows(std::size_t count, bool si) {
  constexpr std::size_t kEveryRowUpTo = 50;
  const std::size_t stride = count > kEveryRowUpTo ? (si ? 4 : 6) : 1;
  std::vector<std::size_t> rows;
  rows.reserve(count / stride + 2);
  for (std::size_t r = 0; r < count; r += stride) rows.push_back(r);
  // 51 rows in English units give 0, 6, ... 48 and then 50 is added; with 55 rows the stride
  // itself ends on 54 and nothing is repeated.
  if (count > 0 && rows.back() != count - 1) rows.push_back(count - 1);
  return rows;
}

void floor_shown_soil_pressure(std::vector<PressureRow>& rows,
                               const std::vector<std::size_t>& shown) {
  for (std::size_t r : shown) {
    if (rows[r].col(3) == 0.0) rows[r].col(3) = kSmallCoefficient;
  }
}

void to_station_forces(std::vector<PressureRow>& rows, double h) {
  for (PressureRow& row : rows) row.col(2) *= h;
}

void add_station_loads(const std::vector<PressureRow>& rows, double h, StationArray<double>& base_q,
                       int first_loaded) {
  if (rows.empty()) return;
  // A specified table need not be in depth order: then every station searches
  // from the top for the first row at or below it.
  const bool in_order = std::is_sorted(
      rows.begin(), rows.end(),
      [](const PressureRow& a, const PressureRow& b) { return a.depth() < b.depth(); });
  const double last_depth = rows.back().depth();
  // With h = 1 and a last depth of 10.6 this gives 12, so stations 1 to 11 are visited; station 11
  // lies past the last row and keeps station 10's value.
  const double stations = std::round(last_depth / h) + 1.0;
  if (!(stations >= 2.0)) return;
  // Stations beyond the arrays would lie far below the wall tip: nothing there is used.
  const int ns = stations > kLastStation + 1 ? kLastStation + 1 : static_cast<int>(stations);
  double value = 0.0;
  std::size_t m = 1;
  for (int i = 1; i < ns; ++i) {
    const double x = i * h;
    if (x < rows.front().depth()) {
      value = 0.0;  // above the soil surface
    } else {
      if (!in_order) m = 1;
      while (m < rows.size() && rows[m].depth() < x) ++m;
      if (m < rows.size()) {
        const PressureRow& a = rows[m - 1];
        const PressureRow& b = rows[m];
        const double span = b.depth() - a.depth();
        // Rows at 10 and 20 holding 100 and 200 give 120 at x = 12. Where both rows have the same
        // depth the later one is taken, which avoids dividing by zero.
        value = span != 0.0 ? a.col(2) + (b.col(2) - a.col(2)) * (x - a.depth()) / span : b.col(2);
      }
      // Beyond the last row the previous station's value stays.
    }
    if (i >= first_loaded) base_q[i] += value;
  }
}

ActivePressureTable active_pressure_of(const std::vector<PressureRow>& rows) {
  ActivePressureTable active;
  active.depth.reserve(rows.size());
  active.force_per_station.reserve(rows.size());
  for (const PressureRow& row : rows) {
    active.depth.push_back(row.depth());
    active.force_per_station.push_back(row.col(2));
  }
  return active;
}

}  // namespace korven::pressure
