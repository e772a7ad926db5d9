#pragma once
// Reading the soil layer records and the p-y modification factors.

#include "model/soil.h"

namespace korven {

struct RunContext;

// MODE, then NPYMF rows of DEPTH, P-FACTOR, Y-FACTOR. With NPYMF of 0 or less
// nothing is read and the table is emptied.
void read_modification_factors(RunContext& ctx);

// NLAYER, LOADING, NCYCLES, then three records per layer (type and the X of
// its top and bottom; the six values at the top; the six at the bottom).
// More than 20 layers, a negative count or a layer whose bottom lies above
// its top end the analysis with a report line.
void read_soil_layers(RunContext& ctx);
// A warning on the report and the console when the deepest layer ends above
// the wall tip: the stations below it get no soil.
void warn_if_layers_end_above_tip(RunContext& ctx);

// Clears the values that the layer's soil model does not use.
void zero_unused_values(SoilLayer& layer);

}  // namespace korven
