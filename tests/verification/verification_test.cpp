// The verification manual: the decks of verification/ run through the engine,
// their printed results compared with values computed here from closed forms
// and published formulas (never from the engine's own output). The table of
// every comparison is written to docs/verification.md; a comparison outside
// its tolerance fails the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "korven/analysis.h"
#include "korven/deck.h"
#include "korven/design.h"
#include "korven/subgrade.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::HostDir;
using testing::read_file;
using testing::split_lines;

constexpr double kPi = 3.14159265358979323846;
// Bands of the design searches against limit equilibrium (the cantilever in dry
// sand). The p-y springs' ultimate resistance of sand (wedge and flow) exceeds
// Rankine's passive pressure and acts below the toe's pivot too, so the wall
// holds somewhat shorter than D; a strength reduction weakens both sides alike
// in either model, so the factors agree more closely.
constexpr double kCriticalLow = 0.7, kCriticalHigh = 1.1;
constexpr double kFactorLow = 0.85, kFactorHigh = 1.2;
// The program converts degrees with 3.1416 held in single precision; the
// formulas below use the same conversion so that the angles are the ones the
// engine was given.
constexpr double kPiDegrees = 3.1415998935699463;
double radians(double degrees) {
  return degrees * kPiDegrees / 180.0;
}

// ---------------------------------------------------------------- the table

struct Row {
  std::string case_name;
  std::string quantity;
  double reference = 0.0;
  double engine = 0.0;
  double difference = 0.0;
  std::string tolerance;
  bool pass = false;
};

std::vector<Row>& table() {
  static std::vector<Row> rows;
  return rows;
}

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5g", v);
  return buf;
}

// Absolute tolerance.
void compare(const std::string& c, const std::string& q, double reference, double engine,
             double tolerance, const std::string& tolerance_text = "") {
  Row r{c,
        q,
        reference,
        engine,
        engine - reference,
        tolerance_text.empty() ? "±" + number(tolerance) : tolerance_text,
        false};
  r.pass = std::fabs(r.difference) <= tolerance;
  EXPECT_TRUE(r.pass) << c << ": " << q << " reference " << reference << " engine " << engine
                      << " tolerance " << r.tolerance;
  table().push_back(r);
}

// Relative tolerance.
void compare_relative(const std::string& c, const std::string& q, double reference, double engine,
                      double fraction, const std::string& why = "") {
  char buf[64];
  std::snprintf(buf, sizeof buf, "±%.3g%%", 100.0 * fraction);
  compare(c, q, reference, engine, fraction * std::fabs(reference),
          why.empty() ? std::string(buf) : std::string(buf) + " (" + why + ")");
}

// A band around the reference given as a ratio range, for plausibility checks.
void compare_band(const std::string& c, const std::string& q, double reference, double engine,
                  double low, double high) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "ratio %.2f to %.2f", low, high);
  Row r{c, q, reference, engine, engine - reference, buf, false};
  const double ratio = engine / reference;
  r.pass = ratio >= low && ratio <= high;
  EXPECT_TRUE(r.pass) << c << ": " << q << " ratio " << ratio;
  table().push_back(r);
}

// ---------------------------------------------------------------- running decks

std::string deck(const std::string& name) {
  return read_file(std::string(KORVEN_SOURCE_DIR) + "/verification/" + name);
}

struct DeckRun {
  std::vector<std::string> report;
  std::vector<std::string> plot;
};

DeckRun run_deck(const std::string& text) {
  HostDir host("verification");
  host.prepare(text);
  host.run();
  DeckRun r;
  r.report = host.report_lines();
  r.plot = split_lines(host.plot());
  if (r.plot.size() <= 1) {
    // The plot data file may use plain line ends on some hosts; split on LF too.
    r.plot.clear();
    std::istringstream in(host.plot());
    for (std::string l; std::getline(in, l);) r.plot.push_back(l);
  }
  return r;
}

std::vector<double> numbers_of(std::string line) {
  std::replace(line.begin(), line.end(), 'D', 'E');
  std::istringstream in(line);
  std::vector<double> v;
  std::string token;
  while (in >> token) {
    char* end = nullptr;
    const double x = std::strtod(token.c_str(), &end);
    if (end == token.c_str() || *end != '\0') return {};
    v.push_back(x);
  }
  return v;
}

// Station table rows of the last results block: I, X, y, slope, M, V, soil reaction, F, EI.
std::vector<std::vector<double>> station_table(const std::vector<std::string>& report) {
  std::vector<std::vector<double>> rows;
  for (std::size_t i = 0; i < report.size(); ++i) {
    if (report[i].rfind("   STA I      X", 0) != 0) continue;
    rows.clear();
    for (std::size_t j = i + 3; j < report.size(); ++j) {
      std::vector<double> v = numbers_of(report[j]);
      if (v.size() != 9) break;
      rows.push_back(v);
    }
  }
  return rows;
}

// Result rows of the plot data file's last result block: x, y, M, V, F, EI, soil reaction.
std::vector<std::vector<double>> plot_rows(const std::vector<std::string>& plot) {
  std::vector<std::vector<double>> rows;
  for (std::size_t i = 0; i + 1 < plot.size(); ++i) {
    const std::vector<double> head = numbers_of(plot[i]);
    if (head.size() != 3 || numbers_of(plot[i + 1]).size() != 7) continue;
    rows.clear();
    for (std::size_t j = i + 1; j < plot.size() && j <= i + static_cast<std::size_t>(head[1]);
         ++j) {
      rows.push_back(numbers_of(plot[j]));
    }
  }
  return rows;
}

// Half a unit in the last digit of a printed number with `significant` digits.
double half_unit(double v, int significant) {
  if (v == 0.0) return 0.5 * std::pow(10.0, -significant);
  const double e = std::floor(std::log10(std::fabs(v)));
  return 0.5 * std::pow(10.0, e - (significant - 1));
}

// ---------------------------------------------------------------- p-y curves

struct PrintedSide {
  bool excavation = true;
  std::vector<std::array<double, 2>> points;  // y, p as printed
};

std::vector<PrintedSide> printed_sides(const std::vector<std::string>& report) {
  std::vector<PrintedSide> sides;
  bool in_curves = false;
  for (const std::string& line : report) {
    if (line.find("P-Y CURVES DATA") != std::string::npos) in_curves = true;
    if (!in_curves) continue;
    if (line.find("RESULTS") != std::string::npos) break;
    const bool exc = line.find("EXCAVATION SIDE") != std::string::npos;
    const bool back = line.find("BACKFILL SIDE") != std::string::npos;
    if (exc || back) {
      sides.push_back({exc, {}});
      continue;
    }
    if (sides.empty() || sides.back().points.size() == 17) continue;
    const std::vector<double> v = numbers_of(line);
    if (v.size() == 2) sides.back().points.push_back({v[0], v[1]});
  }
  return sides;
}

// How a printed column is rounded: fixed with d decimals, or d significant digits.
struct Precision {
  bool fixed = true;
  int digits = 3;
  double of(double v) const { return fixed ? 0.5 * std::pow(10.0, -digits) : half_unit(v, digits); }
};

