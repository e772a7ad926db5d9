#pragma once
// The soil echo written when p-y curves are generated.

#include "model/soil_profile.h"

namespace korven {

struct RunContext;

// " READ SOIL DATA...." on the console, then the soil layers, the unit weight
// and strength tables of the profile, the modification factors and the
// heading of the p-y curve data in the report.
void write_soil_echo(RunContext& ctx, const SoilProfile& profile);

}  // namespace korven
