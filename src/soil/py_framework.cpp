/*
 * Fills the curve table of a problem, either directly from user curves or springs, or through a
 * hand-off file when curves are generated from the soil. In the second case the soil profile is
 * built and checked, curves are written from the top layer down, and the file is read back into
 * the table and the plot data. The layer order matters, because the summed resistance of the
 * layers above sets the equivalent depth at which a lower layer starts. Input that cannot be used
 * ends the analysis with an exception.
 */
#include "soil/py_framework.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>

#include "run/handoffs.h"
#include "run/messages.h"
#include "run/run_context.h"
#include "run/stops.h"
#include "report/free_format.h"
#include "report/layout.h"
#include "soil/soil_echo.h"
#include "soil/soil_profile.h"

namespace korven {

namespace {

using py::CurveSide;
using py::kSidePoints;
using py::PyModel;
using py::Side;
using py::SideCurve;
using py::SidePoints;

constexpr double kContinuousRatio = 1.1;  // WA/WP below this is a continuous wall
constexpr double kSmallDeflection = 1.0e-14;
constexpr int kHandoffPoints = 2 * kSidePoints;  // both sides of a generated curve

// Halves round away from zero: with h = 12, x = 100 gives 8.33 and station 8, while x = 30 gives
// 2.5 and station 3.
int nearest_station(double x, double h) {
  return static_cast<int>(std::lround(x / h));
}

void write_console_line(RunContext& ctx, const std::string& text) {
  if (ctx.console) *ctx.console << text << '\n';
}

// ---------------------------------------------------------------------------
// Generation

// What every curve of one generation shares.
struct Generation {
  // Binds the references only; generate_curves must fill the plain values below before the first
  // call of generate_layer.
  Generation(RunContext& c, const SoilProfile& p, OutChannel& out)
      : ctx(c), profile(p), handoff(out) {}

  RunContext& ctx;
  const SoilProfile& profile;
  OutChannel& handoff;
  double h = 0.0;
  // Depth of the excavation level: a curve at z below it lies at X = xe + z.
  double xe = 0.0;
  double backfill_top = 0.0;  // X_TOP of the first input layer
  double r = 0.0;             // WA/WP
  bool continuous = false;
  double one_foot = 0.0;
  double theta = 0.0;
  double surface_pressure = 0.0;  // QU, on top of the overburden of a continuous wall
  std::vector<double> integrals;  // F(k) of the layers done so far
  std::ostringstream no_console;  // stands in when the run has no console

