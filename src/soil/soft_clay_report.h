#pragma once
// Report lines of a soft clay curve side.

#include "soil/py_model.h"

namespace korven::py {

void print_soft_clay_side(OutChannel& out, const UnitLabels& labels, const CurveSide& s);

}  // namespace korven::py
