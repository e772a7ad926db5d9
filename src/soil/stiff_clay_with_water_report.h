#pragma once
// Report lines of a stiff clay with free water curve side.

#include "soil/py_model.h"

namespace korven::py {

void print_stiff_clay_with_water_side(OutChannel& out, const UnitLabels& labels,
                                      const CurveSide& s);

}  // namespace korven::py
