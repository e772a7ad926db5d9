#pragma once
// Reads a plot data file into its blocks for the HTML view. The file has no
// headings: a block is told by the value count of its first line and of the
// line after it. A damaged or cut-off file is read as far as it goes; what
// could not be read is listed in `gaps`, so the page can say what is missing.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korven::view {

// One row of the earth pressure block: depth, total active force per station
// over h, then columns 12, 7, 9, 11, 10, 8 and 13 of the pressure table.
using PressureRow = std::array<double, 9>;

struct PressureBlock {
  bool none = false;  // the single 0 of a problem without earth pressure
  int declared_rows = 0;
  std::vector<PressureRow> rows;
};

struct PyCurve {
  double x = 0.0;  // depth, or the station of a user curve (see PyBlock)
  bool fixed_header = false;
  int declared_points = 0;
  std::vector<double> y, p;
};

struct PyBlock {
  int unit = 0;
  int declared_curves = 0;
  std::vector<PyCurve> curves;
};

// x, deflection, moment, shear, net force per station, EI, soil reaction.
using ResultRow = std::array<double, 7>;

// n, station, depth, spacing, area, angle, horizontal force per station,
// force per station along the support, force per support, prestress.
using SupportRow = std::array<double, 10>;

// n, wale support code, horizontal reaction, equivalent load, maximum moment.
using WaleRow = std::array<double, 5>;

struct ResultBlock {
  bool failed = false;
  bool complete = false;  // every line the block announces was read
  int stage = 0;
  int declared_rows = 0;
  int unit = 0;
  std::vector<ResultRow> rows;
  int wale_flag = 0;
  std::vector<SupportRow> tie_backs, struts;
  std::vector<WaleRow> tie_back_wales, strut_wales;
};

struct PlotProblem {
  std::optional<PressureBlock> pressure;
  std::optional<PyBlock> curves;
  std::optional<ResultBlock> result;
};

struct PlotData {
  std::vector<PlotProblem> problems;
  std::vector<std::string> gaps;  // one sentence per thing that could not be read
};

PlotData read_plot_data(std::string_view text);

}  // namespace korven::view
