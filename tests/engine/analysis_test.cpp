// The in-memory analysis against the file-based run, and its structured results.

#include "korven/analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "korven/deck.h"
#include "support/plot_reader.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::HostDir;
using testing::read_file;

// Checks that analyse(), which takes a deck as text and returns its results in memory, agrees with
// independent sources for the same numbers. The helpers build inputs and options; the tests
// compare with a HostDir run through files, with the records read_deck finds, with the printed
// plot and report texts, and with repeated runs on two threads. Exact equality is asked where both
// sides hold full values or whole texts, and a relative tolerance where one side was read back
// from printed digits. This constant replaces the clock in the runs whose texts are compared, so
// two runs made at different moments can still match.
const DateTime kFixedTime{2024, 3, 5, 9, 7, 3};

using testing::example_inputs;

// The example with its unit-system code (first value of the first control
// record, on the second line) switched to the other system.
std::string other_unit_system(const std::string& input) {
  // The input must hold a value on its second line. Only one character is changed, so the rest of
  // the deck, its line numbers included, stays as it was.
  const std::size_t line2 = input.find('\n') + 1;
  const std::size_t code = input.find_first_not_of(" \t", line2);
  std::string out = input;
  // A 2 becomes 1 and anything else becomes 2, so a deck written with 0 or 1 ends up in the same
  // other system.
  out[code] = input[code] == '2' ? '1' : '2';
  return out;
}

// The names have to be the paths the file run uses, because the report names its host folder and
// the texts are compared byte for byte.
AnalysisOptions options_like_host(const HostDir& host) {
  AnalysisOptions o;
  o.clock = [] { return kFixedTime; };
  o.version = "1.0";
  o.input_name = host.path("input.dat").string();
  o.report_name = host.path("report.out").string();
  o.plot_name = host.path("plot.plt").string();
  // The two hand-off texts are optional results; expect_same_as_file_run dereferences them, so
  // they have to be asked for here.
  o.handoffs = true;
  return o;
}

// Runs one deck three times: through files, in memory with hand-off texts, and in memory without
// them. The first two must agree in status, texts and summaries, and the third must give the same
// texts as the second. An ASSERT here leaves only this helper, so the calling test goes on to its
// next deck.
void expect_same_as_file_run(const std::string& input, const std::string& what) {
  HostDir host("analysis_same");
  host.prepare(input);
  const RunResult files = host.run();
  const Analysis memory = analyse(input, options_like_host(host));

  EXPECT_EQ(memory.status, files.status) << what;
  EXPECT_EQ(memory.stop_code, files.stop_code) << what;
  EXPECT_EQ(memory.input_error, files.input_error) << what;
  EXPECT_EQ(*memory.report, host.report()) << what;
  EXPECT_EQ(*memory.plot, host.plot()) << what;
  EXPECT_EQ(*memory.monitor, read_file(host.path("monitor.mon"))) << what;
  EXPECT_EQ(*memory.py_handoff, read_file(host.path("py.tmp"))) << what;
  EXPECT_EQ(*memory.pressure_handoff, read_file(host.path("ep.tmp"))) << what;
  // The loop below indexes both lists by the same i, so unequal lengths have to stop the helper
  // first.
  ASSERT_EQ(memory.problems.size(), files.problems.size()) << what;
  for (std::size_t i = 0; i < files.problems.size(); ++i) {
    const ProblemSummary& a = memory.problems[i].summary;
    const ProblemSummary& b = files.problems[i];
    EXPECT_EQ(a.outcome, b.outcome) << what;
    EXPECT_EQ(a.iterations, b.iterations) << what;
    // Compared without a tolerance: both ways of running must arrive at the identical
    // floating-point number.
    EXPECT_EQ(a.max_moment, b.max_moment) << what;
  }
  // Without hand-off texts the values pass rounded as the texts round them.
  AnalysisOptions without_handoffs = options_like_host(host);
  without_handoffs.handoffs = false;
  const Analysis direct = analyse(input, without_handoffs);
  // This compares the optionals themselves, so a text missing on one side fails as a difference
  // instead of being dereferenced.
  EXPECT_EQ(direct.report, memory.report) << what;
  EXPECT_EQ(direct.plot, memory.plot) << what;
  EXPECT_EQ(direct.monitor, memory.monitor) << what;
}

