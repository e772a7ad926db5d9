/*
 * Reads the design request and writes the design results as a text table and as JSON. The request
 * is parsed and checked into a DesignRequest, which the caller completes and hands to the engine;
 * the Design that comes back goes through two independent writers that share only the input
 * structures. Both writers stop early for a refused deck, and both treat an empty combination name
 * in a design value or governing ratio as no value. A change to what the summary reports therefore
 * usually has to be made in both.
 */
#include "design_summary.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "korven/outcomes.h"

namespace korven::cli {

using nlohmann::json;

namespace {

// The values go straight to snprintf, so strings must be passed as c_str() and the types must
// match the pattern. The result is limited to 511 characters; anything beyond is cut off.
std::string format(const char* pattern, auto... values) {
  char line[512];
  std::snprintf(line, sizeof line, pattern, values...);
  return line;
}

json column_json(const EnvelopeColumn& c) {
  return {{"max", c.max}, {"max_stage", c.max_stage}, {"min", c.min}, {"min_stage", c.min_stage}};
}

// An empty combination name means that no combination gave a value. It becomes null, so that a
// reader cannot take it for a real result of 0.
json value_json(const DesignValue& v) {
  if (v.combination.empty()) return nullptr;
  return {{"value", v.value}, {"depth", v.depth}, {"combination", v.combination}};
}

// For an analysis that did not complete, effect, depth and ratio are left out instead of being
// written as zeros.
json use_json(const UseRatio& u) {
  if (!u.completed) return {{"combination", u.combination}, {"completed", false}};
  return {{"combination", u.combination},
          {"completed", true},
          {"effect", u.effect},
          {"depth", u.depth},
          {"ratio", u.ratio}};
}

}  // namespace

// Fills `r` in place and stops at the first error, so after a false return `r` may be partly
// changed and should not be used. Sections and supports are appended to those already in `r`; a
// missing variable_surcharges leaves that field as it was, while the last three settings are
// overwritten with their defaults when missing.
bool parse_design_request(std::string_view text, DesignRequest& r, std::string& error) {
  json doc;
  try {
    // Syntax errors are caught apart from the checks below so that their message can say the text
    // is not JSON at all.
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    error = std::string("not JSON: ") + e.what();
    return false;
  }
  // Keys are checked against this list so that a misspelt one is reported instead of silently
  // ignored. A new setting must be added here as well as read below.
  static const std::set<std::string> known = {
      "variable_surcharges", "sections",           "supports",
      "embedment",           "strength_reduction", "reduction_limit"};
  try {
    // Comes first because the loops below rely on keys. The checks throw, and the handlers at the
    // end turn that into `error` and false.
    if (!doc.is_object()) throw std::invalid_argument("the request is not a JSON object");
    for (const auto& [key, value] : doc.items())
      if (!known.count(key)) throw std::invalid_argument("unknown key '" + key + "'");
    if (doc.contains("variable_surcharges")) {
      const json& v = doc["variable_surcharges"];
      if (v.is_string() && v.get<std::string>() == "all") {
        // "all" restores the defaults of the type. A list instead starts with every flag off and
        // no loads, then turns on what it names: ["uniform", 2] sets `uniform` and puts 2 in
        // `loads`, and an empty list selects nothing.
        r.variable = {};
      } else if (v.is_array()) {
        r.variable = {false, false, false, {}};
        for (const json& e : v) {
          // 0, negative numbers and fractions fail this test, match neither word and end in the
          // error, which quotes the entry.
          if (e.is_number_integer() && e.get<int>() >= 1)
            r.variable.loads.push_back(e.get<int>());
          else if (e == "uniform")
            r.variable.uniform = true;
          else if (e == "single")
            r.variable.single = true;
          else
            throw std::invalid_argument("variable_surcharges: " + e.dump() +
                                        " is not \"uniform\", \"single\" or a load number from 1");
        }
      } else {
        throw std::invalid_argument("variable_surcharges is \"all\" or a list");
      }
    }
    for (const json& s : doc.value("sections", json::array())) {
      // Without fy and modulus, a nonlinear section's own moment-curvature table.
      const bool strength = s.contains("fy") || s.contains("modulus");
      SectionCheck c{s.at("section").get<int>(), strength ? s.at("fy").get<double>() : 0.0,
                     strength ? s.at("modulus").get<double>() : 0.0};
      if (c.section < 1 || (strength && (c.fy <= 0 || c.modulus <= 0)))
        throw std::invalid_argument(
            "a section needs section ≥ 1 and either fy > 0 and modulus > 0 or neither");
      r.sections.push_back(c);
    }
    for (const json& s : doc.value("supports", json::array())) {
      const std::string kind = s.at("kind").get<std::string>();
      if (kind != "tie back" && kind != "strut")
        throw std::invalid_argument("a support's kind is \"tie back\" or \"strut\"");
      // The kind is stored as a number, 1 for a tie back and 2 for a strut; the check above has
      // already refused other words.
      SupportCheck c{kind == "tie back" ? 1 : 2, s.at("number").get<int>(),
                     s.at("capacity").get<double>()};
      if (c.number < 1 || c.capacity <= 0)
        throw std::invalid_argument("a support needs number ≥ 1 and capacity > 0");
      r.supports.push_back(c);
    }
    // A missing key takes the default given here, but a key with a value of the wrong type throws
    // and refuses the request.
    r.embedment = doc.value("embedment", true);
    r.strength_reduction = doc.value("strength_reduction", true);
    r.reduction_limit = doc.value("reduction_limit", 3.0);
    // The limit itself must exceed 1, so exactly 1.0 is refused too.
    if (r.reduction_limit <= 1.0) throw std::invalid_argument("reduction_limit must be above 1");
  } catch (const json::exception& e) {
    error = e.what();
    return false;
  } catch (const std::invalid_argument& e) {
    error = e.what();
    return false;
  }
  return true;
}

// For a refused deck only the error is printed, and none of the result fields are read.
std::string design_text(const Design& d, const std::string& deck_name) {
  const UnitNames& u = d.units;
  std::string out = "Design checks of " + deck_name + "\n";
  if (d.refused) return out + "The engine refused the deck: " + d.error + "\n";
  out += format("%d stage(s); lengths in %s, forces in %s, moments in %s, support depths in %s\n\n",
                d.stages, u.length.c_str(), u.force.c_str(), u.moment.c_str(),
                u.support_length.c_str());
  // The heading is spaced by hand to match the widths in the row format below: the name takes 16
  // characters, and "Max |M|" ends at column 38, where its %11.6g field ends. Change the two
  // together.
  out += "Combination      Analysis      Max |M|       at     Max |V|       at  Max |y|       at\n";
  for (const Combination& c : d.combinations) {
    // The finding takes the place of the numbers, so that the row cannot be read as results.
    if (!c.completed) {
      out += format("%-16s NOT COMPLETED %s\n", c.name.c_str(), c.finding.c_str());
      continue;
    }
    out += format("%-16s completed %11.6g %8.4g %11.6g %8.4g %8.4g %8.4g\n", c.name.c_str(),
                  c.max_moment, c.max_moment_depth, c.max_shear, c.max_shear_depth,
                  c.max_deflection, c.max_deflection_depth);
  }
  // For DA1-1 the two factors multiply back to 1.5 on a variable load: 10 is analysed as 10 x 1.5
  // / 1.35 = 11.11, and 11.11 x 1.35 = 15.
  out +=
      "(DA1-1: variable surcharges x 1.5/1.35, effects x 1.35; DA1-2: tan phi', c' / 1.25, "
      "su, qu / 1.4, variable surcharges x 1.3)\n\n";
  out += "Design values (larger of DA1-1 and DA1-2)\n";
  // The depth unit is passed separately because support depths have a unit of their own, unlike
  // the depths along the wall for moment and shear.
  auto value_line = [&](const std::string& what, const DesignValue& v, const std::string& unit,
                        const std::string& depth_unit) {
    if (v.combination.empty()) return "  " + what + ": no ULS combination completed\n";
    return format("  %-12s %11.6g %s at %.4g %s, %s\n", what.c_str(), v.value, unit.c_str(),
                  v.depth, depth_unit.c_str(), v.combination.c_str());
  };
  out += value_line("moment", d.moment, u.moment, u.length);
  out += value_line("shear", d.shear, u.force, u.length);
  for (const SupportDesignValue& s : d.support_forces)
    out += value_line(std::string(support_kind_name(s.kind)) + " " + std::to_string(s.number),
                      s.force, u.force, u.support_length);
  out += "\nCritical embedment\n";
  const Embedment& e = d.embedment;
  // limited_by has two uses: the reason why no search was made, if there is one, and otherwise
  // what stopped the search.
  if (!e.searched) {
    out += "  not searched" + (e.limited_by.empty() ? std::string() : ": " + e.limited_by) + "\n";
  } else {
    out += format(
        "  toe %.4g %s, final excavation %.4g %s, critical toe %.4g %s (%d of %d stations)\n",
        e.toe_depth, u.length.c_str(), e.final_excavation, u.length.c_str(), e.critical_toe_depth,
        u.length.c_str(), e.critical_stations, e.stations);
    out += format("  embedment ratio actual/critical %.3f; the search stopped at %s\n", e.ratio,
                  e.limited_by.c_str());
    out += "  criterion: " + e.criterion + "\n";
  }
  out += "\nStrength-reduction factor of safety\n";
  const StrengthReduction& s = d.strength_reduction;
  if (!s.searched) {
    out += "  not searched\n";
  } else {
    // At the limit the factor is only a lower bound: a factor of 3 at a limit of 3 prints "F = at
    // least 3.00 (limit 3.00)".
    out += format("  F = %s%.2f (limit %.2f)\n", s.at_limit ? "at least " : "", s.factor, s.limit);
    out += "  criterion: " + s.criterion + "\n";
  }
  if (!d.sections.empty()) {
    // The heading names fy W only if every section takes its capacity from it; a single section
    // with another source switches to the general wording.
    const bool all_strength = std::all_of(d.sections.begin(), d.sections.end(), [](const auto& su) {
      return su.capacity_from == kCapacityFromStrength;
    });
    out += all_strength ? "\nUse of cross sections, M / (fy W)\n"
                        : "\nUse of cross sections, M / moment capacity\n";
    for (const SectionUse& su : d.sections) {
      // The label states where the capacity came from, because the ratios after it mean little
      // without that. The last case has no capacity to show.
      if (su.capacity_from == kCapacityFromStrength)
        out += format("  section %d (fy %.5g, W %.5g):", su.check.section, su.check.fy,
                      su.check.modulus);
      else if (su.capacity_from == kCapacityFromTable)
        out += format("  section %d (moment-curvature table, largest moment %.5g %s):",
                      su.check.section, su.capacity, u.moment.c_str());
      else
        out += format("  section %d: no fy and W, and no moment-curvature table", su.check.section);
      for (const UseRatio& r : su.combinations)
        out += r.completed ? format(" %s %.3f", r.combination.c_str(), r.ratio)
                           : " " + r.combination + " not completed";
      // Left out when no combination governs, which an empty name marks.
      if (!su.governing.combination.empty())
        out += format("; governing %.3f (%s at %.4g %s)", su.governing.ratio,
                      su.governing.combination.c_str(), su.governing.depth, u.length.c_str());
      out += "\n";
    }
  }
  if (!d.supports.empty()) {
    out += "\nUse of supports, force / capacity\n";
    for (const SupportUse& su : d.supports) {
      out += format("  %s %d (capacity %.5g %s):", support_kind_name(su.check.kind).data(),
                    su.check.number, su.check.capacity, u.force.c_str());
      for (const UseRatio& r : su.combinations)
        out += r.completed ? format(" %s %.3f", r.combination.c_str(), r.ratio)
                           : " " + r.combination + " not completed";
      if (!su.governing.combination.empty())
        out +=
            format("; governing %.3f (%s)", su.governing.ratio, su.governing.combination.c_str());
      out += "\n";
    }
  }
  out += format("\n%d analyses\n", d.analyses);
  return out;
}

// Carries the results of design_text() for programs, with unrounded numbers. A refused deck yields
// only deck, refused and error, so a reader has to look at `refused` before expecting other keys.
std::string design_json(const Design& d, const std::string& deck_name) {
  // This JSON type keeps object keys sorted, so they come out alphabetically and not in the order
  // assigned here; arrays keep their order.
  json doc;
  doc["deck"] = deck_name;
  doc["refused"] = d.refused;
  if (d.refused) {
    doc["error"] = {{"message", d.error}, {"line", d.error_line}, {"group", d.error_group}};
    return doc.dump(2) + "\n";
  }
  const UnitNames& u = d.units;
  doc["unit_system"] = d.unit_system;
  doc["units"] = {{"length", u.length},
                  {"force", u.force},
                  {"moment", u.moment},
                  {"support_length", u.support_length}};
  doc["stages"] = d.stages;
  doc["analyses"] = d.analyses;
  json combos = json::array();
  for (const Combination& c : d.combinations) {
    json j = {{"name", c.name},
              {"ultimate", c.ultimate},
              {"surcharge_factor", c.surcharge_factor},
              {"effect_factor", c.effect_factor},
              {"completed", c.completed}};
    // Stage outcomes are written for incomplete combinations too, so a reader can see how each
    // stage ended.
    json stages = json::array();
    for (const StageOutcome& s : c.stages)
      stages.push_back(
          {{"stage", s.stage}, {"outcome", outcome_slug(s.outcome)}, {"failure", s.failure}});
    j["stages"] = stages;
    // A combination has either a finding or the results, never both; `completed` tells which keys
    // to expect.
    if (!c.completed) {
      j["finding"] = c.finding;
    } else {
      j["max_moment"] = {{"value", c.max_moment}, {"depth", c.max_moment_depth}};
      j["max_shear"] = {{"value", c.max_shear}, {"depth", c.max_shear_depth}};
      j["max_deflection"] = {{"value", c.max_deflection}, {"depth", c.max_deflection_depth}};
      j["envelope"] = {{"depth", c.envelope.depth},
                       {"deflection", column_json(c.envelope.deflection)},
                       {"moment", column_json(c.envelope.moment)},
                       {"shear", column_json(c.envelope.shear)}};
      json supports = json::array();
      // The support results are parallel arrays: entry i of each belongs to the same support. The
      // loop takes its length from `kind`, so the others must be at least as long.
      for (std::size_t i = 0; i < c.supports.kind.size(); ++i)
        supports.push_back({{"kind", support_kind_name(c.supports.kind[i])},
                            {"number", c.supports.number[i]},
                            {"depth", c.supports.depth[i]},
                            {"force", c.supports.force[i]},
                            {"stage", c.supports.stage[i]}});
      j["supports"] = supports;
    }
    combos.push_back(j);
  }
  doc["combinations"] = combos;
  json design = {{"moment", value_json(d.moment)}, {"shear", value_json(d.shear)}};
  json forces = json::array();
  for (const SupportDesignValue& s : d.support_forces)
    forces.push_back({{"kind", support_kind_name(s.kind)},
                      {"number", s.number},
                      {"force", value_json(s.force)}});
  design["support_forces"] = forces;
  doc["design_values"] = design;
  const Embedment& e = d.embedment;
  // Written in full even when no search was made, so the numbers count only if `searched` is true.
  // The same holds for strength_reduction below.
  doc["embedment"] = {{"searched", e.searched},
                      {"criterion", e.criterion},
                      {"limited_by", e.limited_by},
                      {"stations", e.stations},
                      {"critical_stations", e.critical_stations},
                      {"toe_depth", e.toe_depth},
                      {"critical_toe_depth", e.critical_toe_depth},
                      {"final_excavation", e.final_excavation},
                      {"ratio", e.ratio},
                      {"analyses", e.analyses}};
  const StrengthReduction& s = d.strength_reduction;
  doc["strength_reduction"] = {{"searched", s.searched}, {"criterion", s.criterion},
                               {"factor", s.factor},     {"at_limit", s.at_limit},
                               {"limit", s.limit},       {"analyses", s.analyses}};
  json sections = json::array();
  for (const SectionUse& su : d.sections) {
    json per = json::array();
    for (const UseRatio& r : su.combinations) per.push_back(use_json(r));
    // governing is null when no combination governs. The explicit json(nullptr) gives both
    // branches of the conditional the same type.
    sections.push_back(
        {{"section", su.check.section},
         {"fy", su.check.fy},
         {"modulus", su.check.modulus},
         {"capacity", su.capacity},
         {"capacity_from", su.capacity_from},
         {"combinations", per},
         {"governing", su.governing.combination.empty() ? json(nullptr) : use_json(su.governing)}});
  }
  doc["sections"] = sections;
  json supports = json::array();
  for (const SupportUse& su : d.supports) {
    json per = json::array();
    for (const UseRatio& r : su.combinations) per.push_back(use_json(r));
    supports.push_back(
        {{"kind", support_kind_name(su.check.kind)},
         {"number", su.check.number},
         {"capacity", su.check.capacity},
         {"combinations", per},
         {"governing", su.governing.combination.empty() ? json(nullptr) : use_json(su.governing)}});
  }
  doc["supports"] = supports;
  return doc.dump(2) + "\n";
}

}  // namespace korven::cli
