#pragma once
// Stiff clay with free water p-y curves (soil type code 2): a square-root curve
// that softens in stages under static loading, or a bell-shaped cyclic curve
// that drops to a residual value, both capped by the initial line KS*x*y. The
// ultimate resistance uses the average strength above the depth.

#include "soil/py_model.h"

namespace korven::py {

// The values of one side.
struct StiffClayWithWaterParameters {
  double c = 0.0;     // strength at the curve (stress)
  double ca = 0.0;    // average strength above it (stress)
  double gbar = 0.0;  // average effective unit weight (force/length^3)
  double e50 = 0.0;   // after the default by strength (-)
  double ks = 0.0;    // initial modulus constant after the default (force/length^3)
  double as = 0.0;    // static coefficient at x/b
  double ac = 0.0;    // cyclic coefficient at x/b
  double pct = 0.0;   // wedge resistance (force/length); 0 for a continuous wall
  double pc = 0.0;    // ultimate resistance (force/length)
  double y50 = 0.0;   // (length)
  double yp = 0.0;    // 4.1*AS*Y50, the cyclic curve's scale (length)
  double kx = 0.0;    // slope of the initial line, KS*x (force/length^2)
};

// AS and AC at x/b.
double stiff_clay_static_coefficient(double depth_ratio);
double stiff_clay_cyclic_coefficient(double depth_ratio);
// R: the residual resistance as a fraction of PC at x/b.
double stiff_clay_residual_factor(bool static_loading, double depth_ratio);
// CA: from the layer's top down to z in the first profile layer, over the
// layer's curves in lower ones.
double stiff_clay_with_water_average_strength(const CurveSide& s);

StiffClayWithWaterParameters stiff_clay_with_water_parameters(const CurveSide& s);
SideCurve stiff_clay_with_water_side(const CurveSide& s);
double stiff_clay_with_water_equivalent_depth(const CurveSide& first_curve, double target);

const PyModel& stiff_clay_with_water_model();

}  // namespace korven::py
