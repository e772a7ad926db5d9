/*
 * Echoes the soil data to the report before the p-y curves are listed. The layers come first, then
 * the two depth tables, then the factors for closely spaced elements, and last the heading under
 * which the curves follow. Everything is taken from a profile that must already be built, together
 * with the loading, unit labels and factors in the run context. Nothing in the profile or the
 * context's soil data is changed.
 */
#include "soil/soil_echo.h"

#include <ostream>

#include "run/run_context.h"
#include "report/layout.h"
#include "soil/soil_profile.h"
#include "soil/stiff_clay_without_water.h"

namespace korven {

namespace {

// Depth columns are in feet in the English system.
double report_x(const SoilProfile& p, double z) {
  // Profile depths start at the excavation surface, so xe brings them back to X. In the English
  // system XE = 120 and z = 24 give 144 inches, printed as 12 feet.
  const double x = p.xe + z;
  return p.unit_system == 2 ? x : x / 12.0;
}

void write_type_line(OutChannel& out, int type) {
  switch (type) {
    case kSoftClay:
      write(out, KORVEN_LAYOUT("9X,'THE SOIL IS A SOFT CLAY'"));
      break;
    case kStiffClayWithFreeWater:
      write(out, KORVEN_LAYOUT("9X,'THE SOIL IS A STIFF CLAY WITH FREE WATER      '"));
      break;
    case kStiffClayWithoutFreeWater:
      write(out, KORVEN_LAYOUT("9X,'THE SOIL IS A STIFF CLAY WITHOUT FREE WATER   '"));
      break;
    case kSand:
      write(out, KORVEN_LAYOUT("9X,'THE SOIL IS A SAND'"));
      break;
    case kSilt:
      write(out, KORVEN_LAYOUT("9X,'THE SOIL IS A SILT'"));
      break;
    case kRock:
      write(out, KORVEN_LAYOUT("9X,'THE LAYER IS ROCK'"));
      break;
    case kWeakRock:
      write(out, KORVEN_LAYOUT("9X,'THE LAYER IS WEAK ROCK'"));
      break;
    // An unknown code gets no name line; the layer number above it is still printed.
    default:
      break;
  }
}

void write_layers(RunContext& ctx, const SoilProfile& p) {
  OutChannel& out = ctx.report;
  write(out, KORVEN_LAYOUT("/,9X,I1,' LAYER(S) OF SOIL'"), p.npl());
  // The numbers count profile layers. Input layers that end above the excavation surface were
  // dropped when the profile was built, so LAYER 1 here need not be the first input record.
  for (int k = 0; k < p.npl(); ++k) {
    const int type = p.layers[static_cast<std::size_t>(k)].type;
    write(out, KORVEN_LAYOUT("/,9X,'LAYER',I3"), k + 1);
    write_type_line(out, type);
    // Loading 0 is the cyclic case. Types from kRock upward get no such line.
    if (ctx.soil.loading == 0 && type < kRock) {
      write(out, KORVEN_LAYOUT("9X,'              CYCLIC MODEL'"));
    }
    // This test takes any loading other than 1, while the cyclic line above needs exactly 0.
    if (type == kStiffClayWithoutFreeWater && ctx.soil.loading != 1 &&
        !py::stiff_clay_cycles_usable(ctx.soil.ncycles)) {
      write(out,
            KORVEN_LAYOUT("9X,'              NCYCLES =',1P,E10.3,"
                          "' GIVES NO SOUND CURVE; 1 CYCLE IS USED'"),
            ctx.soil.ncycles);
    }
  }
}

void write_weight_table(RunContext& ctx, const SoilProfile& p) {
  OutChannel& out = ctx.report;
  const UnitLabels& l = ctx.labels;
  write(out,
        KORVEN_LAYOUT("/,/,9X,'DISTRIBUTION OF EFFECTIVE UNIT WEIGHT WITH DEPTH',/,27X,I2,"
                      "' POINTS',/,/,16X,'X,',A2,3X,'WEIGHT,',A3,A1,A2,A2,A1"),
        p.weight.points(), l.short_foot, l.short_force, l.slash, l.short_length, l.power, l.digit3);
  // A depth may appear in two rows running: the first holds the weight just above a layer boundary
  // or the water table, the second the weight just below it.
  for (int i = 0; i < p.weight.points(); ++i) {
    const auto j = static_cast<std::size_t>(i);
    write(out, KORVEN_LAYOUT("5X,F15.4,1P,E15.4"), report_x(p, p.weight.z[j]), p.weight.gamma[j]);
  }
}

void write_strength_table(RunContext& ctx, const SoilProfile& p) {
  OutChannel& out = ctx.report;
  const UnitLabels& l = ctx.labels;
  const PropertyTable& t = p.properties;
  write(out,
        KORVEN_LAYOUT("/,/,9X,'DISTRIBUTION OF STRENGTH PARAMETERS WITH DEPTH',/,27X,I2,"
                      "' POINTS',/,/,16X,'X,',A2,5X,'C,',A3,A1,A2,A2,A1,6X,'PHI,DEGREE ',:,"
                      "6X,'E50',3X,3X,'KPY,',A3,A1,A2,A2,A1,2X"),
        t.points(), l.short_foot, l.short_force, l.slash, l.short_length, l.power, l.digit2,
        l.short_force, l.slash, l.short_length, l.power, l.digit3);
  // Each profile layer gives two rows, its top and its bottom, so an inner boundary is listed once
  // with the values of each layer.
  for (int i = 0; i < t.points(); ++i) {
    const auto j = static_cast<std::size_t>(i);
    // The angle is stored in radians and goes back to degrees here. 0P ends the 1P scaling, which
    // would otherwise print the angle ten times too large.
    write(out, KORVEN_LAYOUT("5X,F15.2,2X,1P,E13.4,2X,0P,F13.3,1P,E15.4,2X,1P,E13.4"),
          report_x(p, t.z[j]), t.c[j], radians_to_degrees(t.phi[j]), t.e50[j], t.k[j]);
  }
}

void write_modification_factors(RunContext& ctx) {
  const ModificationFactors& f = ctx.py_factors;
  if (f.rows.empty()) return;
  OutChannel& out = ctx.report;
  write(out, KORVEN_LAYOUT("/,9X,'REDUCTION FACTORS FOR CLOSELY-SPACED WALL ELEMENTS',/,"
                           "7X,'                                 ',/,"
                           "7X,'      DEPTH     P-FACTOR     Y-FACTOR        ',/"));
  for (const ModificationFactor& row : f.rows) {
    // These depths are printed as they were read, without the shift and the change to feet that
    // report_x makes for the tables above.
    write(out, KORVEN_LAYOUT("12X,F7.2,4X,F6.2,6X,F6.2"), row.depth, row.p_factor, row.y_factor);
  }
}

}  // namespace

// The console pointer may be null; the report is written either way.
void write_soil_echo(RunContext& ctx, const SoilProfile& profile) {
  if (ctx.console) *ctx.console << " READ SOIL DATA....\n";
  OutChannel& out = ctx.report;
  write(out, KORVEN_LAYOUT("/,/,6X,'**************************************************',/,"
                           "6X,'*        SOIL LAYERS AND STRENGTH DATA           *',/,"
                           "6X,'**************************************************',/"));
  write(out, KORVEN_LAYOUT("/,9X,'X AT THE SURFACE OF EXCAVATION SIDE     = ',F10.2,A3"),
        report_x(profile, 0.0), ctx.labels.foot);
  write_layers(ctx, profile);
  write_weight_table(ctx, profile);
  write_strength_table(ctx, profile);
  write_modification_factors(ctx);
  write(out, KORVEN_LAYOUT("/,/,8X,'P-Y CURVES DATA',/"));
}

}  // namespace korven
