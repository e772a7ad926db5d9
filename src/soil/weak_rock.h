#pragma once
// Weak rock p-y curves (soil type code 7): a straight initial line followed by
// a fourth-root curve up to the ultimate resistance of the rock mass, both
// growing with the depth below the top of rock down to three widths.

#include <optional>
#include <string>

#include "soil/py_model.h"

namespace korven::py {

// The weak rock values of one side (the same on both).
struct WeakRockParameters {
  double qur = 0.0;    // uniaxial compressive strength (stress)
  double eir = 0.0;    // initial modulus of the rock mass, the layer's top K (stress)
  double krm = 0.0;    // strain-like constant scaling the deflection (-)
  double rqd = 0.0;    // rock quality designation (%)
  double gbar = 0.0;   // average effective unit weight (force/length^3)
  double alpha = 0.0;  // strength reduction by RQD (-)
  double xr = 0.0;     // depth below the top of rock (length)
  double pur = 0.0;    // ultimate resistance (force/length)
  double kir = 0.0;    // initial modulus (force/length^2)
  double yrm = 0.0;    // KRM*b (length)
  double ya = 0.0;     // end of the initial line (length)
};

WeakRockParameters weak_rock_parameters(const CurveSide& s);
SideCurve weak_rock_side(const CurveSide& s);
double weak_rock_cohesion_term(const CurveSide& s);
// Integral of PUR over the depth below the top of rock from 0 to xr, with the
// first curve's strength, RQD and width (force).
double weak_rock_resistance_integral(const CurveSide& first_curve, double xr);
// F(k): the integral of PUR over the layer's own span below the top of rock,
// with QUR and RQD varying linearly from the layer's top to its bottom.
double weak_rock_layer_integral(const CurveSide& first_curve);
double weak_rock_equivalent_depth(const CurveSide& first_curve, double target);
// 2.0E-5*b.
double weak_rock_small_deflection(const CurveSide& s);
// A curve after the layer's first without strength stops the run.
bool weak_rock_strength_missing(const CurveSide& s);

// A layer value no weak rock curve can be made with.
struct WeakRockFault {
  std::string value;  // "E50", "K" or "RQD"
  double given = 0.0;
  std::string requirement;  // what the value must be
};
// E50 at the layer's top and bottom and its top K must be positive, RQD must
// lie between 0 and 100.
std::optional<WeakRockFault> weak_rock_layer_fault(const SoilProfile& profile, int k);

const PyModel& weak_rock_model();

}  // namespace korven::py