TEST(Analysis, EveryExampleInBothUnitSystemsMatchesTheFileRunByteForByte) {
  const auto inputs = example_inputs();
  // Without a lower bound, an example folder that was not found or was nearly empty would let the
  // loop pass having checked little or nothing.
  ASSERT_GE(inputs.size(), 15u);
  for (const auto& path : inputs) {
    const std::string input = read_file(path);
    expect_same_as_file_run(input, path.filename().string());
    expect_same_as_file_run(other_unit_system(input), path.filename().string() + " (other units)");
  }
}

TEST(Analysis, TextsNotAskedForAreAbsentAndChangeNoNumber) {
  const std::string input = read_file(KORVEN_SOURCE_DIR "/examples/tied-back-wall.dat");
  const Analysis full = analyse(input);
  AnalysisOptions numbers_only;
  numbers_only.report = numbers_only.plot = numbers_only.monitor = false;
  const Analysis bare = analyse(input, numbers_only);
  // Each operand is an optional tested for presence. The hand-off was not switched off above, so
  // this also holds the default options to leaving it out.
  EXPECT_FALSE(bare.report || bare.plot || bare.monitor || bare.py_handoff);
  ASSERT_TRUE(full.report && full.plot && full.monitor);
  ASSERT_EQ(bare.problems.size(), full.problems.size());
  const ProblemResult& a = bare.problems[0];
  const ProblemResult& b = full.problems[0];
  // Whole vectors are compared exactly, so switching the texts off may not alter even the last bit
  // of a value.
  EXPECT_EQ(a.stations.deflection, b.stations.deflection);
  EXPECT_EQ(a.supports.force_per_support, b.supports.force_per_support);
  EXPECT_EQ(a.monitor.largest_change, b.monitor.largest_change);
}

// The sand example with one line replaced (1-based; 0 keeps the first `keep` lines only).
std::string sand_with(int line, const std::string& text, int keep = 0) {
  std::istringstream in(read_file(KORVEN_SOURCE_DIR "/examples/cantilever-sand.dat"));
  std::string out, row;
  for (int n = 1; std::getline(in, row); ++n) {
    if (keep != 0 && n > keep) break;
    // Every row gets a newline, including a last one that had none in the file.
    out += (n == line ? text : row) + "\n";
  }
  return out;
}

// The message is the report's error lines in one line, whether or not the
// report was asked for, and the file-based run says the same.
TEST(Analysis, AnInputErrorCarriesTheReportsErrorLinesAsItsMessage) {
  struct Case {
    const char* what;
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {"a real in an integer field", sand_with(2, "1 0 1 1 0 2 2.0 0 1 0 0 0 0 0 0"),
       "ERROR STOP -- INPUT DATA FILE LINE 2: EXPECTED AN INTEGER, FOUND 2.0 "
       "WHILE READING THE FIRST CONTROL RECORD"},
      {"the file ends inside the soil layers", sand_with(0, "", 20),
       "ERROR STOP -- INPUT DATA FILE LINE 20: EXPECTED AN INTEGER, FOUND END OF FILE "
       "WHILE READING THE SOIL LAYERS"},
      {"no increments", sand_with(3, "0 12.0 10.0 0.0001 144.0 12.0 360.0 100 0 0 0"),
       "ERROR STOP -- NUMBER OF INCREMENTS MUST BE AT LEAST 1"},
      {"more increments than the storage",
       sand_with(3, "99999 12.0 10.0 0.0001 144.0 12.0 360.0 100 0 0 0"),
       "TOO MUCH DATA FOR AVAILABLE STORAGE"},
      {"specified deflections going backwards",
       "t\n1 2 0 0 0 0 0 0 1 0 0 0 0 0 0\n10 12.0 6.0 0.001 0.0 12.0 120.0 100 0 0 0\n"
       "1 5 0.0 0.0\n1 3 0.0 0.0\n0\n",
       "ERROR STOP -- STATIONS NOT IN ORDER"},
  };
  for (const Case& c : cases) {
    AnalysisOptions quiet;
    // With every text off, the message cannot depend on a report having been returned.
    quiet.report = quiet.plot = quiet.monitor = false;
    const Analysis bare = analyse(c.input, quiet);
    EXPECT_TRUE(bare.input_error) << c.what;
    EXPECT_EQ(bare.message, c.message) << c.what;

    const Analysis full = analyse(c.input);
    EXPECT_EQ(full.message, c.message) << c.what;
    // Every word of the message stands on the report's lines, in that order.
    std::istringstream report(*full.report);
    // The report indents its error and spreads it over more than one line. Joining all words with
    // single blanks removes both, so the one-line message can be found as one unbroken substring.
    std::string words, line;
    while (std::getline(report, line)) {
      std::istringstream split(line);
      for (std::string w; split >> w;) words += (words.empty() ? "" : " ") + w;
    }
    EXPECT_NE(words.find(c.message), std::string::npos) << c.what;

    HostDir host("analysis_message");
    host.prepare(c.input);
    EXPECT_EQ(host.run().message, c.message) << c.what;
  }
  AnalysisOptions quiet;
  quiet.report = false;
  EXPECT_EQ(analyse(sand_with(0, ""), quiet).message, "") << "a whole deck has no message";
}

