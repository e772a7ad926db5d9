"""Input decks as Python objects.

A deck is the input data file of korven: one or more problems (construction
stages, or an analysis and its long-term analysis), each a title, two control
records and the record groups its counts and options call for. Here every record
group is a dataclass; `Deck.write()` gives the text the engine reads and `read()`
turns such a text back into objects, so a study can start from an existing deck,
change one value and write it again.

`read()` does not parse the text itself: the engine's own readers read it and
hand over their records (`records()`), so a deck reads here exactly as the
analysis reads it. A field that a slash or a null value leaves unread holds what
the engine kept in it (the previous record's or problem's value), and a deck the
engine refuses raises `DeckError` with the engine's line and record group.

Counts that only say how many records follow (specified deflections, wall and
cross sections, tie backs, struts, user curves, ...) are not stored: they are
the lengths of the lists. Values the engine reads and never uses are written as
zeros.

Every field names the deck field it is written to, and its units, meaning,
allowed values and default come from the engine's description of the deck
(`fields()`): `unit(TieBack, "depth", SI)` is "m", `field_info(SoilLayer, "phi")`
says what PHI is. Lengths of the wall model are inches in English decks; depths
of wall sections and supports are in feet. Codes are `enum.IntEnum`s, so they
compare and write as the integers of the deck.
"""

from __future__ import annotations

import dataclasses
import enum
import functools
import os
from dataclasses import dataclass, field
from typing import Any, Callable, Iterator, Optional, Sequence, Union

from . import _korven

__all__ = [
    "UnitSystem", "ENGLISH", "SI", "EarthPressureOption", "PyOption", "SoilType", "Loading",
    "DeflectionCase", "ContinuationCode", "ElasticType", "NonlinearType", "SurchargeType",
    "HingeOption", "WaleSupport", "DeckError", "FieldInfo", "Record", "fields", "field_info",
    "unit", "units_of", "records", "read", "read_file",
    "Control", "SpecifiedDeflection", "WallSection", "ElasticSection",
    "NonlinearSection", "Rebars", "TransverseReinforcement", "Strands",
    "StiffnessPoint", "StiffnessTable", "LoadRecord", "Restraint", "TieBack",
    "Strut", "Wales", "WaleRecord", "PyFactors", "PyFactor", "PressurePoint",
    "WallInformation", "Surcharge", "SurchargeLoad", "SoilLayer", "Soil",
    "CurvePoint", "UserCurve", "Problem", "Deck",
    "Coefficients", "SurchargeMode", "SubgradeLayer", "SubgradeSide", "SubgradeSoil",
    "SubgradeResult", "MAX_USER_CURVES",
]


# ---------------------------------------------------------------- codes


class UnitSystem(enum.IntEnum):
    """UNIT_SYSTEM: the units of every value of a problem."""

    ENGLISH = 1  # lb, in (depths of sections and supports in ft)
    SI = 2  # kN, m (cross-section dimensions in mm)


ENGLISH = UnitSystem.ENGLISH
SI = UnitSystem.SI


class EarthPressureOption(enum.IntEnum):
    """EARTH_PRESSURE_OPTION: where the active earth pressure comes from."""

    NONE = 0
    SPECIFIED = 1  # the specified active earth pressure table
    RANKINE = 2  # computed triangular pressure
    FHWA = 3  # apparent pressure for anchored walls
    SOIL_MOVEMENT = 4  # retained soil as springs
    CLAY_APPARENT = 5  # apparent pressure in a uniform clay layer
    TERZAGHI_PECK = 6  # Terzaghi and Peck apparent pressure


class PyOption(enum.IntEnum):
    """PY_OPTION: which p-y curves the soil springs follow."""

    USER = 1  # user curves only (any value below 2)
    GENERATED = 2  # generated from the soil layers, after any user curves
    NONE = 3  # no curves (any value above 2)


class SoilType(enum.IntEnum):
    """TYPE of a soil layer: the p-y model of the layer."""

    SOFT_CLAY = 1
    STIFF_CLAY_WITH_FREE_WATER = 2
    STIFF_CLAY_WITHOUT_FREE_WATER = 3
    SAND = 4
    SILT = 5  # cemented c-phi soil
    ROCK = 6
    WEAK_ROCK = 7


class Loading(enum.IntEnum):
    """LOADING of the soil layers."""

    CYCLIC = 0
    STATIC = 1


class DeflectionCase(enum.IntEnum):
    """CASE of a specified deflection record: what it fixes at its station."""

    DEFLECTION = 1
    SLOPE = 2
    BOTH = 3


class ContinuationCode(enum.IntEnum):
    """CODE of a load or restraint record."""

    ALONE = 1
    CONTINUED = 2  # the next record closes the range


class ElasticType(enum.IntEnum):
    """ELASTIC_TYPE of an elastic cross section."""

    GENERAL = 0
    CIRCULAR_PIPE = 1
    RECTANGULAR_PIPE = 2
    I_SECTION = 3
    H_SECTION = 4
    AISC = 5
    SHEET_PILING = 6


class NonlinearType(enum.IntEnum):
    """TYPE of a nonlinear cross section."""

    RECTANGULAR_CONCRETE = 1
    ROUND_CONCRETE = 2
    ROUND_WITH_CASING = 3
    ROUND_PRESTRESSED = 4
    SQUARE_PRESTRESSED = 5
    OCTAGONAL_PRESTRESSED = 6
    STEEL_PIPE = 7
    STEEL_I_OR_H = 8
    STEEL_AISC = 9
    USER_DEFINED = 10  # a user-defined bending stiffness table


class SurchargeType(enum.IntEnum):
    """TYPE of a surcharge load."""

    POINT = 1
    LINE = 2  # parallel to the wall
    STRIP = 3


class HingeOption(enum.IntEnum):
    """HINGE_OPTION: zero moment at the tie backs."""

    NONE = 0
    BELOW_TOP_TIE_BACK = 1  # at every tie back except the top one


class WaleSupport(enum.IntEnum):
    """WALE_SUPPORT_CODE (any value but 1 is continuous)."""

    CONTINUOUS = 0
    SIMPLY_SUPPORTED = 1


def _code(cls: type[enum.IntEnum], value: int) -> Union[enum.IntEnum, int]:
    """The member of a code, or the integer itself where the deck holds another value."""
    try:
        return cls(value)
    except ValueError:
        return value


# ---------------------------------------------------------------- description


class DeckError(ValueError):
    """A deck the engine refuses, or a deck that cannot be written; `line` is 1-based."""

    def __init__(self, message: str, line: int = 0, group: str = "") -> None:
        where = f"line {line}: " if line else ""
        super().__init__(f"{where}{message}" + (f" (reading {group})" if group else ""))
        self.line = line
        self.group = group


