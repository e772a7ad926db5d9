"""Input decks as Python objects.

A deck is the input data file of korven: one or more problems (construction
stages, or an analysis and its long-term analysis), each a title, two control
records and the record groups its counts and options call for. Here every record
group is a dataclass; `Deck.write()` gives the text the engine reads and `read()`
turns such a text back into objects, so a study can start from an existing deck,
change one value and write it again.

Counts that only say how many records follow (specified deflections, wall and
cross sections, tie backs, struts, user curves, ...) are not stored: they are
the lengths of the lists. Values the engine reads and never uses are written as
zeros.

Every numeric field carries its unit in its metadata, for English and SI decks:
`unit(TieBack, "depth", SI)` is "m". Lengths of the wall model are inches in
English decks; depths of wall sections and supports are in feet.
"""

from __future__ import annotations

import dataclasses
import re
from dataclasses import dataclass, field
from typing import Iterator, Optional, Sequence, Union

ENGLISH = 1
SI = 2

__all__ = [
    "ENGLISH", "SI", "DeckError", "unit", "units_of", "read", "read_file",
    "Control", "SpecifiedDeflection", "WallSection", "ElasticSection",
    "NonlinearSection", "Rebars", "TransverseReinforcement", "Strands",
    "StiffnessPoint", "StiffnessTable", "LoadRecord", "Restraint", "TieBack",
    "Strut", "Wales", "WaleRecord", "PyFactors", "PyFactor", "PressurePoint",
    "WallInformation", "Surcharge", "SurchargeLoad", "SoilLayer", "Soil",
    "CurvePoint", "UserCurve", "Problem", "Deck",
]


class DeckError(ValueError):
    """A deck text that does not follow the record layout; `line` is 1-based."""

    def __init__(self, message: str, line: int = 0, group: str = ""):
        where = f"line {line}: " if line else ""
        super().__init__(f"{where}{message}" + (f" (reading {group})" if group else ""))
        self.line = line
        self.group = group


def _u(default, english: str = "", si: str = ""):
    """A field with its units in English and SI decks."""
    if isinstance(default, (list, dict)) or callable(default):
        factory = default if callable(default) else (lambda d=default: type(d)(d))
        return field(default_factory=factory, metadata={"unit": (english, si or english)})
    return field(default=default, metadata={"unit": (english, si or english)})


def unit(cls_or_obj, name: str, system: int = ENGLISH) -> str:
    """The unit of field `name` of a record group in the given unit system."""
    cls = cls_or_obj if isinstance(cls_or_obj, type) else type(cls_or_obj)
    for f in dataclasses.fields(cls):
        if f.name == name:
            units = f.metadata.get("unit", ("", ""))
            return units[0] if system == ENGLISH else units[1]
    raise KeyError(f"{cls.__name__} has no field {name!r}")


def units_of(cls_or_obj, system: int = ENGLISH) -> dict:
    """Field name to unit for every field of a record group that has one."""
    cls = cls_or_obj if isinstance(cls_or_obj, type) else type(cls_or_obj)
    out = {}
    for f in dataclasses.fields(cls):
        if "unit" in f.metadata and f.metadata["unit"][0]:
            out[f.name] = f.metadata["unit"][0 if system == ENGLISH else 1]
    return out


# ---------------------------------------------------------------- record groups


@dataclass
class Control:
    """The two control records, less the counts that the lists give."""

    units: int = ENGLISH  # 1 English (lb, in), 2 SI (kN, m)
    earth_pressure_option: int = 0  # 0 none, 1 specified table, 2..6 generated
    py_option: int = 2  # 2 generated curves (after user curves), <2 user curves only
    stage_count: int = 1
    hinge_option: int = 0  # 1: zero moment at every tie back but the top one
    increments: int = 40
    increment_length: float = _u(12.0, "in", "m")
    max_deflection: float = _u(10.0, "in", "m")
    tolerance: float = _u(1.0e-4, "in", "m")
    excavation_depth: float = _u(0.0, "in", "m")
    strip_width: float = _u(12.0, "in", "m")
    wall_height: float = _u(0.0, "in", "m")
    max_iterations: int = 100  # 0 one pass; negative ends the run after the echo
    ei_scaling: int = 0  # 1: section properties scaled to the earth-pressure width