  std::ostream& console() { return ctx.console ? *ctx.console : no_console; }
};

// Called once per curve depth; generate_layer hands the same values to both sides.
py::SoilAtCurve soil_at(Generation& g, double z) {
  std::ostream& console = g.console();
  py::SoilAtCurve s;
  s.c = c_at(g.profile, z, console);
  s.phi = phi_at(g.profile, z, console);
  s.e50 = e50_at(g.profile, z);
  s.k = k_at(g.profile, z, console);
  s.f6 = f6_at(g.profile, z);
  s.gbar = gavg_at(g.profile, z);
  return s;
}

// The property tables hold two values per layer, top then bottom, so layer k = 2 reads entries 4
// and 5. The curve number and the per-curve arrays are left for generate_layer to fill.
py::LayerPlace place_of(const Generation& g, int k) {
  const ProfileLayer& layer = g.profile.layers[static_cast<std::size_t>(k)];
  py::LayerPlace place;
  place.layer = k + 1;
  place.top = layer.z_top;
  place.bottom = layer.z_bot;
  place.top_c = g.profile.properties.c[static_cast<std::size_t>(2 * k)];
  place.bottom_c = g.profile.properties.c[static_cast<std::size_t>(2 * k + 1)];
  place.top_k = g.profile.properties.k[static_cast<std::size_t>(2 * k)];
  place.top_f6 = g.profile.properties.f6[static_cast<std::size_t>(2 * k)];
  place.bottom_f6 = g.profile.properties.f6[static_cast<std::size_t>(2 * k + 1)];
  // Walks upward and stops at the first layer that is not rock. With rock, clay, rock above the
  // layer, just the lowest rock counts.
  for (int above = k - 1; above >= 0; --above) {
    const ProfileLayer& l = g.profile.layers[static_cast<std::size_t>(above)];
    if (l.type != kRock && l.type != kWeakRock) break;
    place.rock_above += l.z_bot - l.z_top;
  }
  return place;
}

// Leaves x, sigv and y_multiplier at their defaults: generate_layer sets x, and generate_curve
// sets the other two before a model sees the side.
CurveSide side_at(const Generation& g, Side side, double z, const py::SoilAtCurve& soil,
                  const py::LayerPlace& place) {
  CurveSide s;
  s.side = side;
  s.si = g.ctx.control.si();
  s.static_loading = g.ctx.soil.loading == 1;
  s.ncycles = g.ctx.soil.ncycles;
  s.z = z;
  // The backfill surface lies higher, so its depth is larger: z = 36 with xe = 240 and the first
  // layer's top at 0 gives 276.
  s.depth = side == Side::kExcavation ? z : z + g.xe - g.backfill_top;
  s.b = g.ctx.wall_info.wp;
  s.continuous = g.continuous;
  s.one_foot = g.one_foot;
  s.theta = g.theta;
  s.soil = soil;
  s.place = place;
  return s;
}

// The fixed three-decimal style leaves the switch and takes the last return, which also serves any
// value without a case.
const Layout& point_layout(py::PointStyle style) {
  switch (style) {
    case py::PointStyle::kFixed5:
      return KORVEN_LAYOUT("1X,20X,2F20.5");
    case py::PointStyle::kExponent3:
      return KORVEN_LAYOUT("21X,2E20.3");
    case py::PointStyle::kDExponent3:
      return KORVEN_LAYOUT("1X,20X,2D20.3");
    case py::PointStyle::kFixed3:
      break;
  }
  return KORVEN_LAYOUT("1X,20X,2F20.3");
}

// Each layout holds the point number, then p, then y; read_side and the writer must keep that
// order.
const Layout& handoff_layout(py::HandoffStyle style) {
  switch (style) {
    case py::HandoffStyle::kThreeDigits:
      return KORVEN_LAYOUT("I5,2(2X,E10.3)");
    case py::HandoffStyle::kFourDigitsPacked:
      return KORVEN_LAYOUT("I5,1X,1P,2E10.3");
    case py::HandoffStyle::kFourDigits:
      break;
  }
  return KORVEN_LAYOUT("I5,2(1X,1P,E10.3)");
}

void write_side_heading(OutChannel& out, Side side) {
  if (side == Side::kExcavation) {
    write(out, KORVEN_LAYOUT("/,/,9X,'AT THE EXCAVATION SIDE'"));
  } else {
    write(out, KORVEN_LAYOUT("/,/,9X,'AT THE BACKFILL SIDE'"));
  }
}

void write_small_deflection_warning(OutChannel& out, double modulus) {
  write(out,
        KORVEN_LAYOUT("/,29X,'**** WARNING ****',/,5X,'DEFLECTION IS LESS THAN 1.0E-14.  "
                      "THE PROGRAM',/,5X,'USED A SOIL MODULUS OF ',D12.4"),
        modulus);
}

// Applies the multipliers and the offset to one side, prints its points and
// writes them to the hand-off file.
void emit_side(Generation& g, const PyModel& model, const CurveSide& s, const SideCurve& curve,
               double pm, double ym, double offset) {
  OutChannel& out = g.ctx.report;
  if (model.side_heading) write_side_heading(out, s.side);
  model.print_side(out, g.ctx.labels, s);
  // check_side tests the points but not the modulus, so a modulus that is not finite becomes 0
  // here before it is printed or used for p.
  const double modulus = std::isfinite(curve.initial_modulus) ? curve.initial_modulus : 0.0;
  const double smallest = model.small_deflection ? model.small_deflection(s) : kSmallDeflection;
  for (int i = 0; i < kSidePoints; ++i) {
    const auto j = static_cast<std::size_t>(i);
    double p = curve.p[j];
    const double y = curve.y[j] * ym;
    // The first point is skipped, since its zero deflection would otherwise bring a warning on
    // every side.
    if (i > 0 && y < smallest) {
      write_small_deflection_warning(out, modulus);
      // The model's own deflection: the Y-multiplier is already in y.
      if (curve.y[j] <= curve.initial_line_end) p = modulus * curve.y[j];
    }
    // The multiplier scales the soil resistance but not the offset: p = 50, pm = 0.5 and an offset
    // of -10 give 15.
    const double pp = p * pm + offset;
    write(out, point_layout(model.points), y, pp);
    // The file takes p before y, the reverse of the report line above.
    write(g.handoff, handoff_layout(model.handoff), i + 1, pp, y);
  }
  write(out, KORVEN_LAYOUT("/,21X,' P-Multiplier = ',1P,E10.3,' Y-Multiplier = ',1P,E10.3"), pm,
        ym);
}

// A point that is not a number would reach the hand-off file and the solver:
// the analysis ends on the layer values instead.
void check_side(OutChannel& report, const CurveSide& s, const SideCurve& curve, double pm,
                double ym, double pa) {
  // Tests the values after the multipliers, since these too can spoil a point. The offset is added
  // for either side, because an offset that is not finite shows up whatever its sign.
  for (int i = 0; i < kSidePoints; ++i) {
    const auto j = static_cast<std::size_t>(i);
    const double y = curve.y[j] * ym;
    const double p = curve.p[j] * pm + pa;
    if (std::isfinite(y) && std::isfinite(p)) continue;
    write(report, KORVEN_LAYOUT(msg::kPyPointNotFiniteLayout), s.place.layer, s.place.curve,
          s.excavation() ? "EXCAVATION" : "BACKFILL", i + 1);
    throw AnalysisStop();
  }
}

// Both sides of the curve at depth z; returns the pass-1 value of the layer integral.
double generate_curve(Generation& g, const PyModel& model, CurveSide excavation,
                      CurveSide backfill) {
  // Both sides arrive as copies, so the multiplier and overburden set here do not reach the
  // caller's first_curve.
  RunContext& ctx = g.ctx;
  const WallInformation& w = ctx.wall_info;
  const double x = g.xe + excavation.z;
  const double pm = p_multiplier(x, g.xe, w.wa, w.wp, ctx.py_factors);
  const double ym = y_multiplier(x, ctx.py_factors);
  excavation.y_multiplier = backfill.y_multiplier = ym;
  // Counted once, the active load stays in the earth-pressure table alone.
  const double pa = ctx.method.active_load_once
                        ? 0.0
                        : py::active_offset(ctx.active_pressure.at(x), g.h, g.r,
                                            model.cohesion_term(excavation), model.offset_floor);

  if (model.check_curve) model.check_curve(excavation, g.console());
  // The point count covers both sides, excavation first; read_generated_curve rejects a block with
  // another count.
  write_free(g.handoff, x, kHandoffPoints);
  const SideCurve front = model.side_curve(excavation);
  check_side(ctx.report, excavation, front, pm, ym, pa);
  // The offset is negative here because combine_sides later flips the sign of this side's p. With
  // pa = 10 and p = 50 on both sides, multipliers at 1, the file gets 40 and 60, and the combined
  // curve runs from 60 to -40, centred on 10.
  emit_side(g, model, excavation, front, pm, ym, -pa);
  // Just the backfill side of a continuous wall needs the overburden, and it must be set before
  // side_curve runs for that side.
  if (g.continuous) {
    backfill.sigv =
        overburden_sigv(ctx.soil, g.surface_pressure, w.xw, x, ctx.control.unit_system, ctx.report);
  }
  const SideCurve back = model.side_curve(backfill);
  check_side(ctx.report, backfill, back, pm, ym, pa);
  emit_side(g, model, backfill, back, pm, ym, pa);
  // The layer integral is built from the excavation side alone.
  return front.integral_value;
}

// Must run for k = 0, 1, 2 and so on without gaps: each call adds one integral, and the next layer
// sums those already there.
void generate_layer(Generation& g, int k) {
  const ProfileLayer& layer = g.profile.layers[static_cast<std::size_t>(k)];
  const PyModel& model = py::find_py_model(layer.type);
  py::LayerPlace place = place_of(g, k);
  std::array<double, 5> depths{};
  std::array<double, 5> values{};
  double xeq = 0.0;
  CurveSide first_curve;
  for (int i = 0; i < kCurvesPerProfileLayer; ++i) {
    const auto j = static_cast<std::size_t>(i);
    // Each layer owns five consecutive depths, so k = 1 reads entries 5 to 9.
    const double z = g.profile.curve_depths[static_cast<std::size_t>(5 * k + i)];
    const py::SoilAtCurve soil = soil_at(g, z);
    place.curve = i + 1;
    // Filled as the loop advances and copied into both sides below, so a model at curve 3 sees
    // three depths and strengths, and zeros after them.
    place.curve_depth[j] = z;
    place.curve_c[j] = soil.c;
    CurveSide excavation = side_at(g, Side::kExcavation, z, soil, place);
    CurveSide backfill = side_at(g, Side::kBackfill, z, soil, place);
    // The equivalent depth is found once, at the first curve, and then shared by the other curves
    // of the layer.
    if (k > 0 && i == 0) {
      const double target = std::accumulate(g.integrals.begin(), g.integrals.end(), 0.0);
      excavation.x = z - layer.z_top;  // not yet known; the models do not use it here
      // Nothing above to match: the layer starts from its own top.
      xeq = target > 0.0 ? model.equivalent_depth(excavation, target) : 0.0;
      // Written as a negated test so that a NaN fails it along with negative and infinite depths.
      if (!(xeq >= 0.0 && std::isfinite(xeq))) {
        write(g.ctx.report, KORVEN_LAYOUT(msg::kNoEquivalentDepthLayout), k + 1);
        throw AnalysisStop();
      }
    }
    // Below the top layer, the depth is counted from the layer's top and moved to the equivalent
    // depth. With the top at 120, xeq = 90 and z = 132, x is 132 - 120 + 90 = 102. The top layer
    // keeps its true depth.
    excavation.x = k == 0 ? excavation.depth : excavation.depth - layer.z_top + xeq;
    backfill.x = k == 0 ? backfill.depth : backfill.depth - layer.z_top + xeq;
    // Taken after x is set, as closed_form_integral reads this copy; its y_multiplier is still 1.
    if (i == 0) first_curve = excavation;
    depths[j] = z;
    values[j] = generate_curve(g, model, excavation, backfill);
  }
  // A model's closed form takes the place of the sum over the five curve values.
  const double f = model.closed_form_integral
                       ? model.closed_form_integral(first_curve)
                       : py::layer_integral(model.integral, depths, values, layer.z_bot);
  // Only a layer below reads the integral.
  if (k + 1 < g.profile.npl() && !std::isfinite(f)) {
    write(g.ctx.report, KORVEN_LAYOUT(msg::kLayerIntegralNotFiniteLayout), k + 1);
    throw AnalysisStop();
  }
  g.integrals.push_back(f);
}

// A width that no model can use, or a layer value its model cannot use, ends
// the analysis before any curve is written.
void check_generation(RunContext& ctx, const SoilProfile& profile) {
  // The negated comparison also stops a NaN width. A profile without layers makes no curves, so
  // its width is not tested.
  if (profile.npl() > 0 && !(ctx.wall_info.wp > 0.0)) {
    stop_with_error(ctx.report, msg::kSoilWidthNotPositive);
  }
  // Every layer is checked before the hand-off file is opened, so a bad lower layer does not leave
  // the upper ones half written.
  for (int k = 0; k < profile.npl(); ++k) {
    const PyModel& model = py::find_py_model(profile.layers[static_cast<std::size_t>(k)].type);
    if (model.check_layer) model.check_layer(ctx.report, profile, k);
  }
}

// ---------------------------------------------------------------------------
// Read-back

const Layout& generated_header_layout() {
  return KORVEN_LAYOUT("1X,F10.2,1X,I5");
}

struct ReadBack {
  RunContext& ctx;
  FreeReader& file;
  // The first user_count curves in the file are user curves or springs, and the rest are
  // generated.
  int user_count;
  // False for springs, which then stay out of the plot data and are marked as retained springs in
  // the table.
  bool plot_users;
};

void read_user_curve(ReadBack& rb) {
  RunContext& ctx = rb.ctx;
  int station = 0;
  int npoints = 0;
  rb.file.read({station, npoints});
  // Must come before the loop, which writes into the curve's fixed arrays by this count.
  if (npoints < 0 || npoints > kMaxCurvePoints) stop_with_capacity_error(ctx.report);
  const double h = ctx.control.h;
  if (rb.plot_users) write_free(ctx.plot, station * h, npoints);
  PyCurve c;
  c.origin = rb.plot_users ? CurveOrigin::kUser : CurveOrigin::kRetainedSpring;
  c.depth = station * h;
  c.from = c.to = station;
  c.contd = 1;
  c.npts = npoints;
  for (std::size_t i = 0; i < static_cast<std::size_t>(npoints); ++i) {
    int number = 0;
    rb.file.read({number, c.p[i], c.y[i]});
    if (rb.plot_users) write_free(ctx.plot, c.y[i], c.p[i]);
    // The plot line above keeps p per unit length, while the table holds the force on one
    // increment: p = 20 with h = 12 is stored as 240.
    c.p[i] *= h;
  }
  ctx.curves.curves.push_back(c);
}

// The point number is read to step past it and is not compared with i.
void read_side(FreeReader& file, SidePoints& side) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(kSidePoints); ++i) {
    int number = 0;
    file.read({number, side.p[i], side.y[i]});
  }
}