@dataclass(frozen=True)
class FieldInfo:
    """One field of a deck record as the engine describes it."""

    record: str  # record id, e.g. "tie_back"
    name: str  # field name in the deck, e.g. "DEPTH"
    kind: str  # "integer", "real" or "text"
    english: str  # unit in English decks ("" when it has none)
    si: str  # unit in SI decks
    meaning: str
    allowed: str
    fallback: str  # what a null or a slash leaves in it


@functools.lru_cache(maxsize=None)
def fields() -> dict[str, tuple[FieldInfo, ...]]:
    """Every record of the deck (by record id) with its fields, in reading order."""
    out: dict[str, tuple[FieldInfo, ...]] = {}
    for r in _korven._deck_fields():
        out[r["id"]] = tuple(FieldInfo(record=r["id"], **f) for f in r["fields"])
    return out


def _deck_field(record: str, name: str) -> FieldInfo:
    for f in fields()[record]:
        if f.name == name:
            return f
    raise KeyError(f"record {record!r} has no field {name!r}")


def _f(default: Any, record: str, names: Union[str, Sequence[str]],
       code: Optional[type[enum.IntEnum]] = None) -> Any:
    """A dataclass field written to deck field(s) `names` of `record`."""
    meta = {"record": record, "names": (names,) if isinstance(names, str) else tuple(names),
            "code": code}
    if isinstance(default, list):
        return field(default_factory=lambda d=default: list(d), metadata=meta)
    return field(default=default, metadata=meta)


def _dataclass_field(cls_or_obj: Any, name: str) -> dataclasses.Field:
    cls = cls_or_obj if isinstance(cls_or_obj, type) else type(cls_or_obj)
    for f in dataclasses.fields(cls):
        if f.name == name:
            return f
    raise KeyError(f"{cls.__name__} has no field {name!r}")


def field_info(cls_or_obj: Any, name: str) -> tuple[FieldInfo, ...]:
    """The deck fields a dataclass field is written to (one, or one per list item)."""
    meta = _dataclass_field(cls_or_obj, name).metadata
    if "record" not in meta:
        return ()
    return tuple(_deck_field(meta["record"], n) for n in meta["names"])


def unit(cls_or_obj: Any, name: str, system: int = ENGLISH) -> str:
    """The unit of field `name` of a record group in the given unit system.

    A list whose items have different units names them: "P4 in⁴, P9 psi".
    """
    infos = field_info(cls_or_obj, name)
    units = [(f.name, f.english if system == ENGLISH else f.si) for f in infos]
    distinct = {u for _, u in units if u}
    if len(distinct) <= 1 and all(u for _, u in units):
        return units[0][1] if units else ""
    return ", ".join(f"{n} {u}" for n, u in units if u)


def units_of(cls_or_obj: Any, system: int = ENGLISH) -> dict[str, str]:
    """Field name to unit for every field of a record group that has one."""
    cls = cls_or_obj if isinstance(cls_or_obj, type) else type(cls_or_obj)
    out = {}
    for f in dataclasses.fields(cls):
        if "record" in f.metadata:
            u = unit(cls, f.name, system)
            if u:
                out[f.name] = u
    return out


# ---------------------------------------------------------------- record groups


@dataclass
class Control:
    """The two control records, less the counts that the lists give."""

    units: UnitSystem = _f(ENGLISH, "first_control", "UNIT_SYSTEM", UnitSystem)
    earth_pressure_option: Union[EarthPressureOption, int] = _f(
        EarthPressureOption.NONE, "first_control", "EARTH_PRESSURE_OPTION", EarthPressureOption)
    py_option: Union[PyOption, int] = _f(PyOption.GENERATED, "first_control", "PY_OPTION",
                                         PyOption)
    stage_count: int = _f(1, "first_control", "STAGE_COUNT")
    hinge_option: Union[HingeOption, int] = _f(HingeOption.NONE, "first_control", "HINGE_OPTION",
                                               HingeOption)
    increments: int = _f(40, "second_control", "N")
    increment_length: float = _f(12.0, "second_control", "H")
    max_deflection: float = _f(10.0, "second_control", "MAX_ALLOWABLE_DEFLECTION")
    tolerance: float = _f(1.0e-4, "second_control", "CLOSURE_TOLERANCE")
    excavation_depth: float = _f(0.0, "second_control", "EXCAVATION_DEPTH")
    strip_width: float = _f(12.0, "second_control", "STRIP_WIDTH")
    wall_height: float = _f(0.0, "second_control", "WALL_HEIGHT")
    max_iterations: int = _f(100, "second_control", "KMAXIT")  # negative: echo only
    ei_scaling: int = _f(0, "second_control", "EI_SCALING")


@dataclass
class SpecifiedDeflection:
    """A deflection, a slope or both fixed at a station."""

    case: Union[DeflectionCase, int] = _f(DeflectionCase.DEFLECTION, "specified_deflection",
                                          "CASE", DeflectionCase)
    station: int = _f(0, "specified_deflection", "STATION")
    deflection: float = _f(0.0, "specified_deflection", "DEFLECTION")
    slope: float = _f(0.0, "specified_deflection", "SLOPE")


@dataclass
class WallSection:
    """A depth range of the wall made of one cross section."""

    top: float = _f(0.0, "wall_section", "TOP")
    bottom: float = _f(0.0, "wall_section", "BOTTOM")
    section: int = _f(1, "wall_section", "SECTION")  # cross section number, from 1


_D = [f"D{i}" for i in range(1, 9)]
_P = [f"P{i}" for i in range(1, 11)]