@dataclass
class SpecifiedDeflection:
    case: int = 1  # 1 deflection, 2 slope, 3 both
    station: int = 0
    deflection: float = _u(0.0, "in", "m")
    slope: float = _u(0.0, "rad", "rad")


@dataclass
class WallSection:
    top: float = _u(0.0, "ft", "m")
    bottom: float = _u(0.0, "ft", "m")
    section: int = 1  # cross section number, from 1


@dataclass
class ElasticSection:
    """An elastic cross section; EI = modulus x moment of inertia."""

    name: str = ""
    elastic_type: int = 0  # 0 general, 1 pipe, 2 rect. pipe, 3 I, 4 H, 5 AISC, 6 sheet piling
    dimensions: list = _u([0.0] * 8, "in", "mm")  # D1..D8
    properties: list = _u([0.0] * 10, "P4 in^4, P9 lb/in^2", "P4 mm^4, P9 kN/m^2")  # P1..P10
    tapered_flag: int = 0  # > 0: bottom values follow
    bottom_dimensions: Optional[list] = _u(None, "in", "mm")
    bottom_properties: Optional[list] = _u(None, "P4 in^4, P9 lb/in^2", "P4 mm^4, P9 kN/m^2")
    aisc_shape: int = 0
    aisc_pipe_thickness: float = _u(0.0, "in", "mm")
    external_diameter_flag: int = 0
    sheet_pile_source: int = 0
    sheet_pile_type: int = 0
    catalogue_name: str = "NONE"

    @classmethod
    def general(cls, name: str, diameter: float, inertia: float, modulus: float) -> "ElasticSection":
        """A general section of equivalent diameter D1, moment of inertia and modulus."""
        s = cls(name=name)
        s.dimensions[0] = diameter
        s.moment_of_inertia = inertia
        s.modulus = modulus
        return s

    @property
    def moment_of_inertia(self) -> float:
        return self.properties[3]

    @moment_of_inertia.setter
    def moment_of_inertia(self, value: float) -> None:
        self.properties[3] = value

    @property
    def modulus(self) -> float:
        return self.properties[8]

    @modulus.setter
    def modulus(self, value: float) -> None:
        self.properties[8] = value


@dataclass
class Rebars:
    layout: int = 0  # 0 circular, 1 rectangular, 2 manual
    area: float = _u(0.0, "in^2", "m^2")
    diameter: float = _u(0.0, "in", "mm")
    cover: float = _u(0.0, "in", "mm")
    modulus: float = _u(0.0, "lb/in^2", "kN/m^2")
    yield_strength: float = _u(0.0, "lb/in^2", "kN/m^2")
    bars: list = field(default_factory=list)  # five values per bar; V2..V5 are echoed


@dataclass
class TransverseReinforcement:
    confinement: int = 0
    type: int = 0  # 0 spiral, 1 hoop
    count: int = 0
    legs_y: int = 0
    legs_z: int = 0
    area: float = _u(0.0, "in^2", "m^2")
    diameter: float = _u(0.0, "in", "mm")
    spacing: float = _u(0.0, "in", "mm")
    yield_strength: float = _u(0.0, "lb/in^2", "kN/m^2")


@dataclass
class Strands:
    layout: int = 0  # 0 circular, 1 square, 2 manual
    diameter: float = _u(0.0, "in", "mm")
    area: float = _u(0.0, "in^2", "m^2")
    cover: float = _u(0.0, "in", "mm")
    ultimate_strength: float = _u(0.0, "lb/in^2", "kN/m^2")
    prestress_force: float = _u(0.0, "lb", "kN")
    strands: list = field(default_factory=list)  # five values per strand


