/*
 * Reads the cross sections from the input deck, record by record in a fixed order, and derives the
 * stiffness and equivalent diameter of each. A section starts with its kind and name, which select
 * the elastic or the nonlinear sequence of records. Counts and flags in some records decide how
 * many further records follow, so these must be consumed exactly or later reads would start at the
 * wrong record. The sections are collected in a local table that replaces the one in the context
 * at the end.
 */
#include "structure/cross_section_reader.h"

#include "run/messages.h"
#include "run/run_context.h"
#include "structure/input_errors.h"
#include "structure/section_properties.h"

namespace korven::structure {

namespace {

// Where the values that are read and not used go.
struct Ignored {
  // Reused for many fields, so they hold whatever was read last and must not be used as data.
  int i = 0;
  double r = 0.0;
};

// Serves a single section: it keeps references into the run context, and the section number is
// used in error messages.
class SectionReader {
 public:
  SectionReader(RunContext& ctx, int number)
      : in_(ctx.in()), report_(ctx.report), number_(number) {}

  void read(CrossSection& cs) {
    in_.read(deck::kSectionKind, {skip_.i, skip_.i, cs.elastic_type, cs.kind});
    // The elastic type matters for elastic sections alone, so a nonlinear one passes with any
    // value here.
    if (!cs.nonlinear() && (cs.elastic_type < 0 || cs.elastic_type > 6)) {
      stop_unknown_elastic_type(report_, number_, cs.elastic_type);
    }
    in_.read(deck::kSectionName, {text_target(cs.name, kNameWidth)});
    if (cs.nonlinear()) {
      read_nonlinear(cs);
    } else {
      read_elastic(cs);
    }
  }

 private:
  // The bottom records exist in the deck only when the tapered flag, the last field of the top
  // properties, is positive. The catalogue records follow in both cases.
  void read_elastic(CrossSection& cs) {
    read_dimensions(deck::kElasticDimensions, cs.top);
    auto& p = cs.top.p;
    in_.read(deck::kElasticProperties, {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9],
                                        skip_.r, cs.tapered_flag});
    if (cs.tapered_flag > 0) {
      read_dimensions(deck::kElasticBottomDimensions, cs.bottom);
      auto& b = cs.bottom.p;
      in_.read(deck::kElasticBottomProperties,
               {b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], skip_.r});
    } else {
      // An untapered section gets equal values at both ends, so later code can use the bottom
      // without testing the flag.
      cs.bottom = cs.top;
    }
    ElasticCatalogue& c = cs.catalogue;
    in_.read(deck::kElasticCatalogue,
             {c.aisc_shape, skip_.i, c.aisc_pipe_thickness, c.external_diameter_flag, skip_.i,
              skip_.i, c.sheet_pile_source, c.sheet_pile_type, skip_.i});
    in_.read(deck::kCatalogueName, {text_target(c.name, kNameWidth)});
  }