void read_generated_curve(ReadBack& rb) {
  RunContext& ctx = rb.ctx;
  double x = 0.0;
  int npoints = 0;
  rb.file.read({x, npoints});
  // Guards the two fixed reads below: with another count they would run into the next curve's
  // lines.
  if (npoints != kHandoffPoints) stop_with_error(ctx.report, msg::kPyHandoffUnreadable);
  SidePoints excavation;
  SidePoints backfill;
  read_side(rb.file, excavation);
  read_side(rb.file, backfill);
  PyCurve c = py::combine_sides(excavation, backfill);
  const double h = ctx.control.h;
  c.origin = CurveOrigin::kGenerated;
  c.depth = x;
  // The station is rounded but the depth is not: x = 100 with h = 12 acts at station 8, yet depth
  // stays 100.
  c.from = c.to = nearest_station(x, h);
  c.contd = 1;
  // With user curves or springs in the file the heading is in free format, otherwise in fixed
  // columns.
  if (rb.user_count > 0) {
    write_free(ctx.plot, x, c.npts);
  } else {
    write(ctx.plot, generated_header_layout(), x, c.npts);
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(c.npts); ++i) {
    write_free(ctx.plot, c.y[i], c.p[i]);
    c.p[i] *= h;
  }
  ctx.curves.curves.push_back(c);
}

