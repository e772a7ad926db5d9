/*
 * Writes one problem's results to the plot stream as counted blocks: a header, the station rows,
 * then the tie backs and the struts, each group led by its count. It computes nothing itself. The
 * support forces and wale values are those compute_support_forces stored in the support entries,
 * so write_results has to run first.
 */
#include "output/plot_file.h"

#include "run/run_context.h"
#include "report/free_format.h"
#include "report/layout.h"

namespace korven {

namespace {

// Numbering restarts at 1 in each group, so with three tie backs the strut at entries[3] is
// written as number 1.
void write_support_lines(RunContext& ctx, std::size_t first, std::size_t count, bool strut) {
  for (std::size_t i = 0; i < count; ++i) {
    const Support& s = ctx.supports.entries[first + i];
    write(ctx.plot, KORVEN_LAYOUT("1X,I5,2X,I5,2X,1P,E12.3,8(2X,1P,E15.4)"),
          static_cast<int>(i + 1), s.station, s.depth, s.spacing, s.area, s.angle,
          s.horizontal_force, s.force_per_station, s.force_per_support, strut ? 0.0 : s.prestress);
  }
}

void write_wale_lines(RunContext& ctx, std::size_t first, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Support& s = ctx.supports.entries[first + i];
    write(ctx.plot, KORVEN_LAYOUT("1X,I5,2X,I5,2X,1P,E12.3,8(2X,1P,E15.4)"),
          static_cast<int>(i + 1), ctx.control.wale_support_code, s.wale_reaction, s.wale_load,
          s.wale_moment, 0.0, 0.0);
  }
}

}  // namespace

void write_result_block(RunContext& ctx, bool between_problems) {
  const int unit = ctx.control.unit_system;
  // A failed problem leaves one line whose first value is 0, with no station or support blocks
  // after it.
  if (ctx.driver.failure_flag == 1) {
    write_free(ctx.plot, 0, ctx.driver.row_counter, unit);
    return;
  }
  const std::vector<ResultRow>& rows = ctx.wall.result_rows;
  const int stage =
      (between_problems && ctx.driver.end_of_problem == 9) ? 2 : ctx.control.stage_count;
  write_free(ctx.plot, stage, static_cast<int>(rows.size()), unit);
  for (const ResultRow& r : rows) {
    write(ctx.plot, KORVEN_LAYOUT("7(1X,1P,E13.4)"), r.x, r.deflection, r.moment, r.shear,
          r.net_force, r.ei, r.soil_reaction);
  }
  const int ntb = ctx.supports.tie_backs;
  const int nst = ctx.supports.struts;
  const int wale = ctx.control.wale_flag;
  write_free(ctx.plot, ntb);
  write_support_lines(ctx, 0, static_cast<std::size_t>(ntb), false);
  write_free(ctx.plot, wale);
  if (wale > 0 && ntb > 0) write_wale_lines(ctx, 0, static_cast<std::size_t>(ntb));
  write_free(ctx.plot, nst);
  // With no struts the block ends at their count; the tie backs, by contrast, have the wale flag
  // written even when their count is 0.
  if (nst <= 0) return;
  write_support_lines(ctx, static_cast<std::size_t>(ntb), static_cast<std::size_t>(nst), true);
  write_free(ctx.plot, wale);
  if (wale > 0) write_wale_lines(ctx, static_cast<std::size_t>(ntb), static_cast<std::size_t>(nst));
}

}  // namespace korven
