// The design checks for JavaScript: korven::design behind one embind function.
// The result has the keys of `korven design --json` (docs/design.md), the
// envelopes' columns as typed arrays. korven.mjs checks the request first.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <string>
#include <vector>

#include "js_values.h"
#include "korven/design.h"
#include "korven/outcomes.h"
#include "korven/text.h"

namespace {

using emscripten::val;

// The memory view only points at the vector's storage; constructing a new Float64Array from it
// copies the elements. The array therefore stays valid after the Design held in design() is
// destroyed or the module's memory grows. An empty vector gives an array of length 0.
val reals(const std::vector<double>& v) {
  return val::global("Float64Array").new_(emscripten::typed_memory_view(v.size(), v.data()));
}

// Copies in the same way as reals; Int32Array matches the 32-bit int of WebAssembly.
val ints(const std::vector<int>& v) {
  return val::global("Int32Array").new_(emscripten::typed_memory_view(v.size(), v.data()));
}

val at(double value, double depth) {
  val o = val::object();
  o.set("value", value);
  o.set("depth", depth);
  return o;
}

// Carries no depths of its own: combination_of sets them once, beside the three columns that share
// them.
val column_of(const korven::EnvelopeColumn& c) {
  val o = val::object();
  o.set("max", reals(c.max));
  o.set("max_stage", ints(c.max_stage));
  o.set("min", reals(c.min));
  o.set("min_stage", ints(c.min_stage));
  return o;
}

val kind_of(int kind) {
  return val(std::string(korven::support_kind_name(kind)));
}

// An empty combination name marks a value that no combination supplied, and it becomes null, so
// JavaScript never takes the stored number for a result.
val value_of(const korven::DesignValue& v) {
  if (v.combination.empty()) return val::null();
  val o = at(v.value, v.depth);
  o.set("combination", v.combination);
  return o;
}

// For a combination that did not complete, effect, depth and ratio are left out altogether.
// Reading them in JavaScript then gives undefined, not a number that looks like a real use.
val use_of(const korven::UseRatio& u) {
  val o = val::object();
  o.set("combination", u.combination);
  o.set("completed", u.completed);
  if (u.completed) {
    o.set("effect", u.effect);
    o.set("depth", u.depth);
    o.set("ratio", u.ratio);
  }
  return o;
}

// A template because SectionUse and SupportUse are separate types that both keep their UseRatio
// entries in `combinations`; the order of the entries is kept.
template <class Use>
val uses_of(const Use& su) {
  val per = val::array();
  for (const korven::UseRatio& r : su.combinations) per.call<void>("push", use_of(r));
  return per;
}

// The object has two shapes, told apart by `completed`: with false it ends in `finding`, with true
// it has the maxima, the envelope and the support forces instead.
val combination_of(const korven::Combination& c) {
  val j = val::object();
  j.set("name", c.name);
  j.set("ultimate", c.ultimate);
  j.set("surcharge_factor", c.surcharge_factor);
  j.set("effect_factor", c.effect_factor);
  j.set("completed", c.completed);
  val stages = val::array();
  // The stages are written before `completed` is tested, so a combination that failed still shows
  // the outcome of each stage it recorded.
  for (const korven::StageOutcome& s : c.stages) {
    val o = val::object();
    o.set("stage", s.stage);
    o.set("outcome", std::string(korven::outcome_slug(s.outcome)));
    // The failure text, like the finding below, is Latin-1, while embind reads a std::string as
    // UTF-8; without the conversion a byte above 0x7F would arrive garbled.
    o.set("failure", korven::latin1_to_utf8(s.failure));
    stages.call<void>("push", o);
  }
  j.set("stages", stages);
  if (!c.completed) {
    j.set("finding", korven::latin1_to_utf8(c.finding));
    return j;
  }
  j.set("max_moment", at(c.max_moment, c.max_moment_depth));
  j.set("max_shear", at(c.max_shear, c.max_shear_depth));
  j.set("max_deflection", at(c.max_deflection, c.max_deflection_depth));
  val e = val::object();
  e.set("depth", reals(c.envelope.depth));
  e.set("deflection", column_of(c.envelope.deflection));
  e.set("moment", column_of(c.envelope.moment));
  e.set("shear", column_of(c.envelope.shear));
  j.set("envelope", e);
  val supports = val::array();
  // The supports are stored as parallel vectors and index i picks one support from all of them, so
  // number, depth, force and stage must be at least as long as kind.
  for (std::size_t i = 0; i < c.supports.kind.size(); ++i) {
    val o = val::object();
    o.set("kind", kind_of(c.supports.kind[i]));
    o.set("number", c.supports.number[i]);
    o.set("depth", c.supports.depth[i]);
    o.set("force", c.supports.force[i]);
    o.set("stage", c.supports.stage[i]);
    supports.call<void>("push", o);
  }
  j.set("supports", supports);
  return j;
}

// The request as korven.mjs hands it over: already checked, every key present.
korven::DesignRequest request_of(const val& r) {
  korven::DesignRequest q;
  const val variable = r["variable_surcharges"];
  // Anything but an array, such as null, leaves the default that DesignRequest sets for the
  // variable surcharges.
  if (variable.isArray()) {
    // The default is cleared first, so that only what the array lists counts as variable. An empty
    // array thus means none, which differs from null. For example, ["uniform", 2] gives uniform
    // true, single false and loads {2}.
    q.variable = {false, false, false, {}};
    const int n = variable["length"].as<int>();
    for (int i = 0; i < n; ++i) {
      const val e = variable[i];
      if (e.isNumber()) {
        q.variable.loads.push_back(e.as<int>());
      } else {
        const std::string name = e.as<std::string>();
        // The OR keeps a flag that an earlier entry has set; a plain assignment would let a later
        // "single" clear "uniform".
        q.variable.uniform = q.variable.uniform || name == "uniform";
        q.variable.single = q.variable.single || name == "single";
      }
    }
  }
  const val sections = r["sections"];
  for (int i = 0, n = sections["length"].as<int>(); i < n; ++i) {
    const val s = sections[i];
    // The braces fill the members by position, so section, fy and modulus must stay in the order
    // in which the struct declares them.
    q.sections.push_back({s["section"].as<int>(), s["fy"].as<double>(), s["modulus"].as<double>()});
  }
  const val supports = r["supports"];
  for (int i = 0, n = supports["length"].as<int>(); i < n; ++i) {
    const val s = supports[i];
    // Only the name of kind 1 is compared and every other text becomes kind 2, which relies on the
    // names having been checked beforehand.
    const int kind = s["kind"].as<std::string>() == korven::support_kind_name(1) ? 1 : 2;
    q.supports.push_back({kind, s["number"].as<int>(), s["capacity"].as<double>()});
  }
  q.embedment = r["embedment"].as<bool>();
  q.strength_reduction = r["strength_reduction"].as<bool>();
  q.reduction_limit = r["reduction_limit"].as<double>();
  q.jobs = 1;  // the module has no threads
  return q;
}

// `input` holds the bytes of the input data text.
val design(const std::string& input, const val& request) {
  val out = val::object();
  try {
    // The request is converted inside the try block, so a std::exception thrown there is reported
    // in the same way as one from the engine.
    const korven::Design d = korven::design(input, request_of(request));
    out.set("refused", d.refused);
    // A refused input returns only `refused` and `error`; callers must test `refused` before they
    // read any other key.
    if (d.refused) {
      out.set("error", korven::js::deck_error(d.error, d.error_line, d.error_group));  // UTF-8
      return out;
    }
    out.set("unit_system", d.unit_system);
    val units = val::object();
    units.set("length", d.units.length);
    units.set("force", d.units.force);
    units.set("moment", d.units.moment);
    units.set("support_length", d.units.support_length);
    out.set("units", units);
    out.set("stages", d.stages);
    out.set("analyses", d.analyses);
    val combos = val::array();
    for (const korven::Combination& c : d.combinations)
      combos.call<void>("push", combination_of(c));
    out.set("combinations", combos);
    val values = val::object();
    values.set("moment", value_of(d.moment));
    values.set("shear", value_of(d.shear));
    val forces = val::array();
    for (const korven::SupportDesignValue& s : d.support_forces) {
      val o = val::object();
      o.set("kind", kind_of(s.kind));
      o.set("number", s.number);
      o.set("force", value_of(s.force));
      forces.call<void>("push", o);
    }
    values.set("support_forces", forces);
    out.set("design_values", values);
    const korven::Embedment& em = d.embedment;
    // The object is set whether or not a search was made; `searched` tells the reader if the other
    // values mean anything. The strength reduction below follows the same pattern.
    val emb = val::object();
    emb.set("searched", em.searched);
    emb.set("criterion", em.criterion);
    emb.set("limited_by", em.limited_by);
    emb.set("stations", em.stations);
    emb.set("critical_stations", em.critical_stations);
    emb.set("toe_depth", em.toe_depth);
    emb.set("critical_toe_depth", em.critical_toe_depth);
    emb.set("final_excavation", em.final_excavation);
    emb.set("ratio", em.ratio);
    emb.set("analyses", em.analyses);
    out.set("embedment", emb);
    const korven::StrengthReduction& sr = d.strength_reduction;
    val f = val::object();
    f.set("searched", sr.searched);
    f.set("criterion", sr.criterion);
    f.set("factor", sr.factor);
    f.set("at_limit", sr.at_limit);
    f.set("limit", sr.limit);
    f.set("analyses", sr.analyses);
    out.set("strength_reduction", f);
    val sections = val::array();
    for (const korven::SectionUse& su : d.sections) {
      val o = val::object();
      o.set("section", su.check.section);
      o.set("fy", su.check.fy);
      o.set("modulus", su.check.modulus);
      o.set("capacity", su.capacity);
      o.set("capacity_from", su.capacity_from);
      o.set("combinations", uses_of(su));
      // An empty combination name means that no combination governs, and the key is then null, by
      // the same rule as in value_of.
      o.set("governing", su.governing.combination.empty() ? val::null() : use_of(su.governing));
      sections.call<void>("push", o);
    }
    out.set("sections", sections);
    val supports = val::array();
    for (const korven::SupportUse& su : d.supports) {
      val o = val::object();
      o.set("kind", kind_of(su.check.kind));
      o.set("number", su.check.number);
      o.set("capacity", su.check.capacity);
      o.set("combinations", uses_of(su));
      o.set("governing", su.governing.combination.empty() ? val::null() : use_of(su.governing));
      supports.call<void>("push", o);
    }
    out.set("supports", supports);
  } catch (const std::exception& e) {
    // As in analyse: only the module itself failing (memory) arrives here.
    out.set("internal_error", std::string(e.what()));
  }
  // After an exception, `out` still holds the keys set before it, so a result with
  // `internal_error` may be incomplete.
  return out;
}

}  // namespace

// The string is the name under which JavaScript finds the function on the module object.
EMSCRIPTEN_BINDINGS(korven_design) {
  emscripten::function("design", &design);
}