void read_curves(ReadBack& rb) {
  RunContext& ctx = rb.ctx;
  int total = 0;
  rb.file.read({total});
  write_console_line(ctx, free_format_line(std::array<FieldValue, 1>{FieldValue(total)}));
  // Springs are not plotted, so the announced count leaves them out: 25 curves with 5 springs give
  // 20.
  const int plotted = rb.plot_users ? total : total - rb.user_count;
  write_free(ctx.plot, ctx.control.unit_system, plotted);
  if (total > kMaxCurveCount || total > kMaxCurves) stop_with_capacity_error(ctx.report);
  if (total < 0) throw AnalysisStop();
  if (total == 0) write(ctx.report, KORVEN_LAYOUT(""));
  for (int c = 0; c < total; ++c) {
    // Relies on generate_curves writing the user curves first, as nothing in the file tells the
    // two kinds apart.
    if (c < rb.user_count) {
      read_user_curve(rb);
    } else {
      read_generated_curve(rb);
    }
  }
}

void read_handoff(RunContext& ctx, int user_count, bool plot_users) {
  std::optional<FreeReader> file;
  try {
    // Opened inside the try block, so a ReadError from setting up the reader is reported in the
    // same way as one from the curves.
    file.emplace(read_handoff_text(ctx, HandoffKind::kPyCurves));
    ReadBack rb{ctx, *file, user_count, plot_users};
    read_curves(rb);
  } catch (const ReadError&) {
    stop_with_error(ctx.report, msg::kPyHandoffUnreadable);
  }
}

