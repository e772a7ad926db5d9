#pragma once
// Reads a plot data file back into its blocks, so that tests check structure
// and values instead of raw text. The file has no headings: the kind of each
// block is told by its first line's value count and the line after it.

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/run_fixture.h"

namespace korven::testing {

struct PlotCurve {
  double x = 0.0;  // depth, or the station of a user curve read from the input
  int npoints = 0;
  bool fixed_header = false;  // written in the 1X,F10.2,1X,I5 layout
  std::vector<double> y, p;
};

struct PlotCurveBlock {
  int unit = 0;
  int count = 0;
  std::vector<PlotCurve> curves;
};

struct PlotResultBlock {
  bool failed = false;
  int stage = 0;
  int rows = 0;
  int unit = 0;
  std::vector<std::vector<double>> result_rows;  // x, y, M, V, F, EI, soil reaction
  int ntb = 0;
  std::vector<std::vector<double>> tie_backs;
  int wale_flag = 0;
  std::vector<std::vector<double>> tie_back_wales;
  int nst = 0;
  std::vector<std::vector<double>> struts;
  std::vector<std::vector<double>> strut_wales;
};

struct PlotProblem {
  std::optional<std::vector<std::vector<double>>> pressure;  // rows of the earth pressure block
  std::optional<PlotCurveBlock> curves;
  std::optional<PlotResultBlock> result;
};

class PlotReader {
 public:
  explicit PlotReader(const std::string& text) : lines_(split_lines(text)) {}

  // Problems in order; the result block after a problem (between problems or at
  // the end of the run) belongs to it.
  std::vector<PlotProblem> read() {
    std::vector<PlotProblem> problems;
    while (!at_end()) {
      PlotProblem p;
      if (width(0) == 1 && width(1) != 7) {
        numbers(1);  // earth pressure option 0
        p.pressure.emplace();
      } else if (width(0) == 2 && width(1) == 9) {
        const auto head = numbers(2);
        p.pressure = rows(static_cast<int>(head[0]), 9);
      }
      if (width(0) == 2) p.curves = read_curves();
      if (width(0) == 3) p.result = read_result();
      if (!p.pressure && !p.curves && !p.result) {
        throw std::runtime_error("plot line " + std::to_string(next_ + 1) + " starts no block");
      }
      problems.push_back(std::move(p));
    }
    return problems;
  }
  bool at_end() const { return next_ >= lines_.size(); }
  std::size_t lines_left() const { return lines_.size() - next_; }

 private:
  std::vector<double> numbers() {
    if (at_end()) throw std::runtime_error("plot data file ends early");
    std::istringstream in(lines_[next_++]);
    std::vector<double> v;
    std::string token;
    while (in >> token) v.push_back(std::stod(token));
    return v;
  }
  std::vector<double> numbers(std::size_t expected) {
    const std::size_t line = next_ + 1;
    std::vector<double> v = numbers();
    if (v.size() != expected) {
      throw std::runtime_error("plot line " + std::to_string(line) + ": " +
                               std::to_string(v.size()) + " values, expected " +
                               std::to_string(expected));
    }
    return v;
  }
  std::vector<std::vector<double>> rows(int count, std::size_t width) {
    std::vector<std::vector<double>> r;
    for (int i = 0; i < count; ++i) r.push_back(numbers(width));
    return r;
  }

  // Values on the line `ahead` lines from here; 0 past the end.
  std::size_t width(std::size_t ahead) const {
    if (next_ + ahead >= lines_.size()) return 0;
    std::istringstream in(lines_[next_ + ahead]);
    std::size_t n = 0;
    std::string token;
    while (in >> token) ++n;
    return n;
  }

  PlotCurveBlock read_curves() {
    const auto head = numbers(2);
    PlotCurveBlock b;
    b.unit = static_cast<int>(head[0]);
    b.count = static_cast<int>(head[1]);
    for (int i = 0; i < b.count; ++i) {
      PlotCurve c;
      c.fixed_header = lines_[next_].size() == 17;
      const auto ch = numbers(2);
      c.x = ch[0];
      c.npoints = static_cast<int>(ch[1]);
      for (int k = 0; k < c.npoints; ++k) {
        const auto pt = numbers(2);
        c.y.push_back(pt[0]);
        c.p.push_back(pt[1]);
      }
      b.curves.push_back(std::move(c));
    }
    return b;
  }

  PlotResultBlock read_result() {
    PlotResultBlock r;
    const auto head = numbers(3);
    r.stage = static_cast<int>(head[0]);
    r.rows = static_cast<int>(head[1]);
    r.unit = static_cast<int>(head[2]);
    // A failed problem has the one line; a problem with results goes on with its
    // rows (seven values) or, without rows, its tie back count.
    const bool rows_follow = r.rows > 0 ? width(0) == 7 : width(0) == 1 && width(1) == 1;
    if (r.stage == 0 && !rows_follow) {
      r.failed = true;
      return r;
    }
    r.result_rows = rows(r.rows, 7);
    r.ntb = static_cast<int>(numbers(1)[0]);
    r.tie_backs = rows(r.ntb, 10);
    r.wale_flag = static_cast<int>(numbers(1)[0]);
    if (r.wale_flag > 0 && r.ntb > 0) r.tie_back_wales = rows(r.ntb, 7);
    r.nst = static_cast<int>(numbers(1)[0]);
    if (r.nst <= 0) return r;
    r.struts = rows(r.nst, 10);
    numbers(1);
    if (r.wale_flag > 0) r.strut_wales = rows(r.nst, 7);
    return r;
  }

  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

}  // namespace korven::testing