// Relative agreement to the digits a plot data file keeps.
void expect_near_printed(double exact, double printed, double digits_tolerance,
                         const std::string& what) {
  // The tolerance scales with the printed value: 250 at 1e-4 allows 0.025. The 1e-30 floor keeps
  // it from being zero when the printed value is zero, yet it then is so small that the exact
  // value must be practically zero too.
  EXPECT_NEAR(exact, printed, digits_tolerance * std::max(1.0e-30, std::fabs(printed))) << what;
}

TEST(Analysis, LevelsAreThoseOfTheWallInformationEachProblemReads) {
  int with_levels = 0;
  for (const auto& path : example_inputs()) {
    const std::string input = read_file(path);
    const Deck deck = read_deck(input);
    const Analysis a = analyse(input);
    for (const ProblemResult& p : a.problems) {
      // A deck may hold several problems, so the record is matched on problem number as well as
      // id. Finding none is a valid outcome, and then the problem must have no levels.
      const auto record =
          std::find_if(deck.records.begin(), deck.records.end(), [&](const DeckRecord& r) {
            return r.problem == p.summary.problem && r.id == "wall_information";
          });
      const std::string what =
          path.filename().string() + " problem " + std::to_string(p.summary.problem);
      ASSERT_EQ(p.levels.has_value(), record != deck.records.end()) << what;
      // Past this point levels are present, and by the assertion above the record was found, so
      // both can be dereferenced.
      if (!p.levels) continue;
      ++with_levels;
      EXPECT_EQ(p.levels->excavation, record->field("H")->real) << what;
      EXPECT_EQ(p.levels->water_backfill, record->field("XW")->real) << what;
      EXPECT_EQ(p.levels->water_excavation, record->field("XWE")->real) << what;
    }
  }
  // Problems without levels are skipped, so this count makes sure the three comparisons really
  // ran, at least 11 times.
  EXPECT_GT(with_levels, 10);
}

TEST(Analysis, AProblemBeyondTheAllowableDeflectionCountsItsStationsAsTheReportDoes) {
  Deck tight = read_deck(read_file(KORVEN_SOURCE_DIR "/examples/cantilever-sand.dat"));
  for (DeckRecord& r : tight.records) {
    // field() gives null for a record without this field, so only records that have it are
    // changed. The limit of 0.001 is small enough for the wall to exceed it, which the outcome
    // check below confirms.
    if (DeckField* f = r.field("MAX_ALLOWABLE_DEFLECTION")) f->set(0.001);
  }
  const Analysis a = analyse(write_deck(tight));
  ASSERT_EQ(a.problems.size(), 1u);
  const ProblemSummary& s = a.problems[0].summary;
  ASSERT_EQ(s.outcome, ProblemOutcome::DeflectionExceeded);
  const std::string marker = "MAX ALLOWABLE DEFLECTION EXCEEDED AT ***";
  const std::size_t at = a.report->find(marker);
  ASSERT_NE(at, std::string::npos);
  // The count stands in the four characters right after the marker; std::stoi skips the blanks
  // that pad it.
  EXPECT_EQ(s.stations_exceeded, std::stoi(a.report->substr(at + marker.size(), 4)));
  EXPECT_GT(s.stations_exceeded, 0);
}

