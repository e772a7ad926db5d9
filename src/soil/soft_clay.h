#pragma once
// Soft clay p-y curves (soil type code 1, and every code outside 1..7): a
// cubic-root curve scaled by the strain at half strength, limited at depth to
// nine times the strength, with a cyclic variant that degrades near the surface.

#include "soil/py_model.h"

namespace korven::py {

// The soft clay values of one side.
struct SoftClayParameters {
  double c = 0.0;     // strength (stress)
  double gbar = 0.0;  // average effective unit weight (force/length^3)
  double e50 = 0.0;   // after the default by strength (-)
  double pu = 0.0;    // ultimate resistance (force/length)
  double y50 = 0.0;   // deflection at half the ultimate resistance (length)
  double xr = 0.0;    // depth where the bearing factor reaches 9; 0 when below 1.0E-6 (length)
};

// E50 for a strength when the profile gives none: 0.02, 0.01, 0.005 or 0.004.
double soft_clay_default_e50(double c, bool si);

SoftClayParameters soft_clay_parameters(const CurveSide& s);
SideCurve soft_clay_side(const CurveSide& s);
// 2*C*b.
double soft_clay_cohesion_term(const CurveSide& s);
double soft_clay_equivalent_depth(const CurveSide& first_curve, double target);

const PyModel& soft_clay_model();

}  // namespace korven::py
