#pragma once
// Sand p-y curves (soil type code 4): a straight initial branch, a parabola, a
// straight line and a constant ultimate resistance, from a wedge failure near
// the surface and a flow-around failure at depth, scaled by the empirical
// coefficients A and B.

#include "soil/py_model.h"

namespace korven::py {

// The sand values of one side.
struct SandParameters {
  double phi = 0.0;         // friction angle (radians)
  double gbar = 0.0;        // average effective unit weight (force/length^3)
  double k = 0.0;           // modulus of subgrade reaction after the default (force/length^3)
  double a = 0.0;           // coefficient A of the loading type at x/b'
  double b = 0.0;           // coefficient B
  double pst = 0.0;         // wedge resistance (force/length); 0 for a continuous wall
  double psd = 0.0;         // flow resistance (force/length); 0 for a continuous wall
  double ps = 0.0;          // resistance that A and B scale (force/length)
  double pu = 0.0;          // ultimate resistance A*PS
  double pm = 0.0;          // B*PS, reached at ym
  double kx = 0.0;          // slope of the initial branch, K*x (force/length^2)
  double ym = 0.0;          // (length)
  double yu = 0.0;          // (length)
  double yk = 0.0;          // where the initial branch meets the parabola (length)
  double yb = 0.0;          // base deflection of the point series (length)
  double slope = 0.0;       // M, slope of the line from (ym, pm) to (yu, pu)
  double exponent = 0.0;    // N, the parabola is C*y^(1/N)
  double factor = 0.0;      // C
  bool rescaled = false;    // the initial branch reached beyond yu
  bool degenerate = false;  // no resistance or no initial branch: all points at 0
};

// K from PHI and GBAR when the profile gives none (force/length^3).
double sand_default_k(double phi, double gbar, bool si);
// A and B at x/b' for static or cyclic loading.
double sand_coefficient_a(bool static_loading, double depth_ratio);
double sand_coefficient_b(bool static_loading, double depth_ratio);
// Wedge and flow resistance on level ground at depth x (force/length).
double sand_wedge_resistance(double phi, double gbar, double b, double x);
double sand_flow_resistance(double phi, double gbar, double b, double x);
// Wedge resistance on a sloping excavation ground of slope theta (radians).
double sand_sloping_wedge_resistance(double phi, double theta, double gbar, double b, double x);
// Depth where the level-ground wedge resistance reaches the flow resistance.
double sand_wedge_flow_crossing(double phi, double b);

SandParameters sand_parameters(const CurveSide& s);
SideCurve sand_side(const CurveSide& s);
double sand_cohesion_term(const CurveSide& s);
double sand_equivalent_depth(const CurveSide& first_curve, double target);

const PyModel& sand_model();

}  // namespace korven::py
