#pragma once
// Soil layer records of a problem and the p-y modification factors.

#include <array>
#include <vector>

namespace korven {

inline constexpr int kMaxSoilLayers = 20;

enum SoilType : int {
  kSoftClay = 1,
  kStiffClayWithFreeWater = 2,
  kStiffClayWithoutFreeWater = 3,
  kSand = 4,
  kSilt = 5,
  kRock = 6,
  kWeakRock = 7,
};

// The six values given at a layer's top and at its bottom.
struct SoilValues {
  double gamma = 0.0;  // total unit weight
  double c = 0.0;      // undrained shear strength or cohesion; rock strength
  double phi = 0.0;    // friction angle, degrees
  double e50 = 0.0;    // strain at half the peak stress; weak rock modulus parameter
  double k = 0.0;      // initial modulus of subgrade reaction
  double f6 = 0.0;     // optional earth pressure coefficient; RQD (%) for weak rock
};

struct SoilLayer {
  int type = kSoftClay;  // soil type code; any code outside 1..7 is generated as soft clay
  double x_top = 0.0;    // X of the layer top (internal length, down from the wall top)
  double thick = 0.0;    // X_BOTTOM - X_TOP
  SoilValues top;
  SoilValues bottom;
};

struct SoilLayers {
  int loading = 1;                // 1 static, anything else cyclic
  double ncycles = 0.0;           // 100 when cyclic and none is given
  std::vector<SoilLayer> layers;  // at most 20
};

struct ModificationFactor {
  double depth = 0.0;  // an X
  double p_factor = 1.0;
  double y_factor = 1.0;
};

struct ModificationFactors {
  int mode = 0;  // 1: the spacing factor applies as well
  std::vector<ModificationFactor> rows;
};

// The wall information record (read when earth pressure or p-y curves are generated).
struct WallInformation {
  double h = 0.0;       // free height of the wall: X of the excavation level
  double wa = 0.0;      // width for earth pressure
  double wp = 0.0;      // width for soil resistance
  double xw = 0.0;      // X of the water table at the backfill
  double xwe = 0.0;     // X of the water table at the excavation side
  double fmod = 0.0;    // modification factor for active earth pressure
  int iwat = 0;         // water pressure switch
  double beta = 0.0;    // backfill slope, degrees
  double slopex = 0.0;  // excavation ground slope, degrees (echo only)
  // Set when the record is read.
  double we = 0.0;        // current earth pressure width, WA at first
  double one_foot = 0.0;  // one foot in internal length units
  bool read = false;      // read by the current problem, not held from an earlier one
};

}  // namespace korven