// ---------------------------------------------------------------------------
// User curves alone

void plot_user_curves(RunContext& ctx, const std::vector<UserCurve>& curves) {
  // This path bypasses the hand-off file, so the multipliers are applied here as the points are
  // plotted.
  write_free(ctx.plot, ctx.control.unit_system, static_cast<int>(curves.size()));
  for (const UserCurve& c : curves) {
    write_free(ctx.plot, c.station, static_cast<int>(c.y.size()));
    for (std::size_t i = 0; i < c.y.size(); ++i) {
      write_free(ctx.plot, c.y[i] * c.y_multiplier, c.p[i] * c.p_multiplier);
    }
  }
}

// Multipliers go in before writing, so read_user_curve takes the values as final. Point numbers
// start at 1 and p precedes y, as that reader expects.
void write_user_curves_to_handoff(OutChannel& handoff, const std::vector<UserCurve>& curves) {
  for (const UserCurve& c : curves) {
    write_free(handoff, c.station, static_cast<int>(c.y.size()));
    for (std::size_t i = 0; i < c.y.size(); ++i) {
      write_free(handoff, static_cast<int>(i + 1), c.p[i] * c.p_multiplier,
                 c.y[i] * c.y_multiplier);
    }
  }
}

// ---------------------------------------------------------------------------
// Retained-side springs of earth pressure option 4