@dataclass
class ElasticSection:
    """An elastic cross section; EI = modulus x moment of inertia."""

    name: str = _f("", "section_name", "NAME")
    elastic_type: Union[ElasticType, int] = _f(ElasticType.GENERAL, "section_kind",
                                               "ELASTIC_TYPE", ElasticType)
    dimensions: list[float] = _f([0.0] * 8, "elastic_dimensions", _D)
    properties: list[float] = _f([0.0] * 10, "elastic_properties", _P)
    tapered_flag: int = _f(0, "elastic_properties", "TAPERED_FLAG")  # > 0: bottom values follow
    bottom_dimensions: Optional[list[float]] = _f(None, "elastic_bottom_dimensions", _D)
    bottom_properties: Optional[list[float]] = _f(None, "elastic_bottom_properties",
                                                  [p + "B" for p in _P])
    aisc_shape: int = _f(0, "elastic_catalogue", "AISC_SHAPE")
    aisc_pipe_thickness: float = _f(0.0, "elastic_catalogue", "AISC_PIPE_THICKNESS")
    external_diameter_flag: int = _f(0, "elastic_catalogue", "EXTERNAL_DIAMETER_FLAG")
    sheet_pile_source: int = _f(0, "elastic_catalogue", "SHEET_PILE_SOURCE")
    sheet_pile_type: int = _f(0, "elastic_catalogue", "SHEET_PILE_TYPE")
    catalogue_name: str = _f("NONE", "catalogue_name", "NAME")

    @classmethod
    def general(cls, name: str, diameter: float, inertia: float,
                modulus: float) -> "ElasticSection":
        """A general section of equivalent diameter D1, moment of inertia and modulus."""
        s = cls(name=name)
        s.dimensions[0] = diameter
        s.moment_of_inertia = inertia
        s.modulus = modulus
        return s

    @property
    def moment_of_inertia(self) -> float:
        """P4, the moment of inertia at the top."""
        return self.properties[3]

    @moment_of_inertia.setter
    def moment_of_inertia(self, value: float) -> None:
        self.properties[3] = value

    @property
    def modulus(self) -> float:
        """P9, the modulus of elasticity at the top."""
        return self.properties[8]

    @modulus.setter
    def modulus(self, value: float) -> None:
        self.properties[8] = value


@dataclass
class Rebars:
    """The longitudinal reinforcement of a nonlinear section."""

    layout: int = _f(0, "rebars", "LAYOUT")  # 0 circular, 1 rectangular, 2 manual
    area: float = _f(0.0, "rebars", "AREA")
    diameter: float = _f(0.0, "rebars", "DIAMETER")
    cover: float = _f(0.0, "rebars", "COVER")
    modulus: float = _f(0.0, "rebars", "MODULUS")
    yield_strength: float = _f(0.0, "rebars", "YIELD_STRENGTH")
    # Five values per bar (V1..V5); V2..V5 are echoed.
    bars: list[list[float]] = field(default_factory=list)


@dataclass
class TransverseReinforcement:
    """Spirals or hoops of a nonlinear section."""

    confinement: int = _f(0, "rebars", "CONFINEMENT")
    type: int = _f(0, "transverse", "TYPE")  # 0 spiral, 1 hoop
    count: int = _f(0, "transverse", "COUNT")
    legs_y: int = _f(0, "transverse", "LEGS_Y")
    legs_z: int = _f(0, "transverse", "LEGS_Z")
    area: float = _f(0.0, "transverse", "AREA")
    diameter: float = _f(0.0, "transverse", "DIAMETER")
    spacing: float = _f(0.0, "transverse", "SPACING")
    yield_strength: float = _f(0.0, "transverse", "YIELD_STRENGTH")


@dataclass
class Strands:
    """The prestressing strands of a nonlinear section."""

    layout: int = _f(0, "strands", "LAYOUT")  # 0 circular, 1 square, 2 manual
    diameter: float = _f(0.0, "strands", "DIAMETER")
    area: float = _f(0.0, "strands", "AREA")
    cover: float = _f(0.0, "strands", "COVER")
    ultimate_strength: float = _f(0.0, "strands", "ULTIMATE_STRENGTH")
    prestress_force: float = _f(0.0, "strands", "PRESTRESS_FORCE")
    strands: list[list[float]] = field(default_factory=list)  # five values per strand


# The properties a nonlinear section reads (P1, P5 and P10 are not in its record).
_NONLINEAR_P = ("P2", "P3", "P4", "P6", "P7", "P8", "P9")


@dataclass
class NonlinearSection:
    """A cross section whose stiffness follows a moment-curvature table."""

    name: str = _f("", "section_name", "NAME")
    type: Union[NonlinearType, int] = _f(NonlinearType.USER_DEFINED, "nonlinear_geometry", "TYPE",
                                         NonlinearType)
    diameter: float = _f(0.0, "nonlinear_properties", "D1")
    # P1..P10; P2, P3, P4, P6..P9 are read.
    properties: list[float] = field(default_factory=lambda: [0.0] * 10)
    geometry: list[float] = _f([0.0] * 10, "nonlinear_geometry", [f"G{i}" for i in range(1, 11)])
    materials: list[float] = _f([0.0] * 6, "nonlinear_materials", [f"M{i}" for i in range(1, 7)])
    embedded_steel: int = _f(0, "nonlinear_materials", "EMBEDDED_STEEL")
    ih_selector: int = _f(0, "nonlinear_materials", "IH_SELECTOR")
    steel_shape: int = _f(0, "nonlinear_materials", "STEEL_SHAPE")
    steel_name: str = _f("NONE", "steel_name", "STEEL_NAME")
    rebars: Rebars = field(default_factory=Rebars)
    transverse: TransverseReinforcement = field(default_factory=TransverseReinforcement)
    strands: Strands = field(default_factory=Strands)
    user_table: int = _f(0, "user_table_index", "USER_TABLE")  # a type-10 section's table, from 1
    aisc_diameter_flag: int = _f(0, "user_table_index", "AISC_DIAMETER_FLAG")
    hardening_flag: int = _f(0, "hardening", "FLAG")
    esh: float = _f(0.0, "user_table_index", "ESH")
    esu: float = _f(0.0, "user_table_index", "ESU")
    fu_fy: float = _f(0.0, "user_table_index", "FU_FY")


CrossSection = Union[ElasticSection, NonlinearSection]


@dataclass
class StiffnessPoint:
    """A point of a moment-curvature table."""

    moment: float = _f(0.0, "user_table_point", "MOMENT")
    curvature: float = _f(0.0, "user_table_point", "CURVATURE")


@dataclass
class StiffnessTable:
    """A moment-curvature table for one axial thrust."""

    thrust: float = _f(0.0, "user_table_thrust", "THRUST")
    second_value: float = _f(0.0, "generated_set", "SECOND_VALUE")  # of a generated set, not used
    points: list[StiffnessPoint] = field(default_factory=list)


@dataclass
class LoadRecord:
    """Transverse load, torque and axial load over a range of stations."""

    contd: Union[ContinuationCode, int] = _f(ContinuationCode.ALONE, "load", "CODE",
                                             ContinuationCode)
    from_station: int = _f(0, "load", "FROM")
    to_station: int = _f(0, "load", "TO")
    q: float = _f(0.0, "load", "Q")  # transverse load per station
    t: float = _f(0.0, "load", "T")  # torque per station
    p: float = _f(0.0, "load", "P")  # axial load, compression positive


