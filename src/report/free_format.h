#pragma once
// Free-format output lines (plot data file, hand-off files, standard error):
// the values in order, separated by blanks; integers in full, reals in the
// shortest form that reads back to the same double.

#include <span>
#include <string>

#include "report/channel.h"
#include "report/layout.h"

namespace korven {

// One free-format line without its line end.
std::string free_format_line(std::span<const FieldValue> values);

template <class... Args>
void write_free(OutChannel& channel, const Args&... args) {
  if (channel.discarding()) return;
  const FieldValue values[] = {FieldValue(args)...};
  channel.append(free_format_line(values));
  channel.end_line();
}

}  // namespace korven
