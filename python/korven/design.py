"""Design checks of one deck: stage envelopes, Eurocode 7 DA1 combinations, the
critical embedment, the strength-reduction factor of safety and the use of
sections and supports (docs/design.md).

    import korven
    d = korven.design(text, sections=[korven.design_section(1, 39000, 30.2)])
    d.combinations                   # one row per combination
    d.envelopes["DA1-1"]             # one row per station
    d.design_values, d.embedment, d.strength_reduction["factor"]

The numbers are those of `korven design` and of `korven::design` in C++.
"""

from __future__ import annotations

import enum
import json
import os
from dataclasses import dataclass, field
from typing import Any, Dict, List, Optional, Sequence, Union

import pandas as pd

from . import Outcome, _korven

__all__ = ["design", "Design", "SupportKind", "SectionCheck", "SupportCheck", "summary_row",
           "design_chunk"]


class SupportKind(enum.IntEnum):
    TIE_BACK = 1
    STRUT = 2


_KIND_NAMES = {SupportKind.TIE_BACK: "tie back", SupportKind.STRUT: "strut"}


@dataclass(frozen=True)
class SectionCheck:
    """A cross section (1-based) with its yield strength and elastic section modulus;
    with neither, a nonlinear section's moment capacity from its moment-curvature table."""
    section: int
    fy: float = 0.0
    modulus: float = 0.0


@dataclass(frozen=True)
class SupportCheck:
    """A tie back or strut (1-based within its kind) with its capacity per support."""
    kind: SupportKind
    number: int
    capacity: float


@dataclass
class Design:
    units: Dict[str, str]
    stages: int
    analyses: int
    combinations: pd.DataFrame        # index: combination name
    envelopes: Dict[str, pd.DataFrame]  # per completed combination, one row per station
    support_envelopes: Dict[str, pd.DataFrame]
    design_values: pd.DataFrame       # index: "moment", "shear", "tie back 1", ...
    embedment: Dict[str, Any]
    strength_reduction: Dict[str, Any]
    section_use: pd.DataFrame         # one row per section and combination
    support_use: pd.DataFrame         # one row per support and combination
    raw: Dict[str, Any] = field(repr=False, default_factory=dict)


def _request_of(request: Union[None, str, os.PathLike, Dict[str, Any]]) -> Dict[str, Any]:
    if request is None:
        return {}
    if isinstance(request, (str, os.PathLike)):
        with open(request, encoding="utf-8") as f:
            return json.load(f)
    return dict(request)


def _sections_of(items: Sequence[Any]) -> List[Dict[str, Any]]:
    out = []
    for s in items:
        if isinstance(s, SectionCheck):
            s = {"section": s.section, "fy": s.fy, "modulus": s.modulus}
        # Without fy and modulus, a nonlinear section's own moment-curvature table.
        fy, modulus = float(s.get("fy") or 0.0), float(s.get("modulus") or 0.0)
        strength = fy != 0.0 or modulus != 0.0
        if int(s["section"]) < 1 or (strength and (fy <= 0 or modulus <= 0)):
            raise ValueError("a section needs section >= 1 and either fy > 0 and modulus > 0 "
                             "or neither")
        out.append({"section": int(s["section"]), "fy": fy, "modulus": modulus})
    return out


def _supports_of(items: Sequence[Any]) -> List[Dict[str, Any]]:
    out = []
    for s in items:
        if isinstance(s, SupportCheck):
            kind = SupportKind(s.kind)
            number, capacity = s.number, s.capacity
        else:
            names = {v: k for k, v in _KIND_NAMES.items()}
            if s["kind"] not in names:
                raise ValueError('a support\'s kind is "tie back" or "strut"')
            kind, number, capacity = names[s["kind"]], s["number"], s["capacity"]
        if int(number) < 1 or float(capacity) <= 0:
            raise ValueError("a support needs number >= 1 and capacity > 0")
        out.append({"kind": int(kind), "number": int(number), "capacity": float(capacity)})
    return out


