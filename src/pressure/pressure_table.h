#pragma once
// The pressure table along the wall after the read-back: scaled by the
// widths, sampled for the report, and spread over the stations as loads.

#include <cstddef>
#include <vector>

#include "model/active_pressure.h"
#include "model/pressure.h"
#include "model/stations.h"

namespace korven::pressure {

// Multiplies the pressures by the earth pressure width: WA from the start
// (`we`), WP from the first row below the excavation surface on. Column 2
// becomes the scaled total (column 12). Returns the width in force at the end.
double scale_by_width(std::vector<PressureRow>& rows, double excavation_x, double we, double wp);

// The rows (0-based) the report and the plot data file show: every row up
// to 50, otherwise every sixth (English) or fourth (SI) and the last.
std::vector<std::size_t> sampled_rows(std::size_t count, bool si);

// The rows shown keep a tiny soil pressure (column 3) in place of none; the
// retained-soil springs read it.
void floor_shown_soil_pressure(std::vector<PressureRow>& rows,
                               const std::vector<std::size_t>& shown);

// Column 2 times the increment length: a force per station.
void to_station_forces(std::vector<PressureRow>& rows, double h);

// Adds the pressure of column 2 at every station 1..NS-1 to `base_q`, NS the
// station nearest the last row plus one. Stations above the first row get
// nothing, nor do those above `first_loaded`.
void add_station_loads(const std::vector<PressureRow>& rows, double h, StationArray<double>& base_q,
                       int first_loaded = 1);

// Depth and force per station (column 2) of every row, for the p-y curves.
ActivePressureTable active_pressure_of(const std::vector<PressureRow>& rows);

}  // namespace korven::pressure
