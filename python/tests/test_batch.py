"""korven.batch.run on a local cluster and on a real cluster of processes."""

import math
import threading
import time

import pandas as pd
import pytest

from conftest import CUT_SHORT, ROOT

import korven
import korven.batch
from korven import deck as kd

SAND = kd.read_file(ROOT / "examples" / "cantilever-sand.dat")
# Fails on its second line, before any problem: a row with nothing but the error.
BAD = "t\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 2.5\n"


def variants(count):
    """Cantilevers in sand of different embedment and friction angle."""
    out = []
    for i in range(count):
        d = kd.read(SAND.write())
        p = d.problems[0]
        p.control.increments = 24 + i % 20
        p.control.wall_height = 12.0 * p.control.increments
        p.wall_sections[0].bottom = float(p.control.increments)
        for layer in p.soil.layers:
            layer.phi = layer.phi_bottom = 30.0 + (i // 20) * 0.7
        out.append(d)
    return out


def mixed_study():
    """Variants with failures among them: the first and the last deck fail
    outright, a staged deck has several problems and tie-back forces, and a
    deck cut short keeps its finished stage with the error on its last row."""
    texts = [d.write() for d in variants(40)]
    texts[0] = texts[-1] = BAD
    texts[7] = (ROOT / "examples" / "staged-tied-back.dat").read_text(encoding="latin-1")
    texts[12] = CUT_SHORT.read_text(encoding="latin-1")
    texts[20] = (ROOT / "examples" / "braced-terzaghi-peck.dat").read_text(encoding="latin-1")
    return texts


MIXED = mixed_study()


def serial_frame(texts, inputs=None):
    """What the batch returned when it ran deck after deck: a frame of row dicts."""
    rows = []
    for i, text in enumerate(texts):
        for row in korven.batch.analyse_deck(text):
            rows.append({"deck": i, **(inputs[i] if inputs else {}), **row})
    frame = pd.DataFrame(rows)
    for column in ("error", "error_kind"):
        if column not in frame:
            frame[column] = None
        frame[column] = frame[column].astype(object).where(frame[column].notna(), None)
    return frame


def same(a, b):
    if isinstance(a, float) and isinstance(b, float):
        return a == b or (math.isnan(a) and math.isnan(b))
    return a == b


def assert_rows_equal_serial(frame, decks):
    for i, deck in enumerate(decks):
        expected = korven.batch.analyse_deck(deck.write())
        got = frame[frame["deck"] == i].to_dict("records")
        assert len(got) == len(expected), i
        for g, e in zip(got, expected):
            for key, value in e.items():
                assert same(g[key], value), (i, key, g[key], value)


@pytest.fixture(scope="module")
def local_client():
    from dask.distributed import Client, LocalCluster

    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        yield client


class CountingBar:
    def __init__(self, total):
        self.total = total
        self.counts = []

    def update(self, n):
        self.counts.append(n)

    def close(self):
        pass


@pytest.fixture
def bars(monkeypatch):
    made = []

    def make(total, wanted):
        made.append(CountingBar(total))
        return made[-1]

    monkeypatch.setattr(korven.batch, "_progress_bar", make)
    return made


# None: sized from a timing of the first decks, cut short here so that most
# decks still go to the cluster.
@pytest.mark.parametrize("chunk_size", [None, 1, 3, 1000])
def test_chunks_give_the_rows_of_the_serial_run_in_order(local_client, monkeypatch, bars,
                                                         chunk_size):
    monkeypatch.setattr(korven.batch, "PROBE_SECONDS", 1e-6)
    labels = {f"wall {i}": text for i, text in enumerate(MIXED)}
    frame = korven.batch.run(labels, client=local_client, chunk_size=chunk_size)
    expected = serial_frame(MIXED)
    expected["deck"] = [f"wall {i}" for i in expected["deck"]]
    pd.testing.assert_frame_equal(frame, expected)
    assert bars[0].total == len(MIXED) and sum(bars[0].counts) == len(MIXED)
    if chunk_size is not None:
        whole, rest = divmod(len(MIXED), chunk_size)
        assert sorted(bars[0].counts) == sorted([chunk_size] * whole + [rest] * (rest > 0))


def test_a_generator_is_read_only_as_far_as_the_chunks_in_flight(local_client, bars):
    chunk, count = 3, 60
    texts = [d.write() for d in variants(count)]
    ahead = []

    def decks():
        for i, deck in enumerate(variants(count)):
            ahead.append(i - sum(bars[0].counts))
            yield deck

    inputs = [{"variant": i, "phi": 30.0 + (i // 20) * 0.7} for i in range(count)]
    frame = korven.batch.run(decks(), client=local_client, chunk_size=chunk,
                             inputs=iter(inputs))
    pd.testing.assert_frame_equal(frame, serial_frame(texts, inputs))
    threads = sum(local_client.nthreads().values())
    assert max(ahead) < korven.batch.IN_FLIGHT_PER_THREAD * threads * chunk
    assert bars[0].total is None and bars[0].counts == [chunk] * (count // chunk)


def test_full_results_travel_in_chunks(local_client):
    frame = korven.batch.run(MIXED[:9], client=local_client, progress=False, full=True,
                             chunk_size=4)
    pd.testing.assert_frame_equal(frame.drop(columns="result"), serial_frame(MIXED[:9]))
    for row in frame[frame["error"].isna()].itertuples():
        stations = row.result["stations"]
        assert stations["moment"].abs().max() == row.max_moment
        assert stations["deflection"].iloc[0] == row.top_deflection


@pytest.mark.parametrize("decks, options, error", [
    ([SAND, SAND], {"chunk_size": 0}, ValueError),
    ([SAND, SAND], {"chunk_size": 2.5}, ValueError),
    ([SAND, SAND], {"chunk_size": True}, ValueError),
    ([SAND, SAND], {"inputs": [{"phi": 30}]}, ValueError),
    ([SAND, 42], {}, TypeError),
])
def test_wrong_arguments_fail_before_any_analysis(decks, options, error):
    # Port 9 (discard) has no scheduler: reaching for the cluster would fail otherwise.
    with pytest.raises(error):
        korven.batch.run(decks, client="tcp://127.0.0.1:9", progress=False, **options)


def test_a_local_cluster_by_default_and_failures_as_rows(tmp_path):
    path = tmp_path / "sand.dat"
    SAND.write_file(path)
    decks = {"built": SAND, "text": SAND.write(), "path": path, "bad": BAD}
    frame = korven.batch.run(decks, progress=False, inputs=[{"phi": 32}] * 4, chunk_size=2)
    rows = {r["deck"]: r for r in frame.to_dict("records")}
    assert rows["bad"]["error_kind"] == "InputError"
    assert "line 2" in rows["bad"]["error"]
    for name in ("built", "text", "path"):
        assert rows[name]["outcome"] == "COMPLETED" and rows[name]["error"] is None
        assert rows[name]["max_moment"] == rows["built"]["max_moment"]
        assert rows[name]["phi"] == 32
    one = korven.analyse(SAND).problems[0]
    assert rows["built"]["max_moment"] == one.max_moment
    assert rows["built"]["top_deflection"] == one.stations.deflection[0]


def test_a_cluster_loses_nothing_when_a_worker_is_killed(dask_cluster, tmp_path):
    from distributed import Client

    from cluster_plugins import FreezeAfter

    decks = variants(200)
    signal_file = tmp_path / "victim-frozen"
    with Client(dask_cluster.address, timeout=60) as client:
        client.wait_for_workers(2, timeout=120)
        client.register_worker_plugin(FreezeAfter("victim", 10, str(signal_file)))
        outcome = {}

        def run():
            try:
                # Chunks of 5 decks: the victim holds chunks done and due when it dies.
                outcome["frame"] = korven.batch.run(decks, client=dask_cluster.address,
                                                    progress=False, chunk_size=5)
            except BaseException as e:  # noqa: BLE001 - reported by the test below
                outcome["error"] = e

        runner = threading.Thread(target=run)
        runner.start()
        deadline = time.monotonic() + 180
        while not signal_file.exists() and time.monotonic() < deadline and runner.is_alive():
            time.sleep(0.05)
        assert signal_file.exists(), "the victim worker never reached its tenth task"
        dask_cluster.kill("victim")
        runner.join(timeout=240)
        assert not runner.is_alive(), "the batch did not finish"
        assert "error" not in outcome, outcome.get("error")
        assert list(client.scheduler_info()["workers"].values())[0]["name"] == "steady"

    frame = outcome["frame"]
    assert dask_cluster.processes["victim"].returncode == -9
    assert sorted(set(frame["deck"])) == list(range(200))
    assert frame["error"].isna().all()
    assert_rows_equal_serial(frame, decks)


def test_a_progress_bar_on_a_terminal_and_none_otherwise(tmp_path):
    import os
    import pty
    import subprocess
    import sys

    from conftest import PACKAGE_DIR

    script = (
        "import korven.batch, korven.deck as kd\n"
        "from dask.distributed import Client\n"
        f"deck = kd.read_file({str(ROOT / 'examples' / 'cantilever-sand.dat')!r})\n"
        "with Client(processes=False, dashboard_address=None) as c:\n"
        "    f = korven.batch.run([deck] * 7, client=c, chunk_size=3)\n"
        "print('rows', len(f))\n"
    )
    env = dict(os.environ, PYTHONPATH=str(PACKAGE_DIR))

    def run(on_terminal):
        if not on_terminal:
            done = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True,
                                  timeout=180)
            return (done.stdout + done.stderr).decode()
        leader, follower = pty.openpty()
        proc = subprocess.Popen([sys.executable, "-c", script], env=env, stdin=follower,
                                stdout=follower, stderr=follower)
        os.close(follower)
        out = b""
        while True:
            try:
                chunk = os.read(leader, 4096)
            except OSError:
                break
            if not chunk:
                break
            out += chunk
        proc.wait(timeout=180)
        os.close(leader)
        return out.decode(errors="replace")

    shown = run(True)
    # Seven analyses in chunks of three: the bar counts analyses.
    assert "rows 7" in shown and "7/7" in shown and "100%" in shown
    quiet = run(False)
    assert "rows 7" in quiet and "7/7" not in quiet


def test_design_studies_travel_in_chunks_with_refusals_as_rows(local_client, monkeypatch, bars):
    from korven.design import SectionCheck

    monkeypatch.setattr(korven.batch, "PROBE_SECONDS", 1e-6)
    staged = (ROOT / "examples" / "staged-tied-back.dat").read_text(encoding="latin-1")
    texts = [d.write() for d in variants(4)] + [staged, BAD]
    checks = dict(sections=[SectionCheck(1, 50000.0, 18.1)], strength_reduction=False)
    frame = korven.batch.design(texts, client=local_client, chunk_size=2, **checks)
    assert list(frame["deck"]) == list(range(len(texts)))
    assert sum(bars[-1].counts) == len(texts)
    for i, text in enumerate(texts[:-1]):
        d = korven.design(text, **checks)
        row = frame.iloc[i]
        moment = d.design_values.loc["moment"]
        assert (row["moment"], row["moment_combination"]) == (moment["value"], moment["combination"])
        assert row["critical_toe_depth"] == d.embedment["critical_toe_depth"]
        assert row["completed"] == bool(d.combinations["completed"].all())
        assert row["strength_reduction_factor"] is None or math.isnan(row["strength_reduction_factor"])
        # The section's use is the governing moment over fy times W.
        assert math.isclose(row["max_section_use"], row["moment"] / (50000.0 * 18.1), rel_tol=1e-12)
    assert frame.iloc[4]["tie_back_1"] == korven.design(staged, **checks).design_values.loc[
        "tie back 1", "value"]
    refused = frame.iloc[-1]
    assert refused["error_kind"] == "InputError" and not refused["completed"]
    with pytest.raises(ValueError, match="reduction_limit"):
        korven.batch.design(texts, client=local_client, reduction_limit=0.5)