  void read_dimensions(const deck::Record& record, SectionValues& v) {
    auto& d = v.d;
    in_.read(record, {d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]});
  }

  void read_nonlinear(CrossSection& cs) {
    NonlinearDescription& nl = cs.nonlinear_data;
    auto& p = cs.top.p;
    // The record has no fields for p[0], p[4] and p[9], which keep their defaults: the fifth field
    // goes to p[3] and the sixth directly to p[5].
    in_.read(deck::kNonlinearProperties,
             {cs.top.d[0], skip_.r, p[1], p[2], p[3], p[5], p[6], p[7], p[8]});
    auto& g = nl.g;
    in_.read(deck::kNonlinearGeometry,
             {nl.type, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9]});
    // Checked before the material and reinforcement records are read.
    if (nl.type < 1 || nl.type > kUserDefinedStiffness) {
      stop_unknown_nonlinear_type(report_, number_, nl.type);
    }
    auto& m = nl.m;
    in_.read(deck::kNonlinearMaterials, {m[0], m[1], m[2], m[3], m[4], m[5], nl.embedded_steel,
                                         nl.ih_selector, nl.steel_shape, skip_.i});
    in_.read(deck::kSteelName, {text_target(nl.steel_name, kNameWidth)});
    read_reinforcement(nl);
    read_strands(nl.strands);
    skip_listed_values();
    in_.read(deck::kUserTableIndex,
             {skip_.i, skip_.i, skip_.i, nl.user_table, nl.aisc_diameter_flag, skip_.i, skip_.i,
              skip_.r, nl.hardening.esh, nl.hardening.esu, nl.hardening.fu_fy});
    skip_flagged_values(nl.hardening);
    // Nonlinear sections have no bottom records; the copy stands last so that it takes the top
    // values just read.
    cs.bottom = cs.top;
  }

  // The bar count comes from the first record, but the transverse record lies between it and the
  // bar records, so the bars are read last.
  void read_reinforcement(NonlinearDescription& nl) {
    Rebars& r = nl.rebars;
    TransverseReinforcement& t = nl.transverse;
    in_.read(deck::kRebars, {skip_.i, r.layout, skip_.i, skip_.i, r.count, r.area, r.diameter,
                             r.cover, r.modulus, r.yield_strength, t.confinement});
    check_bar_count(r.count, "REBARS");
    in_.read(deck::kTransverse, {t.type, skip_.i, skip_.i, t.count, t.legs_y, t.legs_z, t.area,
                                 t.diameter, t.spacing, t.yield_strength});
    read_bar_records(deck::kRebar, r.count, r.bars);
  }

  void read_strands(Strands& s) {
    in_.read(deck::kStrands, {skip_.i, skip_.i, s.layout, skip_.i, s.count, s.diameter, s.area,
                              s.cover, s.ultimate_strength, s.prestress_force, skip_.r, skip_.r});
    check_bar_count(s.count, "STRANDS");
    read_bar_records(deck::kStrand, s.count, s.strands);
  }

  // Must run before read_bar_records, where a negative count cast to size_t would ask for an
  // enormous vector. A count of 0 passes and reads no bar records.
  void check_bar_count(int count, const char* counted) {
    if (count < 0) stop_negative_section_count(report_, number_, counted, count);
    if (count > kMaxBarsPerSection) stop_with_capacity_error(report_);
  }

  void read_bar_records(const deck::Record& record, int count, std::vector<BarRecord>& bars) {
    // Sizing first gives each record its own slot, in input order.
    bars.assign(static_cast<std::size_t>(count), BarRecord{});
    for (BarRecord& v : bars) in_.read(record, {v[0], v[1], v[2], v[3], v[4]});
  }

  // A count C1 of one-value records that the analysis does not use.
  void skip_listed_values() {
    int count = 0;
    in_.read(deck::kListedValues, {count, skip_.i, skip_.i, skip_.r, skip_.r});
    // A negative count stops the run here, whereas the flagged values below treat it as none.
    // There is no upper limit because the values are not stored.
    if (count < 0) stop_negative_section_count(report_, number_, "LISTED VALUES", count);
    skip_single_values(count);
  }

  // The strain-hardening flag, then C2 one-value records, present only
  // when the flag C3 is set too.
  void skip_flagged_values(StrainHardening& h) {
    int count = 0;
    int present = 0;
    in_.read(deck::kHardening, {h.flag, skip_.i, count, present, skip_.r, skip_.r});
    // Both conditions are needed: a count of 5 with the flag at 0 means that no records follow,
    // and reading them would swallow the next ones.
    if (count > 0 && present > 0) skip_single_values(count);
  }

  void skip_single_values(int count) {
    for (int k = 0; k < count; ++k) in_.read(deck::kUnusedValue, {skip_.r});
  }

  FreeReader& in_;
  OutChannel& report_;
  int number_;
  Ignored skip_;
};

}  // namespace

void read_cross_sections(RunContext& ctx) {
  ctx.driver.reading = "the cross sections";
  // The table changes only once all its records are read.
  std::vector<CrossSection> sections(static_cast<std::size_t>(ctx.control.nxsec));
  int number = 0;
  for (CrossSection& cs : sections) {
    // A fresh reader per section, numbered from 1 as in the messages.
    SectionReader(ctx, ++number).read(cs);
    // The derived values need the complete section, so they are set after its records are read and
    // before the table is moved.
    set_bending_stiffness(cs, ctx.control.si());
    cs.equivalent_diameter = equivalent_diameter(cs);
  }
  ctx.sections.cross_sections = std::move(sections);
}

}  // namespace korven::structure