@dataclass
class NonlinearSection:
    """A cross section whose stiffness follows a moment-curvature table."""

    name: str = ""
    type: int = 10  # 1..9 concrete and steel piles, 10 user-defined EI
    diameter: float = _u(0.0, "in", "mm")  # D1
    properties: list = _u([0.0] * 10, "P9 lb/in^2", "P9 kN/m^2")  # P2, P3, P4, P6..P9 are read
    geometry: list = _u([0.0] * 10, "in", "mm")  # G1..G10
    materials: list = _u([0.0] * 6, "M1 in, M2..M6 lb/in^2", "M1 mm, M2..M6 kN/m^2")  # M1..M6
    embedded_steel: int = 0
    ih_selector: int = 0
    steel_shape: int = 0
    steel_name: str = "NONE"
    rebars: Rebars = field(default_factory=Rebars)
    transverse: TransverseReinforcement = field(default_factory=TransverseReinforcement)
    strands: Strands = field(default_factory=Strands)
    user_table: int = 0  # stiffness index of a type-10 section, from 1
    aisc_diameter_flag: int = 0
    hardening_flag: int = 0
    esh: float = 0.0
    esu: float = 0.0
    fu_fy: float = 0.0


CrossSection = Union[ElasticSection, NonlinearSection]


@dataclass
class StiffnessPoint:
    moment: float = _u(0.0, "lb-in", "kN-m")
    curvature: float = _u(0.0, "rad/in", "rad/m")


@dataclass
class StiffnessTable:
    """A moment-curvature table for one axial thrust."""

    thrust: float = _u(0.0, "lb", "kN")
    second_value: float = 0.0  # stored with a generated set, not used
    points: list = field(default_factory=list)  # StiffnessPoint


@dataclass
class LoadRecord:
    contd: int = 1  # 1 alone, 2 continued by the next record
    from_station: int = 0
    to_station: int = 0
    q: float = _u(0.0, "lb", "kN")  # transverse load per station
    t: float = _u(0.0, "lb-in", "kN-m")  # torque per station
    p: float = _u(0.0, "lb", "kN")  # axial load, compression positive


@dataclass
class Restraint:
    from_station: int = 0
    to_station: int = 0
    contd: int = 1
    s: float = _u(0.0, "lb/in", "kN/m")  # lateral spring per station
    r: float = _u(0.0, "lb-in/rad", "kN-m/rad")  # rotational restraint per station


@dataclass
class Strut:
    depth: float = _u(0.0, "ft", "m")
    area: float = _u(0.0, "in^2", "m^2")
    modulus: float = _u(0.0, "lb/in^2", "kN/m^2")
    unbonded_length: float = _u(0.0, "ft", "m")
    angle: float = _u(0.0, "deg", "deg")
    spacing: float = _u(0.0, "ft", "m")


@dataclass
class TieBack(Strut):
    """A strut's record and the prestress after it."""

    prestress: float = _u(0.0, "lb", "kN")


@dataclass
class WaleRecord:
    """Read to keep the input in step; the analysis does not use wales."""

    code: int = 0
    value1: float = 0.0
    value2: float = 0.0
    value3: float = 0.0


@dataclass
class Wales:
    support_code: int = 1  # 1 simply supported; other values continuous over their span
    records: list = field(default_factory=list)  # WaleRecord


@dataclass
class PyFactor:
    depth: float = _u(0.0, "in", "m")
    p_factor: float = 1.0
    y_factor: float = 1.0


@dataclass
class PyFactors:
    mode: int = 0
    rows: list = field(default_factory=list)  # PyFactor


@dataclass
class PressurePoint:
    depth: float = _u(0.0, "in", "m")
    pressure: float = _u(0.0, "lb/in", "kN/m")  # force per unit length of wall


