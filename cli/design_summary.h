#pragma once
// The design request file and the design summary of `korven design`, as text
// and JSON. docs/design.md gives both schemas.

#include <string>
#include <string_view>

#include "korven/design.h"

namespace korven::cli {

// Reads a request file's JSON into `request`; false with `error` set when it
// is not one.
bool parse_design_request(std::string_view json_text, DesignRequest& request, std::string& error);

std::string design_text(const Design& d, const std::string& deck_name);
std::string design_json(const Design& d, const std::string& deck_name);

}  // namespace korven::cli
