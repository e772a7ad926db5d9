#pragma once
// What the two stiff clay models share: the defaults by strength and the
// running average strength over a layer's curves.

#include "soil/py_model.h"

namespace korven::py {

// E50 for a strength when the profile gives none: 0.011, 0.007, 0.005 or 0.004.
double stiff_clay_default_e50(double c, bool si);
// KS for a strength when the profile gives none (force/length^3).
double stiff_clay_default_ks(double c, bool si);

// 2*C*b, the cohesion term of the active offset.
double stiff_clay_cohesion_term(const CurveSide& s);

// Trapezoid average of C over the layer's curve depths from its first curve to
// the current one; C of the first curve at the first curve.
double running_average_strength(const LayerPlace& place);

}  // namespace korven::py