@dataclass
class WallInformation:
    h: float = _u(0.0, "in", "m")  # free height: depth of the excavation level
    wa: float = _u(12.0, "in", "m")  # width for earth pressure
    wp: float = _u(12.0, "in", "m")  # width for soil resistance
    xw: float = _u(0.0, "in", "m")  # water table behind the wall
    xwe: float = _u(0.0, "in", "m")  # water table in front of the wall
    fmod: float = 1.0  # modification factor of the active pressure
    iwat: int = 0  # 1: water pressure on the backfill side
    beta: float = _u(0.0, "deg", "deg")  # backfill slope
    slopex: float = _u(0.0, "deg", "deg")  # excavation slope (echo only)


@dataclass
class SurchargeLoad:
    type: int = 1  # 1 point, 2 line, 3 strip
    magnitude: float = _u(0.0, "lb, lb/in or lb/in^2", "kN, kN/m or kN/m^2")
    hdist: float = _u(0.0, "in", "mm")
    width: float = _u(0.0, "in", "mm")
    vdist: float = _u(0.0, "in", "mm")
    factor: float = 1.0


@dataclass
class Surcharge:
    qu: float = _u(0.0, "lb/in^2", "kN/m^2")  # uniform pressure on the backfill
    x0: float = _u(0.0, "in", "m")
    p0: float = _u(0.0, "lb", "kN")
    ql0: float = _u(0.0, "lb/in", "kN/m")
    qs0: float = _u(0.0, "lb/in^2", "kN/m^2")
    b0: float = _u(0.0, "in", "m")
    loads: list = field(default_factory=list)  # SurchargeLoad


# The six values at the top and at the bottom of a soil layer, in record order.
SOIL_VALUES = ("gamma", "c", "phi", "e50", "k", "f6")


@dataclass
class SoilLayer:
    type: int = 4  # 1 soft clay, 2/3 stiff clay with/without free water, 4 sand, 5 silt, 6 rock, 7 weak rock
    x_top: float = _u(0.0, "in", "m")
    x_bottom: float = _u(0.0, "in", "m")
    gamma: float = _u(0.0, "lb/in^3", "kN/m^3")
    c: float = _u(0.0, "lb/in^2", "kN/m^2")
    phi: float = _u(0.0, "deg", "deg")
    e50: float = 0.0
    k: float = _u(0.0, "lb/in^3", "kN/m^3")
    f6: float = 0.0  # earth pressure coefficient, or RQD (%) of weak rock
    gamma_bottom: float = _u(0.0, "lb/in^3", "kN/m^3")
    c_bottom: float = _u(0.0, "lb/in^2", "kN/m^2")
    phi_bottom: float = _u(0.0, "deg", "deg")
    e50_bottom: float = 0.0
    k_bottom: float = _u(0.0, "lb/in^3", "kN/m^3")
    f6_bottom: float = 0.0

    @classmethod
    def uniform(cls, type: int, x_top: float, x_bottom: float, **values) -> "SoilLayer":
        """A layer with equal values at its top and bottom."""
        layer = cls(type=type, x_top=x_top, x_bottom=x_bottom)
        for name, value in values.items():
            if name not in SOIL_VALUES:
                raise TypeError(f"unknown soil value {name!r}")
            setattr(layer, name, value)
            setattr(layer, name + "_bottom", value)
        return layer


@dataclass
class Soil:
    loading: int = 1  # 1 static, 0 cyclic
    cycles: float = 0.0
    layers: list = field(default_factory=list)  # SoilLayer


@dataclass
class CurvePoint:
    y: float = _u(0.0, "in", "m")
    p: float = _u(0.0, "lb/in", "kN/m")


@dataclass
class UserCurve:
    station: int = 0
    p_multiplier: float = 1.0
    y_multiplier: float = 1.0
    points: list = field(default_factory=list)  # CurvePoint, increasing y


