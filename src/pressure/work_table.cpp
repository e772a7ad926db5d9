/*
 * Tabulates the wall pressure downwards: a first row at the top of sublayer 1, then evenly spaced
 * rows through each sublayer. For each sublayer terms_of gathers what does not depend on depth,
 * and row_at combines it with the water levels and the surcharge at the row's depth. The rows,
 * anet, wnet and qa vectors grow together, so one index reads the same depth in each. Rows above
 * the excavation level also feed two running force sums.
 */
#include "pressure/work_table.h"

#include <algorithm>
#include <cmath>

#include "pressure/constants.h"

namespace korven::pressure {

namespace {

constexpr double kNoCohesionPart = static_cast<double>(1.0E-4F);
constexpr double kNoOverburden = 1.0E-6;

// Nearest integer, half away from zero; held far inside the integer range.
long long nint(double x) {
  constexpr double kLimit = 1.0E15;
  // The clamp comes first because casting a double outside the integer range is undefined.
  return static_cast<long long>(std::round(std::clamp(x, -kLimit, kLimit)));
}

// A tiny positive pressure that keeps the rows distinct where the net
// pressure would be zero or negative.
double tiny(long long row) {
  return static_cast<double>(static_cast<float>(row) * 1.0E-12F);
}

PressureRow first_row(const Sublayer& s1, int option) {
  PressureRow row;
  const double at_surface = s1.fmod * s1.ka * s1.sigv;
  const double surface_part = s1.sigv > 0.0 ? at_surface : 0.0;
  row.col(1) = s1.ztop;
  row.col(2) = at_surface;
  row.col(4) = surface_part;
  row.col(9) = surface_part;
  row.col(12) = option == kUniformClayEnvelope ? 0.0 : surface_part;
  row.col(5) = s1.fmod * s1.kp * s1.sigv;
  row.col(6) = s1.fmod * s1.k0 * s1.sigv;
  return row;
}

// What stays the same over the rows of one sublayer.
struct SublayerTerms {
  bool above = false;  // above the excavation level
  double sigma = 0.0;  // vertical stress the active pressure starts from
  double gradient = 0.0;
  double ck = 0.0;  // cohesion reduction before FMOD
  double gamma_e = 0.0;
  double wd = 0.0;  // drained water pressure gradient
  double wu = 0.0;  // water gradient of undrained soil
  double s0 = 0.0;  // surcharge-induced part of the active pressure
  double qa = 0.0;  // uniform surface pressure part
};

SublayerTerms terms_of(const SublayerTable& table, int j, const WorkTableInput& in) {
  const Sublayer& s = table.at(j);
  const double sigv1 = table.at(1).sigv;
  SublayerTerms t;
  t.above = j < table.iexc;
  // From IEXC down the stress stays at that of sublayer IEXC, hence the need for IEXC >= 1; KA and
  // cohesion still come from the sublayer itself.
  t.sigma = t.above ? s.sigv : table.at(table.iexc).sigv;
  t.ck = 2.0 * s.c * s.ska;
  t.gamma_e = s.drained && s.beloww ? s.gamma - in.gw : s.gamma;
  const double gb = s.beloww ? in.gw : 0.0;
  t.wd = s.drained && table.water_switch ? gb : 0.0;
  t.wu = s.drained ? 0.0 : gb;
  // Undrained soil loses the water gradient here because row_at adds it back through wat; wd and
  // wu are never both nonzero.
  t.gradient = t.above ? s.fmod * (s.ka * t.gamma_e - t.wu) : 0.0;
  // Cohesion is taken off the surface stress: with FMOD 1, KA 0.5, a stress of 200 and ck 60, s0
  // is 100 - 60 = 40; with ck 120 it is 0.
  t.s0 = sigv1 >= kNoOverburden ? std::max(0.0, s.fmod * (s.ka * sigv1 - t.ck)) : 0.0;
  t.qa = s.fmod * s.ka * sigv1;
  return t;
}

// One row with its net soil and water pressures after flooring; column 8 of the row keeps the
// water pressure unfloored.
struct RowResult {
  PressureRow row;
  double anet = 0.0;
  double wnet = 0.0;
  double qa = 0.0;
};

RowResult row_at(const Sublayer& s, const SublayerTerms& t, double z, long long r,
                 const WorkTableInput& in, const SurchargePressure& ps_of) {
  const double f = s.fmod;
  const double d = z - s.ztop;
  const double anet = f * (s.ka * t.sigma - t.ck) + t.gradient * d;
  const double wat = f * (t.wd + t.wu) * (z - in.xw);
  const bool excavation_water = z > in.xwe;
  const double ew = excavation_water ? in.gw * (z - in.xwe) : 0.0;
  // Capped at the free height, so it stops growing below that; it is negative when the free height
  // lies above XWE, which the max in excavation_side removes.
  const double ewb = excavation_water ? in.gw * (std::min(z, in.free_height) - in.xwe) : 0.0;
  const double wnet = wat - f * ew;
  const double ps = ps_of.at(z);

  double actw = 0.0;
  if (t.above) {
    actw = f * (s.ka * s.sigv - t.ck + s.ka * t.gamma_e * d) + f * t.wd * (z - in.xw);
  } else {
    actw = f * (s.ka * t.sigma - t.ck);
    if (in.xw <= in.free_height) actw += f * t.wd * (in.free_height - in.xw);
  }

  const double tau = tiny(r);
  double anet_floored = anet;
  double wnet_floored = wnet;
  if (anet < kNoPressure) {
    // Soil in tension: its deficit comes off the water pressure, never below zero.
    anet_floored = tau;
    if (wnet > kNoPressure) {
      // With anet -30 and wnet 50 the water keeps 20; with anet -80 the sum is -30 and becomes
      // tau.
      wnet_floored = wnet + anet;
      if (wnet_floored < kNoPressure) wnet_floored = tau;
    }
  }

  const double excavation_side = s.beloww ? f * std::max(0.0, ewb) : 0.0;
  double total = actw + (in.option == kFhwaEnvelope ? 0.0 : ps) - excavation_side;
  if (total < kNoPressure) total = tau;
  double without_surcharge = actw - excavation_side;
  if (without_surcharge < kNoPressure) without_surcharge = tau;

  RowResult out;
  PressureRow& row = out.row;
  row.col(1) = z;
  row.col(2) = total;
  // s0 moves from this column to column 4, so the two add up to column 2 when no floor applied and
  // the total includes ps.
  row.col(3) = without_surcharge - t.s0;
  row.col(4) = ps + t.s0;
  row.col(5) = f * (s.kp * s.sigv + 2.0 * s.c * s.skp + t.wd * (s.ztop - in.xw)) +
               f * (s.kp * t.gamma_e + t.wd) * d + ps;
  row.col(6) = f * ((s.sigv + 2.0 * s.c) * s.k0 + t.wd * (s.ztop - in.xw)) +
               f * (s.k0 * t.gamma_e + t.wd) * d + ps;
  row.col(7) = f * s.ka * t.sigma + t.gradient * d - t.qa;
  row.col(8) = wnet;
  row.col(9) = t.qa;
  row.col(10) = ps;
  row.col(11) = 0.0;
  row.col(12) = anet_floored + wnet_floored + ps;
  const double parts = row.col(7) + row.col(8) + row.col(9);
  // Cohesion may at most cancel the other parts: with parts 50 and f * ck 80 the sum would be -30,
  // so -50 is stored and columns 7, 8, 9 and 13 add up to zero.
  row.col(13) = -f * t.ck + parts < kNoCohesionPart ? -parts : -f * t.ck;
  for (double& v : row.values) v = unsigned_zero(v);
  out.anet = anet_floored;
  out.wnet = wnet_floored;
  out.qa = t.qa;
  return out;
}

}  // namespace

long long rows_in_sublayer(const Sublayer& s, bool si) {
  return nint(rows_per_length(si) * s.thick);
}

long long rows_to_wall_tip(const SublayerTable& table, bool si, double wall_length) {
  const int n = table.count();
  if (n == 0) return 1;
  long long rows = 1;
  for (int j = 1; j < n; ++j) rows += rows_in_sublayer(table.at(j), si);
  // The last sublayer counts only down to the wall tip: with 0.05 m rows, a top at 8 m and a wall
  // of 9 m add 20 rows.
  return rows + nint(rows_per_length(si) * (wall_length - table.at(n).ztop));
}

WorkTable build_work_table(const SublayerTable& table, const WorkTableInput& in,
                           const SurchargePressure& ps) {
  WorkTable work;
  long long total_rows = 1;
  for (const Sublayer& s : table.rows) total_rows += std::max(0LL, rows_in_sublayer(s, in.si));
  const auto capacity = static_cast<std::size_t>(total_rows);
  work.rows.reserve(capacity);
  work.anet.reserve(capacity);
  work.wnet.reserve(capacity);
  work.qa.reserve(capacity);

  work.rows.push_back(first_row(table.at(1), in.option));
  work.anet.push_back(0.0);
  work.wnet.push_back(0.0);
  work.qa.push_back(0.0);
  work.last_above_excavation = 1;

  // Running integrals over the free height, in whole row steps.
  const double step = 1.0 / rows_per_length(in.si);
  double previous_total = 0.0;
  double previous_net = 0.0;

  long long r = 1;
  for (int j = 1; j <= table.count(); ++j) {
    const Sublayer& s = table.at(j);
    const SublayerTerms terms = terms_of(table, j, in);
    const long long nk = rows_in_sublayer(s, in.si);
    for (long long k = 1; k <= nk; ++k) {
      ++r;
      // Dividing by nk puts the last row on the sublayer's bottom: 1.02 m at 0.05 m rows gives 20
      // rows, 0.051 m apart.
      const double z = s.ztop + static_cast<double>(k) * s.thick / static_cast<double>(nk);
      const RowResult row = row_at(s, terms, z, r, in, ps);
      if (terms.above) {
        // tla integrates column 2 and tln the floored net soil pressure, each as a trapezoid
        // between this row and the one before.
        work.tla += (row.row.col(2) + previous_total) / 2.0 * step;
        work.tln += (row.anet + previous_net) / 2.0 * step;
        work.last_above_excavation = static_cast<int>(r);
      }
      previous_total = row.row.col(2);
      previous_net = row.anet;
      work.rows.push_back(row.row);
      work.anet.push_back(row.anet);
      work.wnet.push_back(row.wnet);
      work.qa.push_back(row.qa);
    }
  }
  work.nep = rows_to_wall_tip(table, in.si, in.wall_length);
  return work;
}

}  // namespace korven::pressure