@dataclass
class Restraint:
    """Lateral and rotational springs over a range of stations."""

    from_station: int = _f(0, "restraint", "FROM")
    to_station: int = _f(0, "restraint", "TO")
    contd: Union[ContinuationCode, int] = _f(ContinuationCode.ALONE, "restraint", "RESTRAINT_CODE",
                                             ContinuationCode)
    s: float = _f(0.0, "restraint", "S")  # lateral spring per station
    r: float = _f(0.0, "restraint", "R")  # rotational restraint per station


@dataclass
class Strut:
    """A strut or raker."""

    depth: float = _f(0.0, "strut", "DEPTH")
    area: float = _f(0.0, "strut", "AREA")
    modulus: float = _f(0.0, "strut", "MODULUS")
    unbonded_length: float = _f(0.0, "strut", "UNBONDED_LENGTH")
    angle: float = _f(0.0, "strut", "ANGLE")
    spacing: float = _f(0.0, "strut", "SPACING")


@dataclass
class TieBack(Strut):
    """A strut's record and the prestress after it."""

    prestress: float = _f(0.0, "tie_back", "PRESTRESS")


@dataclass
class WaleRecord:
    """Read to keep the input in step; the analysis does not use wales."""

    code: int = _f(0, "wale", "CODE")
    value1: float = _f(0.0, "wale", "V1")
    value2: float = _f(0.0, "wale", "V2")
    value3: float = _f(0.0, "wale", "V3")


@dataclass
class Wales:
    """The wale records, present when the first control record asks for them."""

    support_code: Union[WaleSupport, int] = _f(WaleSupport.SIMPLY_SUPPORTED, "first_control",
                                               "WALE_SUPPORT_CODE", WaleSupport)
    records: list[WaleRecord] = field(default_factory=list)


@dataclass
class PyFactor:
    """p and y multipliers of the generated curves from a depth on."""

    depth: float = _f(0.0, "py_factor", "DEPTH")
    p_factor: float = _f(1.0, "py_factor", "P_FACTOR")
    y_factor: float = _f(1.0, "py_factor", "Y_FACTOR")


@dataclass
class PyFactors:
    """The p-y modification factors."""

    mode: int = _f(0, "py_factor_mode", "MODE")
    rows: list[PyFactor] = field(default_factory=list)


@dataclass
class PressurePoint:
    """A row of the specified active earth pressure table."""

    depth: float = _f(0.0, "pressure", "DEPTH")
    pressure: float = _f(0.0, "pressure", "PRESSURE")  # force per unit length of wall


@dataclass
class WallInformation:
    """The wall information record: cut, widths, water and slopes."""

    h: float = _f(0.0, "wall_information", "H")  # free height: depth of the excavation level
    wa: float = _f(12.0, "wall_information", "WA")  # width for earth pressure
    wp: float = _f(12.0, "wall_information", "WP")  # width for soil resistance
    xw: float = _f(0.0, "wall_information", "XW")  # water table behind the wall
    xwe: float = _f(0.0, "wall_information", "XWE")  # water table in front of the wall
    fmod: float = _f(1.0, "wall_information", "FMOD")  # factor on the active pressure
    iwat: int = _f(0, "wall_information", "IWAT")  # 1: water pressure on the backfill side
    beta: float = _f(0.0, "wall_information", "BETA")  # backfill slope
    slopex: float = _f(0.0, "wall_information", "SLOPEX")  # excavation slope


@dataclass
class SurchargeLoad:
    """A point, line or strip load on the backfill."""

    type: Union[SurchargeType, int] = _f(SurchargeType.POINT, "surcharge_load", "TYPE",
                                         SurchargeType)
    magnitude: float = _f(0.0, "surcharge_load", "MAG")
    hdist: float = _f(0.0, "surcharge_load", "HDIST")
    width: float = _f(0.0, "surcharge_load", "WIDTH")
    vdist: float = _f(0.0, "surcharge_load", "VDIST")
    factor: float = _f(1.0, "surcharge_load", "FACTOR")


@dataclass
class Surcharge:
    """The surcharge record and the surcharge loads."""

    qu: float = _f(0.0, "surcharge", "QU")  # uniform pressure on the backfill
    x0: float = _f(0.0, "surcharge", "X0")
    p0: float = _f(0.0, "surcharge", "P0")
    ql0: float = _f(0.0, "surcharge", "QL0")
    qs0: float = _f(0.0, "surcharge", "QS0")
    b0: float = _f(0.0, "surcharge", "B0")
    loads: list[SurchargeLoad] = field(default_factory=list)


# The six values at the top and at the bottom of a soil layer, in record order.
SOIL_VALUES = ("gamma", "c", "phi", "e50", "k", "f6")


@dataclass
class SoilLayer:
    """A soil layer with its values at the top and at the bottom (linear in between)."""

    type: Union[SoilType, int] = _f(SoilType.SAND, "layer", "TYPE", SoilType)
    x_top: float = _f(0.0, "layer", "X_TOP")
    x_bottom: float = _f(0.0, "layer", "X_BOTTOM")
    gamma: float = _f(0.0, "layer_top", "GAMMA")
    c: float = _f(0.0, "layer_top", "C")
    phi: float = _f(0.0, "layer_top", "PHI")
    e50: float = _f(0.0, "layer_top", "E50")
    k: float = _f(0.0, "layer_top", "K")
    f6: float = _f(0.0, "layer_top", "F6")  # earth pressure coefficient, or RQD (%) of weak rock
    gamma_bottom: float = _f(0.0, "layer_bottom", "GAMMA")
    c_bottom: float = _f(0.0, "layer_bottom", "C")
    phi_bottom: float = _f(0.0, "layer_bottom", "PHI")
    e50_bottom: float = _f(0.0, "layer_bottom", "E50")
    k_bottom: float = _f(0.0, "layer_bottom", "K")
    f6_bottom: float = _f(0.0, "layer_bottom", "F6")

    @classmethod
    def uniform(cls, type: Union[SoilType, int], x_top: float, x_bottom: float,
                **values: float) -> "SoilLayer":
        """A layer with equal values at its top and bottom."""
        layer = cls(type=_code(SoilType, type), x_top=x_top, x_bottom=x_bottom)
        for name, value in values.items():
            if name not in SOIL_VALUES:
                raise TypeError(f"unknown soil value {name!r}")
            setattr(layer, name, value)
            setattr(layer, name + "_bottom", value)
        return layer


@dataclass
class Soil:
    """The soil layers and their loading."""

    loading: Union[Loading, int] = _f(Loading.STATIC, "soil", "LOADING", Loading)
    cycles: float = _f(0.0, "soil", "NCYCLES")
    layers: list[SoilLayer] = field(default_factory=list)


