#pragma once
// The result tables of a ProblemResult, described once: each table's name, each
// column's name, the kind of unit its values are in and the member that holds
// them, and the unit labels of every kind. The Python binding, the JSON summary
// and the WebAssembly interface walk these lists instead of naming columns.

#include <array>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "korven/analysis.h"

namespace korven {

// What a column's values are measured in; the labels depend on the unit system.
enum class UnitKind : int {
  None,                   // counts, codes and station numbers
  Length,                 // in | m
  Force,                  // lb | kN
  Moment,                 // force x length: lb-in | kN-m
  ForcePerLength,         // lb/in | kN/m
  Stiffness,              // flexural stiffness, force x length^2: lb-in2 | kN-m2
  SupportLength,          // depths, spacings and lengths of supports as entered: ft | m
  Area,                   // length^2 as entered: in2 | m2
  Angle,                  // degrees
  Slope,                  // radians
  ForcePerSupportLength,  // lb/ft | kN/m
  MomentSupportLength,    // force x support length: lb-ft | kN-m
};

struct UnitKindInfo {
  UnitKind kind;
  std::string_view key;  // the kind's name as clients spell it
  std::string_view english;
  std::string_view si;
};

inline constexpr std::array<UnitKindInfo, 12> kUnitKinds = {{
    {UnitKind::None, "none", "", ""},
    {UnitKind::Length, "length", "in", "m"},
    {UnitKind::Force, "force", "lb", "kN"},
    {UnitKind::Moment, "moment", "lb-in", "kN-m"},
    {UnitKind::ForcePerLength, "force_per_length", "lb/in", "kN/m"},
    {UnitKind::Stiffness, "stiffness", "lb-in2", "kN-m2"},
    {UnitKind::SupportLength, "support_length", "ft", "m"},
    {UnitKind::Area, "area", "in2", "m2"},
    {UnitKind::Angle, "angle", "deg", "deg"},
    {UnitKind::Slope, "slope", "rad", "rad"},
    {UnitKind::ForcePerSupportLength, "force_per_support_length", "lb/ft", "kN/m"},
    {UnitKind::MomentSupportLength, "moment_support_length", "lb-ft", "kN-m"},
}};

constexpr const UnitKindInfo& unit_kind_info(UnitKind kind) {
  return kUnitKinds[static_cast<std::size_t>(kind)];
}

// The label of a kind in a unit system (2 SI, otherwise English); empty for None.
constexpr std::string_view unit_label(UnitKind kind, int unit_system) {
  const UnitKindInfo& info = unit_kind_info(kind);
  return unit_system == 2 ? info.si : info.english;
}

// A column: a vector member of its table, of ints (codes, counts, stations) or doubles.
template <class Table>
struct Column {
  using Ints = std::vector<int> Table::*;
  using Reals = std::vector<double> Table::*;
  std::string_view name;
  UnitKind unit;
  std::variant<Ints, Reals> member;
};

inline constexpr Column<StationTable> kStationColumns[] = {
    {"station", UnitKind::None, &StationTable::station},
    {"depth", UnitKind::Length, &StationTable::depth},
    {"deflection", UnitKind::Length, &StationTable::deflection},
    {"slope", UnitKind::Slope, &StationTable::slope},
    {"moment", UnitKind::Moment, &StationTable::moment},
    {"shear", UnitKind::Force, &StationTable::shear},
    {"soil_reaction", UnitKind::ForcePerLength, &StationTable::soil_reaction},
    {"net_force", UnitKind::Force, &StationTable::net_force},
    {"ei", UnitKind::Stiffness, &StationTable::ei},
};

inline constexpr Column<SupportResults> kSupportColumns[] = {
    {"kind", UnitKind::None, &SupportResults::kind},
    {"number", UnitKind::None, &SupportResults::number},
    {"station", UnitKind::None, &SupportResults::station},
    {"depth", UnitKind::SupportLength, &SupportResults::depth},
    {"spacing", UnitKind::SupportLength, &SupportResults::spacing},
    {"area", UnitKind::Area, &SupportResults::area},
    {"angle", UnitKind::Angle, &SupportResults::angle},
    {"prestress", UnitKind::Force, &SupportResults::prestress},
    {"horizontal_force", UnitKind::Force, &SupportResults::horizontal_force},
    {"force_per_station", UnitKind::Force, &SupportResults::force_per_station},
    {"force_per_support", UnitKind::Force, &SupportResults::force_per_support},
    {"wale_reaction", UnitKind::Force, &SupportResults::wale_reaction},
    {"wale_load", UnitKind::ForcePerSupportLength, &SupportResults::wale_load},
    {"wale_moment", UnitKind::MomentSupportLength, &SupportResults::wale_moment},
};

inline constexpr Column<RestraintResults> kRestraintColumns[] = {
    {"station", UnitKind::None, &RestraintResults::station},
    {"depth", UnitKind::Length, &RestraintResults::depth},
    {"force", UnitKind::Force, &RestraintResults::force},
    {"moment", UnitKind::Moment, &RestraintResults::moment},
};

inline constexpr Column<NodeReactions> kNodeReactionColumns[] = {
    {"station", UnitKind::None, &NodeReactions::station},
    {"depth", UnitKind::Length, &NodeReactions::depth},
    {"force", UnitKind::Force, &NodeReactions::force},
};

inline constexpr Column<EarthPressureTable> kEarthPressureColumns[] = {
    {"depth", UnitKind::Length, &EarthPressureTable::depth},
    {"pressure", UnitKind::ForcePerLength, &EarthPressureTable::pressure},
    {"soil", UnitKind::ForcePerLength, &EarthPressureTable::soil},
    {"water", UnitKind::ForcePerLength, &EarthPressureTable::water},
    {"uniform_surcharge", UnitKind::ForcePerLength, &EarthPressureTable::uniform_surcharge},
    {"surcharge", UnitKind::ForcePerLength, &EarthPressureTable::surcharge},
    {"envelope", UnitKind::ForcePerLength, &EarthPressureTable::envelope},
    {"cohesion", UnitKind::ForcePerLength, &EarthPressureTable::cohesion},
};

inline constexpr Column<MonitorRows> kMonitorColumns[] = {
    {"iteration", UnitKind::None, &MonitorRows::iteration},
    {"nodes_over_tolerance", UnitKind::None, &MonitorRows::nodes_over_tolerance},
    {"largest_change", UnitKind::Length, &MonitorRows::largest_change},
    {"y0", UnitKind::Length, &MonitorRows::y0},
    {"y1", UnitKind::Length, &MonitorRows::y1},
    {"y2", UnitKind::Length, &MonitorRows::y2},
    {"y3", UnitKind::Length, &MonitorRows::y3},
};

// A table of a problem: its name, its columns and the member that holds it.
template <class Table, std::size_t N>
struct TableDescription {
  std::string_view name;
  const Column<Table> (&columns)[N];
  Table ProblemResult::*member;
};

template <class Table, std::size_t N>
TableDescription(std::string_view, const Column<Table> (&)[N], Table ProblemResult::*)
    -> TableDescription<Table, N>;

// Every table of ProblemResult, in order. The p-y curves are a list of curves,
// not a table, and are not here.
inline constexpr auto kResultTables = std::make_tuple(
    TableDescription{"stations", kStationColumns, &ProblemResult::stations},
    TableDescription{"supports", kSupportColumns, &ProblemResult::supports},
    TableDescription{"restraints", kRestraintColumns, &ProblemResult::restraints},
    TableDescription{"node_reactions", kNodeReactionColumns, &ProblemResult::node_reactions},
    TableDescription{"earth_pressure", kEarthPressureColumns, &ProblemResult::earth_pressure},
    TableDescription{"monitor", kMonitorColumns, &ProblemResult::monitor});

// Calls f(table_name) before the columns of each table, then for each column
// f(table_name, column, values) with values a const std::vector<int>& or
// const std::vector<double>&. `begin_table` may be any callable taking the name.
template <class BeginTable, class ColumnVisitor>
void for_each_column(const ProblemResult& problem, BeginTable&& begin_table,
                     ColumnVisitor&& visit) {
  std::apply(
      [&](const auto&... tables) {
        (
            [&](const auto& table) {
              begin_table(table.name);
              const auto& data = problem.*(table.member);
              for (const auto& column : table.columns) {
                std::visit([&](auto member) { visit(table.name, column, data.*member); },
                           column.member);
              }
            }(tables),
            ...);
      },
      kResultTables);
}

}  // namespace korven
