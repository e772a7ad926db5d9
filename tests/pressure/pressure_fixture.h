/*
 * Sets up small earth pressure problems and gives tests access to what a run wrote. A test
 * constructs a PressureRun, fills its ctx with layers from soil_of and usually a cut from wall(),
 * and then passes ctx to the code under test. Report, plot and monitor output stays in memory,
 * while the hand-off goes through a real file that handoff() reads back. Computed rows are looked
 * up by depth with row_at_depth.
 */
#pragma once
// Soil layers, surcharges, a run context and report lines for the earth
// pressure tests.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "run/run_context.h"
#include "model/pressure.h"
#include "model/soil.h"
#include "report/units.h"
#include "support/run_fixture.h"

namespace korven::testing {

inline std::string sp(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

inline const std::string kStars = sp(6) + std::string(50, '*');

// A section banner, "/,/,6X,stars,/,6X,title,/,6X,stars,/": two empty lines,
// the title between two rows of stars, one empty line.
inline std::vector<std::string> banner(const std::string& title) {
  return {"", "", kStars, title, kStars, ""};
}

// The blocks of lines one after the other.
inline std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> blocks) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& b : blocks) lines.insert(lines.end(), b.begin(), b.end());
  return lines;
}

inline Surcharge surcharge(int type, double mag, double hdist, double width = 0.0,
                           double vdist = 0.0, double factor = 1.0) {
  return Surcharge{
      .type = type, .mag = mag, .hdist = hdist, .width = width, .vdist = vdist, .factor = factor};
}

// Takes the depth of the bottom but stores a thickness: 60 to 360 gives thick = 300. Top and
// bottom get the same values, so the properties are constant over the layer.
inline SoilLayer soil_layer(int type, double x_top, double x_bottom, double gamma, double c,
                            double phi, double f6 = 0.0) {
  SoilLayer l;
  l.type = type;
  l.x_top = x_top;
  l.thick = x_bottom - x_top;
  l.top = {gamma, c, phi, 0.0, 0.0, f6};
  l.bottom = l.top;
  return l;
}

inline SoilLayers soil_of(std::vector<SoilLayer> layers) {
  SoilLayers s;
  s.layers = std::move(layers);
  return s;
}

// Returns the first row within 1e-9 of z, as a reference into work, so the table must outlive it.
// A depth without a row throws instead of yielding a wrong row.
inline const PressureRow& row_at_depth(const WorkTable& work, double z) {
  for (const PressureRow& row : work.rows) {
    if (std::abs(row.depth() - z) < 1e-9) return row;
  }
  throw std::runtime_error("no work table row at depth " + std::to_string(z));
}

// A problem with memory channels and a real hand-off file in a temporary directory.
class PressureRun {
 public:
  PressureRun(const std::string& name, int unit_system, int n, double h) : host_(name) {
    host_.write("ep.tmp", "");
    ctx.files.pressure_handoff_path = host_.path("ep.tmp").string();
    ctx.report.open_memory();
    ctx.plot.open_memory();
    ctx.monitor.open_memory();
    // ctx keeps the address of this object's own stream, so a PressureRun has to stay where it was
    // constructed.
    ctx.console = &console;
    ctx.control.unit_system = unit_system;
    ctx.control.nwsec = 1;
    ctx.control.earth_pressure_option = 2;
    ctx.control.n = n;
    ctx.control.h = h;
    ctx.control.wall_length = n * h;
    ctx.labels = labels_for(unit_system);
  }

  void wall(double h, double wa, double wp, double xw, double xwe, double fmod = 1.0, int iwat = 1,
            double beta = 0.0) {
    WallInformation& w = ctx.wall_info;
    // The whole record is reset first, so a second call, as after english_wall, keeps nothing of
    // the earlier one; fields set by hand must follow this call.
    w = WallInformation{};
    w.h = h;
    w.wa = wa;
    w.wp = wp;
    w.xw = xw;
    w.xwe = xwe;
    w.fmod = fmod;
    w.iwat = iwat;
    w.beta = beta;
    w.we = wa;
    ctx.control.excavation_depth = h;
  }

  std::string handoff() const { return read_file(host_.path("ep.tmp")); }
  std::vector<std::string> report_lines() const { return split_lines(ctx.report.text()); }
  std::vector<std::string> plot_lines() const { return split_lines(ctx.plot.text()); }

  RunContext ctx;
  std::ostringstream console;

 private:
  HostDir host_;
};

}  // namespace korven::testing
