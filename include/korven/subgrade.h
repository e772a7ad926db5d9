#pragma once
// Subgrade-reaction layers: the soil on both sides of the wall as elastic,
// perfectly plastic springs of a horizontal modulus of subgrade reaction,
// bounded by the active and the passive pressure and at rest at zero
// deflection. They are written as the user p-y curves of the stations (the net
// of both sides) and, where water or a surcharge pressure acts, a specified
// active earth pressure table, so that the deck is an ordinary one.
//
// Every value is in the units of the deck: English decks in inches and pounds
// (unit weights and moduli lb/in³, pressures psi), SI decks in metres and
// kilonewtons (kN/m³, kPa). Depths are below the top of the wall.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "korven/deck.h"

namespace korven::subgrade {

// The capacity of the engine's curve table.
inline constexpr int kMaxCurves = 200;

// Unit weight of water: 62.4 lb/ft³ in lb/in³, and kN/m³.
inline constexpr double kWaterEnglish = 62.4 / 1728.0;
inline constexpr double kWaterSi = 9.81;

// Where a layer's earth pressure coefficients come from.
enum class Coefficients : int {
  Given = 0,    // KA, KP and K0 as given (horizontal)
  Rankine = 1,  // from φ: tan²(45° ∓ φ/2); K0 = 1 − sin φ unless given
  Coulomb = 2,  // from φ and the wall friction δ, horizontal components; K0 as Rankine
};

// How a uniform surcharge on a side's ground acts.
enum class SurchargeMode : int {
  Overburden = 0,      // adds to the vertical stress: the springs' at-rest, active and passive
  ActivePressure = 1,  // a pressure KA·q on the wall below the side's ground, springs unchanged
};

// The words for the two choices where a client names them (the JavaScript
// interface), in the order of the enumerators.
inline constexpr std::string_view kCoefficientsNames[] = {"given", "rankine", "coulomb"};
inline constexpr std::string_view kSurchargeModeNames[] = {"overburden", "active pressure"};

struct Layer {
  double top = 0.0;
  double bottom = 0.0;
  double gamma = 0.0;            // unit weight above the water table
  double gamma_saturated = 0.0;  // below it; 0 takes gamma
  // Horizontal modulus of subgrade reaction k = modulus + modulus_gradient·z,
  // z the depth below the top of the wall.
  double modulus = 0.0;
  double modulus_gradient = 0.0;
  Coefficients coefficients = Coefficients::Given;
  double ka = 0.0;
  double kp = 0.0;
  double k0 = 0.0;     // at rest; with Rankine or Coulomb 0 means 1 − sin φ
  double phi = 0.0;    // degrees
  double delta = 0.0;  // wall friction, degrees (Coulomb)
  double c = 0.0;      // cohesion: active KA·σ − 2c√KA, passive KP·σ + 2c√KP
};

struct Side {
  std::vector<Layer> layers;    // from the side's ground to the tip, without gaps
  std::optional<double> water;  // depth of the water table; none: dry
  double surcharge = 0.0;       // uniform pressure on the side's ground
};

struct Soil {
  Side retained;
  Side excavation;                 // its ground is the excavation level of the stations
  double retained_ground = 0.0;    // depth of the retained ground
  double width = 0.0;              // wall width the springs act on; 0: 12 in or 1 m
  double unit_weight_water = 0.0;  // 0: kWaterEnglish or kWaterSi
  SurchargeMode surcharge_mode = SurchargeMode::Overburden;
  int max_curves = kMaxCurves;
};

// The stations of one problem, as its control records give them.
struct Stations {
  int units = 2;  // 1 English, 2 SI
  int increments = 0;
  double increment_length = 0.0;
  double excavation_depth = 0.0;
};

struct Point {
  double y = 0.0;
  double p = 0.0;
};

struct Curve {
  int station = 0;
  std::vector<Point> points;
};

struct PressureRow {
  double depth = 0.0;
  double pressure = 0.0;  // force per unit length of wall
};

struct Result {
  std::vector<Curve> curves;
  std::vector<PressureRow> pressures;  // empty when no net pressure acts
  // Curve spacing below the excavation level, in increments: 1 when every
  // station has its curve, more when the capacity needs interpolated curves.
  int spacing = 1;
};

// The subgrade layers' records for the stations. Throws std::invalid_argument
// for soil that cannot be written (a gap in the layers, coefficients out of
// order, more stations above the excavation level than the capacity holds).
Result generate(const Soil& soil, const Stations& stations);

// The stations of a problem of a deck (1-based), from its control records.
Stations stations_of(const Deck& deck, int problem);

// Writes the layers into a problem of a deck: its user p-y curves (p-y option
// 1) and its specified pressure table (earth pressure option 1, or 0 when no
// pressure acts) replace any curves, pressure table, wall information,
// surcharge and soil records it had.
Result apply(Deck& deck, int problem, const Soil& soil);

// A soil from a client's keyed object (a JSON object, a JavaScript object, a
// Python dict), its keys named here once. The reader knows the client's
// objects: member(o, key) gives a nested object, number(o, key) a value,
// choice(o, key, names) the index of a choice (its word among names, or the
// client's own code), absent(o, key) whether a value is null or missing, and
// each(o, key, f) calls f on every object of a list.
template <class Reader, class Object>
Soil soil_from(const Reader& r, const Object& o) {
  const auto side = [&r](const auto& s) {
    Side out;
    r.each(s, "layers", [&r, &out](const auto& l) {
      Layer y;
      y.top = r.number(l, "top");
      y.bottom = r.number(l, "bottom");
      y.gamma = r.number(l, "gamma");
      y.gamma_saturated = r.number(l, "gamma_saturated");
      y.modulus = r.number(l, "modulus");
      y.modulus_gradient = r.number(l, "modulus_gradient");
      y.coefficients = static_cast<Coefficients>(r.choice(l, "coefficients", kCoefficientsNames));
      y.ka = r.number(l, "ka");
      y.kp = r.number(l, "kp");
      y.k0 = r.number(l, "k0");
      y.phi = r.number(l, "phi");
      y.delta = r.number(l, "delta");
      y.c = r.number(l, "c");
      out.layers.push_back(y);
    });
    if (!r.absent(s, "water")) out.water = r.number(s, "water");
    out.surcharge = r.number(s, "surcharge");
    return out;
  };
  Soil soil;
  soil.retained = side(r.member(o, "retained"));
  soil.excavation = side(r.member(o, "excavation"));
  soil.retained_ground = r.number(o, "retained_ground");
  soil.width = r.number(o, "width");
  soil.unit_weight_water = r.number(o, "unit_weight_water");
  soil.surcharge_mode =
      static_cast<SurchargeMode>(r.choice(o, "surcharge_mode", kSurchargeModeNames));
  soil.max_curves = static_cast<int>(r.number(o, "max_curves"));
  return soil;
}

}  // namespace korven::subgrade