// One side of a model's curve: y points and p(y), from the published formula.
struct FormulaSide {
  std::vector<double> y;
  std::function<double(double)> p;
};

// The five curve depths of a single profile layer 0..ZL, and the depth below
// the backfill surface of the same curve.
constexpr double kExcavation = 120.0;  // H of the p-y decks, in
constexpr double kProfileBottom = 40 * 12.0 + 2 * 12.0 - kExcavation;
std::array<double, 5> curve_depths() {
  const double t = kProfileBottom;
  return {0.1, t / 4, t / 2, 3 * t / 4, t - 0.1};
}

void check_model(const std::string& name, const std::string& deck_name,
                 const std::function<FormulaSide(double x, double z, bool excavation)>& side_of,
                 Precision precision, double y_scale_tolerance = 0.0) {
  const DeckRun run = run_deck(deck(deck_name));
  const std::vector<PrintedSide> sides = printed_sides(run.report);
  ASSERT_EQ(sides.size(), 10u) << name;
  const auto depths = curve_depths();
  for (std::size_t k = 0; k < sides.size(); ++k) {
    const PrintedSide& s = sides[k];
    ASSERT_EQ(s.points.size(), 17u) << name;
    const double z = depths[k / 2];
    const double x = s.excavation ? z : z + kExcavation;
    const FormulaSide f = side_of(x, z, s.excavation);
    if (f.y.empty()) continue;  // a depth the published form does not cover
    double worst = 0.0, worst_tol = 0.0, worst_ref = 0.0, worst_engine = 0.0;
    bool ok = true;
    for (std::size_t i = 0; i < 17; ++i) {
      const double y = f.y[i];
      const double p = f.p(y);
      const double dy = s.points[i][0] - y;
      const double dp = s.points[i][1] - p;
      const double tol_y = precision.of(y) * (1.0 + 1e-6) + y_scale_tolerance * y;
      const double tol_p = precision.of(p) * (1.0 + 1e-6);
      if (std::fabs(dy) > tol_y || std::fabs(dp) > tol_p) ok = false;
      if (i == 0 || std::fabs(dp) / tol_p > std::fabs(worst) / worst_tol) {
        worst = dp;
        worst_tol = tol_p;
        worst_ref = p;
        worst_engine = s.points[i][1];
      }
      EXPECT_LE(std::fabs(dy), tol_y) << name << " side " << k << " point " << i + 1;
      EXPECT_LE(std::fabs(dp), tol_p) << name << " side " << k << " point " << i + 1 << " y " << y;
    }
    char q[160];
    std::snprintf(q, sizeof q,
                  "%s side, x = %.1f in: p at 17 points (the point farthest from the "
                  "reference, in half printed units)",
                  s.excavation ? "excavation" : "backfill", x);
    Row r{name, q, worst_ref, worst_engine, worst, "half a printed unit", ok};
    table().push_back(r);
  }
}

std::vector<double> scaled(double base, std::initializer_list<double> factors) {
  std::vector<double> y;
  for (double f : factors) y.push_back(base * f);
  return y;
}

double interpolate(const std::vector<double>& xs, const std::vector<double>& vs, double x) {
  if (x <= xs.front()) return vs.front();
  for (std::size_t i = 1; i < xs.size(); ++i) {
    if (x < xs[i]) return vs[i - 1] + (x - xs[i - 1]) * (vs[i] - vs[i - 1]) / (xs[i] - xs[i - 1]);
  }
  return vs.back();
}

// Reese, Cox and Koop (1974) sand: wedge and flow resistance.
struct SandResistance {
  double pst, psd;
};
SandResistance sand_resistance(double phi, double gamma, double b, double x) {
  const double k0 = 0.4, alpha = phi / 2, beta = kPiDegrees / 4 + phi / 2;
  const double ka = std::pow(std::tan(kPiDegrees / 4 - phi / 2), 2);
  const double pst =
      gamma * x *
      (k0 * x * std::tan(phi) * std::sin(beta) / (std::tan(beta - phi) * std::cos(alpha)) +
       std::tan(beta) / std::tan(beta - phi) * (b + x * std::tan(beta) * std::tan(alpha)) +
       k0 * x * std::tan(beta) * (std::tan(phi) * std::sin(beta) - std::tan(alpha)) - ka * b);
  const double psd = ka * b * gamma * x * (std::pow(std::tan(beta), 8) - 1) +
                     k0 * b * gamma * x * std::tan(phi) * std::pow(std::tan(beta), 4);
  return {pst, psd};
}
const std::vector<double> kSandXb = {0, 0.5, 1, 1.5, 2, 2.5, 3, 4, 5, 6};
const std::vector<double> kSandA = {2.83, 2.48, 2.11, 1.76, 1.48, 1.23, 1.06, 0.9, 0.88, 0.88};
const std::vector<double> kSandB = {2.14, 1.83, 1.54, 1.27, 1.05, 0.86, 0.71, 0.53, 0.5, 0.5};

// Loads of the deck's own stiffness-and-load records (force per station,
// summed), read from the example decks by hand: only tied-back-wall.dat has a
// transverse load, a range from station 0 (Q = 0) through 20 to 40 (Q = 700 lb
// per station): 35·(0 + 1 + ... + 20) − 350 + 700·21 − 700 = 21000 lb.
double deck_loads(const std::string& example) {
  if (example == "tied-back-wall") return 21000.0;
  // 100 lb per station over stations 1..39; the net force of the node stations
  // 0 and 40, taken whole as their reactions, already holds their own loads.
  if (example == "specified-deflections") return 3900.0;
  return 0.0;
}

// Rows of a block headed by a line with `count` and 1, as the plot data
// file's earth pressure block is: depth, pressure per unit length, ...
std::vector<std::vector<double>> last_pressure_block(const std::vector<std::string>& plot) {
  std::vector<std::vector<double>> rows;
  for (std::size_t i = 0; i + 1 < plot.size(); ++i) {
    const std::vector<double> head = numbers_of(plot[i]);
    if (head.size() != 2 || head[1] != 1.0 || head[0] < 1) continue;
    if (numbers_of(plot[i + 1]).size() != 9) continue;
    rows.clear();
    for (std::size_t j = i + 1; j < plot.size() && j <= i + static_cast<std::size_t>(head[0]); ++j)
      rows.push_back(numbers_of(plot[j]));
  }
  return rows;
}

// Numbers of the rows of a report table that follows the line holding
// `title`, from the last such table, rows with `count` numbers.
std::vector<std::vector<double>> table_rows(const std::vector<std::string>& report,
                                            const std::string& title, std::size_t count) {
  std::vector<std::vector<double>> rows;
  for (std::size_t i = 0; i < report.size(); ++i) {
    if (report[i].find(title) == std::string::npos) continue;
    rows.clear();
    for (std::size_t j = i + 1; j < report.size() && j < i + 400; ++j) {
      if (report[j].find("RESULTS") != std::string::npos ||
          report[j].find("REACTIONS") != std::string::npos)
        break;
      const std::vector<double> v = numbers_of(report[j]);
      if (v.size() == count) rows.push_back(v);
    }
  }
  return rows;
}

