#pragma once
// The files of the page, compiled into the binary (see cmake/embed_files.cmake).

#include <string_view>

namespace korven::view {

extern const std::string_view kPageHtml;
extern const std::string_view kViewCss;
extern const std::string_view kViewJs;
extern const std::string_view kDrawJs;
extern const std::string_view kEnvelopeJs;
extern const std::string_view kD3Js;
extern const std::string_view kD3Licence;
extern const std::string_view kPlotJs;
extern const std::string_view kPlotLicence;

}  // namespace korven::view