TEST(Analysis, StationAndSupportResultsAreThoseThePlotDataFilePrints) {
  // Tie backs, a strut, restraints and wales: every support table filled.
  const std::string input = read_file(KORVEN_SOURCE_DIR "/examples/tied-back-wall.dat");
  const Analysis a = analyse(input);
  ASSERT_EQ(a.problems.size(), 1u);
  const ProblemResult& p = a.problems[0];
  ASSERT_EQ(p.summary.outcome, ProblemOutcome::Completed);
  EXPECT_EQ(p.units.length, "in");
  EXPECT_EQ(p.units.force, "lb");

  const auto plot = testing::PlotReader(*a.plot).read();
  ASSERT_FALSE(plot.empty());
  ASSERT_TRUE(plot.back().result);
  const testing::PlotResultBlock& block = *plot.back().result;
  const StationTable& t = p.stations;
  // Stations bound the increments, so there is one more of them: 30 increments give 31 rows,
  // numbered 0 to 30.
  ASSERT_EQ(t.depth.size(), static_cast<std::size_t>(p.increments + 1));
  ASSERT_EQ(block.result_rows.size(), t.depth.size());
  for (std::size_t i = 0; i < t.depth.size(); ++i) {
    const auto& row = block.result_rows[i];  // x, y, M, V, F, EI, soil reaction (E13.4)
    const std::string at = "station " + std::to_string(i);
    EXPECT_EQ(t.station[i], static_cast<int>(i));
    expect_near_printed(t.depth[i], row[0], 1e-4, at);
    expect_near_printed(t.deflection[i], row[1], 1e-4, at);
    expect_near_printed(t.moment[i], row[2], 1e-4, at);
    expect_near_printed(t.shear[i], row[3], 1e-4, at);
    expect_near_printed(t.net_force[i], row[4], 1e-4, at);
    expect_near_printed(t.ei[i], row[5], 1e-4, at);
    expect_near_printed(t.soil_reaction[i], row[6], 1e-4, at);
  }
  // The slope is the central difference of the deflections.
  for (std::size_t i = 1; i + 1 < t.depth.size(); ++i) {
    // The absolute 1e-15 matters where the slope is near zero, since the relative part then
    // shrinks to nothing.
    EXPECT_NEAR(t.slope[i],
                (t.deflection[i + 1] - t.deflection[i - 1]) / (2.0 * p.increment_length),
                1e-9 * std::fabs(t.slope[i]) + 1e-15);
  }

  const SupportResults& s = p.supports;
  ASSERT_EQ(s.kind.size(), static_cast<std::size_t>(block.ntb + block.nst));
  // Both kinds must occur, or one branch of the loop below would go untested.
  ASSERT_GT(block.ntb, 0);
  ASSERT_GT(block.nst, 0);
  for (std::size_t i = 0; i < s.kind.size(); ++i) {
    // The result table lists the tie backs first and then the struts, while the plot block keeps
    // them apart. With two tie backs and one strut, i = 2 is struts[0] and must have kind 2.
    const bool tie_back = i < static_cast<std::size_t>(block.ntb);
    const auto& line = tie_back ? block.tie_backs[i] : block.struts[i - block.ntb];
    EXPECT_EQ(s.kind[i], tie_back ? 1 : 2);
    EXPECT_EQ(s.number[i], static_cast<int>(line[0]));
    EXPECT_EQ(s.station[i], static_cast<int>(line[1]));
    expect_near_printed(s.depth[i], line[2], 1e-3, "depth");
    expect_near_printed(s.horizontal_force[i], line[6], 1e-4, "H");
    expect_near_printed(s.force_per_station[i], line[7], 1e-4, "force per station");
    expect_near_printed(s.force_per_support[i], line[8], 1e-4, "force per support");
    // H is what the support's spring and prestress load give at its deflection.
    EXPECT_EQ(s.horizontal_force[i] == 0.0, line[6] == 0.0);
  }
  // The restraint table of the report: station, depth in feet, force, moment.
  const auto lines = testing::split_lines(*a.report);
  const int heading = testing::find_line(lines, "     LATERAL AND ROTATIONAL RESTRAINT RESULTS");
  ASSERT_GE(heading, 0);
  ASSERT_FALSE(p.restraints.station.empty());
  for (std::size_t i = 0; i < p.restraints.station.size(); ++i) {
    // The first data row stands six lines below the heading, so a heading at index 100 puts
    // restraint 0 at index 106.
    std::istringstream row(lines[static_cast<std::size_t>(heading) + 6 + i]);
    int station = 0;
    double depth_ft = 0.0, force = 0.0, moment = 0.0;
    row >> station >> depth_ft >> force >> moment;
    EXPECT_EQ(p.restraints.station[i], station);
    // The results keep inches, as the unit check above requires, and the report prints feet: 120
    // in must appear as 10.
    expect_near_printed(p.restraints.depth[i] / 12.0, depth_ft, 1e-3, "restraint depth");
    expect_near_printed(p.restraints.force[i], force, 1e-4, "restraint force");
    expect_near_printed(p.restraints.moment[i], moment, 1e-4, "restraint moment");
  }
  // The monitor rows: one per iteration, the last one closing.
  EXPECT_EQ(p.monitor.iteration.size(), static_cast<std::size_t>(p.summary.iterations));
  // The iteration ends with no node over the tolerance, so the last row marks convergence, and its
  // y0 has to be the final deflection at station 0.
  EXPECT_EQ(p.monitor.nodes_over_tolerance.back(), 0);
  EXPECT_EQ(p.monitor.y0.back(), t.deflection[0]);
}

