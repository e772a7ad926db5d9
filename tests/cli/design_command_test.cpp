// `korven design` as a user runs it: the summary printed and written beside the
// deck, the same numbers as korven::design, and its failures.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "korven/analysis.h"
#include "korven/design.h"
#include "support/cli_process.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HostDir;
using testing::read_file;
using testing::run_cli;

// Reads a file of the source tree, named relative to its root. The tests give the same text to the
// command, as a file in the host folder, and to the C++ calls, so both sides work from one deck.
// KORVEN_SOURCE_DIR must be a string literal, since it is joined to "/" at compile time.
std::string source(const std::string& name) {
  return read_file(std::string(KORVEN_SOURCE_DIR "/") + name);
}

// Wraps a path in single quotes so that a space in it does not split the argument. The path must
// hold no single quote of its own.
std::string quoted(const fs::path& p) {
  std::string q(1, '\'');
  q.append(p.string()).push_back('\'');
  return q;
}

TEST(CliDesign, SummaryPrintedAndWrittenWithTheNumbersOfTheCppCall) {
  HostDir host("cli_design");
  const std::string text = source("examples/staged-tied-back.dat");
  host.write("wall.dat", text);
  // The same request is built in C++ further down; a change to either must be made in both, or the
  // numbers compared stop matching.
  host.write("request.json", R"({"variable_surcharges": ["uniform"],
    "sections": [{"section": 1, "fy": 50000, "modulus": 18.1}],
    "supports": [{"kind": "tie back", "number": 1, "capacity": 243000}]})");
  const auto o = run_cli(host, "design " + quoted(host.path("wall.dat")) + " --request " +
                                   quoted(host.path("request.json")) + " --jobs 2");
  ASSERT_EQ(o.status, 0) << o.err;
  // The printed summary and the text file must agree byte for byte.
  EXPECT_EQ(o.out, read_file(host.path("wall.design.txt")));
  EXPECT_NE(o.out.find("DA1-2"), std::string::npos);
  const json doc = json::parse(read_file(host.path("wall.design.json")));

  DesignRequest request;
  // The second flag stands for "uniform" in the JSON request, and the support's leading 1, 1 for
  // "tie back" number 1.
  request.variable = {false, true, false, {}};
  request.sections = {{1, 50000.0, 18.1}};
  request.supports = {{1, 1, 243000.0}};
  // No job count is passed here while the command ran with two, so the values compared below must
  // not depend on it.
  const Design d = design(text, request);
  ASSERT_FALSE(d.refused);
  // Exact equality on doubles: a value rounded on its way into the JSON file would fail.
  EXPECT_EQ(doc["design_values"]["moment"]["value"].get<double>(), d.moment.value);
  EXPECT_EQ(doc["design_values"]["moment"]["combination"], d.moment.combination);
  EXPECT_EQ(doc["embedment"]["critical_toe_depth"].get<double>(), d.embedment.critical_toe_depth);
  EXPECT_EQ(doc["strength_reduction"]["factor"].get<double>(), d.strength_reduction.factor);
  EXPECT_EQ(doc["sections"][0]["governing"]["ratio"].get<double>(), d.sections[0].governing.ratio);
  EXPECT_EQ(doc["supports"][0]["governing"]["ratio"].get<double>(), d.supports[0].governing.ratio);
  // Asserted, not expected, because the next check indexes the array.
  ASSERT_EQ(doc["combinations"].size(), 3u);
  EXPECT_EQ(doc["combinations"][0]["envelope"]["moment"]["max"].get<std::vector<double>>(),
            d.combinations[0].envelope.moment.max);

  // --json prints what the JSON file holds. With the same jobs: a search in
  // parallel runs more analyses, and the file counts them.
  const auto j = run_cli(host, "design " + quoted(host.path("wall.dat")) + " --json --request " +
                                   quoted(host.path("request.json")) + " --jobs 2");
  ASSERT_EQ(j.status, 0) << j.err;
  // Compared as parsed values, so layout does not count; doc still holds the first run's file.
  EXPECT_EQ(json::parse(j.out), doc);
}

TEST(CliDesign, RefusedDeckFailingCombinationAndBadRequest) {
  HostDir host("cli_design_failures");
  // The engine's own error for a deck it refuses.
  const std::string cut = source("examples/staged-cut-short.dat");
  host.write("cut.dat", cut);
  const auto refused = run_cli(host, "design " + quoted(host.path("cut.dat")));
  EXPECT_EQ(refused.status, 1);
  AnalysisOptions options;
  // Only the error message and its line are wanted from this analysis, so its outputs are switched
  // off.
  options.report = options.plot = options.monitor = false;
  const Analysis a = analyse(cut, options);
  // Must stop here on failure: an empty message would be found in any stderr text, and the next
  // check would pass on nothing.
  ASSERT_TRUE(a.input_error);
  EXPECT_NE(refused.err.find(a.message), std::string::npos) << refused.err;
  const json doc = json::parse(read_file(host.path("cut.design.json")));
  EXPECT_TRUE(doc["refused"].get<bool>());
  EXPECT_EQ(doc["error"]["message"], a.message);
  EXPECT_EQ(doc["error"]["line"], a.error_line);

  // The Das wall cut to its critical embedment: DA1-2 does not complete (status 2).
  const std::string das = source("verification/das-cantilever-dry-sand.dat");
  DesignRequest search;
  search.strength_reduction = false;
  const Design full = design(das, search);
  ASSERT_TRUE(full.embedment.searched);
  // The second argument is the number of stations to remove: with 40 stations and 30 critical, 10
  // would go.
  host.write("short.dat",
             write_deck(shorten(read_deck(das),
                                full.embedment.stations - full.embedment.critical_stations)));
  const auto failing = run_cli(host, "design " + quoted(host.path("short.dat")));
  EXPECT_EQ(failing.status, 2) << failing.err;
  EXPECT_NE(failing.out.find("DA1-2            NOT COMPLETED stage 1:"), std::string::npos)
      << failing.out;
  const json f = json::parse(read_file(host.path("short.design.json")));
  // Failure is recorded per combination: entry 2 stops short while entry 0 still completes.
  EXPECT_FALSE(f["combinations"][2]["completed"].get<bool>());
  EXPECT_TRUE(f["combinations"][0]["completed"].get<bool>());

  // A request that is not one: status 64 and no summary written.
  host.write("bad.json", R"({"sections": [{"section": 1, "fy": 1}], "colour": 1})");
  const auto bad = run_cli(host, "design " + quoted(host.path("short.dat")) + " --request " +
                                     quoted(host.path("bad.json")) + " -j 1");
  EXPECT_EQ(bad.status, 64);
  EXPECT_NE(bad.err.find("unknown key 'colour'"), std::string::npos) << bad.err;
  // This deck was never written to the host folder, so the command ends with 66 and leaves no
  // summary.
  const auto missing = run_cli(host, "design " + quoted(host.path("none.dat")));
  EXPECT_EQ(missing.status, 66);
  EXPECT_FALSE(fs::exists(host.path("none.design.txt")));
}

}  // namespace
}  // namespace korven