constexpr int kSoilMovementOption = 4;

// Puts springs into the form of user curves so that they can go through the hand-off file ahead of
// the generated ones.
std::vector<UserCurve> spring_curves(const std::vector<RetainedSpring>& springs) {
  std::vector<UserCurve> curves;
  curves.reserve(springs.size());
  for (const RetainedSpring& s : springs) {
    UserCurve c;
    c.station = s.station;
    c.y.assign(s.y.begin(), s.y.end());
    c.p.assign(s.p.begin(), s.p.end());
    curves.push_back(std::move(c));
  }
  return curves;
}

// Used when no curves are generated: the springs go straight into the table, with p multiplied by
// the increment length just as in the read-back.
void store_springs(RunContext& ctx) {
  const std::vector<RetainedSpring>& springs = ctx.earth_pressure.springs;
  if (springs.size() > static_cast<std::size_t>(kMaxCurves)) stop_with_capacity_error(ctx.report);
  for (const RetainedSpring& s : springs) {
    PyCurve c;
    c.origin = CurveOrigin::kRetainedSpring;
    c.depth = s.station * ctx.control.h;
    c.from = c.to = s.station;
    c.contd = 1;
    c.npts = kSpringPoints;
    for (std::size_t i = 0; i < s.y.size(); ++i) {
      c.y[i] = s.y[i];
      c.p[i] = s.p[i] * ctx.control.h;
    }
    ctx.curves.curves.push_back(c);
  }
}

}  // namespace

namespace py {

// A ratio below 1 does not raise the load. With a = 2400, h = 12, r = 2 and a cohesion term of 30,
// the offset is 200 / 2 - 30 = 70; a term of 120 gives -20, which becomes 0 under a floor of
// 1.0E-10.
double active_offset(double a, double h, double r, double cohesion_term, double floor) {
  const double pa = a / h / std::max(1.0, r) - cohesion_term;
  return pa < floor ? 0.0 : pa;
}

// The backfill side is reversed so that y rises through the curve: its point 16 goes to slot 0 and
// its point 0 to slot 16. Excavation points 1 to 16 fill slots 17 to 32.
PyCurve combine_sides(const SidePoints& excavation, const SidePoints& backfill) {
  PyCurve c;
  c.npts = kCombinedPoints;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kSidePoints); ++i) {
    const std::size_t from_end = static_cast<std::size_t>(kSidePoints) - 1 - i;
    c.y[i] = 0.0 - backfill.y[from_end];  // 0 - v: no negative zero in the plot data file
    c.p[i] = backfill.p[from_end];
  }
  // Starts at 1 because the zero-deflection point has already come from the backfill side; a
  // second one would make a segment of no length.
  for (std::size_t i = 1; i < static_cast<std::size_t>(kSidePoints); ++i) {
    c.y[kSidePoints - 1 + i] = excavation.y[i];
    c.p[kSidePoints - 1 + i] = 0.0 - excavation.p[i];
  }
  return c;
}

