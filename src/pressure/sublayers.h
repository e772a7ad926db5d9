#pragma once
// The retained soil as sublayers: cut at the excavation level and at the
// backfill water table, with the effective overburden and the earth pressure
// coefficients at the top of each.

#include <vector>

#include "model/pressure.h"
#include "model/soil.h"

namespace korven::pressure {

// One soil layer as the earth pressure computation sees it: its top values.
struct InputLayer {
  double thick = 0.0;
  double c = 0.0;
  double phi = 0.0;
  double gamma = 0.0;
  double optk = 0.0;
  bool drained = false;
  int type = 0;
};

std::vector<InputLayer> input_layer_list(const SoilLayers& soil);

// The depths where sublayers must start, ascending, without those at or
// above the top of the soil.
std::vector<double> special_depths(double h, double xw, double soil_top);

// Sublayers of the soil with the layer properties copied, FMOD set, and the
// excavation and water table sublayers found.
SublayerTable build_sublayers(const SoilLayers& soil, double h, double xw, double fmod);

// 0 when no sublayer top lies within the depth tolerance of `depth`.
int sublayer_at(const SublayerTable& table, double depth);

// Work table rows needed by the sublayers, at least 2000.
long long work_table_rows(const SublayerTable& table, bool si);

// Effective vertical stress at the top of every sublayer.
void compute_overburden(SublayerTable& table, double qu, double xw, double gw);

// Active, passive and at-rest coefficients of every sublayer for a backfill
// slope `beta` (degrees). Option 5 takes KA from the optional coefficient.
void compute_coefficients(SublayerTable& table, double beta, double h, int option);

}  // namespace korven::pressure