@dataclass
class CurvePoint:
    """A point of a user p-y curve."""

    y: float = _f(0.0, "user_curve_point", "Y")
    p: float = _f(0.0, "user_curve_point", "P")


@dataclass
class UserCurve:
    """A user p-y curve at a station."""

    station: int = _f(0, "user_curve", "STATION")
    p_multiplier: float = _f(1.0, "user_curve", "P_MULTIPLIER")
    y_multiplier: float = _f(1.0, "user_curve", "Y_MULTIPLIER")
    points: list[CurvePoint] = field(default_factory=list)  # increasing y


@dataclass
class Problem:
    """One problem (stage) of a deck."""

    title: str = _f("", "title", "TITLE")
    control: Control = field(default_factory=Control)
    specified_deflections: list[SpecifiedDeflection] = field(default_factory=list)
    wall_sections: list[WallSection] = field(default_factory=list)
    cross_sections: list[CrossSection] = field(default_factory=list)
    user_ei_tables: list[StiffnessTable] = field(default_factory=list)
    generated_ei: list[list[StiffnessTable]] = field(default_factory=list)  # per cross section
    loads: list[LoadRecord] = field(default_factory=list)
    restraints: list[Restraint] = field(default_factory=list)
    tie_backs: list[TieBack] = field(default_factory=list)
    struts: list[Strut] = field(default_factory=list)
    wales: Optional[Wales] = None
    py_factors: Optional[PyFactors] = None
    specified_pressure: list[PressurePoint] = field(default_factory=list)
    wall_information: Optional[WallInformation] = None
    surcharge: Surcharge = field(default_factory=Surcharge)
    soil: Soil = field(default_factory=Soil)
    user_curves: list[UserCurve] = field(default_factory=list)
    end_of_problem: int = _f(0, "end_of_problem", "END_OF_PROBLEM")  # 0 or the stage count: last
    # The first control record's values when the engine stopped after the echo
    # (a negative iteration limit) and read none of the groups: written as they
    # were, so that the echo's counts survive a rewrite.
    echo_counts: Optional[list[int]] = None

    def write(self) -> str:
        """The problem as the text of an input data file."""
        return "".join(_write_problem(self))


@dataclass
class Deck:
    """The problems of an input data file."""

    problems: list[Problem] = field(default_factory=list)
    # Lines after the last record the engine reads, kept as they were.
    unread: list[str] = field(default_factory=list)

    def write(self) -> str:
        """The deck as the text of an input data file."""
        if not self.problems:
            raise DeckError("a deck needs at least one problem")
        text = "".join(line for p in self.problems for line in _write_problem(p))
        return text + "".join(line + "\n" for line in self.unread)

    def write_file(self, path: Union[str, os.PathLike[str]]) -> None:
        """Writes the deck to a file (ASCII, LF line ends)."""
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.write(self.write())

    @classmethod
    def staged(cls, problems: Sequence[Problem]) -> "Deck":
        """Construction stages: stage count and end-of-problem values set in order."""
        n = len(problems)
        for i, p in enumerate(problems, 1):
            p.control.stage_count = n
            p.end_of_problem = i if n > 1 else 0
        return cls(list(problems))


# ---------------------------------------------------------------- subgrade-reaction layers

MAX_USER_CURVES = 200  # the engine's curve table


class Coefficients(enum.IntEnum):
    """Where a subgrade layer's earth pressure coefficients come from."""

    GIVEN = 0  # ka, kp and k0 as given (horizontal)
    RANKINE = 1  # from phi; k0 = 1 - sin(phi) unless given
    COULOMB = 2  # from phi and the wall friction delta, horizontal components


class SurchargeMode(enum.IntEnum):
    """How the uniform surcharge on a side's ground acts."""

    OVERBURDEN = 0  # adds to the vertical stress of the springs
    ACTIVE_PRESSURE = 1  # a pressure KA*q on the wall below the ground; springs unchanged


@dataclass
class SubgradeLayer:
    """A soil layer of one side as springs of a modulus of subgrade reaction.

    Units are the deck's: in, lb (unit weights and moduli lb/in3, c psi) or m,
    kN (kN/m3, kPa). The modulus is k = modulus + modulus_gradient * z, z the
    depth below the top of the wall.
    """

    top: float
    bottom: float
    gamma: float  # above the water table
    modulus: float
    modulus_gradient: float = 0.0
    gamma_saturated: float = 0.0  # below the water table; 0: gamma
    coefficients: Union[Coefficients, int] = Coefficients.GIVEN
    ka: float = 0.0
    kp: float = 0.0
    k0: float = 0.0  # with RANKINE or COULOMB, 0 means 1 - sin(phi)
    phi: float = 0.0  # degrees
    delta: float = 0.0  # wall friction, degrees (COULOMB)
    c: float = 0.0  # cohesion


@dataclass
class SubgradeSide:
    """The layers, water table and surcharge of one side of the wall."""

    layers: list[SubgradeLayer] = field(default_factory=list)
    water: Optional[float] = None  # depth of the water table; None: dry
    surcharge: float = 0.0  # uniform pressure on the side's ground


@dataclass
class SubgradeResult:
    """What `SubgradeSoil.apply` wrote into a problem."""

    curves: int  # user p-y curves
    pressure_rows: int  # rows of the specified pressure table (0: none)
    spacing: int  # curve spacing below the excavation level, in increments


