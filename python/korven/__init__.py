"""korven from Python: analyse flexible retaining walls, build decks, run studies.

    import korven
    a = korven.analyse_file("examples/cantilever-sand.dat")
    p = a.problems[0]
    p.outcome, p.max_moment, p.units["moment"]
    p.stations.deflection            # numpy array over stations 0..N
    p.stations_frame()               # pandas DataFrame, one row per station

The analysis runs in memory (no file is touched) with the interpreter lock
released, so threads run analyses in parallel. Arrays share the engine's memory
and are read-only. Codes in the results are `enum.IntEnum`s (`Outcome`,
`UnitSystem`, `SupportKind`, `CurveSource`), so they compare equal to the
numbers of the engine. Errors of the input raise `InputError` (with the engine's
message, the line and the record group), a run stop raises `RunStop`, an input
file that cannot be read raises `FileError` (a `MissingFileError`, which is a
`FileNotFoundError`, or a `FileAccessError`, which is a `PermissionError`, where
the system says so); none of them ends the process.
"""

from __future__ import annotations

import datetime as _dt
import enum as _enum
import os as _os
from typing import Any, Dict, Iterator, KeysView, List, Mapping, Optional, Tuple, Union

import numpy.typing as _npt

from . import _korven
from ._korven import __version__

__all__ = [
    "analyse", "analyse_file", "Analysis", "Problem", "Table",
    "Outcome", "UnitSystem", "SupportKind", "CurveSource",
    "KorvenError", "InputError", "RunStop", "FileError", "MissingFileError",
    "FileAccessError", "deck", "batch", "design", "__version__",
]

PathLike = Union[str, "_os.PathLike[str]"]


def _outcome_enum() -> Any:
    """Outcome, made from the engine's own list of outcomes and their words."""
    rows = _korven.outcome_names
    cls = _enum.IntEnum(  # type: ignore[misc]
        "Outcome", [(slug.upper().replace("-", "_"), code) for code, slug, _w, _c in rows],
        module=__name__, qualname="Outcome")
    names = {code: (slug, words, console) for code, slug, words, console in rows}
    cls.slug = property(lambda self: names[int(self)][0],
                        doc='Name for machines: "not-closed".')
    cls.words = property(lambda self: names[int(self)][1],
                         doc='Words for people: "Not closed within tolerance".')
    cls.console = property(lambda self: names[int(self)][2],
                           doc="The report's own words for the outcome.")
    cls.__doc__ = ("How the iteration of a problem ended: "
                   + ", ".join(m.name for m in cls) + ". `o.slug` and `o.words` name it.")
    return cls


Outcome = _outcome_enum()


class UnitSystem(_enum.IntEnum):
    """The unit system of a problem, as its first control record gives it."""

    ENGLISH = 1  # pounds, inches; supports in feet
    SI = 2       # kilonewtons, metres


class SupportKind(_enum.IntEnum):
    """The `kind` column of a problem's `supports` table."""

    TIE_BACK = 1
    STRUT = 2  # a strut or a raker


class CurveSource(_enum.IntEnum):
    """Where a p-y curve of `Problem.py_curves` comes from."""

    USER = 1             # entered in the deck
    GENERATED = 2        # generated from the soil layers
    RETAINED_SPRING = 3  # a spring of the retained side


class KorvenError(Exception):
    """Base of the errors of an analysis; `analysis` holds what was produced."""

    def __init__(self, message: str, analysis: Optional["Analysis"] = None) -> None:
        super().__init__(message)
        self.message: str = message
        self.analysis: Optional[Analysis] = analysis


class InputError(KorvenError):
    """The run ended on an error in the input data (END OF ANALYSIS).

    The message is the engine's, as the report's error lines say it; `line` is
    the input line and `group` the record group being read.
    """

    def __init__(self, message: str, line: int, group: str,
                 analysis: Optional["Analysis"] = None) -> None:
        where = []
        if line:
            where.append(f"line {line}")
        if group:
            where.append(f"reading {group}")
        super().__init__(message + (f" ({', '.join(where)})" if where else ""), analysis)
        self.line: int = line
        self.group: str = group


