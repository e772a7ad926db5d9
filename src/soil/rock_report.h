#pragma once
// Report lines of a rock curve side.

#include <iosfwd>

#include "soil/py_model.h"

namespace korven::py {

void print_rock_side(OutChannel& out, const UnitLabels& labels, const CurveSide& s);
// Stops the run, as for weak rock, at a curve without strength.
void check_rock_curve(const CurveSide& s, std::ostream& console);

}  // namespace korven::py