@dataclass
class SubgradeSoil:
    """Subgrade-reaction springs on both sides of the wall.

    Each side is an elastic, perfectly plastic spring between its active and
    passive pressure, at rest at zero deflection; `apply` writes their net as
    the user p-y curves of a problem's stations and the net water pressure (and
    a surcharge pressure) as its specified pressure table. The curves and rows
    come from the engine's library (`korven/subgrade.h`), so every client writes
    the same deck. Stations above the excavation level each take a curve; below
    it, when the 200 curves of the engine do not reach, curves are spaced more
    widely and the engine interpolates between them.
    """

    retained: SubgradeSide = field(default_factory=SubgradeSide)
    excavation: SubgradeSide = field(default_factory=SubgradeSide)  # ground: the excavation level
    retained_ground: float = 0.0  # depth of the retained ground below the top of the wall
    width: float = 0.0  # wall width of the springs and pressures; 0: 12 in or 1 m
    unit_weight_water: float = 0.0  # 0: 62.4 pcf or 9.81 kN/m3
    surcharge_mode: Union[SurchargeMode, int] = SurchargeMode.OVERBURDEN
    max_curves: int = MAX_USER_CURVES

    def generate(self, control: Control) -> dict[str, Any]:
        """The curves and pressure rows for the stations of `control`.

        Raises `ValueError` for soil that cannot be written (a gap in the
        layers, coefficients out of order, more curves than the engine holds).
        """
        def side(s: SubgradeSide) -> dict[str, Any]:
            return {"layers": [dataclasses.asdict(layer) for layer in s.layers],
                    "water": None if s.water is None else float(s.water),
                    "surcharge": float(s.surcharge)}

        soil = {"retained": side(self.retained), "excavation": side(self.excavation),
                "retained_ground": float(self.retained_ground), "width": float(self.width),
                "unit_weight_water": float(self.unit_weight_water),
                "surcharge_mode": int(self.surcharge_mode), "max_curves": int(self.max_curves)}
        stations = {"units": int(control.units), "increments": int(control.increments),
                    "increment_length": float(control.increment_length),
                    "excavation_depth": float(control.excavation_depth)}
        return _korven._subgrade(soil, stations)

    def apply(self, problem: Problem) -> SubgradeResult:
        """Writes the springs into a problem: its user curves (p-y option 1) and
        pressure table (earth pressure option 1, or none) replace its curves,
        pressure table, wall information, surcharge and soil layers."""
        out = self.generate(problem.control)
        if out["pressures"] and not problem.wall_sections:
            raise DeckError("a problem without wall sections reads no pressure table")
        problem.user_curves = [
            UserCurve(station=station, points=[CurvePoint(y, p) for y, p in points])
            for station, points in out["curves"]]
        problem.specified_pressure = [PressurePoint(d, p) for d, p in out["pressures"]]
        problem.control.py_option = PyOption.USER
        problem.control.earth_pressure_option = (
            EarthPressureOption.SPECIFIED if problem.specified_pressure
            else EarthPressureOption.NONE)
        problem.wall_information = None
        problem.surcharge = Surcharge()
        problem.soil = Soil()
        return SubgradeResult(len(problem.user_curves), len(problem.specified_pressure),
                              out["spacing"])


# ---------------------------------------------------------------- writing


def _number(v: Union[int, float]) -> str:
    if isinstance(v, bool):
        return "1" if v else "0"
    if isinstance(v, int):
        return str(int(v))  # an IntEnum writes as its integer
    v = float(v)
    if v != v or v in (float("inf"), float("-inf")):
        raise DeckError(f"{v} cannot be written to a deck")
    return repr(v)


def _text(s: str) -> str:
    if "'" not in s:
        return f"'{s}'"
    if '"' not in s:
        return f'"{s}"'
    raise DeckError(f"a name cannot hold both kinds of quote: {s!r}")


def _integer(v: Any, what: str) -> int:
    if isinstance(v, bool) or not isinstance(v, int):
        if isinstance(v, float) and v.is_integer():
            return int(v)
        raise DeckError(f"{what} must be an integer, not {v!r}")
    return v


def _rec(*values: Union[int, float]) -> str:
    return " ".join(_number(v) for v in values) + "\n"


def _write_problem(p: Problem) -> Iterator[str]:
    c = p.control
    nwsec = len(p.wall_sections)
    title = p.title.replace("\n", " ")
    yield (title if title.strip() else "untitled") + "\n"
    if p.echo_counts is not None:
        # The engine reads nothing after the echo: the rest is the deck's unread text.
        yield _rec(*p.echo_counts)
        yield _rec(_integer(c.increments, "increments"), float(c.increment_length),
                   float(c.max_deflection), float(c.tolerance), float(c.excavation_depth),
                   float(c.strip_width), float(c.wall_height),
                   _integer(c.max_iterations, "max_iterations"), 0, 0, c.ei_scaling)
        return
    nuserpy = len(p.user_curves)
    wale_flag = 1 if p.wales is not None else 0
    wale_support = p.wales.support_code if p.wales is not None else 0
    npymf = len(p.py_factors.rows) if p.py_factors is not None else 0
    yield _rec(c.units, len(p.specified_deflections), nwsec, len(p.cross_sections), npymf,
               c.earth_pressure_option, c.py_option, nuserpy, c.stage_count,
               len(p.user_ei_tables), len(p.tie_backs), c.hinge_option, wale_flag,
               wale_support, len(p.struts))
    yield _rec(_integer(c.increments, "increments"), float(c.increment_length),
               float(c.max_deflection), float(c.tolerance), float(c.excavation_depth),
               float(c.strip_width), float(c.wall_height),
               _integer(c.max_iterations, "max_iterations"), 0, 0, c.ei_scaling)
    for d in p.specified_deflections:
        yield _rec(d.case, d.station, float(d.deflection), float(d.slope))
    if nwsec > 0:
        yield from _write_structure(p)
        yield from _write_soil_groups(p)
    if _user_curves_read(c, nuserpy):
        for u in p.user_curves:
            yield _rec(u.station, len(u.points), float(u.p_multiplier), float(u.y_multiplier))
            for pt in u.points:
                yield _rec(float(pt.y), float(pt.p))
    yield _rec(p.end_of_problem)


def _user_curves_read(c: Control, count: int) -> bool:
    # With soil-movement springs (earth pressure option 4) the springs stand in
    # for the user curves; p-y options above 2 have no curves at all.
    return count > 0 and c.earth_pressure_option != 4 and c.py_option <= 2


def _write_structure(p: Problem) -> Iterator[str]:
    for w in p.wall_sections:
        yield _rec(float(w.top), float(w.bottom), w.section)
    for s in p.cross_sections:
        yield from _write_cross_section(s)
    if p.user_ei_tables:
        yield _rec(len(p.user_ei_tables))
        for t in p.user_ei_tables:
            yield _rec(float(t.thrust))
            yield _rec(0, len(t.points))
            for pt in t.points:
                yield _rec(float(pt.moment), float(pt.curvature))
    for i in range(len(p.cross_sections)):
        sets = p.generated_ei[i] if i < len(p.generated_ei) else []
        yield _rec(0, len(sets))
        for t in sets:
            yield _rec(float(t.thrust), float(t.second_value))
            yield _rec(0, len(t.points))
            for pt in t.points:
                yield _rec(float(pt.moment), float(pt.curvature))
    yield _rec(len(p.loads))
    for r in p.loads:
        yield _rec(r.contd, r.from_station, r.to_station, float(r.q), float(r.t), float(r.p))
    yield _rec(len(p.restraints))
    for r in p.restraints:
        yield _rec(r.from_station, r.to_station, r.contd, float(r.s), float(r.r))
    for t in p.tie_backs:
        yield _rec(*(float(getattr(t, f.name)) for f in dataclasses.fields(TieBack)))
    for s in p.struts:
        yield _rec(*(float(getattr(s, f.name)) for f in dataclasses.fields(Strut)))
    if p.wales is not None:
        yield _rec(len(p.wales.records))
        for w in p.wales.records:
            yield _rec(w.code, float(w.value1), float(w.value2), float(w.value3))


