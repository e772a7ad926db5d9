/*
 * Reads the wall sections, cross sections and moment-curvature tables of one problem and echoes
 * them on the report. The stages share the RunContext and run in a fixed order: the counts are
 * checked before the table is sized by them, and each echo follows its read.
 */
#include "structure/wall_structure.h"

#include "run/messages.h"
#include "run/run_context.h"
#include "run/stops.h"
#include "report/frame.h"
#include "structure/cross_section_reader.h"
#include "structure/input_errors.h"
#include "structure/section_echo.h"
#include "structure/stiffness_tables.h"

namespace korven {

namespace {

// The capacity test comes first, so a count over its limit is reported as such even when nxsec is
// negative. nxsec = 0 passes here, but then no reference from a wall section can be valid.
void check_section_counts(RunContext& ctx) {
  const ControlParameters& c = ctx.control;
  if (c.nwsec > kMaxWallSections || c.nxsec > kMaxCrossSections) {
    stop_with_capacity_error(ctx.report);
  }
  if (c.nxsec < 0) structure::stop_negative_cross_section_count(ctx.report, c.nxsec);
}

void read_wall_sections(RunContext& ctx) {
  ctx.driver.reading = "the wall sections";
  // The table changes only once all its records are read.
  std::vector<WallSection> wall_sections(static_cast<std::size_t>(ctx.control.nwsec));
  int k = 0;
  for (WallSection& w : wall_sections) {
    ++k;
    ctx.in().read(deck::kWallSection, {w.top, w.bottom, w.section});
    // References are one-based and checked against the count alone, since the cross sections
    // themselves are read later.
    if (w.section < 1 || w.section > ctx.control.nxsec) {
      structure::stop_bad_section_reference(ctx.report, k, w.section, ctx.control.nxsec);
    }
  }
  ctx.sections.wall_sections = std::move(wall_sections);
}

}  // namespace

void read_wall_structure(RunContext& ctx) {
  const int nwsec = ctx.control.nwsec;
  if (nwsec < 0) throw AnalysisStop();
  if (nwsec == 0) {
    write_section_separator(ctx.report);
    return;
  }
  check_section_counts(ctx);
  read_wall_sections(ctx);
  structure::echo_wall_sections(ctx.report, ctx.labels, ctx.sections.wall_sections);
  structure::read_cross_sections(ctx);
  structure::echo_cross_sections(ctx.report, ctx.labels, ctx.sections.cross_sections);
  structure::echo_section_properties(ctx.report, ctx.labels, ctx.sections.cross_sections);
  structure::read_stiffness_tables(ctx);
}

}  // namespace korven
