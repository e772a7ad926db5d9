#pragma once
// A one-line progress bar redrawn in place on a terminal.

#include <iosfwd>

namespace korven::cli {

class ProgressBar {
 public:
  ProgressBar(std::ostream& out, int total, bool enabled);
  // Redraws the bar with `done` of the total finished.
  void show(int done);
  // Wipes the bar so that other lines can be written; show() draws it again.
  void clear();

 private:
  std::ostream& out_;
  int total_;
  bool enabled_;
  bool drawn_ = false;
};

}  // namespace korven::cli
