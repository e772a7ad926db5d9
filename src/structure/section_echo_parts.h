#pragma once
// The kind-specific parts of one cross section's echo.

#include <string_view>

#include "model/sections.h"
#include "structure/echo_lines.h"

namespace korven::structure {

// `5X,' CROSS SECTION TYPE  :',A`
void write_type_line(OutChannel& out, std::string_view type_text);

// From the TYPE line to the YOUNG MODULUS line.
void echo_elastic_section(OutChannel& out, const UnitLabels& labels, const CrossSection& cs);
// From the TYPE line to the last block of the nonlinear type.
void echo_nonlinear_section(OutChannel& out, const UnitLabels& labels, const CrossSection& cs);

}  // namespace korven::structure
