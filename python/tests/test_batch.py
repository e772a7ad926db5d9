"""korven.batch.run on a local cluster and on a real cluster of processes."""

import math
import threading
import time

import pytest

from conftest import ROOT

import korven
import korven.batch
from korven import deck as kd

SAND = kd.read_file(ROOT / "examples" / "cantilever-sand.dat")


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


def test_a_local_cluster_by_default_and_failures_as_rows(tmp_path):
    bad = "t\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 2.5\n"
    path = tmp_path / "sand.dat"
    SAND.write_file(path)
    decks = {"built": SAND, "text": SAND.write(), "path": path, "bad": bad}
    frame = korven.batch.run(decks, progress=False, inputs=[{"phi": 32}] * 4)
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
                outcome["frame"] = korven.batch.run(decks, client=dask_cluster.address,
                                                    progress=False)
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
        "    f = korven.batch.run([deck] * 4, client=c)\n"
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
    assert "rows 4" in shown and "4/4" in shown and "100%" in shown
    quiet = run(False)
    assert "rows 4" in quiet and "4/4" not in quiet
