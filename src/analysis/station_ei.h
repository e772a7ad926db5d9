#pragma once
// Bending stiffness at the stations from the wall sections: elastic sections by
// depth, nonlinear ones by the secant of their moment-curvature table.

#include <vector>

#include "model/control.h"
#include "model/sections.h"
#include "model/wall_model.h"

namespace korven {

enum class EiPass {
  kBeforeIteration,  // no scaling to the earth pressure width
  kAfterIteration,   // scaled by WA/DE when the EI scaling flag is 1
};

// EI at stations 0..N from the wall sections and the current deflections.
// `wa` is the width for earth pressure, used only by the scaling.
// Without wall sections the stations get EI 0.
void compute_station_ei(WallModel& wall, const SectionTable& sections,
                        const ControlParameters& control, EiPass pass, double wa = 0.0);

// Secant stiffness M(phi)/phi of a moment-curvature table at curvature phi >= 0;
// `current` when the table cannot give one (fewer than two points).
double secant_stiffness(const std::vector<MomentCurvaturePoint>& table, double phi, double current);

}  // namespace korven
