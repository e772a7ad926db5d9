// Subgrade-reaction layers written as user p-y curves and a pressure table: a
// client of the public interface, like the design layer.

#include "korven/subgrade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <set>
#include <string_view>

#include "korven/deck_fields.h"

namespace korven::subgrade {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

std::string text(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Six significant digits keep the deck readable; the springs do not need more.
double rounded(double v) {
  // Zero and non-finite values pass through unchanged; 12.3456789 becomes 12.3457.
  if (v == 0.0 || !std::isfinite(v)) return v;
  char b[32];
  std::snprintf(b, sizeof b, "%.6g", v);
  return std::strtod(b, nullptr);
}

// The zero defaults matter: a K0 still at zero after a computed method is filled in at the end of
// coefficients_of.
struct Coefficient {
  double ka = 0.0, kp = 0.0, k0 = 0.0;
};

// Given values are taken as they stand, zero K0 included. The other two methods derive KA and KP
// from phi; for phi 30, Rankine gives KA 1/3 and KP 3. The constructor of SideSoil checks the
// order of the three afterwards.
Coefficient coefficients_of(const Layer& l) {
  Coefficient k;
  const double phi = l.phi * kDegree;
  switch (l.coefficients) {
    case Coefficients::Given:
      k = {l.ka, l.kp, l.k0};
      break;
    case Coefficients::Rankine:
      k.ka = std::pow(std::tan(std::numbers::pi / 4 - phi / 2), 2);
      k.kp = std::pow(std::tan(std::numbers::pi / 4 + phi / 2), 2);
      break;
    case Coefficients::Coulomb: {
      // Vertical wall, level ground; the horizontal components of the thrusts.
      const double delta = l.delta * kDegree;
      // With delta 0 the root is sin(phi) and both coefficients reduce to Rankine's: phi 30 gives
      // root 0.5, KA 0.75 / 2.25 = 1/3 and KP 0.75 / 0.25 = 3.
      const double root = std::sqrt(std::sin(phi + delta) * std::sin(phi) / std::cos(delta));
      const double cos2 = std::cos(phi) * std::cos(phi);
      k.ka = cos2 / (std::cos(delta) * std::pow(1 + root, 2)) * std::cos(delta);
      // KP divides by (1 - root) squared. At root 1 that is zero, and beyond it the square would
      // turn positive again and hide the breakdown behind a finite number.
      if (root >= 1.0)
        throw std::invalid_argument("Coulomb's passive coefficient has no value for phi " +
                                    text(l.phi) + " and delta " + text(l.delta));
      k.kp = cos2 / (std::cos(delta) * std::pow(1 - root, 2)) * std::cos(delta);
      break;
    }
  }
  // A positive K0 on the layer wins; otherwise Jaky's 1 - sin(phi) is used, 0.5 for phi 30.
  if (l.coefficients != Coefficients::Given && k.k0 == 0.0)
    k.k0 = l.k0 > 0.0 ? l.k0 : 1.0 - std::sin(phi);
  return k;
}

// One side's soil at the depths of the wall.
class SideSoil {
 public:
  // Checks the layers and prepares one coefficient set per layer, so that the query methods can
  // work without further checks. Only a reference to the side is kept, so the Side must outlive
  // this object. The name serves the error messages alone.
  SideSoil(const Side& side, double ground, double tip, double gamma_water, bool overburden,
           std::string_view name)
      : side_(side), ground_(ground), gw_(gamma_water), overburden_(overburden) {
    for (const Layer& l : side.layers) {
      // Written as a negated comparison so that a NaN depth is rejected too.
      if (!(l.bottom > l.top))
        throw std::invalid_argument(std::string(name) + " layer " + text(l.top) + " to " +
                                    text(l.bottom) + ": its bottom must lie below its top");
      // A saturated weight of zero is allowed and makes sigma() use gamma below the water as well.
      if (!(l.gamma > 0.0) || l.gamma_saturated < 0.0)
        throw std::invalid_argument(std::string(name) + " layer at " + text(l.top) +
                                    ": unit weights must be positive");
      // The modulus is linear in depth measured from the wall top, not the layer top, so checking
      // the two ends covers everything between. The upper end is the ground where the layer starts
      // above it, since no soil is used higher up.
      if (l.modulus < 0.0 || l.modulus + l.modulus_gradient * std::max(l.top, ground) < 0.0 ||
          l.modulus + l.modulus_gradient * l.bottom < 0.0)
        throw std::invalid_argument(std::string(name) + " layer at " + text(l.top) +
                                    ": the modulus of subgrade reaction is negative");
      const Coefficient k = coefficients_of(l);
      // This order, with a non-negative effective stress, keeps active <= at-rest <= passive,
      // which the std::clamp calls in at() and station_curve() need: clamp is undefined when its
      // lower limit exceeds its upper one.
      if (!(k.ka >= 0.0 && k.ka <= k.k0 && k.k0 <= k.kp) || l.c < 0.0)
        throw std::invalid_argument(std::string(name) + " layer at " + text(l.top) +
                                    ": needs 0 <= KA <= K0 <= KP and c >= 0 (KA " + text(k.ka) +
                                    ", K0 " + text(k.k0) + ", KP " + text(k.kp) + ")");
      // Pushed in the order of side.layers, because layer_at() returns one index that is used for
      // both lists.
      coefficients_.push_back(k);
    }
    // The layers must hold soil from the ground down to the tip.
    double reached = ground;
    // Pointers are sorted instead of the layers, so the indices shared with coefficients_ stay
    // valid.
    std::vector<const Layer*> sorted;
    for (const Layer& l : side.layers) sorted.push_back(&l);
    std::sort(sorted.begin(), sorted.end(),
              [](const Layer* a, const Layer* b) { return a->top < b->top; });
    for (const Layer* l : sorted) {
      // A gap ends the walk. With ground 0 and layers 0-5 and 6-20, reached stays at 5 and the
      // error below reports that depth. The small tolerance, relative to the tip depth, absorbs
      // rounding where layers meet.
      if (l->top > reached + 1e-9 * std::max(1.0, tip)) break;
      reached = std::max(reached, l->bottom);
    }
    // A side whose ground is not above the tip needs no layers at all.
    if (ground < tip && reached < tip - 1e-9 * std::max(1.0, tip))
      throw std::invalid_argument(std::string(name) + " side: no layer from " + text(reached) +
                                  " to the tip at " + text(tip));
  }

  double ground() const { return ground_; }

  // Soil at z: from its ground down; `above` takes the side of a boundary above z.
  bool has_soil(double z, bool above) const { return above ? z > ground_ : z >= ground_; }

  // The layer at z; `above` picks the upper one at a boundary.
  std::size_t layer_at(double z, bool above) const {
    const auto& ls = side_.layers;
    for (std::size_t i = 0; i < ls.size(); ++i) {
      const bool in =
          above ? (ls[i].top < z && z <= ls[i].bottom) : (ls[i].top <= z && z < ls[i].bottom);
      if (in) return i;
    }
    // The half-open test above misses the outer ends, such as the tip at the bottom of the last
    // layer when the lower side is asked for. The closed test catches them.
    for (std::size_t i = 0; i < ls.size(); ++i)
      if (ls[i].top <= z && z <= ls[i].bottom) return i;
    // The layer count stands for "no layer"; callers must test for it before indexing.
    return ls.size();
  }

  // Vertical effective stress at z (z at or below the ground).
  double sigma(double z) const {
    // In the other surcharge mode the surcharge stays out of the springs, and generate() puts it
    // in the pressure table as KA times surcharge instead.
    double s = overburden_ ? side_.surcharge : 0.0;
    // Without a water level the depth is infinite, so the clamp below makes each layer fully dry.
    const double water = side_.water.value_or(HUGE_VAL);
    for (const Layer& l : side_.layers) {
      // Only the part of the layer between the ground and z has weight here.
      const double a = std::max(l.top, ground_), b = std::min(l.bottom, z);
      if (b <= a) continue;
      const double sat = (l.gamma_saturated > 0.0 ? l.gamma_saturated : l.gamma) - gw_;
      const double dry = std::clamp(water, a, b) - a;
      // For a layer from the ground at 0 to z = 10, water at 4, weights 120 and 125 and water
      // 62.4: 120 * 4 + 62.6 * 6 = 855.6.
      s += l.gamma * dry + sat * (b - a - dry);
    }
    return s;
  }

  // Active, at-rest and passive pressure and the modulus at z, per unit width.
  struct State {
    double pa = 0.0, p0 = 0.0, pp = 0.0, k = 0.0;
  };
  // At a layer boundary the lower layer counts. Above the ground or outside the layers the state
  // stays all zero, which station_curve() turns into no contribution from this side.
  State at(double z) const {
    State st;
    if (!has_soil(z, false)) return st;
    const std::size_t i = layer_at(z, false);
    if (i == side_.layers.size()) return st;
    const Layer& l = side_.layers[i];
    const Coefficient& k = coefficients_[i];
    const double s = sigma(z);
    // Cohesion may lower the active pressure to zero but not into tension.
    st.pa = std::max(0.0, k.ka * s - 2 * l.c * std::sqrt(k.ka));
    st.pp = k.kp * s + 2 * l.c * std::sqrt(k.kp);
    // Cohesion can lift the result above or below the plain K0 value, so it is held between the
    // two limits; for stress 600, KA 1/3 and K0 0.5 without cohesion, active is 200 and at-rest
    // 300.
    st.p0 = std::clamp(k.k0 * s, st.pa, st.pp);
    st.k = l.modulus + l.modulus_gradient * z;
    return st;
  }

  double ka_at(double z, bool above) const {
    if (!has_soil(z, above)) return 0.0;
    const std::size_t i = layer_at(z, above);
    return i == side_.layers.size() ? 0.0 : coefficients_[i].ka;
  }

  double pore_pressure(double z) const {
    // Hydrostatic from the water level down, whether or not there is soil at z, so free water
    // standing above the ground also presses on the wall.
    return side_.water && z > *side_.water ? gw_ * (z - *side_.water) : 0.0;
  }

  double surcharge() const { return side_.surcharge; }
  const Side& side() const { return side_; }

 private:
  const Side& side_;
  double ground_;
  double gw_;
  bool overburden_;
  std::vector<Coefficient> coefficients_;
};

// Fraction of station j's increment that lies on the wall and below a ground.
double tributary(int j, int n, double h, double ground) {
  // With h = 2, N = 10 and ground at 4, station 2 covers 3 to 5 and gets (5 - 4) / 2 = 0.5, while
  // station 3 gets 1. The top and tip stations reach only half an increment along the wall, so
  // they get at most 0.5.
  const double lo = std::max({(j - 0.5) * h, 0.0, ground});
  const double hi = std::min((j + 0.5) * h, n * h);
  return hi > lo ? (hi - lo) / h : 0.0;
}

// The net curve of a station: the retained side's pressure (toward the
// excavation) less the excavation side's, each clamped between its limits.
Curve station_curve(int j, const SideSoil::State& b, double wb, const SideSoil::State& f, double wf,
                    double width, double factor) {
  // Positive y moves the wall toward the excavation: the retained side unloads toward active while
  // the excavation side loads toward passive. A side with zero modulus keeps its at-rest pressure
  // at every deflection.
  auto back = [&](double y) { return b.k > 0 ? std::clamp(b.p0 - b.k * y, b.pa, b.pp) : b.p0; };
  auto front = [&](double y) { return f.k > 0 ? std::clamp(f.p0 + f.k * y, f.pa, f.pp) : f.p0; };
  // Dividing by the factor doubles the curve when the factor is 0.5, which offsets the halving of
  // a chain's end stations by the engine.
  auto net = [&](double y) { return width * (wb * back(y) - wf * front(y)) / factor; };
  // The net curve is piecewise linear, so the deflections where a side reaches a limit describe it
  // fully. For at-rest 300, active 200, passive 1800 and modulus 100 on the retained side, the
  // corners are y = 1 and y = -15; y = 0 is always included.
  std::vector<double> ys = {0.0};
  if (b.k > 0) {
    ys.push_back((b.p0 - b.pa) / b.k);
    ys.push_back((b.p0 - b.pp) / b.k);
  }
  if (f.k > 0) {
    ys.push_back((f.pp - f.p0) / f.k);
    ys.push_back((f.pa - f.p0) / f.k);
  }
  std::sort(ys.begin(), ys.end());
  // The tiny floor keeps the span positive when zero is the only deflection.
  const double span = std::max(ys.back() - ys.front(), 1e-300);
  std::vector<double> unique;
  // Nearly coincident corners are merged, so that the curve does not carry two points at
  // practically the same deflection.
  for (double y : ys)
    if (unique.empty() || y - unique.back() > 1e-6 * span) unique.push_back(y);
  // Beyond the outer corners both sides are at their limits: the curve is flat
  // there, and the engine extends its end segments.
  const double reach = unique.size() > 1 ? unique.back() - unique.front() : 1.0;
  // Corners at -15, 0 and 1 have a reach of 16 and become -31, -15, 0, 1, 17. A lone zero becomes
  // -1, 0, 1.
  unique.insert(unique.begin(), unique.front() - reach);
  unique.push_back(unique.back() + reach);
  Curve c;
  c.station = j;
  for (double y : unique) c.points.push_back({rounded(y), rounded(net(y))});
  return c;
}

bool all_zero(const Curve& c) {
  return std::all_of(c.points.begin(), c.points.end(), [](const Point& p) { return p.p == 0.0; });
}

// Creates the fields in the order of the description, with names and kinds but no values. apply()
// fills them by position, so its indices must follow that order.
DeckRecord new_record(const deck::Record& described, int problem) {
  DeckRecord r;
  r.id = std::string(described.id);
  r.group = std::string(described.group);
  r.problem = problem;
  for (const deck::Field& f : described.fields) {
    DeckField d;
    d.name = std::string(f.name);
    d.kind = f.kind;
    r.fields.push_back(d);
  }
  return r;
}

// A template so that it returns a const or a mutable record to match the deck. The first match
// wins, and a missing record throws instead of returning null.
template <class D>
auto& record_of(D& deck, int problem, std::string_view id) {
  for (auto& r : deck.records)
    if (r.problem == problem && r.id == id) return r;
  throw std::invalid_argument("problem " + std::to_string(problem) + " has no " + std::string(id) +
                              " record");
}

const DeckField& field_of(const DeckRecord& r, std::string_view name) {
  const DeckField* f = r.field(name);
  if (f == nullptr) throw std::invalid_argument(r.id + " has no field " + std::string(name));
  return *f;
}

}  // namespace

// Builds the p-y curves first, as single curves above the excavation level and a chain from there
// down, then the pressure table. It only reads its arguments; apply() does the writing to the
// deck.
Result generate(const Soil& soil, const Stations& st) {
  const int n = st.increments;
  const double h = st.increment_length;
  if (n < 1 || !(h > 0.0)) throw std::invalid_argument("the stations need N >= 1 and h > 0");
  const double tip = n * h;
  const double xe = st.excavation_depth;
  // An excavation level strictly above the tip ensures that the search for je below stops at a
  // station of the wall, so the chain has at least one curve.
  if (!(xe >= soil.retained_ground) || xe >= tip)
    throw std::invalid_argument(
        "the excavation level must lie between the retained ground and "
        "the tip");
  const double width = soil.width > 0.0 ? soil.width : (st.units == 1 ? 12.0 : 1.0);
  const double gw = soil.unit_weight_water > 0.0 ? soil.unit_weight_water
                                                 : (st.units == 1 ? kWaterEnglish : kWaterSi);
  const bool overburden = soil.surcharge_mode == SurchargeMode::Overburden;
  const SideSoil back(soil.retained, soil.retained_ground, tip, gw, overburden, "retained");
  const SideSoil front(soil.excavation, xe, tip, gw, overburden, "excavation");

  Result out;
  // The engine applies a curve above the excavation level at its station
  // alone, and chains those at or below it, halving the chain's end stations.
  int je = 0;
  while (je <= n && !(je * h >= xe)) ++je;
  for (int j = 0; j < je; ++j) {
    Curve c = station_curve(j, back.at(j * h), tributary(j, n, h, back.ground()), front.at(j * h),
                            tributary(j, n, h, front.ground()), width, 1.0);
    // A curve of zeros would do nothing at a lone station but would use up part of the curve
    // limit. Curves in the chain are kept even when zero, because their neighbours are paired and
    // interpolated with them.
    if (!all_zero(c)) out.curves.push_back(std::move(c));
  }
  const int above = static_cast<int>(out.curves.size());
  std::vector<int> chain;
  for (int j = je; j <= n; ++j) chain.push_back(j);
  // The curves above the excavation level are fixed, so only the chain can be thinned to meet the
  // limit.
  const int budget = soil.max_curves - above;
  if (static_cast<int>(chain.size()) > budget) {
    // A coarser spacing between the end pairs: the engine interpolates the
    // stations between two curves, and the end pairs keep the halved end
    // stations out of any interpolation.
    if (budget < 4 || n - je < 3)
      throw std::invalid_argument(
          "the subgrade layers need " + std::to_string(above) +
          " p-y curves above the excavation level and at least 4 below it, more than the " +
          std::to_string(soil.max_curves) +
          " user p-y curves a deck holds: use fewer, longer increments");
    // Finds the smallest spacing that fits. For je = 10, N = 30 and a budget of 12, spacing 2
    // gives 10, 11, then 13 to 27 in steps of 2, then 29 and 30: twelve curves. The loop ends
    // because a large enough spacing leaves just the four end stations, which the check above has
    // admitted.
    for (int s = 2;; ++s) {
      std::vector<int> c = {je, je + 1};
      // Stops short of N-1, which is added separately, so the last gap may be shorter than the
      // spacing.
      for (int j = je + 1 + s; j < n - 1; j += s) c.push_back(j);
      c.push_back(n - 1);
      c.push_back(n);
      if (static_cast<int>(c.size()) <= budget) {
        chain = c;
        out.spacing = s;
        break;
      }
    }
  }
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const int j = chain[i];
    // The engine takes half off both ends of each segment: an inner curve gets its halves back
    // from two neighbouring segments, while the chain's first and last do not.
    const double factor = (i == 0 || i + 1 == chain.size()) ? 0.5 : 1.0;
    out.curves.push_back(station_curve(j, back.at(j * h), tributary(j, n, h, back.ground()),
                                       front.at(j * h), tributary(j, n, h, front.ground()), width,
                                       factor));
  }

