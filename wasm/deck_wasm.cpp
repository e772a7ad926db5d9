// The deck side of the engine for JavaScript: korven::read_deck as plain
// objects, the description of every record of a deck and the outcome words,
// so that the studio's forms and import take them from the engine, not from
// copies. Texts cross as Latin-1, as in korven_wasm.cpp.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <string_view>

#include "korven/deck.h"
#include "korven/deck_fields.h"
#include "korven/outcomes.h"
#include "korven/text.h"

namespace {

using emscripten::val;

val text(std::string_view s) {
  return val(korven::latin1_to_utf8(s));
}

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
    val e = val::object();
    e.set("message", text(deck.error->message));
    e.set("line", deck.error->line);
    e.set("group", text(deck.error->group));
    out.set("error", e);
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

}  // namespace

EMSCRIPTEN_BINDINGS(korven_deck) {
  emscripten::function("read_deck", &read_deck);
  emscripten::function("deck_description", &deck_description);
  emscripten::function("outcome_names", &outcome_names);
}