class RunStop(KorvenError):
    """A condition of the soil or earth-pressure data that cannot be continued."""

    def __init__(self, code: Optional[str], analysis: Optional["Analysis"] = None) -> None:
        super().__init__(f"run stop{'' if code is None else ' ' + code}", analysis)
        self.code: Optional[str] = code


class FileError(KorvenError, OSError):
    """The input data file cannot be read; `errno`, `strerror` and `filename` as
    an `OSError` has them."""

    def __init__(self, path: PathLike, reason: str, errno: Optional[int] = None) -> None:
        KorvenError.__init__(self, f"{_os.fspath(path)}: {reason}")
        self.path: str = _os.fspath(path)
        self.errno = errno
        self.strerror = reason
        self.filename = self.path

    def __str__(self) -> str:
        return self.message


class MissingFileError(FileError, FileNotFoundError):
    """The input data file does not exist."""


class FileAccessError(FileError, PermissionError):
    """The input data file may not be read."""


class Table:
    """Columns of one length, as read-only numpy arrays; `t.depth` or `t["depth"]`."""

    __slots__ = ("_columns", "_units")

    def __init__(self, columns: Mapping[str, _npt.NDArray[Any]],
                 units: Optional[Mapping[str, str]] = None) -> None:
        self._columns: Dict[str, _npt.NDArray[Any]] = dict(columns)
        self._units: Dict[str, str] = dict(units or {})

    def __getattr__(self, name: str) -> _npt.NDArray[Any]:
        try:
            return self._columns[name]
        except KeyError:
            raise AttributeError(name) from None

    def __getitem__(self, name: str) -> _npt.NDArray[Any]:
        return self._columns[name]

    def __iter__(self) -> Iterator[str]:
        return iter(self._columns)

    def __len__(self) -> int:
        return len(next(iter(self._columns.values()))) if self._columns else 0

    def keys(self) -> KeysView[str]:
        """The column names, in the engine's order."""
        return self._columns.keys()

    @property
    def units(self) -> Dict[str, str]:
        """Column name to unit string."""
        return dict(self._units)

    def to_frame(self) -> Any:
        """The table as a pandas DataFrame (units in `.attrs["units"]`)."""
        import pandas as pd

        frame = pd.DataFrame(dict(self._columns))
        frame.attrs["units"] = self.units
        return frame

    def __repr__(self) -> str:
        return f"Table({', '.join(self._columns)}; {len(self)} rows)"

    def __reduce__(self) -> Tuple[Any, ...]:
        return (Table, ({k: v.copy() for k, v in self._columns.items()}, self._units))


