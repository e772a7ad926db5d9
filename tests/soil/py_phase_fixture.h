#pragma once
// What the p-y tests share: the wall the phase runs on, the printed lines of
// one model side, and the values as the hand-off layouts keep them.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "run/run_context.h"
#include "report/channel.h"
#include "report/units.h"
#include "soil/py_model.h"
#include "support/run_fixture.h"

namespace korven::testing {

inline std::string sp(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// The value as a hand-off layout keeps it, with `digits` significant digits.
inline double rounded(double v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*E", digits - 1, v);
  return std::stod(buf);
}

// The value as the hand-off layout 1P,E10.3 keeps it: four significant digits.
inline double round4(double v) {
  return rounded(v, 4);
}

// The lines a model writes for one side.
inline std::vector<std::string> printed(void (*print)(OutChannel&, const UnitLabels&,
                                                      const py::CurveSide&),
                                        const UnitLabels& labels, const py::CurveSide& s) {
  OutChannel out;
  out.open_memory();
  print(out, labels, s);
  return split_lines(out.text());
}

// A 24 in wide soldier pile, excavation side, with x, depth and z all at `x`,
// in clay of GBAR = 0.04 lb/in3.
inline py::CurveSide pile_in_clay(double x, double c, double e50, bool static_loading) {
  py::CurveSide s;
  s.side = py::Side::kExcavation;
  s.static_loading = static_loading;
  s.x = s.depth = s.z = x;
  s.b = 24.0;
  s.soil.c = c;
  s.soil.gbar = 0.04;
  s.soil.e50 = e50;
  return s;
}

// An English wall of 20 increments of 12 in, excavated to X = 120 in, with
// soldier piles 24 in wide at 96 in (r = 4: no spacing factor, not continuous),
// dry. The profile ends at 20*12 + 24 - 120 = 144 in below the excavation.
class PyPhaseFixture : public ::testing::Test {
 protected:
  explicit PyPhaseFixture(const std::string& name) : host_(name) {
    host_.write("py.tmp", "");
    ctx_.files.py_handoff_path = host_.path("py.tmp").string();
    ctx_.report.open_memory();
    ctx_.plot.open_memory();
    ctx_.console = &console_;
    ctx_.labels = english_labels();
    ctx_.control.unit_system = 1;
    ctx_.control.py_option = 2;
    ctx_.control.n = 20;
    ctx_.control.h = 12.0;
    ctx_.wall_info.h = 120.0;
    ctx_.wall_info.wa = 96.0;
    ctx_.wall_info.wp = 24.0;
    ctx_.wall_info.xw = 10000.0;  // dry: GAVG is the unit weight everywhere
    ctx_.soil.loading = 1;
  }

  std::vector<std::string> report() const { return split_lines(ctx_.report.text()); }
  std::vector<std::string> plot() const { return split_lines(ctx_.plot.text()); }
  std::vector<std::string> handoff() const { return split_lines(read_file(host_.path("py.tmp"))); }

  HostDir host_;
  RunContext ctx_;
  std::ostringstream console_;
};

}  // namespace korven::testing