// For depths 0, 10, 20, 30, 40 and values 1 to 5, rectangles give 140, leaving the first value
// unused, and trapezoids give 120. Continuing to a bottom at 45 adds 5 * 5, for 145.
double layer_integral(LayerIntegral rule, const std::array<double, 5>& d,
                      const std::array<double, 5>& v, double layer_bottom) {
  double f = 0.0;
  for (std::size_t m = 1; m < d.size(); ++m) {
    // Depths out of order would subtract resistance.
    const double step = std::max(d[m] - d[m - 1], 0.0);
    f += rule == LayerIntegral::kRectangles ? v[m] * step : 0.5 * (v[m - 1] + v[m]) * step;
  }
  if (rule == LayerIntegral::kTrapezoidsToBottom) {
    f += v.back() * std::max(layer_bottom - d.back(), 0.0);
  }
  return f;
}

}  // namespace py

void generate_curves(RunContext& ctx, const std::vector<UserCurve>& user_curves,
                     bool plot_user_curves) {
  const WallInformation& w = ctx.wall_info;
  const int unit = ctx.control.unit_system;
  // Kept in the run context, so the reference taken next stays valid through writing and reading
  // back.
  ctx.soil_profile = build_profile(ctx.soil, w.h, w.xw, ctx.control.h, ctx.control.n, unit);
  const SoilProfile& profile = ctx.soil_profile;
  // The echo comes before the checks, so the report shows the soil values even when one of them
  // ends the analysis.
  write_soil_echo(ctx, profile);
  check_generation(ctx, profile);

  const int user_count = static_cast<int>(user_curves.size());
  {
    // The inner block ends the writer's life before read_handoff opens the same data.
    HandoffWriter writer(ctx, HandoffKind::kPyCurves);
    if (!writer.opened()) stop_with_error(ctx.report, msg::kPyHandoffUnavailable);
    OutChannel& handoff = writer.out();
    // The count leads the file and drives the read-back loop: 2 user curves and 3 layers give 2 +
    // 5 * 3 = 17.
    write_free(handoff, user_count + kCurvesPerProfileLayer * profile.npl());
    write_user_curves_to_handoff(handoff, user_curves);

    Generation g(ctx, profile, handoff);
    g.h = ctx.control.h;
    g.xe = w.h;
    g.backfill_top = ctx.soil.layers.empty() ? 0.0 : ctx.soil.layers.front().x_top;
    g.r = w.wa / w.wp;
    // A ratio of exactly 1.1 is not continuous; equal widths give 1 and are.
    g.continuous = g.r < kContinuousRatio;
    g.one_foot = ctx.control.one_foot();
    g.theta = w.slopex / py::kDegreesPerRadian;
    g.surface_pressure = ctx.surcharges.record.qu;
    // Top layer first, since each layer needs the integrals of those above it.
    for (int k = 0; k < profile.npl(); ++k) generate_layer(g, k);
  }
  read_handoff(ctx, user_count, plot_user_curves);
}

void build_curve_table(RunContext& ctx) {
  // Every path below appends to the table, so curves of an earlier problem or stage must go first.
  ctx.curves.curves.clear();
  ControlParameters& c = ctx.control;
  // With earth pressure option 4 the retained-side springs stand in for the
  // user curves of the input data file, which then has none.
  const bool springs = c.earth_pressure_option == kSoilMovementOption;
  if (c.py_option == 2) {
    // Generated curves start at the excavation level of the wall information.
    ctx.control.excavation_depth = ctx.wall_info.h;
    std::vector<UserCurve> users;
    if (springs) {
      users = spring_curves(ctx.earth_pressure.springs);
    } else if (c.nuserpy != 0) {
      users = read_user_curves(ctx, c.nuserpy);
    }
    // User curves are plotted with the generated ones, but springs are not.
    generate_curves(ctx, users, !springs);
    return;
  }
  if (springs) {
    // The springs alone, each continued into the next; no p-y block of their own.
    store_springs(ctx);
    // Option 0 still writes a plot block, with a curve count of zero.
    if (c.py_option == 0) write_free(ctx.plot, c.unit_system, 0);
    return;
  }
  if (c.py_option < 2 && c.nuserpy != 0) {
    const std::vector<UserCurve> users = read_user_curves(ctx, c.nuserpy);
    plot_user_curves(ctx, users);
    store_user_curves(ctx.curves, users, c.h, c.excavation_depth);
    return;
  }
  if (c.py_option == 0) write_free(ctx.plot, c.unit_system, 0);
}

}  // namespace korven