def _floats(values: Sequence[float], n: int, what: str) -> list[float]:
    values = list(values)
    if len(values) != n:
        raise DeckError(f"{what} needs {n} values, not {len(values)}")
    return [float(v) for v in values]


def _write_cross_section(s: CrossSection) -> Iterator[str]:
    if isinstance(s, ElasticSection):
        yield _rec(0, 0, s.elastic_type, 0)
        yield _text(s.name) + "\n"
        yield _rec(*_floats(s.dimensions, 8, "dimensions"))
        yield _rec(*_floats(s.properties, 10, "properties"), 0.0, s.tapered_flag)
        if s.tapered_flag > 0:
            bd = s.bottom_dimensions if s.bottom_dimensions is not None else s.dimensions
            bp = s.bottom_properties if s.bottom_properties is not None else s.properties
            yield _rec(*_floats(bd, 8, "bottom dimensions"))
            yield _rec(*_floats(bp, 10, "bottom properties"), 0.0)
        yield _rec(s.aisc_shape, 0, float(s.aisc_pipe_thickness), s.external_diameter_flag, 0, 0,
                   s.sheet_pile_source, s.sheet_pile_type, 0)
        yield _text(s.catalogue_name) + "\n"
        return
    p = _floats(s.properties, 10, "properties")
    g = _floats(s.geometry, 10, "geometry")
    m = _floats(s.materials, 6, "materials")
    yield _rec(0, 0, 0, 1)
    yield _text(s.name) + "\n"
    yield _rec(float(s.diameter), 0.0, p[1], p[2], p[3], p[5], p[6], p[7], p[8])
    yield _rec(s.type, *g)
    yield _rec(*m, s.embedded_steel, s.ih_selector, s.steel_shape, 0)
    yield _text(s.steel_name) + "\n"
    r, t, st = s.rebars, s.transverse, s.strands
    yield _rec(0, r.layout, 0, 0, len(r.bars), float(r.area), float(r.diameter), float(r.cover),
               float(r.modulus), float(r.yield_strength), t.confinement)
    yield _rec(t.type, 0, 0, t.count, t.legs_y, t.legs_z, float(t.area), float(t.diameter),
               float(t.spacing), float(t.yield_strength))
    for bar in r.bars:
        yield _rec(*_floats(bar, 5, "a rebar"))
    yield _rec(0, 0, st.layout, 0, len(st.strands), float(st.diameter), float(st.area),
               float(st.cover), float(st.ultimate_strength), float(st.prestress_force), 0.0, 0.0)
    for strand in st.strands:
        yield _rec(*_floats(strand, 5, "a strand"))
    yield _rec(0, 0, 0, 0.0, 0.0)
    yield _rec(0, 0, 0, s.user_table, s.aisc_diameter_flag, 0, 0, 0.0, float(s.esh),
               float(s.esu), float(s.fu_fy))
    yield _rec(s.hardening_flag, 0, 0, 0, 0.0, 0.0)


def _write_soil_groups(p: Problem) -> Iterator[str]:
    c = p.control
    if p.py_factors is not None and p.py_factors.rows:
        yield _rec(p.py_factors.mode)
        for r in p.py_factors.rows:
            yield _rec(float(r.depth), float(r.p_factor), float(r.y_factor))
    if c.earth_pressure_option == 1:
        yield _rec(len(p.specified_pressure))
        for r in p.specified_pressure:
            yield _rec(float(r.depth), float(r.pressure))
    if c.earth_pressure_option >= 2 or c.py_option == 2:
        w = p.wall_information
        if w is None:
            raise DeckError("generated earth pressure or p-y curves need wall_information")
        yield _rec(float(w.h), float(w.wa), float(w.wp), float(w.xw), float(w.xwe),
                   float(w.fmod), w.iwat, float(w.beta), float(w.slopex))
        s = p.surcharge
        yield _rec(float(s.qu), float(s.x0), float(s.p0), float(s.ql0), float(s.qs0), float(s.b0))
        yield _rec(len(s.loads))
        for load in s.loads:
            yield _rec(load.type, float(load.magnitude), float(load.hdist), float(load.width),
                       float(load.vdist), float(load.factor))
        soil = p.soil
        yield _rec(len(soil.layers), soil.loading, float(soil.cycles))
        for layer in soil.layers:
            yield _rec(layer.type, float(layer.x_top), float(layer.x_bottom))
            yield _rec(*(float(getattr(layer, v)) for v in SOIL_VALUES))
            yield _rec(*(float(getattr(layer, v + "_bottom")) for v in SOIL_VALUES))



# ---------------------------------------------------------------- reading


@dataclass
class Record:
    """A record as the engine's readers read it (see `records()`)."""

    id: str  # record id of the description, e.g. "tie_back"
    group: str  # the record group a read error names
    problem: int  # 1-based problem (stage) of the file
    line: int  # first input line of the record
    values: dict[str, Union[int, float, str]]  # field name to value, in record order
    # Fields a null value or a slash left unread: they kept what they held.
    kept: frozenset[str] = frozenset()


def _engine_records(text: Union[str, bytes]) -> dict[str, Any]:
    data = text.encode("latin-1") if isinstance(text, str) else bytes(text)
    return _korven._read_deck(data)


def records(text: Union[str, bytes]) -> list[Record]:
    """The records of a deck text, in reading order, as the engine's readers read them.

    Raises `DeckError` for a deck the engine refuses.
    """
    raw = _engine_records(text)
    _raise_error(raw)
    return [_record(r) for r in raw["records"]]


def _record(r: dict[str, Any]) -> Record:
    values = {name: value for name, value, _, _ in r["fields"]}
    kept = frozenset(name for name, _, state, _ in r["fields"] if state != 0)
    return Record(r["id"], r["group"], r["problem"], r["line"], values, kept)


def _raise_error(raw: dict[str, Any]) -> None:
    e = raw["error"]
    if e is not None:
        raise DeckError(e["message"] or "the engine refuses the deck", e["line"], e["group"])


def _fill(obj: Any, record: Record) -> Any:
    """Sets every field of `obj` that is written to this record."""
    for f in dataclasses.fields(obj):
        if f.metadata.get("record") != record.id:
            continue
        names, code = f.metadata["names"], f.metadata["code"]
        if len(names) == 1 and not isinstance(getattr(obj, f.name), list):
            value = record.values[names[0]]
            setattr(obj, f.name, _code(code, value) if code is not None else value)
        else:
            setattr(obj, f.name, [record.values[n] for n in names])
    return obj


