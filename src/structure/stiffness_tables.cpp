/*
 * Reads the moment-curvature tables of the cross sections, checks and echoes them, and leaves each
 * section that has a table with one working curve. User tables come first, because type 10
 * sections refer to them by number and those numbers are checked before they serve as indices. The
 * generated sets follow, section by section, and a final step puts the user tables in place of
 * generated ones. The input is read in sequence, so the order of the reads has to match the order
 * of the records.
 */
#include "structure/stiffness_tables.h"

#include <algorithm>

#include "run/messages.h"
#include "run/run_context.h"
#include "report/fields.h"
#include "report/layout.h"
#include "structure/input_errors.h"

namespace korven::structure {

namespace {

// Point records: moment first, curvature second.
void read_points(FreeReader& in, const deck::Record& record, int count,
                 std::vector<MomentCurvaturePoint>& points) {
  // Callers must have refused a negative count, which would turn into a huge size here. Filling a
  // local vector leaves the caller's points as they were if a read throws part way.
  std::vector<MomentCurvaturePoint> read(static_cast<std::size_t>(count));
  for (MomentCurvaturePoint& p : read) in.read(record, {p.moment, p.curvature});
  points = std::move(read);
}

void read_user_tables(RunContext& ctx) {
  const int count = ctx.control.nuserei;
  auto& tables = ctx.sections.user_tables;
  // Cleared before the count is examined, so a problem with no user tables does not keep those of
  // an earlier one. A count of 0 reads no record at all.
  tables.clear();
  if (count < 0) stop_negative_user_table_count(ctx.report, count);
  if (count == 0) return;
  if (count > kMaxUserStiffnessTables) stop_with_capacity_error(ctx.report);
  ctx.driver.reading = "the user-defined nonlinear EI tables";
  FreeReader& in = ctx.in();
  int ignored = 0;
  in.read(deck::kUserTables, {ignored});
  // The tables change only once all their records are read.
  std::vector<StiffnessSet> read(static_cast<std::size_t>(count));
  int k = 0;
  for (StiffnessSet& t : read) {
    ++k;
    int points = 0;
    in.read(deck::kUserTableThrust, {t.thrust});
    in.read(deck::kUserTablePoints, {ignored, points});
    if (points < 0) stop_negative_user_points(ctx.report, k, points);
    if (points > kMaxUserStiffnessPoints) stop_with_capacity_error(ctx.report);
    read_points(in, deck::kUserTablePoint, points, t.points);
  }
  tables = std::move(read);
}

// A type 10 section must name a table of this problem with a usable curve.
void check_user_references(RunContext& ctx) {
  const auto& tables = ctx.sections.user_tables;
  int number = 0;
  for (const CrossSection& cs : ctx.sections.cross_sections) {
    ++number;
    if (!cs.user_defined()) continue;
    const int index = cs.nonlinear_data.user_table;
    // Table numbers start at 1: with two tables, 2 selects tables[1], while 0 and 3 are refused.
    // The lookup below relies on the stop call not returning.
    if (index < 1 || index > static_cast<int>(tables.size())) {
      stop_missing_user_table(ctx.report, number, index, static_cast<int>(tables.size()));
    }
    const auto points = tables[static_cast<std::size_t>(index - 1)].points.size();
    if (points < 2) stop_short_table(ctx.report, number, static_cast<int>(points));
  }
}

// Runs for elastic sections too, since each section has its set count in the input; a count of 0
// leaves it without sets.
void read_generated_sets(RunContext& ctx, int number, CrossSection& cs) {
  FreeReader& in = ctx.in();
  int ignored = 0;
  int count = 0;
  in.read(deck::kGeneratedSets, {ignored, count});
  if (count < 0) stop_negative_section_count(ctx.report, number, "NONLINEAR EI SETS", count);
  if (count > kMaxStiffnessSets) stop_with_capacity_error(ctx.report);
  std::vector<StiffnessSet> sets(static_cast<std::size_t>(count));
  int j = 0;
  for (StiffnessSet& set : sets) {
    ++j;
    int points = 0;
    in.read(deck::kGeneratedSet, {set.thrust, set.second_value});
    in.read(deck::kGeneratedSetPoints, {ignored, points});
    if (points < 0) stop_negative_set_points(ctx.report, number, j, points);
    if (points > kMaxStiffnessSetPoints) stop_with_capacity_error(ctx.report);
    read_points(in, deck::kGeneratedPoint, points, set.points);
  }
  cs.stiffness_sets = std::move(sets);
}

// Sections that take their table from the user tables are checked there.
void check_generated_table(RunContext& ctx, int number, const CrossSection& cs) {
  if (!cs.nonlinear() || cs.user_defined()) return;
  // Only the first set is checked because it is the only one echoed and assigned. No sets counts
  // as 0 points, so passing this check also guarantees that echo_generated_tables finds a front
  // element.
  const std::size_t points = cs.stiffness_sets.empty() ? 0 : cs.stiffness_sets[0].points.size();
  if (points < 2) stop_short_table(ctx.report, number, static_cast<int>(points));
}

void read_generated_tables(RunContext& ctx) {
  ctx.driver.reading = "the generated nonlinear EI tables";
  int number = 0;
  for (CrossSection& cs : ctx.sections.cross_sections) {
    read_generated_sets(ctx, ++number, cs);
    check_generated_table(ctx, number, cs);
  }
}

void echo_user_tables(RunContext& ctx) {
  OutChannel& out = ctx.report;
  write(out, KORVEN_LAYOUT("/,5X,'* USER DEFINED NONLINEAR EI *'"));
  int number = 0;
  for (const CrossSection& cs : ctx.sections.cross_sections) {
    ++number;
    if (!cs.user_defined()) continue;
    // Needs check_user_references to have run, as the index is not tested again.
    const auto k = static_cast<std::size_t>(cs.nonlinear_data.user_table - 1);
    echo_stiffness_block(out, ctx.labels, number, ctx.sections.user_tables[k]);
  }
  fields::line_end(out);
}

void echo_generated_tables(RunContext& ctx) {
  OutChannel& out = ctx.report;
  write(out, KORVEN_LAYOUT("/,5X,'* INTERNALLY GENERATED NONLINEAR EI *'"));
  int number = 0;
  for (const CrossSection& cs : ctx.sections.cross_sections) {
    // Counts skipped sections as well: if only the third section has a generated table, its block
    // is headed 3.
    ++number;
    if (!cs.nonlinear() || cs.user_defined()) continue;
    echo_stiffness_block(out, ctx.labels, number, cs.stiffness_sets.front());
  }
  fields::line_end(out);
}

// Type 10 sections replace whatever was generated for them by their user
// table; every section's table is then its set 1.
void assign_tables(SectionTable& sections) {
  for (CrossSection& cs : sections.cross_sections) {
    if (cs.user_defined()) {
      const auto k = static_cast<std::size_t>(cs.nonlinear_data.user_table - 1);
      cs.stiffness_sets.assign(1, sections.user_tables[k]);
    }
    if (cs.stiffness_sets.empty()) {
      // A section without sets, such as an elastic one, must not keep an earlier curve.
      cs.moment_curvature.clear();
    } else {
      cs.moment_curvature = cs.stiffness_sets.front().points;
    }
  }
}

// The predicate is a plain function pointer, so a lambda passed here cannot capture anything.
bool any_section(const RunContext& ctx, bool (*pred)(const CrossSection&)) {
  const auto& s = ctx.sections.cross_sections;
  return std::any_of(s.begin(), s.end(), pred);
}

}  // namespace

void echo_stiffness_block(OutChannel& out, const UnitLabels& labels, int section,
                          const StiffnessSet& set) {
  // The number shown as SET is the position of the cross section, not of the set within it.
  write(out, KORVEN_LAYOUT("/,5X,'   SET          =  ',I5"), section);
  write(out, KORVEN_LAYOUT("/,5X,'   AXIAL THRUST =  ',F10.4,2X,A4"), set.thrust, labels.force);
  write(out, KORVEN_LAYOUT("/,5X,'   N  ',9X,' CURVATURE ',7X,' MOMENT ',7X,'   EI   '"));
  write(out, KORVEN_LAYOUT("5X,8X,9X,'RAD/',A2,9X,A4,'-',A2,9X,A4,'-',A2,'**2'"),
        labels.short_length, labels.force, labels.short_length, labels.force, labels.short_length);
  int p = 0;
  for (const MomentCurvaturePoint& point : set.points) {
    fields::blanks(out, 5);
    fields::integer_field(out, 5, ++p);
    fields::blanks(out, 4);
    fields::number_field(out, 14, 5, point.curvature);
    fields::blanks(out, 4);
    fields::number_field(out, 14, 5, point.moment);
    fields::blanks(out, 4);
    // EI is the secant value: a moment of 500 at a curvature of 0.001 gives 500000. A zero or
    // negative curvature leaves the column blank, which also avoids dividing by zero at the
    // origin.
    if (point.curvature > 0.0) fields::number_field(out, 14, 5, point.moment / point.curvature);
    fields::line_end(out);
  }
}

void read_stiffness_tables(RunContext& ctx) {
  read_user_tables(ctx);
  // User tables that no section refers to are read but neither checked for length nor echoed.
  if (any_section(ctx, [](const CrossSection& cs) { return cs.user_defined(); })) {
    check_user_references(ctx);
    echo_user_tables(ctx);
  }
  read_generated_tables(ctx);
  if (any_section(ctx,
                  [](const CrossSection& cs) { return cs.nonlinear() && !cs.user_defined(); })) {
    echo_generated_tables(ctx);
  }
  // Has to come after read_generated_tables, which stores sets for type 10 sections too and would
  // overwrite the user tables assigned here.
  assign_tables(ctx.sections);
}

}  // namespace korven::structure