class Problem:
    """The results of one problem (one construction stage) of an analysis.

    Scalars are in the problem's own units (`units` names them); the largest
    deflection and moment are absolute values with the depth of their station.
    The tables (`stations`, `supports`, `restraints`, `node_reactions`,
    `earth_pressure`, `monitor`) and `py_curves` are made when first asked for.
    """

    number: int
    title: str
    outcome: Outcome
    iterations: int
    unit_system: UnitSystem
    units: Dict[str, str]
    increments: int
    increment_length: float
    max_deflection: float
    max_deflection_depth: float
    max_moment: float
    max_moment_depth: float
    max_shear: float
    max_shear_depth: float
    max_soil_reaction: float
    max_soil_reaction_depth: float

    def __init__(self, raw: Any, index: int) -> None:
        self._raw = raw
        self._index = index
        self._tables: Optional[Dict[str, Any]] = None
        s = raw.summary(index)
        self.number = s["problem"]
        self.title = s["title"]
        self.outcome = Outcome(s["outcome"])
        self.iterations = s["iterations"]
        self.unit_system = UnitSystem(s["unit_system"])
        self.units = dict(s["units"])
        self.increments = s["increments"]
        self.increment_length = s["increment_length"]
        self.max_deflection = s["max_deflection"]
        self.max_deflection_depth = s["max_deflection_depth"]
        self.max_moment = s["max_moment"]
        self.max_moment_depth = s["max_moment_depth"]
        self.max_shear = s["max_shear"]
        self.max_shear_depth = s["max_shear_depth"]
        self.max_soil_reaction = s["max_soil_reaction"]
        self.max_soil_reaction_depth = s["max_soil_reaction_depth"]

    def _table(self, name: str) -> Any:
        if self._tables is None:
            raw = self._raw.tables(self._index)
            units = self._raw.column_units(self._index)
            # Every table the engine describes; the p-y curves are a list of curves.
            self._tables = {n: Table(columns, units.get(n)) for n, columns in raw.items()
                            if n != "py_curves"}
            self._tables["py_curves"] = [dict(c, source=CurveSource(c["source"]))
                                         for c in raw["py_curves"]]
        return self._tables[name]

    @property
    def stations(self) -> Table:
        """One row per station 0..N: `station`, `depth` (length), `deflection`
        (length, positive toward the excavation), `slope` (rad), `moment`,
        `shear`, `soil_reaction` (force per length), `net_force` (force per
        station) and `ei`. Empty unless the iteration closed."""
        return self._table("stations")

    @property
    def supports(self) -> Table:
        """One row per support, tie backs first: `kind` (a `SupportKind` code),
        `number` within its kind, `station`, `depth` and `spacing` (support
        length: ft or m), `area`, `angle` (deg), `prestress`, `horizontal_force`,
        `force_per_station`, `force_per_support`, and the wale's `wale_reaction`,
        `wale_load` and `wale_moment`. Empty unless the iteration closed."""
        return self._table("supports")

    @property
    def restraints(self) -> Table:
        """One row per restrained station: `station`, `depth`, `force` (spring
        constant times deflection) and `moment` (rotational spring times slope)."""
        return self._table("restraints")

    @property
    def node_reactions(self) -> Table:
        """The reactions at the stations of specified deflections, in input
        order: `station`, `depth`, `force` (per station)."""
        return self._table("node_reactions")

    @property
    def earth_pressure(self) -> Table:
        """Every row of the pressure table that loads the wall, forces per length
        of wall: `depth`, the total `pressure` and its parts `soil`, `water`,
        `uniform_surcharge`, `surcharge`, `envelope` and `cohesion` (zero or
        negative). Empty without earth pressure."""
        return self._table("earth_pressure")

    @property
    def monitor(self) -> Table:
        """One row per iteration: `iteration`, `nodes_over_tolerance`,
        `largest_change` and the deflections `y0` to `y3` of stations 0 to 3."""
        return self._table("monitor")

    @property
    def py_curves(self) -> List[Dict[str, Any]]:
        """The p-y curves, user curves first: dicts of `source` (a `CurveSource`),
        `station`, `depth`, and the arrays `y` (length) and `p` (force per length
        of wall, before the multiplication by the increment length)."""
        return self._table("py_curves")

    @property
    def completed(self) -> bool:
        """Whether the iteration of the problem closed."""
        return self.outcome == Outcome.COMPLETED

    @property
    def top_deflection(self) -> float:
        """Deflection of station 0 (NaN when the problem has no results)."""
        d = self.stations.deflection
        return float(d[0]) if len(d) else float("nan")

    def stations_frame(self) -> Any:
        """The station table as a pandas DataFrame (units in `.attrs["units"]`)."""
        return self.stations.to_frame()

    def summary(self) -> Dict[str, Any]:
        """One flat row: outcome (its name), iterations, extremes and their depths."""
        return {
            "problem": self.number, "title": self.title, "outcome": self.outcome.name,
            "iterations": self.iterations, "unit_system": int(self.unit_system),
            "max_deflection": self.max_deflection,
            "max_deflection_depth": self.max_deflection_depth,
            "max_moment": self.max_moment, "max_moment_depth": self.max_moment_depth,
            "top_deflection": self.top_deflection,
        }

    def __repr__(self) -> str:
        return (f"<korven.Problem {self.number} {self.outcome.name}, "
                f"{self.iterations} iterations, max moment {self.max_moment:.4g} "
                f"{self.units['moment']}>")