@dataclass
class Problem:
    title: str = ""
    control: Control = field(default_factory=Control)
    specified_deflections: list = field(default_factory=list)
    wall_sections: list = field(default_factory=list)
    cross_sections: list = field(default_factory=list)
    user_ei_tables: list = field(default_factory=list)  # StiffnessTable
    generated_ei: list = field(default_factory=list)  # per cross section: list of StiffnessTable
    loads: list = field(default_factory=list)
    restraints: list = field(default_factory=list)
    tie_backs: list = field(default_factory=list)
    struts: list = field(default_factory=list)
    wales: Optional[Wales] = None
    py_factors: Optional[PyFactors] = None
    specified_pressure: list = field(default_factory=list)  # PressurePoint
    wall_information: Optional[WallInformation] = None
    surcharge: Surcharge = field(default_factory=Surcharge)
    soil: Soil = field(default_factory=Soil)
    user_curves: list = field(default_factory=list)
    end_of_problem: int = 0  # 0 or the stage count: last problem

    def write(self) -> str:
        return "".join(_write_problem(self))


@dataclass
class Deck:
    problems: list = field(default_factory=list)

    def write(self) -> str:
        """The deck as the text of an input data file."""
        if not self.problems:
            raise DeckError("a deck needs at least one problem")
        return "".join(line for p in self.problems for line in _write_problem(p))

    def write_file(self, path) -> None:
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


# ---------------------------------------------------------------- writing


def _number(v) -> str:
    if isinstance(v, bool):
        return "1" if v else "0"
    if isinstance(v, int):
        return str(v)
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


def _integer(v, what: str) -> int:
    if isinstance(v, bool) or not isinstance(v, int):
        if isinstance(v, float) and v.is_integer():
            return int(v)
        raise DeckError(f"{what} must be an integer, not {v!r}")
    return v


def _rec(*values) -> str:
    return " ".join(_number(v) for v in values) + "\n"


def _write_problem(p: Problem) -> Iterator[str]:
    c = p.control
    nwsec = len(p.wall_sections)
    title = p.title.replace("\n", " ")
    yield (title if title.strip() else "untitled") + "\n"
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


def _floats(values, n: int, what: str) -> list:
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

_INT = re.compile(r"[+-]?\d+$")
_REAL = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?$")


class _Records:
    """Free-format records: each read starts on a new line, runs over as many
    lines as it needs and drops the rest of its last line; blanks or commas
    separate values; a quoted text may hold either; a slash ends a record early
    (the fields it leaves keep their defaults here)."""

    def __init__(self, text: str):
        self.lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
        if self.lines and self.lines[-1] == "":
            self.lines.pop()
        self.pos = 0
        self.group = ""

    def at_end(self) -> bool:
        return all(not line.strip() for line in self.lines[self.pos:])

    def title(self) -> str:
        if self.pos >= len(self.lines):
            raise DeckError("the file ends where a title is expected", len(self.lines),
                            "the title record")
        line = self.lines[self.pos]
        self.pos += 1
        return line.rstrip()  # the engine keeps the first 70 characters

    def _tokens(self, line: str) -> Iterator[Optional[str]]:
        i, n = 0, len(line)
        while i < n:
            ch = line[i]
            if ch in " \t":
                i += 1
            elif ch == ",":
                i += 1
            elif ch == "/":
                yield "/"
                return
            elif ch in "'\"":
                end = line.find(ch, i + 1)
                end = n if end < 0 else end
                yield "\x00" + line[i + 1:end]
                i = end + 1
            else:
                j = i
                while j < n and line[j] not in " \t,/":
                    j += 1
                yield line[i:j]
                i = j

    def read(self, kinds: str) -> list:
        """Reads one record of the given kinds: i integer, r real, t text."""
        values: list = []
        while len(values) < len(kinds):
            if self.pos >= len(self.lines):
                raise DeckError(f"the file ends where {len(kinds)} values are expected",
                                len(self.lines), self.group)
            line_no = self.pos + 1
            line = self.lines[self.pos]
            self.pos += 1
            for tok in self._tokens(line):
                if tok == "/":
                    values.extend([None] * (len(kinds) - len(values)))
                    break
                kind = kinds[len(values)]
                values.append(self._value(tok, kind, line_no))
                if len(values) == len(kinds):
                    break
        return values

    def _value(self, tok: str, kind: str, line_no: int):
        quoted = tok.startswith("\x00")
        raw = tok[1:] if quoted else tok
        if kind == "t":
            return raw
        if not quoted and kind == "i" and _INT.match(raw):
            return int(raw)
        if not quoted and kind == "r" and _REAL.match(raw):
            return float(raw.replace("d", "e").replace("D", "e"))
        what = "an integer" if kind == "i" else "a real number"
        raise DeckError(f"expected {what}, found {raw!r}", line_no, self.group)