def _resolved(request: Union[None, str, os.PathLike, Dict[str, Any]],
              variable_surcharges: Union[None, str, Sequence[Union[str, int]]] = None,
              sections: Optional[Sequence[Any]] = None, supports: Optional[Sequence[Any]] = None,
              embedment: Optional[bool] = None, strength_reduction: Optional[bool] = None,
              reduction_limit: Optional[float] = None, jobs: int = 1) -> Dict[str, Any]:
    """The request as the engine's design call takes it, checked: a request
    file's path or dict, its keys overridden by the keywords."""
    r = _request_of(request)
    unknown = set(r) - {"variable_surcharges", "sections", "supports", "embedment",
                        "strength_reduction", "reduction_limit"}
    if unknown:
        raise ValueError(f"unknown request keys: {sorted(unknown)}")
    variable = variable_surcharges if variable_surcharges is not None else r.get(
        "variable_surcharges", "all")
    if variable != "all":
        for v in variable:
            if v not in ("uniform", "single") and not (isinstance(v, int) and v >= 1):
                raise ValueError(f"variable surcharge {v!r} is not 'uniform', 'single' or a load number")
    limit = float(reduction_limit if reduction_limit is not None else r.get("reduction_limit", 3.0))
    if limit <= 1.0:
        raise ValueError("reduction_limit must be above 1")
    return {
        "variable_surcharges": None if variable == "all" else list(variable),
        "sections": _sections_of(sections if sections is not None else r.get("sections", [])),
        "supports": _supports_of(supports if supports is not None else r.get("supports", [])),
        "embedment": bool(embedment if embedment is not None else r.get("embedment", True)),
        "strength_reduction": bool(strength_reduction if strength_reduction is not None
                                   else r.get("strength_reduction", True)),
        "reduction_limit": limit,
        "jobs": max(int(jobs), 1),
    }


def _run(text: Union[str, Any], resolved: Dict[str, Any]) -> Design:
    from . import InputError

    if not isinstance(text, str):
        text = text.write()
    raw = _korven._design(text.encode("latin-1", "replace"), resolved)
    if raw["refused"]:
        raise InputError(raw["error"], raw["error_line"], raw["error_group"])
    return _frames(raw)


def design(text: Union[str, Any], *, request: Union[None, str, os.PathLike, Dict[str, Any]] = None,
           variable_surcharges: Union[None, str, Sequence[Union[str, int]]] = None,
           sections: Optional[Sequence[Any]] = None, supports: Optional[Sequence[Any]] = None,
           embedment: Optional[bool] = None, strength_reduction: Optional[bool] = None,
           reduction_limit: Optional[float] = None, jobs: int = 1) -> Design:
    """Runs the design checks of an input data text (or a korven.deck.Deck).

    `request` is a request file's path or its dict (docs/design.md); the keyword
    arguments override its keys. A deck the engine refuses raises InputError.
    Many decks on a Dask cluster: `korven.batch.design`.
    """
    return _run(text, _resolved(request, variable_surcharges, sections, supports, embedment,
                                strength_reduction, reduction_limit, jobs))


def summary_row(d: Design) -> Dict[str, Any]:
    """One deck's design in one row: the governing values with their
    combinations, the combinations that did not complete, the critical
    embedment, the strength-reduction factor and the largest use ratios."""
    c = d.combinations
    row: Dict[str, Any] = {
        "completed": bool(c["completed"].all()),
        "not_completed": ", ".join(c.index[~c["completed"].astype(bool)]) or None,
    }
    for effect, v in d.design_values.iterrows():
        name = effect.replace(" ", "_")
        row[name] = v["value"]
        row[f"{name}_depth"] = v["depth"]
        row[f"{name}_combination"] = v["combination"]
    e, f = d.embedment, d.strength_reduction
    row["critical_toe_depth"] = e["critical_toe_depth"] if e["searched"] else None
    row["embedment_ratio"] = e["ratio"] if e["searched"] else None
    row["strength_reduction_factor"] = f["factor"] if f["searched"] else None
    row["strength_reduction_at_limit"] = f["at_limit"] if f["searched"] else None
    for name, use in (("section", d.section_use), ("support", d.support_use)):
        done = use[use["completed"].astype(bool)] if len(use) else use
        row[f"max_{name}_use"] = float(done["ratio"].max()) if len(done) else None
    row["analyses"] = d.analyses
    return row


