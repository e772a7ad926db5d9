"""korven from Python: analyse flexible retaining walls, build decks, run studies.

    import korven
    a = korven.analyse_file("examples/cantilever-sand.dat")
    p = a.problems[0]
    p.outcome, p.max_moment, p.units["moment"]
    p.stations.deflection            # numpy array over stations 0..N
    p.stations_frame()               # pandas DataFrame, one row per station

The analysis runs in memory (no file is touched) with the interpreter lock
released, so threads run analyses in parallel. Arrays share the engine's memory
and are read-only. Errors of the input raise `InputError` (with the line and the
record group), a run stop raises `RunStop`, an input file that cannot be read
raises `FileError`; none of them ends the process.
"""

from __future__ import annotations

import datetime as _dt
import os as _os
from typing import Optional

from . import _korven
from ._korven import Outcome, __version__  # noqa: F401

__all__ = [
    "analyse", "analyse_file", "Analysis", "Problem", "Table", "Outcome",
    "KorvenError", "InputError", "RunStop", "FileError", "deck", "batch", "design",
]


class KorvenError(Exception):
    """Base of the errors of an analysis; `analysis` holds what was produced."""

    def __init__(self, message: str, analysis: Optional["Analysis"] = None):
        super().__init__(message)
        self.message = message
        self.analysis = analysis


class InputError(KorvenError):
    """The run ended on an error in the input data (END OF ANALYSIS)."""

    def __init__(self, message: str, line: int, group: str, analysis=None):
        where = []
        if line:
            where.append(f"line {line}")
        if group:
            where.append(f"reading {group}")
        super().__init__(message + (f" ({', '.join(where)})" if where else ""), analysis)
        self.line = line
        self.group = group


class RunStop(KorvenError):
    """A condition of the soil or earth-pressure data that cannot be continued."""

    def __init__(self, code: Optional[str], analysis=None):
        super().__init__(f"run stop{'' if code is None else ' ' + code}", analysis)
        self.code = code


class FileError(KorvenError, OSError):
    """The input data file cannot be read."""

    def __init__(self, path, reason: str):
        KorvenError.__init__(self, f"{path}: {reason}")
        self.path = _os.fspath(path)


class Table:
    """Columns of one length, as read-only numpy arrays; `t.depth` or `t["depth"]`."""

    __slots__ = ("_columns", "_units")

    def __init__(self, columns: dict, units: Optional[dict] = None):
        self._columns = columns
        self._units = units or {}

    def __getattr__(self, name):
        try:
            return self._columns[name]
        except KeyError:
            raise AttributeError(name) from None

    def __getitem__(self, name):
        return self._columns[name]

    def __iter__(self):
        return iter(self._columns)

    def __len__(self) -> int:
        return len(next(iter(self._columns.values()))) if self._columns else 0

    def keys(self):
        return self._columns.keys()

    @property
    def units(self) -> dict:
        """Column name to unit string."""
        return dict(self._units)

    def to_frame(self):
        import pandas as pd

        frame = pd.DataFrame(dict(self._columns))
        frame.attrs["units"] = self.units
        return frame

    def __repr__(self) -> str:
        return f"Table({', '.join(self._columns)}; {len(self)} rows)"

    def __reduce__(self):
        return (Table, ({k: v.copy() for k, v in self._columns.items()}, self._units))


def _column_units(u: dict) -> dict:
    """Units of the result tables' columns, from the unit names of a problem."""
    length, force, moment = u["length"], u["force"], u["moment"]
    return {
        "stations": {"depth": length, "deflection": length, "slope": "rad", "moment": moment,
                     "shear": force, "soil_reaction": u["force_per_length"],
                     "net_force": force, "ei": u["stiffness"]},
        "supports": {"depth": u["support_length"], "spacing": u["support_length"],
                     "angle": "deg", "prestress": force, "horizontal_force": force,
                     "force_per_station": force, "force_per_support": force,
                     "wale_reaction": force, "wale_load": force + "/" + u["support_length"],
                     "wale_moment": force + "-" + u["support_length"]},
        "restraints": {"depth": length, "force": force, "moment": moment},
        "node_reactions": {"depth": length, "force": force},
        "earth_pressure": {name: (length if name == "depth" else u["force_per_length"])
                           for name in ("depth", "pressure", "soil", "water",
                                        "uniform_surcharge", "surcharge", "envelope",
                                        "cohesion")},
        "monitor": {"largest_change": length, "y0": length, "y1": length, "y2": length,
                    "y3": length},
    }


_TABLES = ("stations", "supports", "restraints", "node_reactions", "earth_pressure", "monitor")


