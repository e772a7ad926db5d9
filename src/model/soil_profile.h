#pragma once
// The excavation-side soil profile: the layers below the excavation surface,
// their property tables along depth z (measured down from the excavation
// surface) and the depths at which p-y curves are generated.

#include <vector>

namespace korven {

inline constexpr int kCurvesPerProfileLayer = 5;

struct ProfileLayer {
  double z_top = 0.0;
  double z_bot = 0.0;
  int type = 1;    // soil type code of the input layer
  int source = 0;  // index (from 0) of the input layer it comes from
};

// Two points per profile layer: its top (2k-1) and its bottom (2k).
struct PropertyTable {
  std::vector<double> z;
  std::vector<double> c;
  std::vector<double> phi;  // radians
  std::vector<double> e50;
  std::vector<double> k;
  std::vector<double> f6;

  int points() const { return static_cast<int>(z.size()); }
};

// Effective unit weight along depth: total above the backfill water table,
// buoyant below it.
struct WeightTable {
  std::vector<double> z;
  std::vector<double> gamma;

  int points() const { return static_cast<int>(z.size()); }
};

struct SoilProfile {
  double xe = 0.0;                   // X of the excavation surface
  int unit_system = 1;               // 1 English, 2 SI
  std::vector<ProfileLayer> layers;  // at most 20
  PropertyTable properties;
  WeightTable weight;
  std::vector<double> curve_depths;  // five per profile layer

  int npl() const { return static_cast<int>(layers.size()); }
};

}  // namespace korven
