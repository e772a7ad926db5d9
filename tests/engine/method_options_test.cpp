// The method options: the active load below the excavation counted once, and
// supports installed on the deflected wall. Expected values from the
// earth-pressure table, a single spring on a linear wall, and equilibrium.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "korven/analysis.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::read_file;

Analysis run(const std::string& input, bool once, bool deflected) {
  AnalysisOptions o;
  o.clock = [] { return DateTime{2024, 3, 5, 9, 7, 3}; };
  o.plot = o.monitor = false;
  o.method.active_load_once = once;
  o.method.supports_on_deflected_wall = deflected;
  return analyse(input, o);
}

// Linear in the pressure table's rows, as the wall model reads them.
double table_at(const EarthPressureTable& t, double depth) {
  const auto& d = t.depth;
  const auto upper = std::lower_bound(d.begin(), d.end(), depth);
  if (upper == d.begin()) return t.pressure.front();
  if (upper == d.end()) return t.pressure.back();
  const std::size_t i = static_cast<std::size_t>(upper - d.begin());
  const double r = (depth - d[i - 1]) / (d[i] - d[i - 1]);
  return t.pressure[i - 1] + r * (t.pressure[i] - t.pressure[i - 1]);
}

int lines_with(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

const std::string kOnceLine =
    "      ACTIVE LOAD BELOW THE EXCAVATION COUNTED ONCE: P-Y CURVES THROUGH THE ORIGIN";
const std::string kDeflectedLine =
    "      SUPPORTS ACT ON THE DEFLECTION CHANGE SINCE THE STAGE BEFORE THEIR INSTALLATION";

// Counted once, every generated curve is the defined curve less its active
// offset, which is the pressure table's value at the curve's depth (a
// continuous wall: no spacing factor); the y = 0 point is the origin.
TEST(MethodOptions, CurvesThroughTheOriginAreTheDefinedCurvesLessTheTablesPressure) {
  const std::string input =
      read_file(std::string(KORVEN_SOURCE_DIR) + "/examples/cantilever-active-load-once.dat");
  const Analysis twice = run(input, false, false);
  const Analysis once = run(input, true, false);
  ASSERT_EQ(twice.problems.size(), 1u);
  ASSERT_EQ(once.problems.size(), 1u);
  const ProblemResult& a = twice.problems[0];
  const ProblemResult& b = once.problems[0];
  ASSERT_EQ(a.py_curves.size(), b.py_curves.size());
  ASSERT_EQ(a.py_curves.size(), 5u);  // one layer
  for (std::size_t c = 0; c < a.py_curves.size(); ++c) {
    SCOPED_TRACE("curve " + std::to_string(c + 1));
    const PyCurveResult& defined = a.py_curves[c];
    const PyCurveResult& origin = b.py_curves[c];
    ASSERT_EQ(defined.p.size(), 33u);
    const double pa = table_at(a.earth_pressure, defined.depth);
    EXPECT_GT(pa, 20.0);  // the active pressure and the net water pressure below the cut
    // The curves pass through four significant digits.
    EXPECT_NEAR(defined.p[16], pa, 1e-3 * pa);
    EXPECT_EQ(origin.p[16], 0.0);
    for (std::size_t i = 0; i < 33; ++i) {
      EXPECT_EQ(origin.y[i], defined.y[i]);
      EXPECT_NEAR(origin.p[i], defined.p[i] - pa, 1e-3 * (std::fabs(defined.p[i]) + pa));
    }
  }
}

// The wall is free at both ends: the earth-pressure loads at the stations and
// the soil reaction balance, whichever way the active load is counted.
TEST(MethodOptions, TheCantileverIsInEquilibriumBothWaysAndCountingOnceBendsItLess) {
  const std::string input =
      read_file(std::string(KORVEN_SOURCE_DIR) + "/examples/cantilever-active-load-once.dat");
  double moment[2] = {0.0, 0.0};
  double top[2] = {0.0, 0.0};
  for (int once = 0; once < 2; ++once) {
    SCOPED_TRACE(once ? "counted once" : "defined method");
    const Analysis a = run(input, once == 1, false);
    ASSERT_EQ(a.problems.size(), 1u);
    const ProblemResult& p = a.problems[0];
    ASSERT_EQ(p.summary.outcome, ProblemOutcome::Completed);
    const double h = p.increment_length;
    const StationTable& s = p.stations;
    double loads = 0.0, reaction = 0.0, magnitude = 0.0;
    // Stations 1 to the one at the table's last row carry its pressure.
    const double last = std::round(p.earth_pressure.depth.back() / h);
    for (std::size_t i = 0; i < s.station.size(); ++i) {
      const int st = s.station[i];
      if (st >= 1 && st <= last) loads += table_at(p.earth_pressure, st * h) * h;
      reaction += s.soil_reaction[i] * h;
      magnitude += std::fabs(s.soil_reaction[i] * h);
    }
    // The soil reaction is printed at the deflections of the iteration before the last.
    EXPECT_NEAR(loads + reaction, 0.0, 5e-3 * magnitude);
    moment[once] = p.summary.max_moment;
    top[once] = s.deflection.front();
  }
  EXPECT_LT(moment[1], 0.8 * moment[0]);
  EXPECT_LT(top[1], 0.8 * top[0]);
  EXPECT_GT(top[1], 0.0);
}

// Three stages of a clamped cantilever (EI = 2.9E10 lb-in2, 40 ft) with a
// transverse load P at its top: stage 1 alone, stages 2 and 3 with a tie back
// at the top, spring S = A*E*W/(144*Lu*s) and prestress F. The wall is linear,
// so its top moves f*(load) with f = y1/P1 from stage 1. A spring acting on
// y - y1 puts S*y1 on the load side:
//   on:  y = f*(P + S*y1 - F)/(1 + f*S)      off: y = f*(P - F)/(1 + f*S)
// and stage 3 keeps the deflection the tie back was installed on (y1, not y2).
std::string staged_top_load_deck() {
  auto stage = [](int number, int tie_backs, double load) {
    std::string s = "Clamped cantilever, top load, stage " + std::to_string(number) + "\n";
    s += "1 1 1 1 0 0 0 0 3 0 " + std::to_string(tie_backs) + " 0 0 0 0\n";
    s += "40 12.0 100.0 0.0001 0.0 12.0 480.0 0 0 0 0\n";
    s += "3 40 0.0 0.0\n0.0 40.0 1\n0 0 0 0\n'STEEL BEAM EI 2.9E10'\n24.0 0 0 0 0 0 0 0\n";
    s += "0 0 0 1000.0 0 0 0 0 29.0E6 0 0 0\n0 0 0 0 0 0 0 0 0\n'NONE'\n0 0\n";
    s += "1\n1 0 0 " + std::to_string(load) + " 0.0 0.0\n0\n";
    if (tie_backs > 0) s += "0.0 0.01 29.0E6 20.0 0.0 1.0 150.0\n";
    s += std::to_string(number) + "\n";
    return s;
  };
  return stage(1, 0, 1000.0) + stage(2, 1, 1500.0) + stage(3, 1, 2500.0);
}

TEST(MethodOptions, ATieBackActsOnTheDeflectionSinceTheStageBeforeItsInstallation) {
  const double S = 0.01 * 29.0e6 * 12.0 / (144.0 * 20.0 * 1.0);  // lb/in per station
  const double F = 150.0;                                        // W = s: -F on the station
  const double loads[] = {1000.0, 1500.0, 2500.0};
  const std::string deck = staged_top_load_deck();
  for (const bool deflected : {false, true}) {
    SCOPED_TRACE(deflected ? "installed on the deflected wall" : "defined method");
    const Analysis a = run(deck, false, deflected);
    ASSERT_EQ(a.problems.size(), 3u);
    for (const ProblemResult& p : a.problems) {
      ASSERT_EQ(p.summary.outcome, ProblemOutcome::Completed);
    }
    const double y1 = a.problems[0].stations.deflection[0];
    const double f = y1 / loads[0];
    EXPECT_NEAR(f, std::pow(480.0, 3) / (3.0 * 2.9e10), 0.03 * f);  // PL^3/3EI, first order in h
    const double y_before = deflected ? y1 : 0.0;
    for (int k = 1; k < 3; ++k) {
      SCOPED_TRACE("stage " + std::to_string(k + 1));
      const ProblemResult& p = a.problems[static_cast<std::size_t>(k)];
      const double y = f * (loads[k] + S * y_before - F) / (1.0 + f * S);
      EXPECT_NEAR(p.stations.deflection[0], y, 1e-9 * std::fabs(y));
      ASSERT_EQ(p.supports.horizontal_force.size(), 1u);
      const double tie_back = -F - S * (y - y_before);
      EXPECT_NEAR(p.supports.horizontal_force[0], tie_back, 1e-6 * std::fabs(tie_back));
    }
  }
}

TEST(MethodOptions, AnOptionThatIsOnSaysSoOnceUnderEveryProblemsHeading) {
  const std::string deck = staged_top_load_deck();
  const Analysis off = run(deck, false, false);
  const Analysis both = run(deck, true, true);
  ASSERT_TRUE(off.report && both.report);
  EXPECT_EQ(lines_with(*off.report, "COUNTED ONCE"), 0);
  EXPECT_EQ(lines_with(*off.report, "SUPPORTS ACT ON"), 0);
  // Each stage's heading line, then the option lines right under it.
  const std::string heading = "      Stage No : 2  Clamped cantilever, top load, stage 1";
  const std::size_t at = both.report->find(heading);
  ASSERT_NE(at, std::string::npos);
  const std::size_t next = both.report->find("\r\n", at) + 2;
  EXPECT_EQ(both.report->substr(next, kOnceLine.size() + 2 + kDeflectedLine.size() + 2),
            kOnceLine + "\r\n" + kDeflectedLine + "\r\n");
  EXPECT_EQ(lines_with(*both.report, kOnceLine + "\r\n"), 3);
  EXPECT_EQ(lines_with(*both.report, kDeflectedLine + "\r\n"), 3);
}

// The file-based run takes the same options and writes the same report.
TEST(MethodOptions, TheFileRunWithTheOptionsWritesTheReportOfTheAnalysis) {
  const std::string input =
      read_file(std::string(KORVEN_SOURCE_DIR) + "/examples/staged-supports-on-deflected-wall.dat");
  testing::HostDir host("method_options_run");
  host.prepare(input);
  RunOptions r;
  r.clock = [] { return DateTime{2024, 3, 5, 9, 7, 3}; };
  std::ostringstream sink;
  r.error_stream = &sink;
  r.method.active_load_once = true;
  r.method.supports_on_deflected_wall = true;
  ASSERT_EQ(korven::run(host.path("NAMES.dat"), r).status, RunStatus::Completed);
  AnalysisOptions a;
  a.clock = r.clock;
  a.method = r.method;
  a.version = "1.0";
  a.input_name = host.path("input.dat").string();
  a.report_name = host.path("report.out").string();
  a.plot_name = host.path("plot.plt").string();
  const Analysis memory = analyse(input, a);
  EXPECT_EQ(*memory.report, host.report());
  EXPECT_EQ(lines_with(host.report(), kDeflectedLine + "\r\n"), 2);
}

// Layers that end above the tip leave the stations below without soil: the
// report and the console say so, and the run goes on.
TEST(SoilAboveTip, LayersEndingAboveTheTipAreAWarningOnTheReportAndTheConsole) {
  std::string deck =
      read_file(std::string(KORVEN_SOURCE_DIR) + "/examples/cantilever-active-load-once.dat");
  const std::string warning =
      "     WARNING -- THE SOIL LAYERS END AT X =     9.00  M, ABOVE THE WALL TIP AT X =    "
      "10.00  M: NO SOIL BELOW THEM";
  struct Case {
    const char* name;
    const char* layer;
    bool warned;
  };
  for (const Case& c : {Case{"to two increments below the tip", "4 0.0 12.0", false},
                        Case{"to the tip", "4 0.0 10.0", false},
                        Case{"a metre above the tip", "4 0.0 9.0", true}}) {
    SCOPED_TRACE(c.name);
    std::string input = deck;
    input.replace(input.find("4 0.0 12.0"), 10, c.layer);
    // No earth pressure, so that only the p-y curves miss the soil below.
    input.replace(input.find("2 0 1 1 0 2 2"), 13, "2 0 1 1 0 0 2");
    std::ostringstream console;
    AnalysisOptions o;
    o.console = &console;
    const Analysis a = analyse(input, o);
    ASSERT_EQ(a.problems.size(), 1u);
    EXPECT_EQ(a.problems[0].summary.outcome, ProblemOutcome::Completed);
    EXPECT_EQ(a.report->find(warning + "\r\n") != std::string::npos, c.warned);
    EXPECT_EQ(console.str().find(warning + "\n") != std::string::npos, c.warned) << console.str();
  }
}

// Input data files are Latin-1; the title reaches every client as UTF-8.
TEST(ClientText, ALatin1TitleComesOutInUtf8AndTheReportKeepsItsByte) {
  std::string deck = staged_top_load_deck();
  const std::size_t end = deck.find('\n');
  deck.replace(0, end, "Mur de sout\xE8nement");
  const Analysis a = run(deck, false, false);
  ASSERT_EQ(a.problems.size(), 3u);
  EXPECT_EQ(a.problems[0].title, "Mur de sout\xC3\xA8nement");
  ASSERT_TRUE(a.report);
  EXPECT_NE(a.report->find("Mur de sout\xE8nement"), std::string::npos);
  EXPECT_EQ(a.report->find("\xC3\xA8"), std::string::npos);
}

}  // namespace
}  // namespace korven