class Problem:
    """The results of one problem (one construction stage) of an analysis.

    Scalars are in the problem's own units (`units` names them); the largest
    deflection and moment are absolute values with the depth of their station.
    The tables (`stations`, `supports`, `restraints`, `node_reactions`,
    `earth_pressure`, `monitor`) and `py_curves` are made when first asked for.
    """

    def __init__(self, raw, index: int):
        self._raw = raw
        self._index = index
        self._tables = None
        s = raw.summary(index)
        self.number = s["problem"]
        self.title = s["title"]
        self.outcome = s["outcome"]
        self.iterations = s["iterations"]
        self.unit_system = s["unit_system"]
        self.units = dict(s["units"])
        self.increments = s["increments"]
        self.increment_length = s["increment_length"]
        self.max_deflection = s["max_deflection"]
        self.max_deflection_depth = s["max_deflection_depth"]
        self.max_moment = s["max_moment"]
        self.max_moment_depth = s["max_moment_depth"]

    def _table(self, name):
        if self._tables is None:
            raw = self._raw.tables(self._index)
            units = _column_units(self.units)
            self._tables = {n: Table(raw[n], units.get(n)) for n in _TABLES}
            self._tables["py_curves"] = raw["py_curves"]
        return self._tables[name]

    stations = property(lambda self: self._table("stations"))
    supports = property(lambda self: self._table("supports"))
    restraints = property(lambda self: self._table("restraints"))
    node_reactions = property(lambda self: self._table("node_reactions"))
    earth_pressure = property(lambda self: self._table("earth_pressure"))
    monitor = property(lambda self: self._table("monitor"))
    py_curves = property(lambda self: self._table("py_curves"))

    @property
    def completed(self) -> bool:
        return self.outcome == Outcome.COMPLETED

    @property
    def top_deflection(self) -> float:
        """Deflection of station 0 (NaN when the problem has no results)."""
        d = self.stations.deflection
        return float(d[0]) if len(d) else float("nan")

    def stations_frame(self):
        """The station table as a pandas DataFrame (units in `.attrs["units"]`)."""
        return self.stations.to_frame()

    def summary(self) -> dict:
        return {
            "problem": self.number, "title": self.title, "outcome": self.outcome.name,
            "iterations": self.iterations, "unit_system": self.unit_system,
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

    def __init__(self, raw):
        self._raw = raw
        self.report: Optional[str] = raw.report
        self.plot: Optional[str] = raw.plot
        self.monitor: Optional[str] = raw.monitor
        self.problems = [Problem(raw, i) for i in range(raw.problem_count)]

    def to_frame(self):
        """One row per problem: outcome, iterations and the extremes with their depths."""
        import pandas as pd

        return pd.DataFrame([p.summary() for p in self.problems])

    def __repr__(self) -> str:
        return f"<korven.Analysis of {len(self.problems)} problem(s)>"


def _clock_of(when: Optional[_dt.datetime]):
    if when is None:
        return None
    return (when.year, when.month, when.day, when.hour, when.minute, when.second)


def analyse(text: str, *, texts: bool = False, report: bool = False, plot: bool = False,
            monitor: bool = False, when: Optional[_dt.datetime] = None,
            input_name: str = "input.dat") -> Analysis:
    """Analyses the problems of an input data text.

    `texts=True` (or `report`, `plot`, `monitor` one by one) asks for the report,
    plot data and iteration monitor texts, which cost time when produced. `when`
    fixes the date and time of the report frame (default: now). The frame names
    `input_name` as the input data file and the report and plot data files beside
    it, NAME.out and NAME.plt, as the command-line tool writes them.
    """
    if not isinstance(text, str):
        if hasattr(text, "write") and callable(text.write):
            text = text.write()  # a korven.deck.Deck
        else:
            raise TypeError("analyse() takes the text of an input data file or a Deck")
    stem = _os.path.splitext(input_name)[0]
    data = text.encode("latin-1", "replace")
    version = "korven " + __version__
    raw = _korven._analyse(data, texts or report, texts or plot, texts or monitor,
                           _clock_of(when), version, input_name, stem + ".out", stem + ".plt")
    analysis = Analysis(raw)
    if raw.stop_code is not None or raw.run_stopped:
        raise RunStop(raw.stop_code, analysis)
    if raw.input_error:
        report_text = raw.report
        if report_text is None:
            # The message is a line of the report: run once more to have it.
            report_text = _korven._analyse(data, True, False, False, _clock_of(when), version,
                                           input_name, stem + ".out", stem + ".plt").report
        raise InputError(_error_message(report_text), raw.error_line, raw.error_group, analysis)
    return analysis


def _error_message(report: str) -> str:
    """The error lines that end a report before its END OF ANALYSIS."""
    lines = [line.strip() for line in report.split("\r\n")]
    try:
        end = max(i for i, line in enumerate(lines) if line == "END OF ANALYSIS")
    except ValueError:
        end = len(lines)
    block: list = []
    for line in reversed(lines[:end]):
        if line:
            block.append(line)
        elif block:
            break
    return " ".join(reversed(block)) or "error in the input data"


def analyse_file(path, **options) -> Analysis:
    """Analyses the input data file at `path` (see `analyse` for the options)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise FileError(path, e.strerror or str(e)) from None
    options.setdefault("input_name", _os.path.abspath(_os.fspath(path)))
    return analyse(data.decode("latin-1"), **options)


from . import batch, deck  # noqa: E402,F401
from .design import design  # noqa: E402,F401
