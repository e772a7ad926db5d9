/*
 * Gives stations 0..N their bending stiffness from the wall sections and the deflections now in
 * the model. The station loop steps down the wall by depth, picks the wall section there, resolves
 * its cross section, then takes either a linear interpolation between end stiffnesses or a secant
 * from the moment-curvature table. The result overwrites wall.ei, whose previous value is the
 * fallback when a table yields nothing, so the deflections and the old stiffness must both be in
 * place beforehand.
 */
#include "analysis/station_ei.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace korven {

namespace {

// The single-precision 1.0E-8 below which a curvature counts as none.
const double kSmallestCurvature = static_cast<double>(1.0e-8f);

enum class SectionEnd { kTop, kBottom, kBetween };

struct SectionAtDepth {
  const WallSection* section;
  SectionEnd where;
};

// Needs a non-empty list ordered from the top down. A depth on a shared boundary goes to the upper
// section: with sections 0-10 and 10-20, depth 10 yields the first.
SectionAtDepth section_at_depth(const std::vector<WallSection>& sections, double d) {
  if (d <= sections.front().top) return {&sections.front(), SectionEnd::kTop};
  if (d >= sections.back().bottom) return {&sections.back(), SectionEnd::kBottom};
  for (const WallSection& ws : sections) {
    if (ws.bottom >= d) return {&ws, SectionEnd::kBetween};
  }
  return {&sections.back(), SectionEnd::kBottom};  // unreachable: the last bottom lies below d
}

// Section numbers count from 1, so number 1 is index 0.
const CrossSection& cross_section_of(const SectionTable& table, const WallSection& ws) {
  if (ws.section < 1 || static_cast<std::size_t>(ws.section) > table.cross_sections.size()) {
    throw std::out_of_range("wall section refers to cross section " + std::to_string(ws.section) +
                            ", which does not exist");
  }
  return table.cross_sections[static_cast<std::size_t>(ws.section - 1)];
}

double elastic_stiffness(const CrossSection& cs, const SectionAtDepth& at, double d) {
  switch (at.where) {
    case SectionEnd::kTop:
      return cs.ei_top;
    case SectionEnd::kBottom:
      return cs.ei_bottom;
    case SectionEnd::kBetween:
      break;
  }
  // With EI 100 at depth 0 and 200 at depth 10, depth 4 gives 100 + 4 * 100 / 10 = 140.
  const double length = at.section->bottom - at.section->top;
  if (length == 0.0) return cs.ei_top;
  return cs.ei_top + (d - at.section->top) * (cs.ei_bottom - cs.ei_top) / length;
}

// Reads both neighbours, so stations 0 and N need deflections at -1 and N+1.
double curvature_at(const WallModel& w, int j, double h2) {
  return std::fabs(w.y[j - 1] - 2.0 * w.y[j] + w.y[j + 1]) / h2;
}

}  // namespace

double secant_stiffness(const std::vector<MomentCurvaturePoint>& table, double phi,
                        double current) {
  if (table.size() < 2) return current;
  if (phi <= kSmallestCurvature) {
    // The initial secant, to the first point after the origin.
    const MomentCurvaturePoint& p2 = table[1];
    return p2.curvature != 0.0 ? p2.moment / p2.curvature : current;
  }
  const MomentCurvaturePoint& last = table.back();
  // Past the table the last moment is held, so the stiffness falls as the curvature grows.
  if (phi >= last.curvature) return last.moment / phi;
  for (std::size_t k = 1; k < table.size(); ++k) {
    const MomentCurvaturePoint& lo = table[k - 1];
    const MomentCurvaturePoint& hi = table[k];
    if (hi.curvature >= phi) {
      // Between (0.001, 100) and (0.002, 150), curvature 0.0015 gives moment 125 and a secant of
      // about 83333.
      const double m = lo.moment + (phi - lo.curvature) * (hi.moment - lo.moment) /
                                       (hi.curvature - lo.curvature);
      return m / phi;
    }
  }
  // A NaN curvature fails the comparisons above and ends here.
  return current;
}

void compute_station_ei(WallModel& wall, const SectionTable& sections,
                        const ControlParameters& control, EiPass pass, double wa) {
  const int n = control.n;
  if (n < 1 || n > kMaxIncrements) {
    throw std::out_of_range("wall of " + std::to_string(n) +
                            " increments does not fit the station arrays");
  }
  if (sections.wall_sections.empty()) {
    for (int j = 0; j <= n; ++j) wall.ei[j] = 0.0;
    return;
  }
  const double h = control.h;
  const double h2 = h * h;
  // Section depths are in feet while h is in inches.
  const double depth_step = control.english() ? h / 12.0 : h;
  const bool scaled = pass == EiPass::kAfterIteration && control.ei_scaling == 1;
  const double si_factor = control.si() ? 1000.0 : 1.0;

  double d = 0.0;
  for (int j = 0; j <= n; ++j) {
    const SectionAtDepth at = section_at_depth(sections.wall_sections, d);
    const CrossSection& cs = cross_section_of(sections, *at.section);
    // The old EI is read before line-by-line replacement; curvatures depend on y alone, so
    // updating in place does not disturb later stations.
    double ei = cs.nonlinear()
                    ? secant_stiffness(cs.moment_curvature, curvature_at(wall, j, h2), wall.ei[j])
                    : elastic_stiffness(cs, at, d);
    // A section without an equivalent diameter cannot be scaled to the width.
    if (scaled && cs.equivalent_diameter > 0.0) {
      ei = ei * wa / cs.equivalent_diameter * si_factor;
    }
    wall.ei[j] = ei;
    d += depth_step;
  }
}

}  // namespace korven
