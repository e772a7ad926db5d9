// The deck side of the engine for JavaScript: korven::read_deck as plain
// objects, the description of every record of a deck, the outcome words and
// the subgrade-reaction layers written into a deck, so that the studio's forms
// and import take them from the engine, not from copies. Texts cross as
// Latin-1, as in korven_wasm.cpp.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "js_values.h"
#include "korven/deck.h"
#include "korven/deck_fields.h"
#include "korven/outcomes.h"
#include "korven/subgrade.h"
#include "korven/text.h"

namespace {

using emscripten::val;
using korven::js::text;

val field_of(const korven::DeckField& f) {
  val o = val::object();
  o.set("name", f.name);
  o.set("kind", std::string(korven::deck::kind_name(f.kind)));
  o.set("state", static_cast<int>(f.state));
  switch (f.kind) {
    case korven::deck::Kind::Integer:
      o.set("value", f.integer);
      break;
    case korven::deck::Kind::Real:
      o.set("value", f.real);
      break;
    case korven::deck::Kind::Text:
      o.set("value", text(f.text));
      break;
  }
  return o;
}

// `input` holds the bytes of the deck. {records, error, unread}.
val read_deck(const std::string& input) {
  const korven::Deck deck = korven::read_deck(input);
  val records = val::array();
  for (const korven::DeckRecord& r : deck.records) {
    val o = val::object();
    o.set("id", r.id);
    o.set("group", r.group);
    o.set("problem", r.problem);
    o.set("line", r.line);
    o.set("end_line", r.end_line);
    val fields = val::object();
    for (const korven::DeckField& f : r.fields) fields.set(f.name, field_of(f));
    o.set("fields", fields);
    records.call<void>("push", o);
  }
  val out = val::object();
  out.set("records", records);
  if (deck.error) {
    out.set("error",
            korven::js::deck_error(korven::latin1_to_utf8(deck.error->message), deck.error->line,
                                   korven::latin1_to_utf8(deck.error->group)));
  } else {
    out.set("error", val::null());
  }
  out.set("unread", static_cast<int>(deck.unread.size()));
  return out;
}

// Every record of korven/deck_fields.h with its fields' units and meanings.
val deck_description() {
  val records = val::array();
  for (const korven::deck::Record* r : korven::deck::kRecords) {
    val o = val::object();
    o.set("id", std::string(r->id));
    o.set("group", std::string(r->group));
    o.set("title", std::string(r->title));
    val fields = val::array();
    for (const korven::deck::Field& f : r->fields) {
      val d = val::object();
      d.set("name", std::string(f.name));
      d.set("kind", std::string(korven::deck::kind_name(f.kind)));
      d.set("english", std::string(f.english));
      d.set("si", std::string(f.si));
      d.set("meaning", std::string(f.meaning));
      d.set("allowed", std::string(f.allowed));
      fields.call<void>("push", d);
    }
    o.set("fields", fields);
    records.call<void>("push", o);
  }
  return records;
}

// The words of the subgrade soil's choices, for korven.mjs's check of its copy.
val subgrade_words() {
  const auto list = [](const auto& names) {
    val out = val::array();
    for (std::string_view n : names) out.call<void>("push", std::string(n));
    return out;
  };
  val words = val::object();
  words.set("coefficients", list(korven::subgrade::kCoefficientsNames));
  words.set("surcharge_mode", list(korven::subgrade::kSurchargeModeNames));
  return words;
}

val outcome_names() {
  val out = val::array();
  for (const korven::OutcomeNames& n : korven::kOutcomeNames) {
    val o = val::object();
    o.set("slug", std::string(n.slug));
    o.set("words", std::string(n.words));
    o.set("console", std::string(n.console));
    out.call<void>("push", o);
  }
  return out;
}

// The soil as korven.mjs hands it over: already checked, every key present.
struct JsSoil {
  val member(const val& o, const char* key) const { return o[key]; }
  double number(const val& o, const char* key) const { return o[key].as<double>(); }
  bool absent(const val& o, const char* key) const {
    return o[key].isNull() || o[key].isUndefined();
  }
  template <std::size_t N>
  int choice(const val& o, const char* key, const std::string_view (&names)[N]) const {
    const std::string name = o[key].as<std::string>();
    return static_cast<int>(std::find(names, names + N, name) - names);
  }
  template <class F>
  void each(const val& o, const char* key, F&& f) const {
    const val list = o[key];
    for (int i = 0, n = list["length"].as<int>(); i < n; ++i) f(list[i]);
  }
};

// `input` holds the bytes of a deck; the soil goes into problem `problem`, or
// into every problem for 0. {deck, problems: [{problem, curves, pressure_rows,
// spacing}]}, or {error: {message, line, group, problem}} for a deck the
// engine refuses or soil the generator cannot write.
val subgrade(const std::string& input, const val& soil, int problem) {
  val out = val::object();
  korven::Deck deck = korven::read_deck(input);
  if (deck.error) {
    val e = korven::js::deck_error(korven::latin1_to_utf8(deck.error->message), deck.error->line,
                                   korven::latin1_to_utf8(deck.error->group));
    e.set("problem", 0);
    out.set("error", e);
    return out;
  }
  int last = 0;
  for (const korven::DeckRecord& r : deck.records) last = std::max(last, r.problem);
  const korven::subgrade::Soil s = korven::subgrade::soil_from(JsSoil{}, soil);
  val problems = val::array();
  int p = problem > 0 ? problem : 1;
  try {
    for (; p <= (problem > 0 ? problem : last); ++p) {
      const korven::subgrade::Result r = korven::subgrade::apply(deck, p, s);
      val o = val::object();
      o.set("problem", p);
      o.set("curves", static_cast<int>(r.curves.size()));
      o.set("pressure_rows", static_cast<int>(r.pressures.size()));
      o.set("spacing", r.spacing);
      problems.call<void>("push", o);
    }
    p = 0;
    out.set("deck", text(korven::write_deck(deck)));
  } catch (const std::invalid_argument& e) {
    val error = korven::js::deck_error(e.what(), 0, "");
    error.set("problem", p);
    out.set("error", error);
    return out;
  }
  out.set("problems", problems);
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(korven_deck) {
  emscripten::function("subgrade", &subgrade);
  emscripten::function("read_deck", &read_deck);
  emscripten::function("deck_description", &deck_description);
  emscripten::function("outcome_names", &outcome_names);
  emscripten::function("subgrade_words", &subgrade_words);
}
