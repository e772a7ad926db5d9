#pragma once
// Report lines of a sand curve side.

#include "soil/py_model.h"

namespace korven::py {

void print_sand_side(OutChannel& out, const UnitLabels& labels, const CurveSide& s);

}  // namespace korven::py
