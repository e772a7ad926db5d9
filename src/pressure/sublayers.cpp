/*
 * Cuts the soil layers into sublayers at the excavation level and the water table, then fills in
 * stresses and earth pressure coefficients for each. build_sublayers comes first, since the later
 * steps work on its table in place and count on properties being constant within a row and on
 * water starting at a sublayer top. Sublayer numbers run from 1, which leaves 0 free to mean that
 * no sublayer starts at a depth.
 */
#include "pressure/sublayers.h"

#include <algorithm>
#include <cmath>

#include "pressure/constants.h"

namespace korven::pressure {

std::vector<InputLayer> input_layer_list(const SoilLayers& soil) {
  std::vector<InputLayer> list;
  list.reserve(soil.layers.size());
  for (const SoilLayer& layer : soil.layers) {
    InputLayer in;
    in.thick = layer.thick;
    in.c = layer.top.c;
    in.phi = layer.top.phi;
    in.gamma = layer.top.gamma;
    // In rock the sixth value is the RQD, not a coefficient.
    const bool rock = layer.type == kRock || layer.type == kWeakRock;
    in.optk = rock ? 0.0 : layer.top.f6;
    // A type below kSand counts as drained only when it has an optional coefficient. Rock has just
    // had that set to zero, so its flag rests on the type code alone.
    in.drained = layer.type >= kSand || in.optk > kSmallCoefficient;
    in.type = layer.type;
    list.push_back(in);
  }
  return list;
}

std::vector<double> special_depths(double h, double xw, double soil_top) {
  std::vector<double> depths = {std::min(h, xw), std::max(h, xw)};
  // Excavation and water table this close together make one cut, at the shallower depth, instead
  // of a sliver of a sublayer.
  if (depths[1] - depths[0] < kDepthTolerance) depths.pop_back();
  // A depth at the soil surface starts no sublayer; one above it cannot cut the soil.
  while (!depths.empty() && depths.front() < soil_top + kDepthTolerance) {
    depths.erase(depths.begin());
  }
  return depths;
}

namespace {

Sublayer sublayer_of(const InputLayer& layer, double fmod) {
  Sublayer s;
  s.c = layer.c;
  s.phi = layer.phi;
  s.gamma = layer.gamma;
  s.drained = layer.drained;
  s.optk = layer.optk;
  s.type = layer.type;
  s.fmod = fmod;
  return s;
}

// Appends a sublayer; false when it would be one too many.
bool close_sublayer(SublayerTable& table, Sublayer s, double ztop, double thick) {
  if (table.count() >= kMaxSublayers) {
    // The caller returns at once on this, so an overflowed table holds only the rows that fitted,
    // and its bottom and the excavation and water table numbers are not set.
    table.overflowed = true;
    return false;
  }
  s.ztop = ztop;
  s.thick = thick;
  table.rows.push_back(s);
  return true;
}

}  // namespace

SublayerTable build_sublayers(const SoilLayers& soil, double h, double xw, double fmod) {
  SublayerTable table;
  if (soil.layers.empty()) return table;

  const std::vector<InputLayer> layers = input_layer_list(soil);
  std::vector<double> special = special_depths(h, xw, soil.layers.front().x_top);
  std::size_t next = 0;
  double ztop = soil.layers.front().x_top;

  for (const InputLayer& layer : layers) {
    // A layer without positive thickness ends the soil: the layers after it are ignored too.
    if (!(layer.thick > 0.0)) break;
    const Sublayer props = sublayer_of(layer, fmod);
    const double zb = ztop + layer.thick;
    bool layer_done = false;
    while (!layer_done) {
      // For a layer from 0 to 10 and special depths 4 and 10, the first pass closes 0 to 4, the
      // second sees 10 coincide with the boundary and moves on, and the third closes 4 to 10.
      if (next < special.size()) {
        const double d = special[next];
        if (std::abs(zb - d) < kDepthTolerance) {
          // A boundary this close to a special depth takes its place.
          special[next] = zb;
          ++next;
          continue;
        }
        if (zb <= d) {
          if (!close_sublayer(table, props, ztop, zb - ztop)) return table;
          ztop = zb;
          layer_done = true;
          continue;
        }
        if (!close_sublayer(table, props, ztop, d - ztop)) return table;
        ztop = d;
        ++next;
        continue;
      }
      if (!close_sublayer(table, props, ztop, zb - ztop)) return table;
      ztop = zb;
      layer_done = true;
    }
  }
  if (!table.rows.empty()) table.bottom = table.rows.back().ztop + table.rows.back().thick;
  // Stays 0 when the depth is at the very bottom of the soil, because no sublayer starts there.
  table.iexc = sublayer_at(table, h);
  table.iwt = sublayer_at(table, xw);
  return table;
}

int sublayer_at(const SublayerTable& table, double depth) {
  int found = 0;
  for (int j = 1; j <= table.count(); ++j) {
    if (std::abs(table.at(j).ztop - depth) <= kDepthTolerance) found = j;
  }
  return found;
}

long long work_table_rows(const SublayerTable& table, bool si) {
  constexpr double kMinimumRows = 2000.0;
  double rows = 10.0;
  for (const Sublayer& s : table.rows) rows += std::round(rows_per_length(si) * s.thick);
  // Saturate far beyond any storage instead of overflowing the integer.
  rows = std::min(std::max(rows, kMinimumRows), 1.0E15);
  return static_cast<long long>(rows);
}

void compute_overburden(SublayerTable& table, double qu, double xw, double gw) {
  const int n = table.count();
  for (int j = 1; j <= n; ++j) {
    Sublayer& s = table.at(j);
    s.beloww = std::abs(s.ztop - xw) < kDepthTolerance || s.ztop > xw;
    // Builds on the total stress of the row above, so pore pressure cannot be taken off in this
    // loop: it would carry into every row below. With qu = 100, a first row 10 thick and gamma
    // 120, the second top gets 1300.
    s.sigv = j == 1 ? qu : table.at(j - 1).sigv + table.at(j - 1).thick * table.at(j - 1).gamma;
  }
  // Total stresses first, then the pore pressure comes off where there is water.
  for (int j = n; j >= 1; --j) {
    Sublayer& s = table.at(j);
    if (s.beloww) s.sigv -= (s.ztop - xw) * gw;
  }
}

namespace {

double radians(double degrees) {
  return degrees / kDegreesPerRadian;
}

// Active coefficient behind a backfill sloping at beta (Rankine, cohesionless).
double sloping_backfill_ka(double phi, double beta) {
  const double cb = std::cos(radians(beta));
  const double cf = std::cos(radians(phi));
  // Real only while phi exceeds the slope, which the caller checks. At beta = 0 the result equals
  // the level-ground value, (1 - sin phi) / (1 + sin phi).
  const double root = std::sqrt(cb * cb - cf * cf);
  return cb * (cb - root) / (cb + root);
}

}  // namespace

void compute_coefficients(SublayerTable& table, double beta, double h, int option) {
  for (Sublayer& s : table.rows) {
    // For phi = 30 this is tan 30 = 0.577, so KA is 0.333; the passive side below gives tan 60 =
    // 1.732 and KP = 3, and K0 is 0.5.
    const double t = std::tan(radians(45.0 - s.phi / 2.0));
    s.ka = t * t;
    s.ska = t;
    s.slope_warning = false;
    if (std::abs(beta) > 0.0) {
      if (s.phi > std::abs(beta)) {
        s.ka = sloping_backfill_ka(s.phi, beta);
        s.ska = std::sqrt(s.ka);
      } else if (s.type == kSand && s.ztop < h) {
        // The slope is at least as steep as phi, so the sloping formula does not apply and KA
        // keeps its level-ground value.
        s.slope_warning = true;
      }
    }
    const double p = std::tan(radians(45.0 + s.phi / 2.0));
    s.kp = p * p;
    s.skp = p;
    s.k0 = 1.0 - std::sin(radians(s.phi));
    // Saved before an optional coefficient can replace KA.
    s.ka_computed = s.ka;

    const bool optional_given = s.optk > kSmallCoefficient;
    if (option == kUniformClayEnvelope) {
      // This option takes the coefficient even when it is zero, but the cohesion factor SKA is
      // cleared only when one was really given.
      s.ka = s.optk;
      if (optional_given) s.ska = 0.0;
    } else if (optional_given) {
      s.ka = s.optk;
      s.ska = 0.0;  // the given coefficient already accounts for cohesion
    }
  }
}

}  // namespace korven::pressure
