"""Many analyses at once on Dask.

    import korven.batch
    frame = korven.batch.run(decks)                       # a LocalCluster on this machine
    frame = korven.batch.run(decks, client="tcp://host:8786")   # or a cluster
    frame = korven.batch.run(deck for deck in study())    # a generator, read as it goes
    frame = korven.batch.design(decks, request="wall.request.json")  # design checks

A deck is a `korven.deck.Deck`, the text of an input data file, or a path.
Decks travel in chunks, one Dask task per chunk, because an analysis takes
about as long as Dask spends on a task: a task analyses its whole chunk with the
interpreter lock released and sends back one DataFrame. Unless the caller gives
`chunk_size`, the first decks are analysed here, in this process, to time them
(their rows are kept), and chunks are sized for tasks of about a fifth of a
second of CPU, smaller towards the end of a study of known length so that the
workers finish together. Decks given by a generator or an iterator are read only as
chunks are sent, with a bounded number of chunks in flight, so that a study
never holds every deck text at once.

The result is a pandas DataFrame with one row per problem of every deck, in the
order of the decks: the deck's inputs, the outcome, iterations, extremes with
their depths and the support forces. A deck whose analysis fails is a row with
its error, never a lost run. When a worker dies, Dask's scheduler runs its
chunks again on the workers that are left.
"""

from __future__ import annotations

import functools
import itertools
import math
import os
import sys
import time
from typing import Callable, Iterable, Iterator, List, Mapping, Optional, Sequence, Tuple

__all__ = ["run", "design", "analyse_deck", "analyse_chunk"]

# Seconds a chunk should take on a worker: long beside Dask's few milliseconds
# per task, short enough for the progress bar and for the workers to finish together.
# Times are CPU times, so that a busy machine, which stretches the analyses and
# Dask's work on a task alike, does not make the chunks smaller.
TASK_SECONDS = 0.2
# Seconds of analyses timed here before the first chunk is sent.
PROBE_SECONDS = 0.05
# The most decks a chunk sized from the timing holds, in case the first decks
# were much quicker than the rest (decks that fail on their first lines).
MAX_CHUNK = 10_000
# Chunks in flight per worker thread: enough to keep every worker busy while
# results come back, few enough that a generator is never read far ahead.
IN_FLIGHT_PER_THREAD = 2

# The columns every analysed problem has, in the order of `analyse_deck`'s rows.
_SUMMARY_COLUMNS = ("problem", "title", "outcome", "iterations", "unit_system",
                    "max_deflection", "max_deflection_depth", "max_moment", "max_moment_depth",
                    "top_deflection", "max_shear", "max_shear_depth")


def _text_of(deck) -> str:
    if isinstance(deck, str):
        return deck
    if isinstance(deck, os.PathLike):
        with open(deck, "rb") as f:
            return f.read().decode("latin-1")
    if hasattr(deck, "write") and callable(deck.write):
        return deck.write()
    raise TypeError(f"not a deck: {type(deck).__name__}")


def _support_name(kind: int, number: int) -> str:
    return f"{'tie_back' if kind == 1 else 'strut'}_{number}_force"


def _support_columns(problem) -> dict:
    s = problem.supports
    out = {}
    if not len(s):
        return out
    for kind, number, force in zip(s.kind, s.number, s.force_per_support):
        out[_support_name(kind, number)] = float(force)
    return out


def _extremes(problem) -> dict:
    # The engine's own extremes; a problem without stations has none.
    if not len(problem.stations):
        return {"max_shear": float("nan"), "max_shear_depth": float("nan")}
    return {"max_shear": problem.max_shear, "max_shear_depth": problem.max_shear_depth}