TEST(Analysis, EarthPressureAndCurvesAreThoseThePlotDataFilePrints) {
  const std::string input = read_file(KORVEN_SOURCE_DIR "/examples/cantilever-sand.dat");
  const Analysis a = analyse(input);
  ASSERT_EQ(a.problems.size(), 1u);
  const ProblemResult& p = a.problems[0];
  const auto plot = testing::PlotReader(*a.plot).read();
  ASSERT_TRUE(plot[0].pressure && plot[0].curves);

  // The plot data file samples the pressure table; every sampled depth is a row.
  const EarthPressureTable& e = p.earth_pressure;
  ASSERT_FALSE(plot[0].pressure->empty());
  ASSERT_GE(e.depth.size(), plot[0].pressure->size());
  for (const auto& row : *plot[0].pressure) {  // depth, col2/h, col12, 7, 9, 11, 10, 8, 13
    // The sampled depth was read back from text, so it is matched within a relative 1e-5 instead
    // of exactly.
    const auto it = std::find_if(e.depth.begin(), e.depth.end(),
                                 [&](double d) { return std::fabs(d - row[0]) <= 1e-5 * row[0]; });
    ASSERT_NE(it, e.depth.end()) << row[0];
    const auto r = static_cast<std::size_t>(it - e.depth.begin());
    // E12.5 keeps five significant digits.
    expect_near_printed(e.pressure[r], row[2], 5.1e-5, "pressure");
    // The allowance sits just above the worst rounding of five digits: 0.10000 may be off by
    // 0.000005, a relative 5e-5.
    expect_near_printed(e.soil[r], row[3], 5.1e-5, "soil");
    // The plot row is not in column order: water, column 8, comes after column 10 and so stands at
    // index 7.
    expect_near_printed(e.water[r], row[7], 5.1e-5, "water");
    expect_near_printed(e.cohesion[r], row[8], 5.1e-5, "cohesion");
  }
  // Generated curves: depth and points as the plot block has them.
  const auto& curves = plot[0].curves->curves;
  ASSERT_EQ(p.py_curves.size(), curves.size());
  for (std::size_t c = 0; c < curves.size(); ++c) {
    const PyCurveResult& r = p.py_curves[c];
    EXPECT_EQ(r.source, CurveSource::Generated);
    EXPECT_NEAR(r.depth, curves[c].x, 0.005);
    // The station is the nearest one, with halves rounded away from zero: depth 30 at increments
    // of 12 is 2.5 and gives station 3.
    EXPECT_EQ(r.station, static_cast<int>(std::lround(r.depth / p.increment_length)));
    ASSERT_EQ(r.y.size(), curves[c].y.size());
    for (std::size_t k = 0; k < r.y.size(); ++k) {
      // Equality to a few units in the last place means the result must hold the points at the
      // precision of the plot text, unlike the station values above.
      EXPECT_DOUBLE_EQ(r.y[k], curves[c].y[k]);
      EXPECT_DOUBLE_EQ(r.p[k], curves[c].p[k]);
    }
  }
}

