/*
 * Maps a soil type code to the curve model that handles it, and supplies small shared pieces: a
 * normalized deflection series, and the depth value and unit label for printed headings. Codes 2
 * to 7 have their own model; any other code, 1 included, gets soft clay.
 */
#include <array>

#include "report/units.h"
#include "soil/py_model.h"
#include "soil/rock.h"
#include "soil/sand.h"
#include "soil/silt.h"
#include "soil/soft_clay.h"
#include "soil/stiff_clay_with_water.h"
#include "soil/stiff_clay_without_water.h"
#include "soil/weak_rock.h"

namespace korven::py {

namespace {

constexpr std::array<double, kSidePoints> kStandardYFactors = {
    0.0,   0.00025, 0.0025, 0.0075, 0.02, 0.04, 0.06, 0.1, 0.15,
    0.225, 0.3,     0.4,    0.5,    0.65, 0.8,  1.0,  1.2};

constexpr double kInchesPerFoot = 12.0;

}  // namespace

const PyModel& find_py_model(int soil_type) {
  switch (soil_type) {
    case 2:
      return stiff_clay_with_water_model();
    case 3:
      return stiff_clay_without_water_model();
    case 4:
      return sand_model();
    case 5:
      return silt_model();
    case 6:
      return rock_model();
    case 7:
      return weak_rock_model();
    default:
      return soft_clay_model();
  }
}

std::array<double, kSidePoints> standard_y_points(double y50) {
  std::array<double, kSidePoints> y{};
  // The factors are fractions of 8*y50: index 15 lands on it and index 16 goes on to 9.6*y50.
  for (int i = 0; i < kSidePoints; ++i) y[i] = 8.0 * y50 * kStandardYFactors[i];
  return y;
}

double report_depth(const CurveSide& s) {
  // English depths are held in inches, so 120 is reported as 10 feet; SI depths pass unchanged.
  return s.si ? s.depth : s.depth / kInchesPerFoot;
}

std::string depth_label(const UnitLabels& labels) {
  return labels.short_foot.substr(0, 2);
}

}  // namespace korven::py