def analyse_deck(text: str, full: bool = False) -> list:
    """The rows of one deck: summaries, errors caught into the rows.

    Returns plain data (and, with `full`, the problems' tables as copies) so
    that the result pickles. `analyse_chunk` gives the same rows as columns.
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


def analyse_chunk(texts: Sequence[str], full: bool = False):
    """The task of a chunk: the rows of `analyse_deck` for every deck, as one DataFrame.

    Column `deck` is the position of a row's deck in `texts`. Columns are in the
    order a DataFrame of those rows would have. With `full`, the rows go through
    `analyse_deck` one deck at a time, as the tables are objects anyway.
    """
    import pandas as pd

    from . import _korven

    texts = [_text_of(t) for t in texts]
    if full:
        return _frame_of_rows([(k, analyse_deck(t, full=True)) for k, t in enumerate(texts)])
    try:
        columns = _korven._analyse_summaries([t.encode("latin-1", "replace") for t in texts])
    except Exception:  # noqa: BLE001 - e.g. memory exhausted: deck by deck, errors as rows
        return _frame_of_rows([(k, analyse_deck(t)) for k, t in enumerate(texts)])
    frame = _summary_frame(columns)
    failed = [int(k) for k in columns["failed"]]
    if not failed:
        return frame if len(frame) else pd.DataFrame()
    # A failed deck runs again through analyse_deck, which words its error.
    failed_rows = {k: analyse_deck(texts[k]) for k in failed}
    both = pd.concat([frame, _frame_of_rows(list(failed_rows.items()))], ignore_index=True)
    both = both.take(both["deck"].to_numpy().argsort(kind="stable")).reset_index(drop=True)
    return both[_columns_in_order(columns, len(texts), failed_rows)]


def _frame_of_rows(deck_rows: List[Tuple[int, list]]):
    import pandas as pd

    return pd.DataFrame([{"deck": k, **row} for k, rows in deck_rows for row in rows])


def _outcome_names():
    import numpy as np

    from . import Outcome

    members = {int(v): name for name, v in Outcome.__members__.items()}
    names = np.empty(max(members) + 1, dtype=object)
    for value, name in members.items():
        names[value] = name
    return names


def _summary_frame(c: dict):
    """The rows of the decks that ran to their end, from the engine's columns."""
    import numpy as np
    import pandas as pd

    data = {"deck": c["deck"]}
    for name in _SUMMARY_COLUMNS:
        data[name] = c[name]
    data["outcome"] = _outcome_names()[c["outcome"]]
    for name, (tie_back, number) in _support_groups(c).items():
        values = np.full(len(c["deck"]), np.nan)
        mask = (c["support_kind"] == 1) == tie_back
        mask &= c["support_number"] == number
        # Entries run row by row, so the last of a row wins, as in a dict.
        values[c["support_row"][mask]] = c["support_force"][mask]
        data[name] = values
    return pd.DataFrame(data)


def _support_groups(c: dict, decks: Optional[Tuple[int, int]] = None) -> dict:
    """Support column names in the order they first appear, each with
    (is a tie back, number); only supports of decks in [first, last) with `decks`."""
    import numpy as np

    tie_back = c["support_kind"] == 1
    number = c["support_number"]
    keep = np.ones(len(number), dtype=bool)
    if decks is not None:
        deck = c["deck"][c["support_row"]]
        keep = (deck >= decks[0]) & (deck < decks[1])
    key = (np.where(tie_back, 0, 1) * (1 << 32) + number)[keep]
    _, first = np.unique(key, return_index=True)
    groups = {}
    for i in np.sort(first):
        is_tie_back, n = bool(tie_back[keep][i]), int(number[keep][i])
        groups[_support_name(1 if is_tie_back else 2, n)] = (is_tie_back, n)
    return groups


def _columns_in_order(c: dict, count: int, failed_rows: dict) -> list:
    """The columns of the chunk's rows in the order they first appear, deck by deck."""
    import numpy as np

    seen = {"deck": None}
    start = 0
    for k in sorted(failed_rows) + [count]:
        if np.any((c["deck"] >= start) & (c["deck"] < k)):
            seen.update(dict.fromkeys(_SUMMARY_COLUMNS))
            seen.update(dict.fromkeys(_support_groups(c, (start, k))))
        for row in failed_rows.get(k, []):
            seen.update(dict.fromkeys(row))
        start = k + 1
    return list(seen)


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