def _numbers(record: Record) -> list[Any]:
    return list(record.values.values())


class _Builder:
    """Turns the engine's records of a deck into problems, one record at a time."""

    def __init__(self) -> None:
        self.problems: list[Problem] = []
        self.counts: list[int] = []
        self.first_control: Optional[Record] = None

    @property
    def p(self) -> Problem:
        return self.problems[-1]

    @property
    def section(self) -> Any:
        return self.p.cross_sections[-1]

    def add(self, r: Record) -> None:
        handler: Optional[Callable[[Record], None]] = getattr(self, "_" + r.id, None)
        if handler is not None:
            handler(r)
            return
        # Records of one object: the fields say where they go.
        targets = {
            "second_control": lambda: self.p.control,
            "section_name": lambda: self.section,
            "elastic_dimensions": lambda: self.section,
            "elastic_properties": lambda: self.section,
            "elastic_bottom_dimensions": lambda: self.section,
            "elastic_bottom_properties": lambda: self.section,
            "elastic_catalogue": lambda: self.section,
            "catalogue_name": lambda: self.section,
            "nonlinear_geometry": lambda: self.section,
            "nonlinear_materials": lambda: self.section,
            "steel_name": lambda: self.section,
            "transverse": lambda: self.section.transverse,
            "strands": lambda: self.section.strands,
            "user_table_index": lambda: self.section,
            "hardening": lambda: self.section,
            "py_factor_mode": lambda: self.p.py_factors,
            "surcharge": lambda: self.p.surcharge,
            "soil": lambda: self.p.soil,
            "layer_top": lambda: self.p.soil.layers[-1],
            "layer_bottom": lambda: self.p.soil.layers[-1],
            "end_of_problem": lambda: self.p,
        }
        if r.id in targets:
            _fill(targets[r.id](), r)
        # Counts, headers and values the engine does not use hold nothing here.

    def _title(self, r: Record) -> None:
        self.problems.append(Problem(title=str(r.values["TITLE"]).rstrip()))

    def _first_control(self, r: Record) -> None:
        _fill(self.p.control, r)
        self.counts = _numbers(r)
        self.first_control = r

    def _wale_count(self, r: Record) -> None:
        assert self.first_control is not None
        self.p.wales = _fill(Wales(), self.first_control)

    def _specified_deflection(self, r: Record) -> None:
        self.p.specified_deflections.append(_fill(SpecifiedDeflection(), r))

    def _wall_section(self, r: Record) -> None:
        self.p.wall_sections.append(_fill(WallSection(), r))

    def _section_kind(self, r: Record) -> None:
        section: CrossSection = NonlinearSection() if r.values["KIND"] != 0 else ElasticSection()
        self.p.cross_sections.append(_fill(section, r))

    def _nonlinear_properties(self, r: Record) -> None:
        s = _fill(self.section, r)
        for name in _NONLINEAR_P:
            s.properties[int(name[1:]) - 1] = r.values[name]

    def _rebars(self, r: Record) -> None:
        _fill(self.section.rebars, r)
        _fill(self.section.transverse, r)

    def _rebar(self, r: Record) -> None:
        self.section.rebars.bars.append(_numbers(r))

    def _strand(self, r: Record) -> None:
        self.section.strands.strands.append(_numbers(r))

    def _user_table_thrust(self, r: Record) -> None:
        self.p.user_ei_tables.append(StiffnessTable(thrust=r.values["THRUST"]))

    def _user_table_point(self, r: Record) -> None:
        self.p.user_ei_tables[-1].points.append(
            StiffnessPoint(r.values["MOMENT"], r.values["CURVATURE"]))

    def _generated_sets(self, r: Record) -> None:
        self.p.generated_ei.append([])

    def _generated_set(self, r: Record) -> None:
        table = StiffnessTable(r.values["THRUST"], r.values["SECOND_VALUE"])
        self.p.generated_ei[-1].append(table)

    def _generated_point(self, r: Record) -> None:
        self.p.generated_ei[-1][-1].points.append(
            StiffnessPoint(r.values["MOMENT"], r.values["CURVATURE"]))

    def _load(self, r: Record) -> None:
        self.p.loads.append(_fill(LoadRecord(), r))

    def _restraint(self, r: Record) -> None:
        self.p.restraints.append(_fill(Restraint(), r))

    def _tie_back(self, r: Record) -> None:
        self.p.tie_backs.append(TieBack(*_numbers(r)))

    def _strut(self, r: Record) -> None:
        self.p.struts.append(Strut(*_numbers(r)))

    def _wale(self, r: Record) -> None:
        assert self.p.wales is not None
        self.p.wales.records.append(_fill(WaleRecord(), r))

    def _py_factor_mode(self, r: Record) -> None:
        self.p.py_factors = _fill(PyFactors(), r)

    def _py_factor(self, r: Record) -> None:
        assert self.p.py_factors is not None
        self.p.py_factors.rows.append(_fill(PyFactor(), r))

    def _pressure(self, r: Record) -> None:
        self.p.specified_pressure.append(_fill(PressurePoint(), r))

    def _wall_information(self, r: Record) -> None:
        self.p.wall_information = _fill(WallInformation(), r)

    def _surcharge_load(self, r: Record) -> None:
        self.p.surcharge.loads.append(_fill(SurchargeLoad(), r))

    def _layer(self, r: Record) -> None:
        self.p.soil.layers.append(_fill(SoilLayer(), r))

    def _user_curve(self, r: Record) -> None:
        self.p.user_curves.append(_fill(UserCurve(), r))

    def _user_curve_point(self, r: Record) -> None:
        self.p.user_curves[-1].points.append(_fill(CurvePoint(), r))

    def finish(self) -> list[Problem]:
        for p in self.problems:
            if not any(p.generated_ei):
                p.generated_ei = []
        # A problem whose groups the engine did not read (it stopped after the
        # echo) keeps its counts as they were.
        if self.problems and self.p.control.max_iterations < 0:
            self.p.echo_counts = self.counts
        return self.problems


def read(text: Union[str, bytes]) -> Deck:
    """Turns the text of an input data file into a Deck, through the engine's readers."""
    raw = _engine_records(text)
    _raise_error(raw)
    builder = _Builder()
    for r in raw["records"]:
        builder.add(_record(r))
    return Deck(builder.finish(), unread=list(raw["unread"]))


def read_file(path: Union[str, os.PathLike[str]]) -> Deck:
    """Reads an input data file into a Deck."""
    with open(path, "rb") as f:
        return read(f.read())
