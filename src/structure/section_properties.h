#pragma once
// Values derived from a cross section's input: bending stiffness at both
// ends and the equivalent diameter used to scale it to the wall spacing.

#include "model/sections.h"

namespace korven::structure {

// mm**4 to m**4 in SI: the divisor is 1.0E12 as a single-precision constant.
inline constexpr double kSiInertiaDivisor = 999999995904.0;

// E*I at the top and at the bottom; in SI the moment of inertia, given in
// mm**4, is used in m**4.
void set_bending_stiffness(CrossSection& cs, bool si);

// DE: the diameter or width the section presents to the soil.
double equivalent_diameter(const CrossSection& cs);

}  // namespace korven::structure
