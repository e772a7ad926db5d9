#pragma once
// The labelled lines of the cross-section echo: a caption, a number chosen
// fixed or exponent by its size, and the unit of the quantity.

#include <string_view>

#include "report/channel.h"
#include "report/units.h"

namespace korven::structure {

// A caption of the echo, blank, name padded to 20 and ": ", so the values
// line up; checked when compiled.
class Caption {
 public:
  // Implicit, so that a caption is written as its literal.
  consteval Caption(const char* text) : text_(text) {
    if (text_.size() != 23 || text_.substr(21) != ": ") throw "caption must be 23 characters";
  }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

enum class Unit {
  Length,   // dimension label
  Area,     // IN**2, or M**2 in SI
  Modulus,  // LBS/IN**2, or KN/ M**2 in SI
  Force,    // LBS, or KN in SI
  Ratio,    // no label
};

class EchoLines {
 public:
  // In the tapered layout every value line shows the top and the bottom value.
  EchoLines(OutChannel& out, const UnitLabels& labels, bool tapered = false)
      : out_(out), labels_(labels), tapered_(tapered) {}

  // A value line; the bottom value is printed in the tapered layout only.
  void value(Caption c, Unit unit, double top, double bottom);
  void value(Caption c, Unit unit, double v) { value(c, unit, v, v); }
  // A count line: the caption and the count in 13 columns.
  void count(Caption c, int n);
  // The caption alone, the line left open for what follows.
  void caption(Caption c);

  OutChannel& out() { return out_; }
  const UnitLabels& labels() const { return labels_; }

 private:
  void unit_label(Unit unit, bool padded);

  OutChannel& out_;
  const UnitLabels& labels_;
  bool tapered_;
};

}  // namespace korven::structure