  // Net water pressure and surcharge pressures, linear between these depths;
  // a station takes the table's value at its depth, the tip half of it.
  auto net = [&](double z, bool upper) {
    double p = back.pore_pressure(z) - front.pore_pressure(z);
    // The surcharge acts through KA, which jumps at layer boundaries; `upper` chooses which side
    // of the jump is read.
    if (!overburden)
      p += back.ka_at(z, upper) * back.surcharge() - front.ka_at(z, upper) * front.surcharge();
    return width * p;
  };
  // The set keeps the depths sorted and free of duplicates, so the table comes out in depth order.
  std::set<double> depths = {0.0, soil.retained_ground, xe};
  for (const Side* s : {&soil.retained, &soil.excavation}) {
    if (s->water) depths.insert(*s->water);
    for (const Layer& l : s->layers) {
      depths.insert(l.top);
      depths.insert(l.bottom);
    }
  }
  // No station lies between N-1 and the tip, so breaks deeper than this are left out and the table
  // runs straight to the halved tip value.
  const double last = (n - 1) * h;
  depths.insert(last);
  bool any = false;
  for (double d : depths) {
    if (d < 0.0 || d > last) continue;
    const double upper = net(d, true), lower = net(d, false);
    // A jump is written as two rows at one depth, the upper value first. With surcharge 100 on the
    // retained side, width 1 and KA falling from 0.5 to 0.25, the rows are 50 and 25. At depth 0
    // there is nothing above, so one row is enough.
    if (d > 0.0 && std::fabs(upper - lower) > 1e-12 * (std::fabs(upper) + std::fabs(lower)))
      out.pressures.push_back({rounded(d), rounded(upper)});
    out.pressures.push_back({rounded(d), rounded(lower)});
    any = any || upper != 0.0 || lower != 0.0;
  }
  const double tip_value = 0.5 * net(tip, true);
  out.pressures.push_back({rounded(tip), rounded(tip_value)});
  // An all-zero table is emptied, which makes apply() switch the earth pressure option off and
  // write no pressure records.
  if (!any && tip_value == 0.0) out.pressures.clear();
  return out;
}