def design_chunk(texts: Sequence[str], resolved: Dict[str, Any]) -> pd.DataFrame:
    """The task of a chunk of a design study: `summary_row` of every deck, a
    refused deck or a failed call as a row with its error."""
    rows = []
    for i, text in enumerate(texts):
        try:
            rows.append({"deck": i, **summary_row(_run(text, resolved))})
        except Exception as e:  # noqa: BLE001 - the study goes on; the row says why
            kind = type(e).__name__
            rows.append({"deck": i, "completed": False, "error": f"{kind}: {e}",
                         "error_kind": kind})
    return pd.DataFrame(rows)


def _frames(raw: Dict[str, Any]) -> Design:
    rows, envelopes, support_envelopes = [], {}, {}
    for c in raw["combinations"]:
        done = c["completed"]
        first = next((s for s in c["stages"] if Outcome(s[1]) != Outcome.COMPLETED), None)
        rows.append({
            "combination": c["name"], "ultimate": c["ultimate"],
            "surcharge_factor": c["surcharge_factor"], "effect_factor": c["effect_factor"],
            "completed": done, "finding": c["finding"],
            "failed_stage": first[0] if first else None,
            "max_moment": c["max_moment"][0] if done else None,
            "max_moment_depth": c["max_moment"][1] if done else None,
            "max_shear": c["max_shear"][0] if done else None,
            "max_shear_depth": c["max_shear"][1] if done else None,
            "max_deflection": c["max_deflection"][0] if done else None,
            "max_deflection_depth": c["max_deflection"][1] if done else None,
        })
        if not done:
            continue
        e = c["envelope"]
        columns = {"depth": e["depth"]}
        for q in ("deflection", "moment", "shear"):
            for k in ("max", "max_stage", "min", "min_stage"):
                columns[f"{q}_{k}"] = e[q][k]
        envelopes[c["name"]] = pd.DataFrame(columns)
        s = c["supports"]
        support_envelopes[c["name"]] = pd.DataFrame({
            "kind": [_KIND_NAMES[SupportKind(k)] for k in s["kind"]], "number": s["number"],
            "depth": s["depth"], "force": s["force"], "stage": s["stage"]})
    values = [{"effect": "moment", "value": raw["moment"][0], "depth": raw["moment"][1],
               "combination": raw["moment"][2] or None},
              {"effect": "shear", "value": raw["shear"][0], "depth": raw["shear"][1],
               "combination": raw["shear"][2] or None}]
    for kind, number, value, depth, combination in raw["support_forces"]:
        values.append({"effect": f"{_KIND_NAMES[SupportKind(kind)]} {number}", "value": value,
                       "depth": depth, "combination": combination or None})
    support_use = pd.DataFrame(raw["supports"], columns=["kind", "number", "combination",
                                                         "completed", "effect", "depth", "ratio"])
    support_use["kind"] = [_KIND_NAMES[SupportKind(k)] for k in support_use["kind"]]
    return Design(
        units=dict(raw["units"]), stages=raw["stages"], analyses=raw["analyses"],
        combinations=pd.DataFrame(rows).set_index("combination"),
        envelopes=envelopes, support_envelopes=support_envelopes,
        design_values=pd.DataFrame(values).set_index("effect"),
        embedment=dict(raw["embedment"]), strength_reduction=dict(raw["strength_reduction"]),
        section_use=pd.DataFrame(raw["sections"], columns=["section", "combination", "completed",
                                                           "effect", "depth", "ratio", "capacity",
                                                           "capacity_from"]),
        support_use=support_use, raw=raw)
