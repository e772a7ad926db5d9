"""Many analyses at once on Dask.

    import korven.batch
    frame = korven.batch.run(decks)                       # a LocalCluster on this machine
    frame = korven.batch.run(decks, client="tcp://host:8786")   # or a cluster

Each deck (a `korven.deck.Deck`, the text of an input data file, or a path)
becomes one Dask task. The result is a pandas DataFrame with one row per
problem of every deck: the deck's inputs, the outcome, iterations, extremes with
their depths and the support forces. A deck whose analysis fails is a row with
its error, never a lost run. When a worker dies, Dask's scheduler runs its tasks
again on the workers that are left.
"""

from __future__ import annotations

import os
import sys
from typing import Iterable, Mapping, Optional, Sequence

__all__ = ["run", "analyse_deck"]


def _text_of(deck) -> str:
    if isinstance(deck, str):
        return deck
    if isinstance(deck, os.PathLike):
        with open(deck, "rb") as f:
            return f.read().decode("latin-1")
    if hasattr(deck, "write") and callable(deck.write):
        return deck.write()
    raise TypeError(f"not a deck: {type(deck).__name__}")


def _support_columns(problem) -> dict:
    s = problem.supports
    out = {}
    if not len(s):
        return out
    for kind, number, force in zip(s.kind, s.number, s.force_per_support):
        name = "tie_back" if kind == 1 else "strut"
        out[f"{name}_{number}_force"] = float(force)
    return out


def _extremes(problem) -> dict:
    st = problem.stations
    out = {"max_shear": float("nan"), "max_shear_depth": float("nan")}
    if len(st):
        import numpy as np

        i = int(np.argmax(np.abs(st.shear)))
        out = {"max_shear": float(abs(st.shear[i])), "max_shear_depth": float(st.depth[i])}
    return out


def analyse_deck(text: str, full: bool = False) -> list:
    """The task of one deck: rows of summaries, errors caught into the rows.

    Runs on a worker; returns plain data (and, with `full`, the problems' tables
    as copies) so that the result pickles back to the client.
    """
    import korven

    error = None
    error_kind = None
    analysis = None
    try:
        analysis = korven.analyse(text)
    except korven.KorvenError as e:
        error, error_kind, analysis = str(e), type(e).__name__, e.analysis
    except Exception as e:  # noqa: BLE001 - a deck must come back as a row, whatever it did
        error, error_kind = f"{type(e).__name__}: {e}", type(e).__name__
    rows = []
    problems = analysis.problems if analysis is not None else []
    for p in problems:
        row = p.summary()
        row.update(_extremes(p))
        row.update(_support_columns(p))
        if full:
            row["result"] = _full_result(p)
        rows.append(row)
    if error is not None:
        if rows:
            rows[-1]["error"], rows[-1]["error_kind"] = error, error_kind
        else:
            rows.append({"outcome": "NOT_SOLVED", "error": error, "error_kind": error_kind})
    return rows


def _full_result(p) -> dict:
    tables = ("stations", "supports", "restraints", "node_reactions", "earth_pressure",
              "monitor")
    out = {name: getattr(p, name).to_frame() for name in tables}
    out["units"] = dict(p.units)
    return out


def _make_client(client):
    """The client to use, whether this call must close it, and its own cluster."""
    from dask.distributed import Client, LocalCluster

    if client is None:
        cores = os.cpu_count() or 1
        cluster = LocalCluster(n_workers=cores, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        return Client(cluster), True, cluster
    if isinstance(client, str):
        return Client(client), True, None
    return client, False, None


def run(decks, client=None, progress: bool = True, full: bool = False,
        inputs: Optional[Sequence[Mapping]] = None, retries: int = 0):
    """Analyses every deck on Dask and returns a DataFrame of summaries.

    decks     a sequence of decks, or a mapping of labels to decks; a deck is a
              `korven.deck.Deck`, an input data text, or an `os.PathLike`
    client    None: a LocalCluster with one worker per core, closed afterwards;
              a scheduler address ("tcp://127.0.0.1:8786"); or a
              `dask.distributed.Client`, left open
    progress  a progress bar on standard error when it is a terminal
    full      add a column `result` with the problems' tables (DataFrames)
    inputs    one mapping per deck whose items become columns of its rows
    retries   extra attempts for a task that raised (a dead worker's tasks are
              rerun by the scheduler whatever this says)
    """
    import pandas as pd
    from dask.distributed import as_completed

    if isinstance(decks, Mapping):
        labels, items = list(decks.keys()), list(decks.values())
    else:
        items = list(decks)
        labels = list(range(len(items)))
    if inputs is not None:
        inputs = list(inputs.to_dict("records") if hasattr(inputs, "to_dict") else inputs)
        if len(inputs) != len(items):
            raise ValueError(f"{len(inputs)} inputs for {len(items)} decks")
    texts = [_text_of(d) for d in items]

    client, owns_client, owned_cluster = _make_client(client)
    try:
        futures = client.map(analyse_deck, texts, full=full, retries=retries, pure=False)
        index_of = {f.key: i for i, f in enumerate(futures)}
        results: list = [None] * len(futures)
        bar = _progress_bar(len(futures), progress)
        try:
            for future in as_completed(futures):
                i = index_of[future.key]
                try:
                    results[i] = future.result()
                except Exception as e:  # noqa: BLE001 - e.g. KilledWorker after too many deaths
                    results[i] = [{"outcome": "NOT_SOLVED", "error": f"{type(e).__name__}: {e}",
                                   "error_kind": type(e).__name__}]
                bar.update(1)
        finally:
            bar.close()
    finally:
        if owns_client:
            client.close()
        if owned_cluster is not None:
            owned_cluster.close()

    rows = []
    for i, deck_rows in enumerate(results):
        for row in deck_rows:
            full_row = {"deck": labels[i]}
            if inputs is not None:
                full_row.update(inputs[i])
            full_row.update(row)
            rows.append(full_row)
    frame = pd.DataFrame(rows)
    for column in ("error", "error_kind"):
        if column not in frame:
            frame[column] = None
        else:
            frame[column] = frame[column].astype(object).where(frame[column].notna(), None)
    return frame


class _NoBar:
    def update(self, n: int) -> None:
        pass

    def close(self) -> None:
        pass


def _progress_bar(total: int, wanted: bool):
    if not (wanted and sys.stderr.isatty()):
        return _NoBar()
    from tqdm import tqdm

    return tqdm(total=total, unit="analysis", file=sys.stderr)
