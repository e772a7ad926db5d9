/*
 * Formats the finished results of the earth pressure phase as report tables, warnings and the
 * block of the plot data file. The functions compute no pressures: they take the wall data,
 * sublayers, resultants or work table rows and convert units only while printing, so the stored
 * values stay in the units of the calculation. Most text goes to ctx.report; the slope warning
 * also goes to ctx.monitor and the net force warning to the console. The pressure table and the
 * plot block each take the work table with a list of row indices, which decides what is printed
 * and in what order.
 */
#include "pressure/pressure_report.h"

#include <ostream>
#include <string>

#include "run/run_context.h"
#include "pressure/constants.h"
#include "report/free_format.h"
#include "report/layout.h"

namespace korven::pressure {

namespace {

bool english(const RunContext& ctx) {
  return ctx.control.english();
}

// Depths in report tables: feet in the English system.
double depth_shown(const RunContext& ctx, double x) {
  // English depths are held in inches, so 120 prints as 10 feet; other systems print the stored
  // value. Each column that goes through here needs a matching foot label, while widths and
  // surcharge distances bypass it and keep the plain length label.
  return english(ctx) ? x / 12.0 : x;
}

// The depth unit of the pressure tables: "FT " in the English system.
std::string depth_label(const RunContext& ctx) {
  // The trailing blank fills the three-character A3 field, which keeps the unit aligned in the
  // table heads.
  return english(ctx) ? std::string("FT ") : ctx.labels.length;
}

// Channel 0 takes plain line ends.
void write_console(RunContext& ctx, const std::string& text) {
  // A context without a console skips the message without an error, so a caller that needs a
  // lasting record must also write it to the report.
  if (ctx.console == nullptr) return;
  std::string plain;
  plain.reserve(text.size());
  for (char c : text) {
    // Formatted text may carry carriage returns for the report's line ends; they are dropped here
    // and the line feeds stay.
    if (c != '\r') plain += c;
  }
  *ctx.console << plain << std::flush;
}

// Echoes one surcharge, with i as its number counted from 1. The kind decides the unit printed
// after the magnitude: a force for a point load, force per length for a line load and force per
// area for a strip load. In each case the arguments must follow the fields of the layout in
// number, order and type.
void write_surcharge_entry(RunContext& ctx, int i, const Surcharge& s) {
  const UnitLabels& l = ctx.labels;
  switch (s.type) {
    case kPointLoad:
      write(ctx.report,
            KORVEN_LAYOUT("/,6X,'SURCHARGE LOADING NO.        = ',I10,/,"
                          "6X,'POINT LOAD                   = ',E10.3,A4,/,"
                          "6X,'HORIZONTAL DISTANCE BETWEEN  = ',E10.3,A3,/,"
                          "6X,'THE WALL AND SURCHARGE         ',/,"
                          "6X,'VERTICAL DISTANCE BETWEEN    = ',E10.3,A3,/,"
                          "6X,'THE WALL AND SURCHARGE         ',/,"
                          "6X,'FACTOR FOR SURCHARGE LOAD    = ',E10.3,/"),
            i, s.mag, l.force, s.hdist, l.length, s.vdist, l.length, s.factor);
      break;
    case kLineLoad:
      write(ctx.report,
            KORVEN_LAYOUT("/,6X,'SURCHARGE LOADING NO.        = ',I10,/,"
                          "6X,'LINE LOAD                    = ',E10.3,A4,A1,A2,/,"
                          "6X,'HORIZONTAL DISTANCE BETWEEN  = ',E10.3,A3,/,"
                          "6X,'THE WALL AND SURCHARGE         ',/,"
                          "6X,'VERTICAL DISTANCE BETWEEN    = ',E10.3,A3,/,"
                          "6X,'THE WALL AND SURCHARGE         ',/,"
                          "6X,'FACTOR FOR SURCHARGE LOAD    = ',E10.3,/"),
            i, s.mag, l.force, l.slash, l.short_length, s.hdist, l.length, s.vdist, l.length,
            s.factor);
      break;
    case kStripLoad:
      // The strip is the only kind with a width, and its horizontal distance runs to the middle of
      // the strip, not to its near edge. Code that needs the edges has to go half a width to
      // either side.
      write(ctx.report,
            KORVEN_LAYOUT("/,6X,'SURCHARGE LOADING NO.        = ',I10,/,"
                          "6X,'STRIP LOAD                   = ',E10.3,A4,A1,A2,A2,A1,/,"
                          "6X,'WIDTH OF THE STRIP LOAD      = ',E10.3,A3,/,"
                          "6X,'HORIZONTAL DISTANCE BETWEEN  = ',E10.3,A3,/,"
                          "6X,'WALL AND MIDDLE OF STRIP WIDTH          ',/,"
                          "6X,'VERTICAL DISTANCE BETWEEN    = ',E10.3,A3,/,"
                          "6X,'THE WALL AND SURCHARGE         ',/,"
                          "6X,'FACTOR FOR SURCHARGE LOAD    = ',E10.3,/"),
            i, s.mag, l.force, l.slash, l.short_length, l.power, l.digit2, s.width, l.length,
            s.hdist, l.length, s.vdist, l.length, s.factor);
      break;
    default:
      break;  // an unknown kind is not echoed
  }
}

// Options above the last one load as the triangular distribution, untitled.
void write_option_title(RunContext& ctx) {
  // Only the title depends on the option here; the table that write_pressure_table prints below it
  // has the same form for each of them.
  OutChannel& out = ctx.report;
  switch (ctx.control.earth_pressure_option) {
    case 2:
      write(out, KORVEN_LAYOUT("/,/,5X,'* GENERATED TRIANGULAR-DISTRIBUTION ','EARTH PRESSURE'"));
      break;
    case 3:
      write(out, KORVEN_LAYOUT("/,/,5X,'* GENERATED TRAPEZOIDAL-DISTRIBUTION ',"
                               "'EARTH PRESSURE (ANCHORED WALLS, FHWA)'"));
      break;
    case 4:
      write(out, KORVEN_LAYOUT("/,/,5X,'* EARTH PRESSURE GENERATED ',' BASED ON SOIL MOVEMENT'"));
      break;
    case 5:
      write(out, KORVEN_LAYOUT("/,/,5X,'* GENERATED TRAPEZOIDAL-DISTRIBUTION ',"
                               "'EARTH PRESSURE (ANCHORED WALLS IN UNIFORM CLAY LAYER)'"));
      break;
    case 6:
      write(out, KORVEN_LAYOUT("/,/,5X,'* GENERATED TRAPEZOIDAL-DISTRIBUTION ',"
                               "'EARTH PRESSURE (ANCHORED WALLS, TERZAGHI AND PECK)'"));
      break;
    default:
      break;
  }
}

}  // namespace

void write_wall_information(RunContext& ctx) {
  const WallInformation& w = ctx.wall_info;
  const UnitLabels& l = ctx.labels;
  // The three depths of this table, h, xw and xwe, are shown in feet in the English system, but
  // the widths wa and wp stay in the length unit. One table therefore mixes two length units, and
  // each value must keep its own label.
  const std::string depth_unit = english(ctx) ? l.foot : l.length;
  write(ctx.report, KORVEN_LAYOUT("/,/,/,6X,'**************************************************',/,"
                                  "6X,'*                WALL INFORMATION                *',/,"
                                  "6X,'**************************************************',/"));
  // The 1P scale factor puts one digit before the decimal point, so 120 prints as 1.200E+02
  // instead of 0.120E+03. The unit weight of water is not part of the wall record: it is looked up
  // from the unit system at the time of printing.
  write(ctx.report,
        KORVEN_LAYOUT("/,6X,'FREE HEIGHT OF WALL                    = ',1P,E10.3,A3,/,"
                      "6X,'WIDTH FOR EARTH PRESSURE, WA           = ',1P,E10.3,A3,/,"
                      "6X,'WIDTH FOR SOIL RESISTANCE, WP          = ',1P,E10.3,A3,/,"
                      "6X,'DEPTH TO THE WATER TABLE AT BACKFILL   = ',1P,E10.3,A3,/,"
                      "6X,'DEPTH TO THE WATER TABLE AT EXCAVATION = ',1P,E10.3,A3,/,"
                      "6X,'UNIT WEIGHT OF WATER                   = ',1P,E10.3,A4,A1,A2,A2,A1,/,"
                      "6X,'SLOPE OF THE BACKFILL (deg.)           = ',1P,E10.3,/,"
                      "6X,'SLOPE OF THE EXCAVATION GROUND (deg.)  = ',1P,E10.3,/,"
                      "6X,'MODIFICATION FOR ACTIVE EARTH PRESSURE = ',1P,E10.3,/"),
        depth_shown(ctx, w.h), depth_unit, w.wa, l.length, w.wp, l.length, depth_shown(ctx, w.xw),
        depth_unit, depth_shown(ctx, w.xwe), depth_unit, water_unit_weight(ctx.control.si()),
        l.force, l.slash, l.short_length, l.power, l.digit3, w.beta, w.slopex, w.fmod);
  // The note appears only for a positive scaling switch; the sections themselves are not touched
  // here.
  if (ctx.control.ei_scaling > 0) {
    write(ctx.report, KORVEN_LAYOUT("6X,'* ADJUST SECTION PROPERTIES BASED ON WA=WP'"));
  }
}

void write_surcharge_information(RunContext& ctx) {
  const UnitLabels& l = ctx.labels;
  write(ctx.report, KORVEN_LAYOUT("/,/,6X,'**************************************************',/,"
                                  "6X,'*              SURCHARGE INFORMATION             *',/,"
                                  "6X,'**************************************************',/"));
  // The uniform pressure is printed even when it is zero or the list of loads is empty, so this
  // section has at least one value under its heading.
  write(ctx.report, KORVEN_LAYOUT("/,6X,'UNIFORM SURFACE PRESSURE     =',1P,E10.3,A4,A1,A2,A2,A1"),
        ctx.surcharges.record.qu, l.force, l.slash, l.short_length, l.power, l.digit2);
  int i = 0;
  // The number goes up for each list entry, including a kind that write_surcharge_entry does not
  // echo. If the second of three loads is of unknown kind, the report shows numbers 1 and 3, which
  // still match the positions in the list.
  for (const Surcharge& s : ctx.surcharges.list) write_surcharge_entry(ctx, ++i, s);
}

void write_free_height_warning(RunContext& ctx) {
  write(ctx.report, KORVEN_LAYOUT("/,'     WARNING -- FREE HEIGHT OF WALL IS ZERO: ',"
                                  "'SURCHARGE LOADS ADD NO EARTH PRESSURE'"));
}

void write_soil_information(RunContext& ctx, const SublayerTable& table) {
  write(ctx.report, KORVEN_LAYOUT("/,/,6X,'**************************************************',/,"
                                  "6X,'*                SOIL INFORMATION                *',/,"
                                  "6X,'**************************************************',/"));
  // The unit names are fixed text in the heading, so each unit system has its own. With neither
  // English nor SI units the function returns after the banner and prints no rows.
  if (ctx.control.english()) {
    write(ctx.report,
          KORVEN_LAYOUT("/,7X,'         TOTAL   COHESION/       TOTAL UNIT',/,"
                        "7X,'LAYER  THICKNESS STRENGTH    PHI   WEIGHT   DRAINED  ZTOP',/,"
                        "7X,'NO.',6X,'FT',8X,'PSI',7X,'DEG',5X,'PCI',5X,'T OR F',3X,'FT'"));
  } else if (ctx.control.si()) {
    write(ctx.report,
          KORVEN_LAYOUT("/,7X,'         TOTAL   COHESION/       TOTAL UNIT',/,"
                        "7X,'LAYER  THICKNESS STRENGTH    PHI   WEIGHT   DRAINED  ZTOP',/,"
                        "7X,'NO.',6X,' M',8X,'kPa',7X,'DEG',3X,'kN/M^3',4X,'T OR F',3X,' M'"));
  } else {
    return;
  }
  // Sublayers are counted from 1, so j serves both as the index and as the printed layer number.
  // These are the sublayers of the calculation, which can be more than the soil layers that were
  // read.
  for (int j = 1; j <= table.count(); ++j) {
    const Sublayer& s = table.at(j);
    write(ctx.report, KORVEN_LAYOUT("7X,I3,F9.1,F10.1,F10.1,F9.3,5X,L1,F10.2"), j,
          depth_shown(ctx, s.thick), s.c, s.phi, s.gamma, s.drained, depth_shown(ctx, s.ztop));
  }
}

void write_overburden_table(RunContext& ctx, const SublayerTable& table) {
  const UnitLabels& l = ctx.labels;
  write(ctx.report, KORVEN_LAYOUT("/,/,6X,'**************************************************',/,"
                                  "6X,'*            EFFECTIVE OVERBURDEN STRESS         *',/,"
                                  "6X,'**************************************************',/,/,"
                                  "6X,'          DEPTH                     STRESS       '"));
  write(ctx.report, KORVEN_LAYOUT("16X,A3,22X,A4,A1,A2,A2,A1"), depth_label(ctx), l.force, l.slash,
        l.short_length, l.power, l.digit2);
  // Each row pairs the depth of a sublayer's top with the stress there. The stress at its bottom
  // is the one in the next row, which is also how sublayer_resultant reads it.
  for (const Sublayer& s : table.rows) {
    write(ctx.report, KORVEN_LAYOUT("12X,1P,E10.3,17X,1P,E10.3"), depth_shown(ctx, s.ztop), s.sigv);
  }
}

void write_coefficient_table(RunContext& ctx, const SublayerTable& table) {
  write(ctx.report, KORVEN_LAYOUT("/,/,6X,'**************************************************',/,"
                                  "6X,'* ACTIVE AND PASSIVE EARTH PRESSURE COEFFICIENT  *',/,"
                                  "6X,'**************************************************',/,/,"
                                  "6X,'  LAYER         ACTIVE EARTH     PASSIVE EARTH(*)',"
                                  "'  OPTIONAL EARTH(**)',/,"
                                  "6X,'   NO.          COEFFICIENT       COEFFICIENT    ',"
                                  "'   COEFFICIENT  '"));
  for (int j = 1; j <= table.count(); ++j) {
    const Sublayer& s = table.at(j);
    // The warning goes out just before the row it concerns and once for each flagged sublayer, so
    // it can appear several times inside the table. The row itself is still printed.
    if (s.slope_warning) {
      for (OutChannel* out : {&ctx.monitor, &ctx.report}) {
        write(*out, KORVEN_LAYOUT("/,/,'**** WARNING ******',/,"
                                  "'THE BACKFILL SLOPE ANGLE SHOULD BE LESS THAN THE ',"
                                  "'INTERNAL FRICTION ANGLE OF SAND.'"));
      }
    }
    // The active column shows ka_computed, not the ka that the force formulas multiply by. Where
    // an optional coefficient is in use the two can differ, and the table lets the reader compare
    // the computed value with the optional one.
    write(ctx.report, KORVEN_LAYOUT("10X,I2,9X,1P,E10.3,8X,1P,E10.3,8X,1P,E10.3"), j, s.ka_computed,
          s.kp, s.optk);
  }
  write(ctx.report, KORVEN_LAYOUT("/,6X,'NOTES:',/,"
                                  "6X,'(*)  PASSIVE EARTH COEFFICIENT IS PRINTED ONLY FOR ',"
                                  "'REFERENCE, ',/,"
                                  "6X,'     IT IS NOT USED FOR ANALYSIS',/,"
                                  "6X,'(**) OPTIONAL EARTH COEFFICIENT IS USED TO ESTIMATE',"
                                  "' ACTIVE PRESSURE ',/,"
                                  "6X,'     IF IT IS DIFFERENT THAN ZERO'"));
}

void write_layer_table(RunContext& ctx, const std::vector<LayerResultant>& resultants) {
  const UnitLabels& l = ctx.labels;
  const std::string d = depth_label(ctx);
  write(ctx.report, KORVEN_LAYOUT("/,/,6X,'**************************************************',/,"
                                  "6X,'*      ACTIVE EARTH PRESSURE OF EACH LAYER       *',/,"
                                  "6X,'**************************************************',/,/,"
                                  "6X,' LAYER     PA1     Z1        PA2     Z2        PA3     Z3',"
                                  "'        PA4'"));
  write(ctx.report,
        KORVEN_LAYOUT("6X,'  NO',4X,A4,A1,A2,1X,3X,A3,4X,A4,A1,A2,1X,3X,A3,4X,A4,A1,A2,1X,3X,A3,"
                      "4X,A4,A1,A2"),
        l.force, l.slash, l.short_length, d, l.force, l.slash, l.short_length, d, l.force, l.slash,
        l.short_length, d, l.force, l.slash, l.short_length);
  // The resultants carry no layer number. They start at sublayer 1 and have no gaps, so counting
  // the entries gives it; a filtered or reordered list would be mislabelled.
  int j = 0;
  for (const LayerResultant& r : resultants) {
    // The repeated group prints three pairs of force and depth, and PA4 follows without a depth of
    // its own. sublayer_resultant sets z3 only when cohesion holds part of the sublayer off the
    // wall; PA1 to PA3 are then zero and Z3 is the depth at which PA4 acts.
    write(ctx.report, KORVEN_LAYOUT("6X,I4,3(1X,F10.2,1X,F6.2),1X,F10.2"), ++j, r.pa1,
          depth_shown(ctx, r.z1), r.pa2, depth_shown(ctx, r.z2), r.pa3, depth_shown(ctx, r.z3),
          r.pa4);
  }
}

void write_water_table(RunContext& ctx, const std::vector<LayerResultant>& resultants,
                       const SublayerTable& table) {
  const UnitLabels& l = ctx.labels;
  const std::string d = depth_label(ctx);
  write(ctx.report,
        KORVEN_LAYOUT("/,/,6X,'**************************************************',/,"
                      "6X,'*      ACTIVE WATER PRESSURE OF EACH LAYER       *',/,"
                      "6X,'**************************************************',/,/,"
                      "6X,' LAYER    PW1     Z1       PW2      Z2                ',/,"
                      "6X,'  NO',4X,A4,A1,A2,1X,1X,A3,5X,A4,A1,A2,1X,2X,A3,/"),
        l.force, l.slash, l.short_length, d, l.force, l.slash, l.short_length, d);
  // Needs iwt to be at least 1, because entry j - 1 is read, and below iexc, or only the heading
  // appears. water_above_excavation tests both. The forces must already have been filled in by
  // add_water_resultants.
  for (int j = table.iwt; j < table.iexc; ++j) {
    const Sublayer& s = table.at(j);
    // The same test as in add_water_resultants: sublayers that got no water force are left out
    // instead of being shown as zeros, so the printed layer numbers may have gaps. A change to one
    // test must be made in the other.
    if (!s.drained || !s.beloww) continue;
    const LayerResultant& r = resultants.at(static_cast<std::size_t>(j - 1));
    // The forces are held negative and shown positive.
    write(ctx.report, KORVEN_LAYOUT("6X,I2,2(1X,F10.2,1X,F6.2)"), j, unsigned_zero(-r.pw1),
          depth_shown(ctx, r.z1), unsigned_zero(-r.pw2), depth_shown(ctx, r.z2));
  }
}

void write_net_force_warning(RunContext& ctx) {
  // One layout serves both outputs, so the wording on the console and in the report cannot drift
  // apart.
  const Layout& message = KORVEN_LAYOUT("/,/,5X,'Net active pressure is negative.',/");
  write_console(ctx, format(message));
  write(ctx.report, message);
}

void write_pressure_table(RunContext& ctx, const std::vector<PressureRow>& rows,
                          const std::vector<std::size_t>& sampled) {
  const UnitLabels& l = ctx.labels;
  write_option_title(ctx);
  write(ctx.report,
        KORVEN_LAYOUT("/,8X,' DEPTH         ACTIVE EARTH PRESSURE',/,"
                      "8X,1X,A3,17X,A4,A1,A2,/,"
                      "8X,'--------       ------------------------'"),
        depth_label(ctx), l.force, l.slash, l.short_length);
  // The entries of sampled are row indices counted from 0, and rows[r] does not check them, so
  // each must be below rows.size(). Rows come out in the order of the list, and an index that
  // occurs twice is printed twice.
  for (std::size_t r : sampled) {
    write(ctx.report, KORVEN_LAYOUT("5X,1P,E12.5,8X,1P,E12.5"), depth_shown(ctx, rows[r].depth()),
          rows[r].col(2));
  }
}

void write_soil_above_tip_warning(RunContext& ctx) {
  write(ctx.report, KORVEN_LAYOUT("/,'     WARNING -- THE SOIL LAYERS DO NOT REACH THE WALL TIP: ',"
                                  "'NO EARTH PRESSURE BELOW THE LAST LAYER'"));
}

void write_plot_block(RunContext& ctx, const std::vector<PressureRow>& rows,
                      const std::vector<std::size_t>& sampled) {
  const double h = ctx.control.h;
  // The count comes from the same list that the loop walks, so it agrees with the number of lines
  // that follow. When no earth pressure is selected, run_earth_pressure_step writes a single 0 to
  // this file instead of a block.
  write_free(ctx.plot, static_cast<long long>(sampled.size()), 1);
  for (std::size_t r : sampled) {
    const PressureRow& row = rows[r];
    // The columns have no labels here, so their order is the format of the block and must not
    // change. Depth stays in the stored unit, unlike in the report table, and column 2 is divided
    // by h: 200 with h = 100 is written as 2. The nine values use nine of the ten repeats in the
    // layout.
    write(ctx.plot, KORVEN_LAYOUT("10(2X,E12.5)"), row.depth(), row.col(2) / h, row.col(12),
          row.col(7), row.col(9), row.col(11), row.col(10), row.col(8), row.col(13));
  }
}

}  // namespace korven::pressure
