// The column description against the result tables it describes.

#include "korven/columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/run_fixture.h"

namespace korven {
namespace {

// Every member of a table is a column vector; a description with as many
// distinct members as the table has vectors names them all.
template <class Table, std::size_t N>
constexpr bool covers_every_member(const Column<Table> (&columns)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (columns[i].member == columns[j].member || columns[i].name == columns[j].name) {
        return false;
      }
    }
  }
  static_assert(sizeof(std::vector<int>) == sizeof(std::vector<double>));
  return sizeof(Table) == N * sizeof(std::vector<double>);
}

static_assert(covers_every_member(kStationColumns));
static_assert(covers_every_member(kSupportColumns));
static_assert(covers_every_member(kRestraintColumns));
static_assert(covers_every_member(kNodeReactionColumns));
static_assert(covers_every_member(kEarthPressureColumns));
static_assert(covers_every_member(kMonitorColumns));

TEST(Columns, EveryColumnHasTheLengthOfItsTable) {
  std::map<std::string, int> problems_with_rows;
  for (const auto& input : testing::example_inputs()) {
    AnalysisOptions options;
    options.report = options.plot = options.monitor = false;
    const Analysis a = analyse(testing::read_file(input), options);
    for (const ProblemResult& p : a.problems) {
      std::map<std::string, std::set<std::size_t>> lengths;
      for_each_column(
          p, [](std::string_view) {},
          [&](std::string_view table, const auto&, const auto& values) {
            lengths[std::string(table)].insert(values.size());
          });
      ASSERT_EQ(lengths.size(), 6u);
      for (const auto& [table, sizes] : lengths) {
        ASSERT_EQ(sizes.size(), 1u) << input << " " << table;
        if (*sizes.begin() > 0) ++problems_with_rows[table];
      }
      // The tables whose length the problem itself fixes.
      const std::size_t stations = p.stations.depth.size();
      EXPECT_TRUE(stations == 0 || stations == static_cast<std::size_t>(p.increments) + 1) << input;
      EXPECT_EQ(p.monitor.iteration.size(), p.summary.outcome == ProblemOutcome::EchoOnly
                                                ? 0u
                                                : static_cast<std::size_t>(p.summary.iterations))
          << input;
    }
  }
  // The examples fill every table somewhere, so no column goes unchecked.
  for (const char* table :
       {"stations", "supports", "restraints", "node_reactions", "earth_pressure", "monitor"}) {
    EXPECT_GT(problems_with_rows[table], 0) << table;
  }
}

TEST(Columns, UnitLabelsOfBothSystems) {
  // A label per system, "none" without one; the support kinds in feet in English only.
  EXPECT_EQ(unit_label(UnitKind::Moment, 1), "lb-in");
  EXPECT_EQ(unit_label(UnitKind::Moment, 2), "kN-m");
  EXPECT_EQ(unit_label(UnitKind::MomentSupportLength, 1), "lb-ft");
  EXPECT_EQ(unit_label(UnitKind::ForcePerSupportLength, 2), "kN/m");
  EXPECT_EQ(unit_label(UnitKind::None, 2), "");
  for (std::size_t i = 0; i < kUnitKinds.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(kUnitKinds[i].kind), i) << kUnitKinds[i].key;
  }
  const UnitNames si = unit_names(2);
  EXPECT_EQ(si.stiffness, "kN-m2");
  EXPECT_EQ(unit_names(1).support_length, "ft");
}

}  // namespace
}  // namespace korven