void equilibrium(const std::string& name, const DeckRun& run) {
  const auto stations = station_table(run.report);
  ASSERT_GT(stations.size(), 2u) << name;
  const bool english = run.report.size() > 0 &&
                       std::any_of(run.report.begin(), run.report.end(), [](const std::string& l) {
                         return l.find("LBS-IN**2") != std::string::npos;
                       });
  const double to_internal = english ? 12.0 : 1.0;  // report depths are in feet
  const int n = static_cast<int>(stations.size()) - 1;
  const double h = stations[1][1] * to_internal;
  std::vector<double> force(static_cast<std::size_t>(n + 1), 0.0);
  std::vector<double> tolerance(static_cast<std::size_t>(n + 1), 0.0);
  for (int i = 0; i <= n; ++i) {
    force[i] += stations[i][6] * h;
    tolerance[i] += half_unit(stations[i][6], 4) * h;
  }
  // Earth pressure: stations 1.. take the pressure at their depth; with the
  // soil-movement option the stations above the cut are springs instead.
  const auto pressure = last_pressure_block(run.plot);
  int first_loaded = 1;
  for (std::size_t i = 0; i < run.report.size(); ++i) {
    if (run.report[i].find("BASED ON SOIL MOVEMENT") == std::string::npos) continue;
    for (const std::string& l : run.report) {
      if (l.find("X AT THE SURFACE OF EXCAVATION SIDE") == std::string::npos) continue;
      const double xe = std::strtod(l.substr(l.find('=') + 1).c_str(), nullptr) * to_internal;
      first_loaded = static_cast<int>(std::lround(xe / h)) + 1;
    }
  }
  if (pressure.size() > 1) {
    const int ns = static_cast<int>(std::lround(pressure.back()[0] / h)) + 1;
    double held = 0.0;
    for (int i = 1; i < ns && i <= n; ++i) {
      const double z = i * h;
      double p = held, spread = 0.0;
      for (std::size_t m = 1; m < pressure.size(); ++m) {
        if (pressure[m][0] >= z - 1e-9) {
          const auto& a = pressure[m - 1];
          const auto& b = pressure[m];
          p = a[1] + (z - a[0]) * (b[1] - a[1]) / (b[0] - a[0]);
          // Between two printed rows the wall model saw every row of the
          // table; a kink between them is bounded by the change across them.
          const bool on_row = std::fabs(z - a[0]) < 1e-6 || std::fabs(z - b[0]) < 1e-6;
          spread = on_row ? 0.0 : 0.5 * std::fabs(b[1] - a[1]);
          break;
        }
      }
      held = p;
      if (i < first_loaded) continue;
      force[i] += p * h;
      tolerance[i] += (half_unit(p, 5) + spread) * h;
    }
  }
  double supports = 0.0, support_tol = 0.0;
  for (const char* title : {"TIE BACK RESULTS", "STRUT/RAKER RESULTS"}) {
    for (const auto& r : table_rows(run.report, title, 6)) {
      supports += r[3];
      support_tol += half_unit(r[3], 5);
    }
  }
  double restraints = 0.0, restraint_tol = 0.0;
  const auto restraint_rows = table_rows(run.report, "LATERAL AND ROTATIONAL RESTRAINT RESULTS", 4);
  for (std::size_t i = 0; i < restraint_rows.size(); ++i) {
    // A range carries half its spring at both end stations.
    const bool range_start = i + 1 < restraint_rows.size() &&
                             restraint_rows[i + 1][0] == restraint_rows[i][0] + 1 &&
                             (i == 0 || restraint_rows[i - 1][0] != restraint_rows[i][0] - 1);
    const bool range_end =
        i > 0 && restraint_rows[i - 1][0] == restraint_rows[i][0] - 1 &&
        (i + 1 == restraint_rows.size() || restraint_rows[i + 1][0] != restraint_rows[i][0] + 1);
    const double share = (range_start || range_end) ? 0.5 : 1.0;
    restraints -= share * restraint_rows[i][2];
    restraint_tol += half_unit(restraint_rows[i][2], 5);
  }
  // A node reaction is the whole net force at its station.
  for (const auto& r : table_rows(run.report, "NODE REACTIONS", 4)) {
    const int s = static_cast<int>(r[1]);
    if (s < 0 || s > n) continue;
    force[s] = r[3];
    tolerance[s] = half_unit(r[3], 5);
  }
  double total = supports + restraints + deck_loads(name), tol = support_tol + restraint_tol;
  double magnitude = std::fabs(supports) + std::fabs(restraints) + std::fabs(deck_loads(name));
  for (int i = 0; i <= n; ++i) {
    total += force[i];
    tol += tolerance[i];
    magnitude += std::fabs(force[i]);
  }
  // The soil reaction is printed at the deflections of the iteration before
  // the last; the last solve differs from them by less than the closure
  // tolerance, which moves the springs by at most that much.
  tol += 1e-3 * magnitude;
  compare("Global equilibrium, examples/" + name + ".dat",
          "sum of horizontal forces on the wall (force per strip)", 0.0, total, tol,
          "±" + number(tol) + " (printed precision + 0.1% of Σ|F|)");
}

std::string cell(double v) {
  return number(v);
}

void write_manual() {
  std::ostringstream md;
  md << "# Verification manual\n\n"
        "Generated by the test suite (`Verification.Manual` in "
        "`tests/verification/verification_test.cpp`) from the decks in `verification/`; do not "
        "edit by hand. Every reference value is computed in the test from a closed form, a hand "
        "formula or a published p-y formula, never read from the engine's output. A row outside "
        "its tolerance fails the build. See `verification/README.md` for what each case shows "
        "and why its tolerance is what it is.\n\n"
        "| case | quantity | reference | engine | difference | tolerance | pass |\n"
        "|---|---|---|---|---|---|---|\n";
  int failed = 0;
  for (const Row& r : table()) {
    md << "| " << r.case_name << " | " << r.quantity << " | " << cell(r.reference) << " | "
       << cell(r.engine) << " | " << cell(r.difference) << " | " << r.tolerance << " | "
       << (r.pass ? "yes" : "**NO**") << " |\n";
    failed += r.pass ? 0 : 1;
  }
  md << "\n" << table().size() << " comparisons, " << failed << " outside their tolerance.\n";
  std::ofstream(std::string(KORVEN_SOURCE_DIR) + "/docs/verification.md", std::ios::binary)
      << md.str();
}

