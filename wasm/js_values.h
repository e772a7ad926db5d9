#pragma once
// Shapes that more than one of the module's functions hands to JavaScript.

#include <emscripten/val.h>

#include <string>
#include <string_view>

#include "korven/text.h"

namespace korven::js {

// A deck's text or a message from it: Latin-1 bytes, one character each.
inline emscripten::val text(std::string_view latin1) {
  return emscripten::val(korven::latin1_to_utf8(latin1));
}

// Why a deck was refused: {message, line, group}, the texts already UTF-8.
inline emscripten::val deck_error(const std::string& message, int line, const std::string& group) {
  emscripten::val e = emscripten::val::object();
  e.set("message", message);
  e.set("line", line);
  e.set("group", group);
  return e;
}

}  // namespace korven::js
