/*
 * Turns the input soil layers into a profile whose depths start at the excavation surface, and
 * answers lookups at a given depth. build_profile cuts the layers to the wall's range and fills
 * the property table; the unit weight table and the curve depths are then derived from those cut
 * layers. The find functions return no value outside their table, while the functions ending in
 * _at either stop the run or hold the last value. Overburden is summed from the input layers in X
 * instead, so it includes soil above the excavation. The multipliers at the end depend only on
 * their arguments and the factor table.
 */
#include "soil/soil_profile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>

#include "run/stops.h"
#include "report/channel.h"
#include "report/layout.h"

namespace korven {

namespace {

// A layer reaching this close to the profile end is cut there.
constexpr double kProfileEndTolerance = 1.0e-8;
// Property values below this count as absent when layers meet.
constexpr double kAbsentValue = 1.0e-20;
// Depths closer than this to the surface take the surface unit weight.
constexpr double kSurfaceBand = 1.0e-6;

double lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

// A layer cut at the profile end takes, at the cut, the values it would have there.
void cut_bottom_values(SoilValues& bottom, const SoilValues& top, double t) {
  // The bottom is overwritten in place, so each value must be used once only. With t = 0.5, a
  // strength going from 10 to 20 becomes 15. The unit weight is left alone because the weight
  // table reads only the top value.
  bottom.c = lerp(top.c, bottom.c, t);
  bottom.phi = lerp(top.phi, bottom.phi, t);
  bottom.e50 = lerp(top.e50, bottom.e50, t);
  bottom.k = lerp(top.k, bottom.k, t);
  bottom.f6 = lerp(top.f6, bottom.f6, t);
}

// The columns are parallel vectors and must grow together, since lookups pair them by index. The
// angle changes from degrees to radians here, so later users of the table get radians.
void add_property_point(PropertyTable& t, double z, const SoilValues& v) {
  t.z.push_back(z);
  t.c.push_back(v.c);
  t.phi.push_back(degrees_to_radians(v.phi));
  t.e50.push_back(v.e50);
  t.k.push_back(v.k);
  t.f6.push_back(v.f6);
}

void add_weight_point(WeightTable& w, double z, double gamma) {
  w.z.push_back(z);
  w.gamma.push_back(gamma);
}

// Each layer carries its top unit weight throughout. A segment top at the
// water table already lies in water; a segment bottom there does not.
WeightTable build_weight_table(const SoilProfile& p, const SoilLayers& soil, double xw) {
  WeightTable w;
  const double gw = water_unit_weight(p.unit_system);
  // The water table as a depth below the excavation surface; it is negative when the water stands
  // above that surface.
  const double zw = xw - p.xe;
  bool water_cut_previous = false;
  for (std::size_t k = 0; k < p.layers.size(); ++k) {
    const ProfileLayer& layer = p.layers[k];
    const double g = soil.layers[static_cast<std::size_t>(layer.source)].top.gamma;
    const double x_top = p.xe + layer.z_top;
    const double x_bot = p.xe + layer.z_bot;
    add_weight_point(w, water_cut_previous ? zw : layer.z_top, x_top >= xw ? g - gw : g);
    water_cut_previous = x_top < xw && xw < x_bot;
    if (!water_cut_previous) {
      add_weight_point(w, layer.z_bot, x_bot > xw ? g - gw : g);
      continue;
    }
    add_weight_point(w, zw, g);
    // In the last layer a second point at the same depth makes the weight step down at the water.
    // A last layer from 0 to 100 with water at 40 gives g at 0 and 40, then g - gw at 40 and 100.
    if (k + 1 == p.layers.size()) {
      add_weight_point(w, zw, g - gw);
      add_weight_point(w, layer.z_bot, g - gw);
    }
  }
  return w;
}

std::vector<double> build_curve_depths(const SoilProfile& p) {
  std::vector<double> d;
  for (const ProfileLayer& layer : p.layers) {
    const double t = layer.z_bot - layer.z_top;
    // In a layer thinner than four offsets the offset shrinks to a quarter of the
    // layer, so the curve depths stay in order and inside the layer.
    const double delta = std::min(curve_offset(p.unit_system), t / 4.0);
    // Five depths per layer, the outer two kept off the boundaries, where two layers' values meet.
    // An English layer from 0 to 120 gives 0.1, 30, 60, 90 and 119.9.
    d.push_back(layer.z_top + delta);
    d.push_back(layer.z_top + t / 4.0);
    d.push_back(layer.z_top + t / 2.0);
    d.push_back(layer.z_top + 3.0 * t / 4.0);
    d.push_back(layer.z_bot - delta);
  }
  return d;
}

// An absent value never pulls the result down. Where an angle of 0 meets one of 0.6, the mean rule
// gives 0.6 and not 0.3; the lower-layer rule falls back to the upper value only when the lower is
// absent.
double at_boundary(double upper, double lower, BoundaryRule rule) {
  if (rule == BoundaryRule::LowerLayer) return lower >= kAbsentValue ? lower : upper;
  const bool has_upper = upper >= kAbsentValue;
  const bool has_lower = lower >= kAbsentValue;
  if (has_upper && has_lower) return (upper + lower) / 2.0;
  if (has_upper) return upper;
  return lower;
}

// Console text goes through a memory channel so that the layouts apply; the
// console takes plain line ends like every other console line.
void write_to_console(std::ostream& console, const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (char ch : text) {
    if (ch != '\r') plain += ch;
  }
  console << plain;
  console.flush();
}

enum class Curve { Strength, FrictionAngle };

// Writes the warning twice, then throws, so the callers need no return after it. The curve selects
// both the wording and the stop: strength carries the text "1", the other case carries none.
[[noreturn]] void stop_beyond_curve(std::ostream& console, double z, Curve curve) {
  OutChannel warning;
  warning.open_memory();
  for (int copy = 0; copy < 2; ++copy) {
    if (curve == Curve::Strength) {
      write(warning,
            KORVEN_LAYOUT("/,29X,'**** WARNING ****',/,5X,'THE VALUE OF X =',D9.1,"
                          "'IS BEYOND THE EXTENT OF',/,5X,'THE INPUT STRENGTH CURVE'"),
            z);
    } else {
      write(warning,
            KORVEN_LAYOUT("/,29X,'**** WARNING ****',/,5X,'THE VALUE OF X =',D9.1,"
                          "' IS BEYOND THE EXTENT OF',/,5X,'THE INPUT PHI CURVE'"),
            z);
    }
  }
  write_to_console(console, warning.text());
  if (curve == Curve::Strength) throw RunStop("1");
  throw RunStop(std::nullopt);
}

// Below the table the last value is held; an empty table gives 0.
double held_property(const PropertyTable& t, const std::vector<double>& v, double z,
                     BoundaryRule rule) {
  if (auto value = interpolate_property(t.z, v, z, rule)) return *value;
  return v.empty() ? 0.0 : v.back();
}

}  // namespace

double water_unit_weight(int unit_system) {
  return unit_system == 2 ? kWaterUnitWeightSi : kWaterUnitWeightEnglish;
}

double curve_offset(int unit_system) {
  return unit_system == 2 ? 0.01 : 0.1;
}

// Uses the same constant as radians_to_degrees, so an angle converted for the table and back for
// the report agrees with the input up to rounding.
double degrees_to_radians(double degrees) {
  return degrees * kPiSingle / 180.0;
}
double radians_to_degrees(double radians) {
  return radians * 180.0 / kPiSingle;
}

SoilProfile build_profile(const SoilLayers& soil, double xe, double xw, double h, int n,
                          int unit_system) {
  SoilProfile p;
  p.xe = xe;
  p.unit_system = unit_system;
  // Depth of the profile end, two steps beyond n*h. With n = 50, h = 10 and xe = 200 it is 320.
  const double zl = n * h + 2.0 * h - xe;
  // A wall that does not reach below the excavation surface has no soil in front of it.
  if (zl > 0.0 && !soil.layers.empty()) {
    // Only the first layer's x_top is used; the layers below are stacked by thickness, so there
    // are no gaps between them.
    double bottom_x = soil.layers.front().x_top;
    for (std::size_t i = 0; i < soil.layers.size(); ++i) {
      const SoilLayer& input = soil.layers[i];
      bottom_x += input.thick;
      ProfileLayer layer;
      layer.type = input.type;
      layer.source = static_cast<int>(i);
      if (p.layers.empty()) {
        // A layer ending at or above the excavation surface is skipped, but its thickness has
        // already been added to bottom_x, which places the next one.
        if (!(bottom_x > xe)) continue;
        layer.z_top = 0.0;
        layer.z_bot = bottom_x - xe;
      } else {
        layer.z_top = p.layers.back().z_bot;
        layer.z_bot = layer.z_top + input.thick;
      }
      SoilValues bottom = input.bottom;
      const bool last = layer.z_bot >= zl - kProfileEndTolerance;
      if (last) {
        const double thick = layer.z_bot - layer.z_top;
        // The fraction must be taken before z_bot is moved to the end. A layer from 100 to 300
        // with the end at 200 gives 0.5, so its bottom values become the means of its top and
        // bottom.
        if (thick > 0.0) cut_bottom_values(bottom, input.top, (zl - layer.z_top) / thick);
        layer.z_bot = zl;
      }
      p.layers.push_back(layer);
      // Each layer adds its own top and bottom, so an inner boundary stands twice in the table.
      // interpolate_property relies on that pair to tell the upper layer from the lower.
      add_property_point(p.properties, layer.z_top, input.top);
      add_property_point(p.properties, layer.z_bot, bottom);
      if (last) break;
    }
  }
  p.weight = build_weight_table(p, soil, xw);
  p.curve_depths = build_curve_depths(p);
  return p;
}

// Needs z in rising order. The first point at or below the depth decides the result; a depth past
// the last point, or a table of fewer than two points, gives no value.
std::optional<double> interpolate_property(const std::vector<double>& z,
                                           const std::vector<double>& v, double depth,
                                           BoundaryRule rule) {
  const std::size_t n = std::min(z.size(), v.size());
  for (std::size_t j = 1; j < n; ++j) {
    if (!(depth <= z[j])) continue;
    // At the end of the table there is no lower layer to weigh against, so the boundary rule is
    // not applied.
    if (depth == z[n - 1]) return v[j];
    if (depth != z[j]) {
      // Only a zero-thickness first layer can give two equal depths here.
      if (z[j] == z[j - 1]) return v[j];
      return lerp(v[j - 1], v[j], (depth - z[j - 1]) / (z[j] - z[j - 1]));
    }
    // j is the bottom of the upper layer and j + 1 the top of the lower one.
    if (j + 1 < n && z[j + 1] == z[j]) return at_boundary(v[j], v[j + 1], rule);
    return v[j];
  }
  return std::nullopt;
}

std::optional<double> find_c(const SoilProfile& p, double z) {
  return interpolate_property(p.properties.z, p.properties.c, z, BoundaryRule::LowerLayer);
}

std::optional<double> find_phi(const SoilProfile& p, double z) {
  return interpolate_property(p.properties.z, p.properties.phi, z, BoundaryRule::MeanOfNonZero);
}

std::optional<double> find_k(const SoilProfile& p, double z) {
  return interpolate_property(p.properties.z, p.properties.k, z, BoundaryRule::MeanOfNonZero);
}

double c_at(const SoilProfile& p, double z, std::ostream& console) {
  if (auto c = find_c(p, z)) return *c;
  stop_beyond_curve(console, z, Curve::Strength);
}

double phi_at(const SoilProfile& p, double z, std::ostream& console) {
  if (auto phi = find_phi(p, z)) return *phi;
  stop_beyond_curve(console, z, Curve::FrictionAngle);
}

// Past the table this gives the same warning and stop as the friction angle.
double k_at(const SoilProfile& p, double z, std::ostream& console) {
  if (auto k = find_k(p, z)) return *k;
  stop_beyond_curve(console, z, Curve::FrictionAngle);
}

double e50_at(const SoilProfile& p, double z) {
  return held_property(p.properties, p.properties.e50, z, BoundaryRule::MeanOfNonZero);
}

double f6_at(const SoilProfile& p, double z) {
  return held_property(p.properties, p.properties.f6, z, BoundaryRule::LowerLayer);
}

// Average unit weight from the table's first depth to z: the area under the weight line divided by
// the depth. With 120 from 0 to 40 and 60 below, z = 70 gives (4800 + 1800) / 70, about 94.3.
std::optional<double> find_gavg(const WeightTable& w, double z) {
  const std::size_t n = std::min(w.z.size(), w.gamma.size());
  if (n == 0) return std::nullopt;
  const double z0 = w.z.front();
  if (z < z0) return 0.0;
  // Dividing by a depth near zero would be meaningless here, so the first positive weight in the
  // table stands in for the average.
  if (z - z0 < kSurfaceBand) {
    for (std::size_t i = 0; i < n; ++i) {
      if (w.gamma[i] > 0.0) return w.gamma[i];
    }
    return 0.0;
  }
  if (!(z <= w.z[n - 1])) return std::nullopt;
  double area = 0.0;
  for (std::size_t i = 1; i < n; ++i) {
    const double za = w.z[i - 1];
    const double zb = w.z[i];
    const double ga = w.gamma[i - 1];
    const double gb = w.gamma[i];
    // The two points of a step have no thickness between them and add no area. They always take
    // this branch, so the interpolation below never divides by zero.
    if (zb <= z) {
      area += (ga + gb) / 2.0 * (zb - za);
      if (zb == z) break;
      continue;
    }
    const double gz = lerp(ga, gb, (z - za) / (zb - za));
    area += (ga + gz) / 2.0 * (z - za);
    break;
  }
  return area / (z - z0);
}

double gavg_at(const SoilProfile& p, double z) {
  if (auto g = find_gavg(p.weight, z)) return *g;
  throw RunStop("4");
}

// Vertical stress at X: the surcharge qu plus the weight of the layers down to x. An x above the
// first layer gives qu alone; one below the last layer gives no value.
std::optional<double> find_overburden(const SoilLayers& soil, double qu, double xw, double x,
                                      int unit_system) {
  if (soil.layers.empty()) return std::nullopt;
  const double gw = water_unit_weight(unit_system);
  double bottom_x = soil.layers.front().x_top;
  for (const SoilLayer& layer : soil.layers) bottom_x += layer.thick;
  if (!(x <= bottom_x)) return std::nullopt;

  double sigv = qu;
  double top = soil.layers.front().x_top;
  for (const SoilLayer& layer : soil.layers) {
    if (top >= x) break;
    const double bottom = top + layer.thick;
    const double reached = std::min(bottom, x);
    sigv += layer.top.gamma * (reached - top);
    // Only sand is taken as drained; the clays keep their total weight.
    if (layer.type == kSand) {
      // Only the part below both the layer top and the water table is relieved. Sand from 0 to 100
      // with water at 40 and x = 100 loses 60*gw.
      const double submerged = reached - std::max(top, xw);
      if (submerged > 0.0) sigv -= gw * submerged;
    }
    top = bottom;
  }
  return sigv;
}

double overburden_sigv(const SoilLayers& soil, double qu, double xw, double x, int unit_system,
                       OutChannel& report) {
  if (auto sigv = find_overburden(soil, qu, xw, x, unit_system)) return *sigv;
  write(report,
        KORVEN_LAYOUT("'THE VALUE OF X =',E9.2,'IS BEYOND THE EXTENT OF/',/,"
                      "'THE INPUT CURVE FOR UNIT WEIGHT'"),
        x);
  throw RunStop("4");
}

double spacing_factor(double x, double xe, double wa, double wp) {
  const double r = wa / wp;
  // Written as a negated test so that a ratio that is not a number also gives 1. Inside the range,
  // r = 2 gives about 0.81, and the curve is back near 1 as r approaches 3.75.
  if (x < xe || !(r >= 1.1) || r >= 3.75) return 1.0;
  return 0.64 * std::pow(r, 0.34);
}

// Outside the rows the factor is 1; the end values are not held. The rows must be in order of
// depth, and the member pointer picks the column.
double table_factor(const ModificationFactors& f, double x, double ModificationFactor::*column) {
  const std::vector<ModificationFactor>& rows = f.rows;
  const std::size_t n = rows.size();
  if (n < 2 || x < rows.front().depth || x > rows.back().depth) return 1.0;
  for (std::size_t j = 1; j < n; ++j) {
    if (!(x <= rows[j].depth)) continue;
    // This must come before the step test: once the last depth is ruled out, a match at row j has
    // a row after it, and rows[j + 1] exists.
    if (x == rows[n - 1].depth) return rows[j].*column;
    // Two rows at one depth make a step: the lower row holds from there on.
    if (x == rows[j].depth && rows[j + 1].depth == rows[j].depth) return rows[j + 1].*column;
    if (x == rows[j].depth) return rows[j].*column;
    const double t = (x - rows[j - 1].depth) / (rows[j].depth - rows[j - 1].depth);
    return lerp(rows[j - 1].*column, rows[j].*column, t);
  }
  return 1.0;
}

// In mode 1 the table scales the spacing factor; in other modes it replaces it. A spacing factor
// of 0.8 and a table factor of 0.5 give 0.4 in mode 1 and 0.5 otherwise.
double p_multiplier(double x, double xe, double wa, double wp, const ModificationFactors& f) {
  const double spacing = spacing_factor(x, xe, wa, wp);
  if (f.rows.empty()) return spacing;
  const double base = f.mode == 1 ? spacing : 1.0;
  return base * table_factor(f, x, &ModificationFactor::p_factor);
}

double y_multiplier(double x, const ModificationFactors& f) {
  if (f.rows.empty()) return 1.0;
  return table_factor(f, x, &ModificationFactor::y_factor);
}

}  // namespace korven
