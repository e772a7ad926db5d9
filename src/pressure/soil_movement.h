#pragma once
// Earth pressure from soil movement: above the excavation level the retained
// soil acts through p-y springs that run from the passive pressure (wall
// moving into the backfill) through the at-rest pressure to the active
// pressure (wall moving toward the excavation).

#include <vector>

#include "model/pressure.h"
#include "model/soil.h"

namespace korven::pressure {

struct SpringSetting {
  double h = 0.0;             // increment length
  double excavation_x = 0.0;  // X of the excavation surface
  int last_station = 0;       // N: no spring below the wall tip
  double wa = 0.0;            // width for earth pressure
  double wp = 0.0;            // width for soil resistance
  double strip_width = 0.0;   // W of the analysis
  double one_foot = 0.0;      // in internal length units
  bool si = false;
};

// The station nearest the excavation surface. It carries neither a spring nor
// a pressure load: the soil resistance curves start there.
int excavation_station(double excavation_x, double h);

// K of the soil layer holding depth z, truncated to a whole number: the upper
// layer on a boundary, the first above the soil and the last below it.
double layer_modulus(const SoilLayers& soil, double z);

// One spring per station 1 .. excavation station - 1, from the pressure table
// after the width scaling (passive, at-rest, and active with surcharge).
std::vector<RetainedSpring> retained_springs(const std::vector<PressureRow>& rows,
                                             const SoilLayers& soil, const SpringSetting& s);

}  // namespace korven::pressure