def _or(value, default):
    return default if value is None else value


def read(text: str) -> Deck:
    """Turns the text of an input data file into a Deck."""
    rec = _Records(text)
    problems = []
    while True:
        problem = _read_problem(rec)
        problems.append(problem)
        eop = problem.end_of_problem
        if eop == 0 or eop == problem.control.stage_count or rec.at_end():
            break
    return Deck(problems)


def read_file(path) -> Deck:
    with open(path, encoding="latin-1") as f:
        return read(f.read())


def _read_problem(rec: _Records) -> Problem:
    p = Problem()
    rec.group = "the title record"
    p.title = rec.title()
    rec.group = "the first control record"
    v = [_or(x, 0) for x in rec.read("i" * 15)]
    c = p.control
    (c.units, ndefl, nwsec, nxsec, npymf, c.earth_pressure_option, c.py_option, nuserpy,
     c.stage_count, nuserei, ntb, c.hinge_option, wale_flag, wale_support, nst) = v
    rec.group = "the second control record"
    v = rec.read("irrrrrriiii")
    (c.increments, c.increment_length, c.max_deflection, c.tolerance, c.excavation_depth,
     c.strip_width, c.wall_height, c.max_iterations, _, _, c.ei_scaling) = [
        _or(x, 0) for x in v]
    if c.max_iterations < 0:
        # The engine echoes the input and reads nothing more; keep what follows
        # when it is whole, so that the echo's counts survive a rewrite.
        saved = rec.pos
        try:
            return _read_groups(rec, p, ndefl, nwsec, nxsec, npymf, nuserpy, nuserei, ntb, nst,
                                wale_flag, wale_support)
        except DeckError:
            rec.pos = saved
            return p  # what was whole before the text ran out
    return _read_groups(rec, p, ndefl, nwsec, nxsec, npymf, nuserpy, nuserei, ntb, nst,
                        wale_flag, wale_support)


def _read_groups(rec, p, ndefl, nwsec, nxsec, npymf, nuserpy, nuserei, ntb, nst, wale_flag,
                 wale_support) -> Problem:
    c = p.control
    rec.group = "the specified deflections and slopes"
    for _ in range(max(ndefl, 0)):
        case, sta, d, s = [_or(x, 0) for x in rec.read("iirr")]
        p.specified_deflections.append(SpecifiedDeflection(case, sta, d, s))
    if nwsec > 0:
        _read_structure(rec, p, nwsec, nxsec, nuserei, ntb, nst, wale_flag, wale_support)
        _read_soil_groups(rec, p, npymf)
    if _user_curves_read(c, nuserpy):
        rec.group = "the user p-y curves"
        for _ in range(nuserpy):
            sta, npts, pm, ym = [_or(x, 0) for x in rec.read("iirr")]
            curve = UserCurve(sta, pm, ym)
            for _ in range(npts):
                y, pp = [_or(x, 0.0) for x in rec.read("rr")]
                curve.points.append(CurvePoint(y, pp))
            p.user_curves.append(curve)
    rec.group = "the end-of-problem record"
    p.end_of_problem = _or(rec.read("i")[0], 0)
    return p


