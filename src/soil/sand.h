#pragma once
// Sand p-y curves (soil type code 4): a straight initial branch, a parabola, a
// straight line and a constant ultimate resistance, from a wedge failure near
// the surface and a flow-around failure at depth, scaled by the empirical
// coefficients A and B.

#include <array>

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

// The pieces silt shares with sand.
// Wedge and flow resistance of a pile at the side's x, on the side's ground.
struct PileResistance {
  double wedge = 0.0;
  double flow = 0.0;
};
PileResistance sand_pile_resistance(const CurveSide& s, double phi, double gbar);
// Frictional resistance of a continuous wall with passive coefficient kp.
double sand_continuous_resistance(const CurveSide& s, double gbar, double kp);
// Where the initial branch K*x reaches past yu, the curve is stretched onto it.
void stretch_onto_initial_branch(double& ym, double& yu, double& yk, double pu, double kx);
// The parabola's y series: halves and tenths up to ym, thirds up to yu, then
// last_factor*yu.
std::array<double, kSidePoints> sand_parabola_points(double ybase, double ym, double yu,
                                                     double last_factor);
// Steps down A times the level-ground wedge resistance, plus added(x), to where
// the wedge meets the flow resistance; below that depth 0.88 times the flow
// resistance of the first curve plus deep_added goes on.
double sand_stepped_equivalent_depth(const CurveSide& first_curve, double target, int steps,
                                     double (*added)(const CurveSide& first_curve, double x),
                                     double deep_added);

SandParameters sand_parameters(const CurveSide& s);
SideCurve sand_side(const CurveSide& s);
double sand_cohesion_term(const CurveSide& s);
double sand_equivalent_depth(const CurveSide& first_curve, double target);

const PyModel& sand_model();

}  // namespace korven::py
