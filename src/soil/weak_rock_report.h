#pragma once
// Report lines of a weak rock curve side, and the stops of rock layers.

#include <iosfwd>

#include "soil/py_model.h"

namespace korven::py {

void print_weak_rock_side(OutChannel& out, const UnitLabels& labels, const CurveSide& s);

// The console warning of a rock strength of 0; the run stops.
[[noreturn]] void stop_for_zero_rock_strength(std::ostream& console);
// Stops the run at a curve after the layer's first without strength.
void check_weak_rock_curve(const CurveSide& s, std::ostream& console);
// Ends the analysis on a layer value no curve can be made with.
void check_weak_rock_layer(OutChannel& report, const SoilProfile& profile, int k);

}  // namespace korven::py