def _read_structure(rec, p, nwsec, nxsec, nuserei, ntb, nst, wale_flag, wale_support):
    rec.group = "the wall sections"
    for _ in range(nwsec):
        top, bottom, sec = [_or(x, 0) for x in rec.read("rri")]
        p.wall_sections.append(WallSection(top, bottom, sec))
    rec.group = "the cross sections"
    for _ in range(max(nxsec, 0)):
        p.cross_sections.append(_read_cross_section(rec))
    if nuserei > 0:
        rec.group = "the user-defined nonlinear EI tables"
        rec.read("i")
        for _ in range(nuserei):
            p.user_ei_tables.append(_read_table(rec, with_second=False))
    rec.group = "the generated nonlinear EI tables"
    for _ in p.cross_sections:
        _, nsets = [_or(x, 0) for x in rec.read("ii")]
        p.generated_ei.append([_read_table(rec, with_second=True) for _ in range(nsets)])
    if not any(p.generated_ei):
        p.generated_ei = []
    rec.group = "the stiffness and load data"
    nl = _or(rec.read("i")[0], 0)
    for _ in range(max(nl, 0)):
        p.loads.append(LoadRecord(*[_or(x, 0) for x in rec.read("iiirrr")]))
    rec.group = "the restraints, tie backs and struts"
    nr = _or(rec.read("i")[0], 0)
    for _ in range(max(nr, 0)):
        p.restraints.append(Restraint(*[_or(x, 0) for x in rec.read("iiirr")]))
    # A short support record keeps the previous record's values, as the engine does.
    last = [0.0] * 7
    for _ in range(max(ntb, 0)):
        last = [x if x is not None else last[i] for i, x in enumerate(rec.read("r" * 7))]
        p.tie_backs.append(TieBack(*last))
    for _ in range(max(nst, 0)):
        v = [x if x is not None else last[i] for i, x in enumerate(rec.read("r" * 6))]
        last[:6] = v
        p.struts.append(Strut(*v))
    if wale_flag > 0:
        rec.group = "the wales"
        wales = Wales(support_code=wale_support)
        for _ in range(max(_or(rec.read("i")[0], 0), 0)):
            wales.records.append(WaleRecord(*[_or(x, 0) for x in rec.read("irrr")]))
        p.wales = wales


def _read_table(rec, with_second: bool) -> StiffnessTable:
    if with_second:
        thrust, second = [_or(x, 0.0) for x in rec.read("rr")]
    else:
        thrust, second = _or(rec.read("r")[0], 0.0), 0.0
    _, npts = [_or(x, 0) for x in rec.read("ii")]
    t = StiffnessTable(thrust, second)
    for _ in range(max(npts, 0)):
        m, phi = [_or(x, 0.0) for x in rec.read("rr")]
        t.points.append(StiffnessPoint(m, phi))
    return t


