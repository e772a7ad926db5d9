#pragma once
// The control records of a problem and the values derived from them.

namespace korven {

// One foot in internal length units: inches in the English system, metres in
// SI. The SI value is the single-precision number the reports were made with.
inline constexpr double kFootEnglish = 12.0;
inline constexpr double kFootSi = 0.30479999631643295;

struct ControlParameters {
  // First control record.
  int unit_system = 1;  // 1 English, 2 SI
  int ndefl = 0;
  int nwsec = 0;
  int nxsec = 0;
  int npymf = 0;
  int earth_pressure_option = 0;
  int py_option = 0;
  int nuserpy = 0;
  int stage_count = 0;
  int nuserei = 0;
  int ntb = 0;
  int hinge_option = 0;
  int wale_flag = 0;
  int wale_support_code = 0;
  int nst = 0;

  // Second control record.
  int n = 0;       // number of increments
  double h = 0.0;  // increment length
  double max_allowable_deflection = 0.0;
  double closure_tolerance = 0.0;
  double excavation_depth = 0.0;
  double strip_width = 0.0;  // analysis strip width
  double wall_height = 0.0;  // echo only
  int kmaxit = 0;
  int unused_9 = 0;
  int unused_10 = 0;
  int ei_scaling = 0;

  // Derived.
  double wall_length = 0.0;  // N*h
  int earth_pressure_indicator() const { return earth_pressure_option >= 2 ? 1 : 0; }
  int py_indicator() const { return py_option == 2 ? 1 : 0; }
  bool english() const { return unit_system == 1; }
  bool si() const { return unit_system == 2; }
  // A length as the report shows depths and heights: feet for the inches of
  // the English system, metres as they are in SI.
  double feet_or_metres(double x) const { return english() ? x / 12.0 : x; }
  // The width that stands for a continuous wall.
  double one_foot() const { return si() ? kFootSi : kFootEnglish; }
};

}  // namespace korven
