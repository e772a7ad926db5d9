#include "pressure/handoff.h"

#include <algorithm>

#include "input/free_reader.h"
#include "report/channel.h"
#include "report/free_format.h"
#include "report/layout.h"

namespace korven::pressure {

void write_pressure_handoff(OutChannel& out, const WorkTable& work) {
  write_free(out, work.nep);
  for (const PressureRow& row : work.rows) {
    const auto& v = row.values;
    write(out, KORVEN_LAYOUT("13(1X,E12.5)"), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
          v[9], v[10], v[11], v[12]);
  }
}

HandoffContents read_pressure_handoff(FreeReader& in) {
  HandoffContents contents;
  // Read as a real so that no count can overflow the integer field.
  double announced = 0.0;
  in.read({announced});
  constexpr double kLargestCount = 1.0E15;
  contents.announced =
      static_cast<long long>(std::max(-kLargestCount, std::min(announced, kLargestCount)));
  while (static_cast<long long>(contents.rows.size()) < contents.announced && !in.at_end()) {
    PressureRow row;
    auto& v = row.values;
    in.read({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12]});
    contents.rows.push_back(row);
  }
  return contents;
}

}  // namespace korven::pressure