def _read_cross_section(rec) -> CrossSection:
    _, _, elastic_type, kind = [_or(x, 0) for x in rec.read("iiii")]
    name = _or(rec.read("t")[0], "")
    if kind == 0:
        s = ElasticSection(name=name, elastic_type=elastic_type)
        s.dimensions = [_or(x, 0.0) for x in rec.read("r" * 8)]
        v = [_or(x, 0) for x in rec.read("r" * 11 + "i")]
        s.properties, s.tapered_flag = [float(x) for x in v[:10]], v[11]
        if s.tapered_flag > 0:
            s.bottom_dimensions = [_or(x, 0.0) for x in rec.read("r" * 8)]
            s.bottom_properties = [_or(x, 0.0) for x in rec.read("r" * 11)][:10]
        v = [_or(x, 0) for x in rec.read("iirriiiii")]
        (s.aisc_shape, _, s.aisc_pipe_thickness, s.external_diameter_flag, _, _,
         s.sheet_pile_source, s.sheet_pile_type, _) = v
        s.external_diameter_flag = int(s.external_diameter_flag)
        s.catalogue_name = _or(rec.read("t")[0], "")
        return s
    s = NonlinearSection(name=name)
    v = [_or(x, 0.0) for x in rec.read("r" * 9)]
    s.diameter = v[0]
    s.properties = [0.0, v[2], v[3], v[4], 0.0, v[5], v[6], v[7], v[8], 0.0]
    v = [_or(x, 0) for x in rec.read("i" + "r" * 10)]
    s.type, s.geometry = v[0], [float(x) for x in v[1:]]
    v = [_or(x, 0) for x in rec.read("r" * 6 + "iiii")]
    s.materials = [float(x) for x in v[:6]]
    s.embedded_steel, s.ih_selector, s.steel_shape = v[6], v[7], v[8]
    s.steel_name = _or(rec.read("t")[0], "")
    v = [_or(x, 0) for x in rec.read("iiiii" + "r" * 5 + "i")]
    r = s.rebars
    r.layout, nbars = v[1], v[4]
    r.area, r.diameter, r.cover, r.modulus, r.yield_strength = [float(x) for x in v[5:10]]
    t = s.transverse
    t.confinement = v[10]
    v = [_or(x, 0) for x in rec.read("iiiiii" + "rrrr")]
    t.type, _, _, t.count, t.legs_y, t.legs_z = v[:6]
    t.area, t.diameter, t.spacing, t.yield_strength = [float(x) for x in v[6:]]
    r.bars = [[_or(x, 0.0) for x in rec.read("r" * 5)] for _ in range(max(nbars, 0))]
    v = [_or(x, 0) for x in rec.read("iiiii" + "r" * 7)]
    st = s.strands
    st.layout, nstrands = v[2], v[4]
    st.diameter, st.area, st.cover, st.ultimate_strength, st.prestress_force = [
        float(x) for x in v[5:10]]
    st.strands = [[_or(x, 0.0) for x in rec.read("r" * 5)] for _ in range(max(nstrands, 0))]
    listed = _or(rec.read("iiirr")[0], 0)
    for _ in range(max(listed, 0)):
        rec.read("r")
    v = [_or(x, 0) for x in rec.read("i" * 7 + "r" * 4)]
    s.user_table, s.aisc_diameter_flag = v[3], v[4]
    s.esh, s.esu, s.fu_fy = [float(x) for x in v[8:]]
    v = [_or(x, 0) for x in rec.read("iiiirr")]
    s.hardening_flag, count, present = v[0], v[2], v[3]
    if count > 0 and present > 0:
        for _ in range(count):
            rec.read("r")
    return s


def _read_soil_groups(rec, p: Problem, npymf: int) -> None:
    c = p.control
    if npymf > 0:
        rec.group = "the p-y modification factors"
        factors = PyFactors(mode=_or(rec.read("i")[0], 0))
        for _ in range(npymf):
            factors.rows.append(PyFactor(*[_or(x, 0.0) for x in rec.read("rrr")]))
        p.py_factors = factors
    if c.earth_pressure_option == 1:
        rec.group = "the specified active earth pressures"
        n = _or(rec.read("i")[0], 0)
        for _ in range(max(n, 0)):
            p.specified_pressure.append(PressurePoint(*[_or(x, 0.0) for x in rec.read("rr")]))
    if c.earth_pressure_option >= 2 or c.py_option == 2:
        rec.group = "the wall information record"
        p.wall_information = WallInformation(*[_or(x, 0) for x in rec.read("rrrrrrirr")])
        rec.group = "the surcharge record"
        s = Surcharge(*[_or(x, 0.0) for x in rec.read("rrrrrr")])
        n = _or(rec.read("i")[0], 0)
        rec.group = "the surcharge loads"
        for _ in range(max(n, 0)):
            s.loads.append(SurchargeLoad(*[_or(x, 0) for x in rec.read("irrrrr")]))
        p.surcharge = s
        rec.group = "the soil layers"
        nlayer, loading, cycles = [_or(x, 0) for x in rec.read("iir")]
        soil = Soil(loading=loading, cycles=float(cycles))
        for _ in range(max(nlayer, 0)):
            layer_type, x_top, x_bottom = [_or(x, 0) for x in rec.read("irr")]
            top = [_or(x, 0.0) for x in rec.read("r" * 6)]
            bottom = [_or(x, 0.0) for x in rec.read("r" * 6)]
            soil.layers.append(SoilLayer(layer_type, float(x_top), float(x_bottom), *top, *bottom))
        p.soil = soil