TEST(Analysis, TwoHundredAnalysesOnTwoThreadsEqualTheSameRunSerially) {
  std::vector<std::string> inputs;
  for (const auto& path : example_inputs()) inputs.push_back(read_file(path));
  constexpr std::size_t kRuns = 200;
  AnalysisOptions o;
  o.clock = [] { return kFixedTime; };
  std::vector<Analysis> serial(kRuns);
  // Runs cycle through the examples, so with 15 of them run 17 repeats input 2. The threaded loop
  // uses the same rule, which lets results be compared index by index.
  for (std::size_t i = 0; i < kRuns; ++i) serial[i] = analyse(inputs[i % inputs.size()], o);

  // Sized before the threads start, so the vector is not reallocated while they write.
  std::vector<Analysis> threaded(kRuns);
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    // Each fetch from the atomic counter hands out a different index, so no two threads write the
    // same element and no lock is needed. Each worker stops at its first index of 200 or more,
    // which leaves the counter at 202.
    for (std::size_t i = next++; i < kRuns; i = next++) {
      threaded[i] = analyse(inputs[i % inputs.size()], o);
    }
  };
  std::thread a(worker);
  std::thread b(worker);
  // Both joins must come before the comparison; they make the workers' writes visible to this
  // thread.
  a.join();
  b.join();
  for (std::size_t i = 0; i < kRuns; ++i) {
    EXPECT_EQ(threaded[i].report, serial[i].report) << i;
    EXPECT_EQ(threaded[i].plot, serial[i].plot) << i;
    EXPECT_EQ(threaded[i].monitor, serial[i].monitor) << i;
    ASSERT_EQ(threaded[i].problems.size(), serial[i].problems.size()) << i;
    for (std::size_t p = 0; p < serial[i].problems.size(); ++p) {
      EXPECT_EQ(threaded[i].problems[p].stations.deflection,
                serial[i].problems[p].stations.deflection);
      EXPECT_EQ(threaded[i].problems[p].supports.force_per_support,
                serial[i].problems[p].supports.force_per_support);
    }
  }
}

TEST(Analysis, AnInputErrorSaysWhatWasWrongWithOrWithoutTheReport) {
  // An integer field of the first control record (line 2) written with a point.
  std::string input = read_file(KORVEN_SOURCE_DIR "/examples/cantilever-sand.dat");
  const std::size_t line2 = input.find('\n') + 1;
  input.replace(line2, input.find('\n', line2) - line2, "1 0 1 1 0 2 2.0 0 1 0 0 0 0 0 0");
  AnalysisOptions with_report;
  AnalysisOptions numbers_only;
  numbers_only.report = numbers_only.plot = numbers_only.monitor = false;
  for (const AnalysisOptions& options : {with_report, numbers_only}) {
    const Analysis a = analyse(input, options);
    ASSERT_TRUE(a.input_error);
    EXPECT_EQ(a.error_line, 2);
    // rfind with position 0 can match only at the start, so this is a prefix test. The words
    // between EXPECTED and FOUND are left unchecked here.
    EXPECT_EQ(a.message.rfind("ERROR STOP -- INPUT DATA FILE LINE 2: EXPECTED ", 0), 0u)
        << a.message;
    EXPECT_NE(a.message.find(", FOUND 2.0 WHILE READING THE FIRST CONTROL RECORD"),
              std::string::npos)
        << a.message;
    // An input error does not suppress the report: it is present exactly when it was asked for.
    EXPECT_EQ(a.report.has_value(), options.report);
  }
  // Good input has no message.
  EXPECT_EQ(analyse(read_file(KORVEN_SOURCE_DIR "/examples/cantilever-sand.dat")).message, "");
}

}  // namespace
}  // namespace korven
