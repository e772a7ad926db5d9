#pragma once
// Rock p-y curves (soil type code 6): a stiff initial line, a flatter second
// line up to the strength of the rock mass, and beyond it a small residual
// resistance for brittle failure.

#include "soil/py_model.h"

namespace korven::py {

// The rock values of one side.
struct RockParameters {
  double qu = 0.0;        // strength (stress)
  double su = 0.0;        // QU/2 (stress)
  double gbar = 0.0;      // average effective unit weight (force/length^3)
  double es = 0.0;        // initial modulus, 2000*SU (force/length^2)
  double y1 = 0.0;        // end of the initial line (length)
  double p1 = 0.0;        // ES*Y1 (force/length)
  double yu = 0.0;        // end of the second line, where it reaches b*SU (length)
  double residual = 0.0;  // 0.5*GBAR*b*d, with d the depth of the side (force/length)
};

RockParameters rock_parameters(const CurveSide& s);
SideCurve rock_side(const CurveSide& s);
double rock_cohesion_term(const CurveSide& s);
// b*SU of the first curve carries the layer's own integral.
double rock_equivalent_depth(const CurveSide& first_curve, double target);
// A strength below 1.0E-10 leaves the curve without its lines.
bool rock_strength_missing(const CurveSide& s);

const PyModel& rock_model();

}  // namespace korven::py
