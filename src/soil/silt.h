#pragma once
// Silt p-y curves (soil type code 5), for soils with both cohesion and
// friction: the frictional resistance of sand sets the ultimate value, the
// cohesive resistance of clay is added where the parabola ends. Where the
// straight initial branch meets the rest decides between three shapes.

#include "soil/py_model.h"

namespace korven::py {

// Which curve a side follows.
enum class SiltShape {
  kNone,      // no resistance: x of 0 or less, or nothing to resist with
  kParabola,  // initial branch, parabola, line to PU, PU
  kLine,      // initial branch straight into the line to PU, PU
  kBilinear,  // initial branch up to PU, PU
};

// The silt values of one side.
struct SiltParameters {
  double c = 0.0;          // cohesion (stress)
  double phi = 0.0;        // friction angle (radians)
  double gbar = 0.0;       // average effective unit weight (force/length^3)
  double k = 0.0;          // modulus after the default (force/length^3)
  double a = 0.0;          // coefficient A of the loading type at x/b'
  double b = 0.0;          // coefficient B: printed, not used
  double pst = 0.0;        // wedge resistance; 0 for a continuous wall (force/length)
  double psd = 0.0;        // flow resistance; 0 for a continuous wall (force/length)
  double ps = 0.0;         // frictional resistance (force/length)
  double pc = 0.0;         // cohesive resistance (force/length)
  double pu = 0.0;         // A*PS, the ultimate value
  double pm = 0.0;         // 1.5*PS + PC, reached at ym
  double kx = 0.0;         // slope of the initial branch, K*x (force/length^2)
  double ym = 0.0;         // (length)
  double yu = 0.0;         // (length)
  double slope = 0.0;      // M, of the line through (ym, pm) toward (yu, pu)
  double inverse_n = 0.0;  // 1/N, the parabola is C1*y^(1/N)
  double factor = 0.0;     // C1
  double yk = 0.0;         // where the initial branch meets the parabola (length)
  double ya = 0.0;         // where it meets the line through (ym, pm) (length)
  double yb = 0.0;         // where it reaches PU, PU/K*x (length)
  double ybase = 0.0;      // base deflection of the parabola's point series (length)
  bool rescaled = false;   // the parabola's initial branch reached beyond yu
  SiltShape shape = SiltShape::kNone;
};

// K from C, PHI and GBAR when the profile gives none (force/length^3).
double silt_default_k(double c, double phi, double gbar, bool si);
// Passive coefficient of a continuous wall, wall friction 10 deg, ground slope th.
double silt_passive_coefficient(double phi, double th);

SiltParameters silt_parameters(const CurveSide& s);
SideCurve silt_side(const CurveSide& s);
// 2*C*b.
double silt_cohesion_term(const CurveSide& s);
double silt_equivalent_depth(const CurveSide& first_curve, double target);

const PyModel& silt_model();

}  // namespace korven::py