class _Study:
    """The decks as they are read: texts in chunks, labels and inputs kept."""

    def __init__(self, decks, inputs):
        self.labels: Optional[list] = None
        if isinstance(decks, Mapping):
            self.labels = list(decks.keys())
            decks = list(decks.values())
        self.total: Optional[int] = len(decks) if hasattr(decks, "__len__") else None
        if self.total is not None:
            for d in decks:  # a wrong type fails now, not halfway through the run
                if not (isinstance(d, (str, os.PathLike)) or callable(getattr(d, "write", None))):
                    raise TypeError(f"not a deck: {type(d).__name__}")
        self._decks: Iterator = iter(decks)
        self.inputs: Optional[list] = None
        self._inputs: Optional[Iterator] = None
        if inputs is not None:
            if hasattr(inputs, "to_dict"):
                inputs = inputs.to_dict("records")
            if self.total is not None and hasattr(inputs, "__len__") \
                    and len(inputs) != self.total:
                raise ValueError(f"{len(inputs)} inputs for {self.total} decks")
            self.inputs = []
            self._inputs = iter(inputs)
        self.read = 0
        self.exhausted = self.total == 0

    def take(self, count: int) -> Tuple[int, list]:
        """The position of the next deck and the texts of up to `count` decks."""
        offset = self.read
        texts = [_text_of(d) for d in itertools.islice(self._decks, count)]
        self.read += len(texts)
        self.exhausted = self.exhausted or len(texts) < count or self.remaining == 0
        if self._inputs is not None:
            more = list(itertools.islice(self._inputs, len(texts)))
            if len(more) != len(texts):
                raise ValueError(f"{len(self.inputs) + len(more)} inputs for more decks")
            self.inputs.extend(more)
        return offset, texts

    def check_inputs_used(self) -> None:
        if self._inputs is not None and next(self._inputs, None) is not None:
            raise ValueError(f"more inputs than the {self.read} decks")

    @property
    def remaining(self) -> Optional[int]:
        return None if self.total is None else self.total - self.read


def _timed_first_chunks(study: _Study, task: Callable, frames: dict, bar) -> Optional[float]:
    """Analyses the first decks here, in batches that double, until they took
    PROBE_SECONDS (the first batch, which warms the imports, is not timed).
    Their frames are kept; returns the seconds per deck, None when no deck was timed."""
    size, spent, per_deck = 1, 0.0, None
    warm = False
    while spent < PROBE_SECONDS:
        offset, texts = study.take(size)
        if not texts:
            break
        start = time.thread_time()
        frames[offset] = task(texts)
        took = time.thread_time() - start
        bar.update(len(texts))
        if warm:
            spent += took
            per_deck = took / len(texts)
        warm = True
        size *= 2
    return per_deck


class _Threads:
    """The worker threads of the cluster, asked for again at most once a second."""

    def __init__(self, client):
        self.client = client
        self.asked = -math.inf
        self.count = 1

    def __call__(self) -> int:
        if time.monotonic() - self.asked > 1.0:
            self.count = max(1, sum(self.client.nthreads().values()))
            self.asked = time.monotonic()
        return self.count


def _failed_chunk(count: int, error: BaseException):
    import pandas as pd

    kind = type(error).__name__
    return pd.DataFrame({"deck": range(count), "outcome": "NOT_SOLVED",
                         "error": f"{kind}: {error}", "error_kind": kind})


def run(decks, client=None, progress: bool = True, full: bool = False,
        inputs: Optional[Iterable[Mapping]] = None, retries: int = 0,
        chunk_size: Optional[int] = None):
    """Analyses every deck on Dask and returns a DataFrame of summaries.

    decks       a sequence, a generator or an iterator of decks, or a mapping of
                labels to decks; a deck is a `korven.deck.Deck`, an input data
                text, or an `os.PathLike`
    client      None: a LocalCluster with one worker per core, closed afterwards;
                a scheduler address ("tcp://127.0.0.1:8786"); or a
                `dask.distributed.Client`, left open
    progress    a progress bar of analyses on standard error when it is a terminal
    full        add a column `result` with the problems' tables (DataFrames)
    inputs      one mapping per deck (a sequence, an iterator or a DataFrame) whose
                items become columns of its rows; a result column of the same
                name keeps its value where it has one
    retries     extra attempts for a task that raised (a dead worker's tasks are
                rerun by the scheduler whatever this says)
    chunk_size  decks per task; None sizes chunks from a timing of the first
                analyses, made in this process. No cluster is started when
                those analyses were the whole study
    """
    return _study(decks, functools.partial(analyse_chunk, full=full), client, progress, inputs,
                  retries, chunk_size)


def design(decks, request=None, client=None, progress: bool = True,
           inputs: Optional[Iterable[Mapping]] = None, retries: int = 0,
           chunk_size: Optional[int] = None, **keywords):
    """The design checks of every deck on Dask (`korven.design` of each), one
    row per deck (`korven.design.summary_row`): governing values and their
    combinations, critical embedment, strength-reduction factor, use ratios.

    request and keywords are those of `korven.design` and hold for every deck;
    they are checked here, before any deck is sent. The other arguments are
    those of `run`; a deck the engine refuses is a row with its error.
    """
    from .design import _resolved, design_chunk

    resolved = _resolved(request, **keywords)
    return _study(decks, functools.partial(design_chunk, resolved=resolved), client, progress,
                  inputs, retries, chunk_size)


