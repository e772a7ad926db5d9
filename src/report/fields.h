#pragma once
// Field writers for echo lines that are built piece by piece, with the decimals
// of each number chosen at run time from its size.

#include <string_view>

#include "report/channel.h"

namespace korven::fields {

// n blanks; nothing when n < 1.
void blanks(OutChannel& ch, int n);
// The value right-aligned in w columns; asterisks when it does not fit.
void integer_field(OutChannel& ch, int w, long long value);
// The value in w columns with d significant digits, fixed or exponent form.
void number_field(OutChannel& ch, int w, int d, double value);
// The first n (1, 2 or 3) characters of the text, blanks included.
void text_field(OutChannel& ch, int n, std::string_view text);
// One blank, then the end of the line.
void line_end(OutChannel& ch);

}  // namespace korven::fields