class Analysis:
    """What one analysis of an input data text produced."""

    report: Optional[str]
    plot: Optional[str]
    monitor: Optional[str]
    problems: List[Problem]

    def __init__(self, raw: Any) -> None:
        self._raw = raw
        self.report = raw.report
        self.plot = raw.plot
        self.monitor = raw.monitor
        self.problems = [Problem(raw, i) for i in range(raw.problem_count)]

    def to_frame(self) -> Any:
        """One row per problem: outcome, iterations and the extremes with their depths."""
        import pandas as pd

        return pd.DataFrame([p.summary() for p in self.problems])

    def __repr__(self) -> str:
        return f"<korven.Analysis of {len(self.problems)} problem(s)>"


def _clock_of(when: Optional[_dt.datetime]) -> Optional[Tuple[int, int, int, int, int, int]]:
    if when is None:
        return None
    return (when.year, when.month, when.day, when.hour, when.minute, when.second)


def analyse(text: Any, *, texts: bool = False, report: bool = False, plot: bool = False,
            monitor: bool = False, when: Optional[_dt.datetime] = None,
            input_name: str = "input.dat", active_load_once: bool = False,
            supports_on_deflected_wall: bool = False) -> Analysis:
    """Analyses the problems of an input data text (or a `korven.deck.Deck`).

    `texts=True` (or `report`, `plot`, `monitor` one by one) asks for the report,
    plot data and iteration monitor texts, which cost time when produced. `when`
    fixes the date and time of the report frame (default: now). The frame names
    `input_name` as the input data file and the report and plot data files beside
    it, NAME.out and NAME.plt, as the command-line tool writes them.

    `active_load_once=True` counts the active load below the excavation once
    (generated p-y curves through the origin); `supports_on_deflected_wall=True`
    lets a support first present in a stage act on the deflection change since
    the stage before. Both are off by default, and the report says when one is on.
    """
    if not isinstance(text, str):
        if hasattr(text, "write") and callable(text.write):
            text = text.write()  # a korven.deck.Deck
        else:
            raise TypeError("analyse() takes the text of an input data file or a Deck")
    stem = _os.path.splitext(input_name)[0]
    data = text.encode("latin-1", "replace")
    raw = _korven._analyse(data, texts or report, texts or plot, texts or monitor,
                           _clock_of(when), "korven " + __version__, input_name,
                           stem + ".out", stem + ".plt", active_load_once=active_load_once,
                           supports_on_deflected_wall=supports_on_deflected_wall)
    analysis = Analysis(raw)
    if raw.stop_code is not None or raw.run_stopped:
        raise RunStop(raw.stop_code, analysis)
    if raw.input_error:
        raise InputError(raw.message, raw.error_line, raw.error_group, analysis)
    return analysis


def analyse_file(path: PathLike, **options: Any) -> Analysis:
    """Analyses the input data file at `path` (see `analyse` for the options).

    A file that is missing raises `MissingFileError` (a `FileNotFoundError`), one
    that may not be read `FileAccessError` (a `PermissionError`), any other that
    cannot be read `FileError`; all three are `korven.FileError` and `OSError`.
    """
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        kind = (MissingFileError if isinstance(e, FileNotFoundError)
                else FileAccessError if isinstance(e, PermissionError) else FileError)
        raise kind(path, e.strerror or str(e), e.errno) from None
    options.setdefault("input_name", _os.path.abspath(_os.fspath(path)))
    return analyse(data.decode("latin-1"), **options)


from . import batch, deck  # noqa: E402,F401
from .design import design  # noqa: E402,F401
