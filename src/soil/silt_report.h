#pragma once
// Report lines of a silt curve side.

#include "soil/py_model.h"

namespace korven::py {

void print_silt_side(OutChannel& out, const UnitLabels& labels, const CurveSide& s);

}  // namespace korven::py
