#pragma once
// The excavation-side profile and the soil properties at a depth.
//
// Depths z are measured down from the excavation surface, X down from the
// top of the wall (z = X - XE). Lookups that can fail come in two forms: a
// pure find_* returning nothing when the depth lies outside its table, and a
// *_at form that writes the warning and stops the run.

#include <iosfwd>
#include <optional>
#include <vector>

#include "model/soil.h"
#include "model/soil_profile.h"

namespace korven {

class OutChannel;

// Unit weight of water: 0.036 lb/in3 or 9.81 kN/m3 as single-precision values.
inline constexpr double kWaterUnitWeightEnglish = 0.035999998450279236;
inline constexpr double kWaterUnitWeightSi = 9.8100004196167;
// The single-precision value of 3.1416, used for degrees and radians both ways.
inline constexpr double kPiSingle = 3.1415998935699463;

double water_unit_weight(int unit_system);
// Distance of the first and last curve of a layer from its top and bottom.
double curve_offset(int unit_system);

double degrees_to_radians(double degrees);
double radians_to_degrees(double radians);

// Builds the profile of the soil below the excavation surface XE down to two
// increments below the wall tip (N*h + 2h - XE), with its property, weight
// and curve-depth tables. XW is the X of the backfill water table.
SoilProfile build_profile(const SoilLayers& soil, double xe, double xw, double h, int n,
                          int unit_system);

// How a property is taken at a depth where two layers meet.
enum class BoundaryRule {
  LowerLayer,     // the lower layer's value unless it is zero (strength)
  MeanOfNonZero,  // the mean of both values, ignoring a zero one
};

// Linear interpolation in a property table (extrapolating above its first
// point); nothing below its last point or with fewer than two points.
std::optional<double> interpolate_property(const std::vector<double>& z,
                                           const std::vector<double>& v, double depth,
                                           BoundaryRule rule);

std::optional<double> find_c(const SoilProfile& p, double z);
std::optional<double> find_phi(const SoilProfile& p, double z);  // radians
std::optional<double> find_k(const SoilProfile& p, double z);

// Below the profile these write the warning twice to the console and stop the
// run: code "1" for the strength, no code for the friction angle and modulus.
double c_at(const SoilProfile& p, double z, std::ostream& console);
double phi_at(const SoilProfile& p, double z, std::ostream& console);  // radians
double k_at(const SoilProfile& p, double z, std::ostream& console);
// Never asked for below the profile; there the last value is held.
double e50_at(const SoilProfile& p, double z);
double f6_at(const SoilProfile& p, double z);

// Mean effective unit weight from the excavation surface down to z.
std::optional<double> find_gavg(const WeightTable& w, double z);
// Stops the run with code "4" below the weight table.
double gavg_at(const SoilProfile& p, double z);

// Vertical stress at X behind a continuous wall: the surface pressure QU plus
// the layer weights down to X, buoyant below XW in sand layers only. Nothing
// below the last layer.
std::optional<double> find_overburden(const SoilLayers& soil, double qu, double xw, double x,
                                      int unit_system);
// Below the last layer writes the unit-weight warning to the report and stops with code "4".
double overburden_sigv(const SoilLayers& soil, double qu, double xw, double x, int unit_system,
                       OutChannel& report);

// Group reduction for closely spaced elements: 0.64 r^0.34 with r = WA/WP,
// 1 outside 1.1 <= r < 3.75 and above the excavation surface.
double spacing_factor(double x, double xe, double wa, double wp);
// Factor of the modification table at X, for the P- or the Y-factor column.
double table_factor(const ModificationFactors& f, double x, double ModificationFactor::*column);
double p_multiplier(double x, double xe, double wa, double wp, const ModificationFactors& f);
double y_multiplier(double x, const ModificationFactors& f);

}  // namespace korven
