#pragma once
// What a soil model gives the p-y framework. A model is a set of pure functions
// of one curve side's parameters: it returns the 17 points of that side before
// the P- and Y-multipliers and the active offset, plus what the framework needs
// for the layer integral, the active offset and the equivalent depth of a lower
// layer. Printing is a separate function of the same parameters. Units are the
// problem's own: English (lb, in, psi, lb/in^3) or SI (kN, m, kPa, kN/m^3).

#include <array>
#include <iosfwd>
#include <limits>
#include <string>

namespace korven {
class OutChannel;
struct UnitLabels;
struct SoilProfile;
}  // namespace korven

namespace korven::py {

inline constexpr int kSidePoints = 17;

// Pass 1 is the excavation side, pass 2 the backfill side.
enum class Side { kExcavation, kBackfill };

// Single-precision constants shared by the models.
inline constexpr double kPi = 3.1415998935699463;
inline constexpr double kDegreesPerRadian = 57.295799255371094;

// Soil properties at the curve depth z below the excavation surface; looked up
// once per curve (pass 1) and used by both sides.
struct SoilAtCurve {
  double c = 0.0;    // undrained strength or cohesion; rock strength (stress)
  double phi = 0.0;  // friction angle (radians)
  double e50 = 0.0;  // strain at half the peak stress (-); weak rock: modulus parameter
  double k = 0.0;    // initial modulus of subgrade reaction (force/length^3)
  double f6 = 0.0;   // sixth layer value; weak rock: RQD (%)
  double gbar =
      0.0;  // average effective unit weight from the excavation surface to z (force/length^3)
};

// The curve's place in its profile layer, for models whose parameters depend
// on the layer as a whole (average strength, depth below the top of rock).
struct LayerPlace {
  int layer = 1;                        // profile layer k, from 1
  int curve = 1;                        // curve of the layer, 1..5
  double top = 0.0;                     // Z_TOP(k), below the excavation surface (length)
  double bottom = 0.0;                  // Z_BOT(k) (length)
  double top_c = 0.0;                   // the layer's strength value at its top (stress)
  double bottom_c = 0.0;                // the layer's strength value at its bottom (stress)
  double top_k = 0.0;                   // the layer's K value at its top (force/length^3)
  double top_f6 = 0.0;                  // the layer's sixth value at its top (weak rock: RQD, %)
  double bottom_f6 = 0.0;               // ... and at its bottom
  std::array<double, 5> curve_depth{};  // D of the layer's curves 1..curve (length)
  std::array<double, 5> curve_c{};      // C at those depths (stress)
  double rock_above = 0.0;  // thickness of the rock layers (codes 6, 7) directly above (length)
};

// Everything a model needs to make one side of one curve.
struct CurveSide {
  Side side = Side::kExcavation;
  bool si = false;             // SI units rather than English
  bool static_loading = true;  // LOADING = 1; anything else is cyclic
  double ncycles = 100.0;      // number of load cycles (cyclic loading)
  double x = 0.0;              // depth for the ultimate resistance: the true depth in the top
                               // profile layer, the equivalent depth below it (length)
  double depth = 0.0;          // true depth below this side's ground surface: z or x_b (length)
  double z = 0.0;              // true depth below the excavation surface (length)
  double b = 0.0;              // WP, width for soil resistance (length)
  bool continuous = false;     // WA/WP below 1.1
  double one_foot = 12.0;      // 12 in or 0.3048 m (length)
  double theta = 0.0;          // slope of the excavation ground (radians)
  double sigv = 0.0;  // overburden at the curve's X; continuous walls, backfill side (stress)
  double y_multiplier = 1.0;  // YM at the curve's X (-)
  SoilAtCurve soil;
  LayerPlace place;

  // The width in the models' deflection scales: one foot for a continuous wall.
  double b_prime() const { return continuous ? one_foot : b; }
  bool excavation() const { return side == Side::kExcavation; }
};

// One side of a curve before the multipliers and the active offset.
struct SideCurve {
  std::array<double, kSidePoints> y{};  // deflection (length)
  std::array<double, kSidePoints> p{};  // resistance (force/length)
  double integral_value = 0.0;   // this curve's ultimate value in the layer integral (force/length)
  double initial_modulus = 0.0;  // secant modulus at y = 1.0E-14 (force/length^2)
  // The curve is initial_modulus*y up to this deflection; below the small-deflection
  // threshold a point takes the initial modulus only there, so it stays on the curve.
  double initial_line_end = std::numeric_limits<double>::infinity();
};

// How a layer's curves make up its integral F(k) of the ultimate resistance.
enum class LayerIntegral {
  kRectangles,          // value of curve m times D(m) - D(m-1), curves 2..5
  kTrapezoids,          // trapezoids between consecutive curves
  kTrapezoidsToBottom,  // trapezoids, plus the last value down to the layer bottom
};

// Layouts of a printed point (y', p') and of a hand-off point (number, p', y').
enum class PointStyle { kFixed3, kFixed5, kExponent3, kDExponent3 };
enum class HandoffStyle { kFourDigits, kThreeDigits, kFourDigitsPacked };

struct PyModel {
  LayerIntegral integral = LayerIntegral::kRectangles;
  double offset_floor = 1.0e-10;  // an active offset below this is taken as 0
  bool side_heading = true;       // AT THE ... SIDE before the model's own lines
  PointStyle points = PointStyle::kFixed3;
  HandoffStyle handoff = HandoffStyle::kFourDigits;

  SideCurve (*side_curve)(const CurveSide&) = nullptr;
  // Subtracted from A(X)/h/r' in the active offset (force/length).
  double (*cohesion_term)(const CurveSide&) = nullptr;
  // Depth at which the layer's own resistance integrates to `target` (force),
  // from the pass-1 parameters of the layer's first curve.
  double (*equivalent_depth)(const CurveSide& first_curve, double target) = nullptr;
  // The side's parameter lines and the y/p heading.
  void (*print_side)(OutChannel&, const UnitLabels&, const CurveSide&) = nullptr;

  // Optional. Called once per curve before its first side with the pass-1
  // parameters; may write a warning to the console and stop the run.
  void (*check_curve)(const CurveSide&, std::ostream& console) = nullptr;
  // Optional. The deflection below which a point takes the initial modulus
  // (length); 1.0E-14 when not given.
  double (*small_deflection)(const CurveSide&) = nullptr;
  // Optional. The layer's F(k) from the pass-1 parameters of its first curve,
  // in place of the integral rule over the curve values.
  double (*closed_form_integral)(const CurveSide& first_curve) = nullptr;
  // Optional. Called for each of the model's profile layers (k from 0) before
  // any curve is written; an input value no curve can be made with is written
  // to the report and ends the analysis.
  void (*check_layer)(OutChannel& report, const SoilProfile&, int k) = nullptr;
};

// The model of a soil type code: every code outside 1..7 is soft clay.
const PyModel& find_py_model(int soil_type);

// The common y series of one side: 0, then 8*Y50 times 0.00025 ... 1.2.
std::array<double, kSidePoints> standard_y_points(double y50);

// Depth printed in a model's report: feet in the English system, with its
// unit label ("FT" or " M").
double report_depth(const CurveSide& s);
std::string depth_label(const UnitLabels& labels);

}  // namespace korven::py