Stations stations_of(const Deck& deck, int problem) {
  const DeckRecord& first = record_of(deck, problem, "first_control");
  const DeckRecord& second = record_of(deck, problem, "second_control");
  Stations s;
  s.units = field_of(first, "UNIT_SYSTEM").integer;
  s.increments = field_of(second, "N").integer;
  s.increment_length = field_of(second, "H").real;
  s.excavation_depth = field_of(second, "EXCAVATION_DEPTH").real;
  return s;
}

// Replaces the soil input of one problem by the generated curves and pressures. The soil and wall
// section checks come before the first write, so when one of them throws the deck is still as it
// was. The returned result tells the caller what was written, including the chain spacing.
Result apply(Deck& deck, int problem, const Soil& soil) {
  const Stations st = stations_of(deck, problem);
  Result result = generate(soil, st);
  DeckRecord& first = record_of(deck, problem, "first_control");
  if (!result.pressures.empty() && field_of(first, "NWSEC").integer == 0)
    throw std::invalid_argument("problem " + std::to_string(problem) +
                                " has no wall sections, so it reads no pressure table");
  first.field("EARTH_PRESSURE_OPTION")->set(result.pressures.empty() ? 0 : 1);
  first.field("PY_OPTION")->set(1);
  // Must equal the number of user_curve records added below.
  first.field("NUSERPY")->set(static_cast<int>(result.curves.size()));

  // Earlier user curves and pressures are on this list too, so applying a second soil replaces the
  // first instead of adding to it. Records of other problems are untouched.
  static constexpr std::string_view kReplaced[] = {
      "pressure_count", "pressure",        "wall_information",
      "surcharge",      "surcharge_count", "surcharge_load",
      "soil",           "layer",           "layer_top",
      "layer_bottom",   "user_curve",      "user_curve_point"};
  std::vector<DeckRecord> records;
  std::size_t at = 0;
  bool placed = false;
  for (DeckRecord& r : deck.records) {
    const bool replaced =
        r.problem == problem &&
        std::find(std::begin(kReplaced), std::end(kReplaced), r.id) != std::end(kReplaced);
    if (replaced) continue;
    // The new records go just before the end of the problem, or before the first record of a later
    // problem if there is no such end; failing both, they go last.
    if (!placed && r.problem == problem && r.id == "end_of_problem") {
      at = records.size();
      placed = true;
    }
    if (!placed && r.problem > problem) {
      at = records.size();
      placed = true;
    }
    // The records are moved out of the deck, so the reference `first` must not be used from here
    // on.
    records.push_back(std::move(r));
  }
  if (!placed) at = records.size();

  std::vector<DeckRecord> added;
  // Each count comes directly before the rows it counts, and is taken from the same vector that
  // supplies them, so the two cannot disagree.
  if (!result.pressures.empty()) {
    DeckRecord count = new_record(deck::kPressureCount, problem);
    count.fields[0].set(static_cast<int>(result.pressures.size()));
    added.push_back(count);
    for (const PressureRow& row : result.pressures) {
      DeckRecord r = new_record(deck::kPressure, problem);
      r.fields[0].set(row.depth);
      r.fields[1].set(row.pressure);
      added.push_back(r);
    }
  }
  for (const Curve& c : result.curves) {
    DeckRecord r = new_record(deck::kUserCurve, problem);
    r.fields[0].set(c.station);
    r.fields[1].set(static_cast<int>(c.points.size()));
    r.fields[2].set(1.0);
    r.fields[3].set(1.0);
    added.push_back(r);
    for (const Point& p : c.points) {
      DeckRecord q = new_record(deck::kUserCurvePoint, problem);
      q.fields[0].set(p.y);
      q.fields[1].set(p.p);
      added.push_back(q);
    }
  }
  // The index is still valid because records has not changed since the loop; inserting in one go
  // keeps the new records in order.
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  // The records after the change follow one another line by line.
  for (std::size_t i = at; i < records.size(); ++i) records[i].line = records[i].end_line = 0;
  deck.records = std::move(records);
  return result;
}

}  // namespace korven::subgrade