def _study(decks, task: Callable, client, progress: bool, inputs, retries: int,
           chunk_size: Optional[int]):
    """Runs `task` over chunks of the decks and gathers its rows in the decks' order."""
    if chunk_size is not None and (isinstance(chunk_size, bool) or not isinstance(chunk_size, int)
                                   or chunk_size < 1):
        raise ValueError(f"chunk_size must be a positive integer, not {chunk_size!r}")
    study = _Study(decks, inputs)
    frames: dict = {}
    bar = _progress_bar(study.total, progress)
    try:
        per_deck = None
        if chunk_size is None:
            per_deck = _timed_first_chunks(study, task, frames, bar)
        if not study.exhausted:
            _run_on_cluster(study, client, task, retries, chunk_size, per_deck, frames, bar)
    finally:
        bar.close()
    study.check_inputs_used()
    return _assemble(sorted(frames.items()), study)


def _run_on_cluster(study: _Study, client, task: Callable, retries: int,
                    chunk_size: Optional[int], per_deck: Optional[float], frames: dict,
                    bar) -> None:
    from dask.distributed import as_completed

    client, owns_client, owned_cluster = _make_client(client)
    threads = _Threads(client)
    guided = chunk_size is None and study.total is not None
    if chunk_size is None:
        chunk_size = MAX_CHUNK if not per_deck else round(TASK_SECONDS / per_deck)
        chunk_size = max(1, min(MAX_CHUNK, chunk_size))

    def next_size() -> int:
        if not guided:
            return chunk_size
        # Guided towards the end: a chunk is at most an even share of what is
        # left, and at least an eighth of the full size.
        share = math.ceil(study.remaining / (2 * threads()))
        return max(1, chunk_size // 8, min(chunk_size, share))

    pending: dict = {}

    def submit(ac) -> bool:
        if study.exhausted:
            return False
        offset, texts = study.take(next_size())
        if not texts:
            return False
        future = client.submit(task, texts, retries=retries, pure=False)
        pending[future.key] = (future, offset, len(texts))
        ac.add(future)
        return True

    try:
        ac = as_completed()
        while len(pending) < IN_FLIGHT_PER_THREAD * threads() and submit(ac):
            pass
        for future in ac:
            _, offset, count = pending.pop(future.key)
            try:
                frames[offset] = future.result()
            except Exception as e:  # noqa: BLE001 - e.g. KilledWorker after too many deaths
                frames[offset] = _failed_chunk(count, e)
            future.release()
            bar.update(count)
            while len(pending) < IN_FLIGHT_PER_THREAD * threads() and submit(ac):
                pass
    finally:
        if owns_client:
            client.close()
        elif pending:  # interrupted: the caller's cluster has better things to do
            client.cancel([f for f, _, _ in pending.values()])
        if owned_cluster is not None:
            owned_cluster.close()


def _assemble(frames: list, study: _Study):
    """The rows of every chunk, given as (offset, frame) in the decks' order,
    with the decks' labels and inputs."""
    import pandas as pd

    shifted = []
    for offset, frame in frames:
        if len(frame):
            frame["deck"] = frame["deck"].to_numpy() + offset
            shifted.append(frame)
    frame = pd.concat(shifted, ignore_index=True) if shifted else pd.DataFrame()
    if len(frame):
        position = frame["deck"].to_numpy()
        if study.labels is not None:
            frame["deck"] = pd.Series(study.labels).take(position).to_numpy()
        if study.inputs:
            given = pd.DataFrame(study.inputs).take(position).reset_index(drop=True)
            for name in given.columns.intersection(frame.columns):
                given[name] = frame[name].combine_first(given[name])
            rest = frame.drop(columns=given.columns.intersection(frame.columns))
            frame = pd.concat([rest[["deck"]], given, rest.drop(columns="deck")], axis=1)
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


def _progress_bar(total: Optional[int], wanted: bool):
    if not (wanted and sys.stderr.isatty()):
        return _NoBar()
    from tqdm import tqdm

    return tqdm(total=total, unit="analysis", file=sys.stderr)
