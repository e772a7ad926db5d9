"""Shared fixtures: the built package, the CLI, the examples and a real Dask cluster."""

import os
import signal
import socket
import subprocess
import sys
import threading
import time
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("KORVEN_BUILD_DIR", ROOT / "build" / "release"))
PACKAGE_DIR = BUILD / "python"
TESTS_DIR = Path(__file__).resolve().parent
if str(PACKAGE_DIR) not in sys.path:
    sys.path.insert(0, str(PACKAGE_DIR))

CLI = BUILD / "korven"
# staged-cut-short.dat ends inside its second stage on purpose: it shows that a
# read error keeps the finished stage, so it never gives a whole analysis.
CUT_SHORT = ROOT / "examples" / "staged-cut-short.dat"
EXAMPLES = sorted(p for p in (ROOT / "examples").rglob("*.dat") if p != CUT_SHORT)


def example_ids():
    return [str(p.relative_to(ROOT / "examples").with_suffix("")) for p in EXAMPLES]


@pytest.fixture(scope="session")
def cli():
    if not CLI.exists():
        pytest.fail(f"the command-line tool is not built: {CLI}")
    return CLI


def _free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Cluster:
    """A dask scheduler and named workers, each its own process on 127.0.0.1."""

    def __init__(self, workdir: Path):
        self.workdir = workdir
        self.port = _free_port()
        self.address = f"tcp://127.0.0.1:{self.port}"
        self.processes: dict = {}
        env = dict(os.environ)
        env["PYTHONPATH"] = os.pathsep.join([str(PACKAGE_DIR), str(TESTS_DIR)])
        env.pop("DASK_DISTRIBUTED__WORKER__DAEMON", None)
        self.env = env

    def _start(self, name, args):
        log = open(self.workdir / f"{name}.log", "wb")
        self.processes[name] = subprocess.Popen(
            ["dask", *args], env=self.env, stdout=log, stderr=subprocess.STDOUT,
            cwd=self.workdir, start_new_session=True)

    def start(self, workers):
        self._start("scheduler", ["scheduler", "--host", "127.0.0.1", "--port", str(self.port),
                                  "--no-dashboard"])
        for name in workers:
            # No nanny: the worker is the process, so killing it kills the worker.
            self._start(name, ["worker", self.address, "--name", name, "--nthreads", "1",
                               "--no-nanny", "--no-dashboard", "--death-timeout", "60",
                               "--local-directory", str(self.workdir / name)])

    def wait_for_workers(self, client, count, timeout=60):
        client.wait_for_workers(count, timeout=timeout)

    def kill(self, name):
        self.processes[name].send_signal(signal.SIGKILL)
        self.processes[name].wait(timeout=30)

    def stop(self):
        for name, proc in reversed(list(self.processes.items())):
            if proc.poll() is None:
                proc.terminate()
        deadline = time.monotonic() + 20
        for proc in self.processes.values():
            try:
                proc.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait(timeout=10)


@pytest.fixture
def dask_cluster(tmp_path):
    """Scheduler and two workers, stopped after the test, and killed by a
    watchdog if the test runs past five minutes, so that nothing hangs."""
    cluster = Cluster(tmp_path)
    watchdog = threading.Timer(300, cluster.stop)
    watchdog.daemon = True
    watchdog.start()
    try:
        cluster.start(["steady", "victim"])
        yield cluster
    finally:
        watchdog.cancel()
        cluster.stop()