TEST(Verification, Manual) {
  table().clear();

  // ------------------------------------------------ Hetényi beam, end load
  {
    const DeckRun run = run_deck(deck("hetenyi-beam.dat"));
    const auto rows = station_table(run.report);
    ASSERT_EQ(rows.size(), 241u);
    const double P = 1000.0, k = 100.0, EI = 2.9e10, h = 6.0;
    const double lambda = std::pow(k / (4 * EI), 0.25);
    const std::string c = "Beam on elastic foundation, end load (Hetényi)";
    compare_relative(c, "top deflection 2Pλ/k (in)", 2 * P * lambda / k, rows[0][2], 0.002,
                     "(λh)² = 1.1E-3");
    compare_relative(c, "top slope -2Pλ²/k (rad)", -2 * P * lambda * lambda / k, rows[0][3], 0.01,
                     "one-sided at the loaded end, O(λh)");
    std::size_t at = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (std::fabs(rows[i][4]) > std::fabs(rows[at][4])) at = i;
    compare_relative(c, "largest moment 0.3224·P/λ (lb-in)",
                     P / lambda * std::exp(-kPi / 4) * std::sin(kPi / 4), std::fabs(rows[at][4]),
                     0.002, "(λh)² = 1.1E-3");
    compare(c, "depth of largest moment π/(4λ) (in)", kPi / (4 * lambda), rows[at][1] * 12.0, h,
            "±h = 6 in, one station");
  }

  // ------------------------------------------------ cantilever, top load, clamped base
  {
    const DeckRun run = run_deck(deck("cantilever-top-load.dat"));
    const auto rows = station_table(run.report);
    ASSERT_EQ(rows.size(), 41u);
    const double P = 1000.0, EI = 2.9e10, L = 480.0, h = 12.0;
    const std::string c = "Cantilever, top load, clamped base";
    compare_relative(c, "top deflection PL³/(3EI) (in)", P * L * L * L / (3 * EI), rows[0][2],
                     h / L, "first order at the loaded free end: h/L");
    compare(c, "moment at mid-height P·L/2 (lb-in)", P * L / 2, rows[20][4],
            half_unit(P * L / 2, 4), "printed precision");
    double largest = 0.0;
    for (const auto& r : rows) largest = std::max(largest, std::fabs(r[4]));
    compare_relative(c, "largest moment P·L (lb-in)", P * L, largest, h / L,
                     "first order at the clamp: h/L");
  }

  // ------------------------------------------------ order of the finite-difference error
  {
    // Simply supported beam under q0·sin(πx/L): y(L/2) = q0·L⁴/(π⁴·EI).
    const double q0 = 10.0, EI = 2.9e10, L = 480.0;
    const double exact = q0 * std::pow(L, 4) / (std::pow(kPi, 4) * EI);
    std::vector<double> errors;
    for (int n : {8, 16, 32}) {
      const double h = L / n;
      std::ostringstream d;
      d << "Simply supported beam, sine load, N = " << n << "\n";
      d << "1 2 1 1 0 0 0 0 1 0 0 0 0 0 0\n";
      d << n << " " << h << " 100.0 0.0001 0.0 12.0 480.0 0 0 0 0\n";
      d << "1 0 0.0 0.0\n1 " << n << " 0.0 0.0\n";
      d << deck("beam-section.inc");
      d << n - 1 << "\n";
      for (int j = 1; j < n; ++j) {
        char line[96];
        std::snprintf(line, sizeof line, "1 %d %d %.17g 0 0\n", j, j,
                      q0 * std::sin(kPi * j * h / L) * h);
        d << line;
      }
      d << "0\n0\n";
      const auto rows = plot_rows(run_deck(d.str()).plot);
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(n + 1));
      errors.push_back(std::fabs(rows[static_cast<std::size_t>(n / 2)][1] - exact));
      compare_relative("Finite-difference convergence, simply supported sine load",
                       "mid-span deflection, N = " + std::to_string(n) + " (in)", exact,
                       rows[static_cast<std::size_t>(n / 2)][1], 2.0 / (n * n),
                       "2/N², above the leading term π²/(6N²) of the difference operator");
    }
    for (std::size_t i = 1; i < errors.size(); ++i) {
      compare("Finite-difference convergence, simply supported sine load",
              "measured order log2(e(h)/e(h/2)), N = " + std::to_string(8 << (i - 1)) + " to " +
                  std::to_string(8 << i),
              2.0, std::log2(errors[i - 1] / errors[i]), 0.1, "±0.1 (second order)");
    }
    // The cantilever's loaded free end: first order.
    std::vector<double> tip;
    const double P = 1000.0;
    for (int n : {20, 40, 80}) {
      const double h = L / n;
      std::ostringstream d;
      d << "Cantilever, top load, N = " << n << "\n1 1 1 1 0 0 0 0 1 0 0 0 0 0 0\n";
      d << n << " " << h << " 100.0 0.0001 0.0 12.0 480.0 0 0 0 0\n3 " << n << " 0.0 0.0\n";
      d << deck("beam-section.inc") << "1\n1 0 0 1000.0 0 0\n0\n0\n";
      const auto rows = plot_rows(run_deck(d.str()).plot);
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(n + 1));
      tip.push_back(std::fabs(rows[0][1] - P * L * L * L / (3 * EI)));
    }
    for (std::size_t i = 1; i < tip.size(); ++i) {
      compare("Finite-difference convergence, cantilever with top load",
              "measured order at the loaded free end, N = " + std::to_string(20 << (i - 1)) +
                  " to " + std::to_string(20 << i),
              1.0, std::log2(tip[i - 1] / tip[i]), 0.1, "±0.1 (first order)");
    }
  }

  // ------------------------------------------------ p-y models
  const double b = 24.0;
  check_model("Soft clay p-y, Matlock (1970), static", "py-soft-clay.dat",
              [&](double x, double, bool) {
                const double c = 10.0, gamma = 0.0637, e50 = 0.01;
                const double np = std::min(3 + gamma * x / c + 0.5 * x / b, 9.0);
                const double pu = np * c * b, y50 = 2.5 * e50 * b;
                return FormulaSide{
                    scaled(8 * y50, {0, 0.00025, 0.0025, 0.0075, 0.02, 0.04, 0.06, 0.1, 0.15, 0.225,
                                     0.3, 0.4, 0.5, 0.65, 0.8, 1.0, 1.2}),
                    [=](double y) { return y > 8 * y50 ? pu : 0.5 * pu * std::cbrt(y / y50); }};
              },
              {true, 3});

  check_model(
      "Sand p-y, Reese, Cox and Koop (1974), static", "py-sand.dat",
      [&](double x, double, bool) -> FormulaSide {
        const double phi = radians(35.0), gamma = 0.0637, kpy = 90.0;
        const SandResistance r = sand_resistance(phi, gamma, b, x);
        const double ps = std::min(r.pst, r.psd);
        const double a = interpolate(kSandXb, kSandA, x / b);
        const double bb = interpolate(kSandXb, kSandB, x / b);
        const double pu = a * ps, pm = bb * ps, ym = b / 60, yu = 3 * b / 80;
        const double m = (pu - pm) / (yu - ym), n = pm / (m * ym);
        const double cc = pm / std::pow(ym, 1 / n);
        const double yk = std::pow(cc / (kpy * x), n / (n - 1));
        // The published curve starts with the straight line k·x·y meeting the
        // parabola below ym; shallower curves are outside its form.
        if (!(yk < ym)) return {};
        const double yb = (ym / 5 < yk) ? ym / 10 : yk;
        std::vector<double> ys = {0, yb / 2, yb};
        for (int j = 1; j <= 9; ++j) ys.push_back(yb + j * (ym - yb) / 10);
        for (double y : {ym, (yu + 2 * ym) / 3, (2 * yu + ym) / 3, yu, 1.2 * yu}) ys.push_back(y);
        return {ys, [=](double y) {
                  double p = y < ym ? (y <= yk ? kpy * x * y : cc * std::pow(y, 1 / n))
                                    : (y < yu ? pm + m * (y - ym) : pu);
                  return std::min(p, kpy * x * y);
                }};
      },
      {true, 3}, 1.0e-6);

  check_model(
      "Stiff clay with free water p-y, Reese, Cox and Koop (1975), static",
      "py-stiff-clay-free-water.dat",
      [&](double x, double, bool) {
        const double c = 10.0, gamma = 0.0637, e50 = 0.005, ks = 500.0;
        const double as =
            interpolate({0, 1, 2, 3, 4, 5}, {0.223, 0.46, 0.55, 0.59, 0.6, 0.6}, x / b);
        const double pc = std::min(2 * c * b + gamma * b * x + 2.83 * c * x, 11 * c * b);
        const double y50 = e50 * b;
        std::vector<double> ys = {0};
        for (int i = 1; i <= 12; ++i) ys.push_back(ys.back() + 0.5 * as * y50);
        for (int i = 0; i < 3; ++i) ys.push_back(ys.back() + 4 * as * y50);
        ys.push_back(150 * as * y50);
        return FormulaSide{
            ys, [=](double y) {
              double p;
              if (y <= as * y50) {
                p = 0.5 * pc * std::sqrt(y / y50);
              } else if (y <= 6 * as * y50) {
                p = pc * (0.5 * std::sqrt(y / y50) - 0.055 * std::pow(y / (as * y50) - 1, 1.25));
              } else if (y <= 18 * as * y50) {
                p = 0.5 * pc * std::sqrt(6 * as) - 0.411 * pc -
                    0.0625 * pc / y50 * (y - 6 * as * y50);
              } else {
                p = 0.5 * pc * std::sqrt(6 * as) - 0.75 * as * pc - 0.411 * pc;
              }
              return std::min(p, ks * x * y);
            }};
      },
      {true, 3}, 1.0e-6);

  check_model(
      "Stiff clay without free water p-y, Welch and Reese (1972), static",
      "py-stiff-clay-no-free-water.dat",
      [&](double x, double, bool) {
        const double c = 10.0, gamma = 0.0637, e50 = 0.005;
        const double pu = std::min(3 + gamma * x / c + 0.5 * x / b, 9.0) * c * b;
        const double y50 = 2.5 * e50 * b, y16 = 16 * y50, yc = 20 * y50;
        std::vector<double> ys = scaled(y16, {0, 0.00001, 0.00005, 0.0001, 0.0005, 0.001, 0.005,
                                              0.01, 0.025, 0.05, 0.075, 0.1, 0.25, 0.5, 1.0});
        ys.push_back((y16 + yc) / 2);
        ys.push_back(yc);
        return FormulaSide{
            ys, [=](double y) { return y > y16 ? pu : 0.5 * pu * std::pow(y / y50, 0.25); }};
      },
      {true, 5});

  check_model("Weak rock p-y, Reese (1997)", "py-weak-rock.dat",
              [&](double, double z, bool) {
                const double qur = 500.0, eir = 100000.0, krm = 0.0005, rqd = 50.0;
                const double alpha = 1 - rqd / 150, xr = z;
                const double pur =
                    xr <= 3 * b ? alpha * qur * b * (1 + 1.4 * xr / b) : 5.2 * alpha * qur * b;
                const double kir = (xr <= 3 * b ? 100 + 400 * xr / (3 * b) : 500.0) * eir;
                const double yrm = krm * b;
                const double ya = std::pow(pur / (2 * std::pow(yrm, 0.25) * kir), 4.0 / 3.0);
                return FormulaSide{
                    scaled(yrm, {0, 0.0005, 0.001, 0.003, 0.006, 0.009, 0.02, 0.04, 0.06, 0.08, 0.1,
                                 0.25, 0.5, 0.75, 4, 8, 12}),
                    [=](double y) {
                      return y <= ya ? kir * y : std::min(pur, 0.5 * pur * std::pow(y / yrm, 0.25));
                    }};
              },
              {false, 3});

  check_model("Rock p-y (strong rock: 2000·su, 100·su, brittle residual)", "py-rock.dat",
              [&](double x, double, bool) {
                const double qu = 2000.0, su = qu / 2, gamma = 0.09;
                const double y1 = 0.0004 * b, p1 = 2000 * su * y1;
                const double yu = (b * su - p1) / (100 * su) + y1;
                std::vector<double> ys = {0};
                for (int k = 1; k < 17; ++k) ys.push_back(ys.back() + yu / 15);
                return FormulaSide{
                    ys, [=](double y) {
                      return y < y1 ? 2000 * su * y
                                    : (y < yu ? p1 + 100 * su * (y - y1) : 0.5 * gamma * b * x);
                    }};
              },
              {false, 3});

  check_model("Silt (cemented c-φ soil) p-y: sand wedge and flow resistance with Matlock cohesion",
              "py-silt.dat",
              [&](double x, double, bool) -> FormulaSide {
                const double phi = radians(30.0), gamma = 0.0637, c = 2.0, kpy = 20.0;
                const SandResistance r = sand_resistance(phi, gamma, b, x);
                const double ps = std::min(r.pst, r.psd);
                const double np = 3 + gamma * x / c + 0.5 * x / b;
                const double pc = np >= 9 ? 9 * c * b : np * c * b;
                const double pu = interpolate(kSandXb, kSandA, x / b) * ps;
                const double pm = 1.5 * ps + pc, kx = kpy * x;
                double ym = b / 60, yu = 3 * b / 80;
                const double m = (pu - pm) / (yu - ym), n = pm / (std::fabs(m) * ym);
                const double c1 = pm / std::pow(ym, 1 / n);
                double yk = std::pow(c1 / kx, n / (n - 1));
                const double ya = (pm - ym * m) / (kx - m), yb = pu / kx;
                int shape = 1;
                if (!(yk >= 0 && yk < ym)) {
                  if (ya >= ym && ya < yu) {
                    shape = 2;
                  } else if (yb >= yu) {
                    shape = 3;
                  }
                }
                std::vector<double> ys;
                if (shape == 1) {
                  if (yu < yk) {
                    ym = ym / yu * (pu / kx);
                    yk = ym / 10;
                    yu = pu / kx;
                  }
                  const double base = (ym < yk || ym / 5 < yk) ? ym / 10 : yk;
                  ys = {0, base / 2, base};
                  for (int j = 1; j <= 9; ++j) ys.push_back(base + j * (ym - base) / 10);
                  for (double y : {ym, (yu + 2 * ym) / 3, (2 * yu + ym) / 3, yu, 1.2 * yu})
                    ys.push_back(y);
                  return {ys, [=](double y) {
                            const double p = y <= yk   ? kx * y
                                             : y <= ym ? c1 * std::pow(y, 1 / n)
                                             : y <= yu ? pm + m * (y - ym)
                                                       : pu;
                            return std::min(p, kx * y);
                          }};
                }
                if (shape == 2) {
                  ys = scaled(ya, {0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.875, 1, 1});
                  for (int k = 1; k <= 5; ++k) ys.push_back(ya + k * (yu - ya) / 6);
                  for (double f : {1.0, 1.1, 1.2}) ys.push_back(f * yu);
                  return {
                      ys, [=](double y) {
                        const double p = y <= ya ? kx * y : y <= yu ? kx * ya + m * (y - ya) : pu;
                        return std::min(p, kx * y);
                      }};
                }
                for (int k = 0; k <= 11; ++k) ys.push_back(k * yb / 12);
                for (double f : {1.0, 1.05, 1.1, 1.15, 1.2}) ys.push_back(f * yb);
                return {ys, [=](double y) { return std::min(y <= yb ? kx * y : pu, kx * y); }};
              },
              {false, 3});

  // ------------------------------------------------ earth pressure coefficients
  {
    const std::string c = "Earth pressure coefficients";
    auto coefficient_rows = [](const std::vector<std::string>& report) {
      std::vector<std::vector<double>> rows;
      bool in = false;
      for (const std::string& l : report) {
        if (l.find("ACTIVE AND PASSIVE EARTH PRESSURE COEFFICIENT") != std::string::npos) in = true;
        if (l.find("NOTES:") != std::string::npos) in = false;
        const std::vector<double> v = numbers_of(l);
        if (in && v.size() == 4) rows.push_back(v);
      }
      return rows;
    };
    const auto level = coefficient_rows(run_deck(deck("coefficients-level.dat")).report);
    ASSERT_EQ(level.size(), 4u);
    const double phis[] = {25.0, 30.0, 35.0, 40.0};
    for (std::size_t i = 0; i < 4; ++i) {
      const double phi = phis[i] * kPi / 180.0;
      const double ka = std::pow(std::tan(kPi / 4 - phi / 2), 2);
      const double kp = std::pow(std::tan(kPi / 4 + phi / 2), 2);
      compare(c, "Rankine KA = tan²(45° − φ/2), φ = " + number(phis[i]) + "°", ka, level[i][1],
              half_unit(ka, 4), "printed precision");
      compare(c, "Rankine KP = tan²(45° + φ/2), φ = " + number(phis[i]) + "°", kp, level[i][2],
              half_unit(kp, 4), "printed precision");
    }
    // Coulomb's active coefficient of a vertical wall with wall friction equal
    // to the backfill slope β gives the thrust of Rankine's inclined backfill.
    const auto sloping = coefficient_rows(run_deck(deck("coefficients-sloping.dat")).report);
    ASSERT_EQ(sloping.size(), 2u);
    const double beta = 20.0 * kPi / 180.0;
    const double sloping_phis[] = {30.0, 35.0};
    for (std::size_t i = 0; i < 2; ++i) {
      const double phi = sloping_phis[i] * kPi / 180.0;
      const double root = std::sqrt(std::sin(phi + beta) * std::sin(phi - beta) /
                                    (std::cos(beta) * std::cos(beta)));
      const double ka = std::cos(phi) * std::cos(phi) / (std::cos(beta) * std::pow(1 + root, 2));
      compare(c, "Coulomb KA, vertical wall, δ = β = 20°, φ = " + number(sloping_phis[i]) + "°", ka,
              sloping[i][1], half_unit(ka, 4), "printed precision");
    }
  }

  // ------------------------------------------------ free-earth-support cantilever in dry sand
  {
    // Limit equilibrium of a cantilever sheet pile in dry sand (Das, Principles
    // of Foundation Engineering): Rankine pressures, net pressure zero at L3
    // below the cut, embedment D = L3 + L4 from the quartic in L4, largest
    // moment where the shear vanishes. The deck's wall reaches 1.3·D below the
    // cut. The engine mobilises the passive side through p-y springs and loads
    // the wall with active pressure only, so its moment is compared as a band.
    const double g = 16.0, L = 5.0, phi = 32.0 * kPi / 180.0;
    const double ka = std::pow(std::tan(kPi / 4 - phi / 2), 2);
    const double kp = std::pow(std::tan(kPi / 4 + phi / 2), 2);
    const double s2 = g * L * ka, d = g * (kp - ka), l3 = s2 / d;
    const double P = 0.5 * s2 * L + 0.5 * s2 * l3;
    const double zbar = (0.5 * s2 * L * (L / 3 + l3) + 0.5 * s2 * l3 * (2 * l3 / 3)) / P;
    const double s5 = g * L * kp + g * l3 * (kp - ka);
    const double a1 = s5 / d, a2 = 8 * P / d, a3 = 6 * P * (2 * zbar * d + s5) / (d * d);
    const double a4 = P * (6 * zbar * s5 + 4 * P) / (d * d);
    double lo = 0.0, hi = 50.0;
    for (int i = 0; i < 200; ++i) {
      const double m = 0.5 * (lo + hi);
      ((((m + a1) * m - a2) * m - a3) * m - a4 > 0 ? hi : lo) = m;
    }
    const double embedment = l3 + lo;
    const double zprime = std::sqrt(2 * P / d);
    const double mmax = P * (zbar + zprime) - g * zprime * zprime * (kp - ka) * zprime / 6;
    const std::string c = "Cantilever sheet pile in dry sand, free earth support (Das)";
    compare(c, "deck embedment 1.3·D (m)", 1.3 * embedment, 10.9 - L, 0.05,
            "±0.05 m, the deck's wall length");
    const auto rows = station_table(run_deck(deck("das-cantilever-dry-sand.dat")).report);
    ASSERT_EQ(rows.size(), 110u);
    std::size_t at = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (std::fabs(rows[i][4]) > std::fabs(rows[at][4])) at = i;
    compare_band(c, "largest moment (kN-m per m), p-y analysis / limit equilibrium", mmax,
                 std::fabs(rows[at][4]), 0.7, 1.3);
    compare_band(c, "depth of largest moment (m)", L + l3 + zprime, rows[at][1], 0.8, 1.2);

    // The same wall's design checks. The limit-equilibrium D is where full
    // passive pressure just balances; the critical embedment of the design
    // search is where the p-y springs can no longer hold the wall within the
    // deck's deflection limit. Mobilising the springs' ultimate resistance
    // needs deflection, and the springs' ultimate resistance exceeds Rankine's
    // passive pressure, so the two differ by a band, not a factor of safety.
    auto textbook_d = [&](double phi_d) {
      const double ka_d = std::pow(std::tan(kPi / 4 - phi_d / 2), 2);
      const double kp_d = std::pow(std::tan(kPi / 4 + phi_d / 2), 2);
      const double s2d = g * L * ka_d, dd = g * (kp_d - ka_d), l3d = s2d / dd;
      const double Pd = 0.5 * s2d * L + 0.5 * s2d * l3d;
      const double zd = (0.5 * s2d * L * (L / 3 + l3d) + 0.5 * s2d * l3d * (2 * l3d / 3)) / Pd;
      const double s5d = g * L * kp_d + g * l3d * (kp_d - ka_d);
      const double b1 = s5d / dd, b2 = 8 * Pd / dd, b3 = 6 * Pd * (2 * zd * dd + s5d) / (dd * dd);
      const double b4 = Pd * (6 * zd * s5d + 4 * Pd) / (dd * dd);
      double lo4 = 0.0, hi4 = 100.0;
      for (int i = 0; i < 200; ++i) {
        const double m = 0.5 * (lo4 + hi4);
        ((((m + b1) * m - b2) * m - b3) * m - b4 > 0 ? hi4 : lo4) = m;
      }
      return l3d + lo4;
    };
    const Design checks = design(deck("das-cantilever-dry-sand.dat"));
    ASSERT_FALSE(checks.refused);
    ASSERT_TRUE(checks.embedment.searched);
    compare_band(c, "critical embedment below the cut (m), design search / limit equilibrium D",
                 embedment, checks.embedment.critical_toe_depth - L, kCriticalLow, kCriticalHigh);
    // Limit-equilibrium factor of safety on strength: the F with which tan φ / F
    // needs exactly the deck's embedment.
    double f_lo = 1.0, f_hi = 3.0;
    for (int i = 0; i < 100; ++i) {
      const double f = 0.5 * (f_lo + f_hi);
      (textbook_d(std::atan(std::tan(phi) / f)) < 10.9 - L ? f_lo : f_hi) = f;
    }
    ASSERT_TRUE(checks.strength_reduction.searched);
    compare_band(c, "strength-reduction factor, design search / limit-equilibrium F on tan φ", f_lo,
                 checks.strength_reduction.factor, kFactorLow, kFactorHigh);
  }

  // ------------------------------------------------ active load below the cut, twice or once
  {
    // The defined method loads each station below the excavation with the
    // earth-pressure table and also starts its p-y curve at the same active
    // pressure; counted once, the curves pass through the origin. Limit
    // equilibrium counts it once, with full Rankine passive pressure and no
    // deflection. Both forms are compared as bands; the second ratio of each
    // pair is the one counted once.
    auto analysed = [](const std::string& text, bool once) {
      AnalysisOptions o;
      o.report = o.plot = o.monitor = false;
      o.method.active_load_once = once;
      Analysis a = analyse(text, o);
      EXPECT_EQ(a.problems.size(), 1u);
      EXPECT_EQ(a.problems.at(0).summary.outcome, ProblemOutcome::Completed);
      return a.problems.at(0);
    };
    const double g = 16.0, phi = 32.0 * kPi / 180.0;
    const double ka = std::pow(std::tan(kPi / 4 - phi / 2), 2);
    const double kp = std::pow(std::tan(kPi / 4 + phi / 2), 2);
    const double d = g * (kp - ka);

    // The cantilever of the Das case above.
    {
      const double L = 5.0, s2 = g * L * ka, l3 = s2 / d;
      const double P = 0.5 * s2 * L + 0.5 * s2 * l3;
      const double zbar = (0.5 * s2 * L * (L / 3 + l3) + 0.5 * s2 * l3 * (2 * l3 / 3)) / P;
      const double zprime = std::sqrt(2 * P / d);
      const double mmax = P * (zbar + zprime) - g * zprime * zprime * (kp - ka) * zprime / 6;
      const std::string c = "Cantilever in dry sand (Das deck): active load below the cut";
      const std::string text = deck("das-cantilever-dry-sand.dat");
      const ProblemResult twice = analysed(text, false);
      const ProblemResult once = analysed(text, true);
      compare_band(c, "largest moment (kN-m per m), as defined (twice) / limit equilibrium", mmax,
                   twice.summary.max_moment, 0.7, 1.3);
      compare_band(c, "largest moment (kN-m per m), counted once / limit equilibrium", mmax,
                   once.summary.max_moment, 0.7, 1.3);
      compare_band(c, "largest moment, counted once / as defined: the second count only adds load",
                   twice.summary.max_moment, once.summary.max_moment, 0.5, 1.0);
    }
    // An anchored wall, free earth support: net pressure zero at L3 below the
    // cut, L4 from moments about the anchor, anchor force T = P - Pp, largest
    // moment where the shear vanishes above the cut.
    {
      const double H = 6.0, a = 1.5, s2 = g * H * ka, l3 = s2 / d;
      const double P = 0.5 * s2 * H + 0.5 * s2 * l3;
      const double zP = (0.5 * s2 * H * (2 * H / 3) + 0.5 * s2 * l3 * (H + l3 / 3)) / P;
      double lo = 0.0, hi = 50.0;
      for (int i = 0; i < 200; ++i) {
        const double m = 0.5 * (lo + hi);
        (0.5 * d * m * m * (H + l3 + 2 * m / 3 - a) > P * (zP - a) ? hi : lo) = m;
      }
      const double embedment = l3 + lo;
      const double T = P - 0.5 * d * lo * lo;
      const double z0 = std::sqrt(2 * T / (ka * g));
      const double mmax = T * (z0 - a) - ka * g * z0 * z0 * z0 / 6;
      const std::string c =
          "Anchored wall in dry sand, free earth support: active load below the cut";
      compare(c, "deck embedment 1.2·D (m)", 1.2 * embedment, 8.4 - H, 0.05,
              "±0.05 m, the deck's wall length");
      const std::string text = deck("anchored-free-earth-dry-sand.dat");
      const ProblemResult twice = analysed(text, false);
      const ProblemResult once = analysed(text, true);
      ASSERT_EQ(twice.supports.horizontal_force.size(), 1u);
      ASSERT_EQ(once.supports.horizontal_force.size(), 1u);
      compare_band(c, "anchor force (kN per m), as defined (twice) / limit equilibrium", T,
                   -twice.supports.horizontal_force[0], 0.7, 1.3);
      compare_band(c, "anchor force (kN per m), counted once / limit equilibrium", T,
                   -once.supports.horizontal_force[0], 0.7, 1.3);
      compare_band(c, "largest moment (kN-m per m), as defined (twice) / limit equilibrium", mmax,
                   twice.summary.max_moment, 0.7, 1.3);
      compare_band(c, "largest moment (kN-m per m), counted once / limit equilibrium", mmax,
                   once.summary.max_moment, 0.7, 1.3);
      compare_band(c, "anchor force, counted once / as defined: the second count only adds load",
                   -twice.supports.horizontal_force[0], -once.supports.horizontal_force[0], 0.5,
                   1.0);
    }
  }

  // ------------------------------------------------ a published benchmark: subgrade reaction
  {
    // Example 7 of the 2005 Dublin workshop on the evaluation of Eurocode 7
    // (design approach 2 variant), as its subgrade-reaction model defines it:
    // an anchored wall, EI = 100 MN·m²/m, anchor 1.5 m below the top of
    // 10 kN/mm per metre; stage 1 a cut to 2.0 m, stage 2 the anchor and a cut
    // to 8.5 m; tip at 11.15 m; water 4.7 m behind and 5.0 m in front; γ 18
    // above and 20 kN/m³ below the water; KA 0.23, KP 6.51, K0 = 1 − sin 35°;
    // k = 10 + 2z MN/m³ on both sides; KA·q with q = 11 kPa over the whole wall.
    // The anchor acts on the deflection change since stage 1.
    auto stage = [](int index, double cut, bool anchor) {
      std::string t = "Dublin workshop example 7, stage " + std::to_string(index) + "\n";
      t += std::string("2 0 1 1 0 0 1 0 2 0 ") + (anchor ? "1" : "0") + " 0 0 0 0\n";
      t += "223 0.05 1.0 1.0E-7 " + number(cut) + " 1.0 11.15 200 0 0 0\n";
      t += "0.0 11.15 1\n0 0 0 0\n'WALL EI 1.0E5 KN-M2 PER M'\n600.0 0 0 0 0 0 0 0\n";
      t += "0 0 0 5.0E8 0 0 0 0 2.0E8 0 0 0\n0 0 0 0 0 0 0 0 0\n'NONE'\n0 0\n0\n0\n";
      if (anchor) t += "1.5 0.001 2.0E8 20.0 0.0 1.0 0.0\n";
      t += std::to_string(index) + "\n";
      return t;
    };
    Deck d = read_deck(stage(1, 2.0, false) + stage(2, 8.5, true));
    ASSERT_FALSE(d.error) << d.error->message;
    subgrade::Layer sand;
    sand.top = 0.0;
    sand.bottom = 11.15;
    sand.gamma = 18.0;
    sand.gamma_saturated = 20.0;
    sand.modulus = 10000.0;
    sand.modulus_gradient = 2000.0;
    sand.ka = 0.23;
    sand.kp = 6.51;
    sand.k0 = 1.0 - std::sin(35.0 * kPi / 180.0);
    subgrade::Soil soil;
    soil.retained = {{sand}, 4.7, 11.0};
    soil.excavation = {{sand}, 5.0, 0.0};
    soil.surcharge_mode = subgrade::SurchargeMode::ActivePressure;
    subgrade::apply(d, 1, soil);
    const subgrade::Result second = subgrade::apply(d, 2, soil);
    EXPECT_LE(second.curves.size(), static_cast<std::size_t>(subgrade::kMaxCurves));
    AnalysisOptions o;
    o.report = o.plot = o.monitor = false;
    o.method.supports_on_deflected_wall = true;
    const Analysis a = analyse(write_deck(d), o);
    ASSERT_EQ(a.problems.size(), 2u) << a.message;
    const ProblemResult& p = a.problems[1];
    ASSERT_EQ(p.summary.outcome, ProblemOutcome::Completed);
    ASSERT_EQ(p.supports.horizontal_force.size(), 1u);
    const std::string c =
        "Anchored wall, Example 7 of the 2005 Dublin workshop on Eurocode 7 (subgrade reaction)";
    compare_relative(c, "anchor force (kN per m), published 92.15", 92.15,
                     std::fabs(p.supports.horizontal_force[0]), 0.05,
                     "published subgrade-reaction result");
    compare_relative(c, "largest moment (kN-m per m), published 218.9", 218.9,
                     std::fabs(p.summary.max_moment), 0.05, "published subgrade-reaction result");
  }

  // ------------------------------------------------ apparent-pressure envelopes
  {
    auto pressure_at = [](const std::vector<std::string>& report, double depth_ft) {
      bool in = false;
      for (const std::string& l : report) {
        if (l.find("DEPTH         ACTIVE EARTH PRESSURE") != std::string::npos) in = true;
        const std::vector<double> v = numbers_of(l);
        if (in && v.size() == 2 && std::fabs(v[0] - depth_ft) < 1e-9) return v[1];
      }
      return -1.0;
    };
    const double ka = 1.0 / 3.0, gamma = 0.0694, H = 240.0, wa = 12.0;
    const auto fhwa = run_deck(deck("envelope-fhwa.dat")).report;
    // One anchor level: 1.3 times the Rankine thrust over 2H/3.
    const double p_fhwa = 1.3 * 0.5 * ka * gamma * H * H / (2.0 * H / 3.0) * wa;
    for (double ft : {4.0, 7.5, 10.0}) {
      compare_relative("FHWA apparent pressure, one tie back at 5 ft, H = 20 ft",
                       "plateau 1.3·(KA·γ·H²/2)/(2H/3)·WA at " + number(ft) + " ft (lb/in)", p_fhwa,
                       pressure_at(fhwa, ft), 2e-5, "5-digit hand-off file");
    }
    // Rises from 0 at the top to the plateau at 2/3 of the anchor depth.
    compare_relative("FHWA apparent pressure, one tie back at 5 ft, H = 20 ft",
                     "at 2 ft on the rising branch, (2/(2·5/3))·plateau (lb/in)", p_fhwa * 0.6,
                     pressure_at(fhwa, 2.0), 2e-5, "5-digit hand-off file");
    // Falls to 0 at H from the end of the plateau at 2d1/3 + H/3 = 10 ft.
    compare_relative("FHWA apparent pressure, one tie back at 5 ft, H = 20 ft",
                     "at 15 ft on the falling branch, plateau·(20 − 15)/10 (lb/in)", p_fhwa * 0.5,
                     pressure_at(fhwa, 15.0), 2e-5, "5-digit hand-off file");
    const auto tp = run_deck(deck("envelope-terzaghi-peck.dat")).report;
    const double p_tp = 0.65 * ka * gamma * H * wa;
    for (double ft : {0.5, 10.0, 19.5}) {
      compare_relative("Terzaghi-Peck apparent pressure, sand, H = 20 ft",
                       "uniform 0.65·KA·γ·H·WA at " + number(ft) + " ft (lb/in)", p_tp,
                       pressure_at(tp, ft), 2e-5, "5-digit hand-off file");
    }
  }

  // ------------------------------------------------ global equilibrium of every example
  {
    // The sum of the horizontal forces on the wall of the last problem of each
    // example: earth pressure loads (the plot data file's pressure rows, applied
    // station by station as the wall model lumps them), soil reaction times h,
    // the horizontal forces of tie backs and struts, lateral restraints, node
    // reactions of specified deflections, and the deck's own loads.
    std::vector<std::filesystem::path> examples;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::string(KORVEN_SOURCE_DIR) + "/examples")) {
      if (entry.path().extension() == ".dat") examples.push_back(entry.path());
    }
    std::sort(examples.begin(), examples.end());
    for (const auto& path : examples) {
      const std::string name =
          std::filesystem::relative(path, std::string(KORVEN_SOURCE_DIR) + "/examples")
              .replace_extension()
              .generic_string();
      if (name == "echo-only") continue;  // its deck asks for the echo and no analysis
      equilibrium(name, run_deck(read_file(path)));
    }
  }

  write_manual();
}

}  // namespace
}  // namespace korven
