#pragma once
// The error lines of the output report, in one place.

#include <string>
#include <string_view>

namespace korven {

class OutChannel;

namespace msg {
inline constexpr std::string_view kTooMuchData = "     TOO MUCH DATA FOR AVAILABLE STORAGE";
inline constexpr std::string_view kStationsNotInOrder = "     ERROR STOP -- STATIONS NOT IN ORDER";
inline constexpr std::string_view kNonZeroBeyondEnd =
    "     ERROR -- NON-ZERO TABLE 4 DATA BEYOND END";
}  // namespace msg

// Two empty lines, then the message line.
void write_error(OutChannel& report, std::string_view message);
// TOO MUCH DATA FOR AVAILABLE STORAGE with two empty lines before and after.
void write_capacity_error(OutChannel& report);

// Writes the error and throws AnalysisStop.
[[noreturn]] void stop_with_error(OutChannel& report, std::string_view message);
[[noreturn]] void stop_with_capacity_error(OutChannel& report);

}  // namespace korven

namespace korven::msg {
inline constexpr std::string_view kBadUnitSystem =
    "     ERROR STOP -- UNIT SYSTEM CODE MUST BE 1 (ENGLISH) OR 2 (SI)";
inline constexpr std::string_view kIncrementsBelowOne =
    "     ERROR STOP -- NUMBER OF INCREMENTS MUST BE AT LEAST 1";
inline constexpr std::string_view kIncrementNotPositive =
    "     ERROR STOP -- INCREMENT LENGTH MUST BE GREATER THAN ZERO";

inline constexpr std::string_view kSoilWidthNotPositive =
    "     ERROR STOP -- WIDTH FOR SOIL RESISTANCE (WP) MUST BE GREATER THAN ZERO";
inline constexpr std::string_view kPyHandoffUnavailable =
    "     ERROR STOP -- THE P-Y HAND-OFF FILE CANNOT BE OPENED";
inline constexpr std::string_view kPyHandoffUnreadable =
    "     ERROR STOP -- THE P-Y HAND-OFF FILE CANNOT BE READ BACK";

// Layouts of the stiffness and load data errors; the first value names the
// record (e.g. "TIE BACK 2").
inline constexpr std::string_view kBadContdCodeLayout =
    "/,/,'     ERROR STOP -- ',A,': CONTD CODE ',I0,' IS NOT 1 OR 2'";
inline constexpr std::string_view kOpenRangeLayout =
    "/,/,'     ERROR STOP -- ',A,': CONTD CODE 2 BUT NO RECORD FOLLOWS TO END ITS RANGE'";
inline constexpr std::string_view kStationOutsideWallLayout =
    "/,/,'     ERROR STOP -- ',A,': STATION ',I0,' LIES OUTSIDE STATIONS -1 TO ',I0";
inline constexpr std::string_view kNoCrossSectionLayout =
    "/,/,'     ERROR STOP -- ',A,': CROSS SECTION ',I0,' DOES NOT EXIST'";
inline constexpr std::string_view kSupportLengthLayout =
    "/,/,'     ERROR STOP -- ',A,': UNBONDED LENGTH AND SPACING MUST BE GREATER THAN ZERO'";
inline constexpr std::string_view kNegativePrestressLayout =
    "/,/,'     ERROR STOP -- ',A,': PRESTRESS MUST NOT BE NEGATIVE'";
inline constexpr std::string_view kNegativeRestraintCountLayout =
    "/,/,'     ERROR STOP -- NUMBER OF RESTRAINT RECORDS ',I0,' IS NEGATIVE'";
inline constexpr std::string_view kNegativeSpecifiedPressureCountLayout =
    "/,/,'     ERROR STOP -- NUMBER OF SPECIFIED ACTIVE EARTH PRESSURES ',I0,' IS NEGATIVE'";

// A weak rock layer value that no curve can be made with: the profile layer,
// the value's name, the value and what it must be.
inline constexpr std::string_view kWeakRockValueLayout =
    "/,/,'     ERROR STOP -- LAYER ',I0,' OF WEAK ROCK: ',A,' OF',1P,E11.3,' MUST ',A";

// Generated p-y curves that no sound number comes out of: the profile layer,
// the curve of the layer (1..5), the side and the point.
inline constexpr std::string_view kPyPointNotFiniteLayout =
    "/,/,'     ERROR STOP -- LAYER ',I0,', CURVE ',I0,', ',A,' SIDE: P-Y POINT ',I0,"
    "' IS NOT A FINITE NUMBER; CHECK THE SOIL VALUES OF THE LAYER'";
inline constexpr std::string_view kLayerIntegralNotFiniteLayout =
    "/,/,'     ERROR STOP -- LAYER ',I0,': THE INTEGRAL OF ITS ULTIMATE RESISTANCE IS NOT A "
    "FINITE NUMBER; CHECK THE SOIL VALUES OF THE LAYER'";
inline constexpr std::string_view kNoEquivalentDepthLayout =
    "/,/,'     ERROR STOP -- LAYER ',I0,': NO EQUIVALENT DEPTH MATCHES THE RESISTANCE OF THE "
    "LAYERS ABOVE; CHECK THE SOIL VALUES OF THE LAYER'";
}  // namespace korven::msg
