#pragma once
// Resultant active earth and water forces of the sublayers above the
// excavation level, per unit width of wall.

#include <vector>

#include "model/pressure.h"

namespace korven::pressure {

struct WaterTable {
  double xw = 0.0;
  double gw = 0.0;
};

// Sublayers 1..IEXC-1. `surcharge_force(t)` is the lateral force of the
// surface loads on a sublayer of thickness t.
template <class SurchargeForce>
std::vector<LayerResultant> active_resultants(const SublayerTable& table, const WaterTable& water,
                                              SurchargeForce surcharge_force);

// Water forces of the drained sublayers from the water table down to the
// excavation level; turns the water pressure switch on. Only when the water
// table lies above the excavation level.
void add_water_resultants(SublayerTable& table, const WaterTable& water,
                          std::vector<LayerResultant>& resultants);

// The water table lies above the excavation level.
bool water_above_excavation(const SublayerTable& table);

// Net active force of the sublayers above the excavation level.
double net_active_force(const std::vector<LayerResultant>& resultants);

// One sublayer; `surcharge_force` (the surface loads on it) adds to PA1.
LayerResultant sublayer_resultant(const SublayerTable& table, int j, const WaterTable& water,
                                  double surcharge_force);

template <class SurchargeForce>
std::vector<LayerResultant> active_resultants(const SublayerTable& table, const WaterTable& water,
                                              SurchargeForce surcharge_force) {
  std::vector<LayerResultant> out;
  for (int j = 1; j < table.iexc; ++j) {
    out.push_back(sublayer_resultant(table, j, water, surcharge_force(table.at(j).thick)));
  }
  return out;
}

}  // namespace korven::pressure
