#pragma once
// Echo of the wall sections, the cross sections and their properties table.

#include <vector>

#include "model/sections.h"
#include "report/channel.h"
#include "report/units.h"

namespace korven::structure {

void echo_wall_sections(OutChannel& out, const UnitLabels& labels,
                        const std::vector<WallSection>& wall_sections);

// The heading and every cross section in order.
void echo_cross_sections(OutChannel& out, const UnitLabels& labels,
                         const std::vector<CrossSection>& sections);

// One cross section, numbered `number`.
void echo_cross_section(OutChannel& out, const UnitLabels& labels, int number,
                        const CrossSection& cs);

// Diameter and moment of inertia of the elastic sections, diameter of the
// nonlinear ones.
void echo_section_properties(OutChannel& out, const UnitLabels& labels,
                             const std::vector<CrossSection>& sections);

}  // namespace korven::structure
