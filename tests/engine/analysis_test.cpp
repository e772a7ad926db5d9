// The in-memory analysis against the file-based run, and its structured results.

#include "korven/analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/plot_reader.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::HostDir;
using testing::read_file;

const DateTime kFixedTime{2024, 3, 5, 9, 7, 3};

std::vector<std::filesystem::path> example_inputs() {
  std::vector<std::filesystem::path> inputs;
  for (const auto& e :
       std::filesystem::recursive_directory_iterator(KORVEN_SOURCE_DIR "/examples")) {
    if (e.path().extension() == ".dat") inputs.push_back(e.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// The example with its unit-system code (first value of the first control
// record, on the second line) switched to the other system.
std::string other_unit_system(const std::string& input) {
  const std::size_t line2 = input.find('\n') + 1;
  const std::size_t code = input.find_first_not_of(" \t", line2);
  std::string out = input;
  out[code] = input[code] == '2' ? '1' : '2';
  return out;
}

AnalysisOptions options_like_host(const HostDir& host) {
  AnalysisOptions o;
  o.clock = [] { return kFixedTime; };
  o.version = "1.0";
  o.input_name = host.path("input.dat").string();
  o.report_name = host.path("report.out").string();
  o.plot_name = host.path("plot.plt").string();
  o.handoffs = true;
  return o;
}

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
  ASSERT_EQ(memory.problems.size(), files.problems.size()) << what;
  for (std::size_t i = 0; i < files.problems.size(); ++i) {
    const ProblemSummary& a = memory.problems[i].summary;
    const ProblemSummary& b = files.problems[i];
    EXPECT_EQ(a.outcome, b.outcome) << what;
    EXPECT_EQ(a.iterations, b.iterations) << what;
    EXPECT_EQ(a.max_moment, b.max_moment) << what;
  }
}

TEST(Analysis, EveryExampleInBothUnitSystemsMatchesTheFileRunByteForByte) {
  const auto inputs = example_inputs();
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
  EXPECT_FALSE(bare.report || bare.plot || bare.monitor || bare.py_handoff);
  ASSERT_TRUE(full.report && full.plot && full.monitor);
  ASSERT_EQ(bare.problems.size(), full.problems.size());
  const ProblemResult& a = bare.problems[0];
  const ProblemResult& b = full.problems[0];
  EXPECT_EQ(a.stations.deflection, b.stations.deflection);
  EXPECT_EQ(a.supports.force_per_support, b.supports.force_per_support);
  EXPECT_EQ(a.monitor.largest_change, b.monitor.largest_change);
}

}  // namespace
}  // namespace korven
