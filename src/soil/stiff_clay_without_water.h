#pragma once
// Stiff clay without free water p-y curves (soil type code 3): a fourth-root
// curve of y/Y50 that reaches the ultimate resistance at 16*Y50; cyclic loading
// stretches the deflections by a factor growing with the logarithm of the
// number of cycles.

#include "soil/py_model.h"

namespace korven::py {

// The values of one side.
struct StiffClayWithoutWaterParameters {
  double c = 0.0;        // strength at the curve (stress)
  double ca = 0.0;       // running average strength over the layer's curves (stress)
  double gbar = 0.0;     // average effective unit weight (force/length^3)
  double e50 = 0.0;      // after the default by strength (-)
  double ncycles = 1.0;  // 1 under static loading
  double pu = 0.0;       // ultimate resistance (force/length)
  double y50 = 0.0;      // (length)
  double y16 = 0.0;      // 16*Y50, where the static curve reaches PU (length)
  double yc = 0.0;       // the last y point (length)
  double stretch = 1.0;  // cyclic deflection factor 1 + 0.6*log10(NCYC)
};

// Whether a cyclic curve can be made for NCYCLES as given, and the number of
// cycles the curves use: 1 under static loading or when it cannot.
bool stiff_clay_cycles_usable(double ncycles);
double stiff_clay_cycles(bool static_loading, double ncycles);

StiffClayWithoutWaterParameters stiff_clay_without_water_parameters(const CurveSide& s);
SideCurve stiff_clay_without_water_side(const CurveSide& s);
double stiff_clay_without_water_equivalent_depth(const CurveSide& first_curve, double target);

const PyModel& stiff_clay_without_water_model();

}  // namespace korven::py
