"""Analyses per second of korven.batch.run on Dask, against a plain loop.

    bash scripts/build-python.sh
    /usr/bin/python3 bench/dask_throughput.py [--count 10000] [--memory-count 100000]

One run over the same variants of examples/cantilever-sand.dat (embedment and
friction angle varied, as in python/tests/test_batch.py):

  loop        korven.analyse in a plain loop, one thread, in this process
  local 1     korven.batch.run on a LocalCluster of one worker process
  local 2     the same with two worker processes
  cluster 2   a `dask scheduler` and two `dask worker` processes on 127.0.0.1,
              started and stopped here

The texts are made before any timing, so that every route does the same work,
and each cluster has imported korven and analysed a deck before it is timed;
the timing of a route is its whole `korven.batch.run` call. Then a process of
its own analyses --memory-count variants given as a generator of deck builders
on a LocalCluster of two workers, and reports its peak resident memory.

Targets: two workers at least 1.6 times the loop's rate, one worker within
20 % of it, the client's peak memory under 500 MB. The machine's load average
is printed before and after: on a busy machine the figures mean little, and
every worker process runs in a session of its own (see local_route).
"""

import argparse
import copy
import json
import os
import pathlib
import resource
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]


def variant(template, i: int):
    """The i-th cantilever: 24 to 43 increments of 12 in, phi from 30 deg by 0.7 every 20."""
    deck = copy.deepcopy(template)
    p = deck.problems[0]
    p.control.increments = 24 + i % 20
    p.control.wall_height = 12.0 * p.control.increments
    p.wall_sections[0].bottom = float(p.control.increments)
    for layer in p.soil.layers:
        layer.phi = layer.phi_bottom = 30.0 + (i // 20 % 20) * 0.7
    return deck


def template():
    from korven import deck as kd

    return kd.read_file(ROOT / "examples" / "cantilever-sand.dat")


def load() -> str:
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def cpu_seconds() -> float:
    """CPU time of this process, user and system."""
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime


def loop_route(texts):
    import korven

    moments = []
    cpu = cpu_seconds()
    start = time.perf_counter()
    for text in texts:
        moments.append(korven.analyse(text).problems[0].max_moment)
    return time.perf_counter() - start, moments, {"loop": cpu_seconds() - cpu}


def batch_route(client, texts):
    import korven.batch

    # Every worker imports korven and pandas and analyses once before the timing.
    client.run(korven.batch.analyse_chunk, texts[:1])
    workers = client.run(cpu_seconds)
    cpu = cpu_seconds()
    start = time.perf_counter()
    frame = korven.batch.run(texts, client=client, progress=False)
    seconds = time.perf_counter() - start
    # The CPU a route spends does not depend on how busy the machine is.
    spent = {"client": cpu_seconds() - cpu,
             "workers": sum(client.run(cpu_seconds).values()) - sum(workers.values())}
    return seconds, list(frame["max_moment"]), spent


def own_session() -> None:
    """Puts a worker process in a session of its own (see local_route)."""
    try:
        os.setsid()
    except PermissionError:  # already the leader of one
        pass


def local_route(workers: int, texts):
    from dask.distributed import Client, LocalCluster

    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                      host="127.0.0.1", dashboard_address=None) as cluster, \
            Client(cluster) as client:
        # Linux's autogroup scheduling shares a busy machine between sessions,
        # not processes: left in this process's session, the workers would
        # share one part between them, while the loop has one to itself and
        # the `dask worker` processes of cluster_route have one each.
        client.run(own_session)
        return batch_route(client, texts)


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def cluster_route(workers: int, texts, package_dir: pathlib.Path):
    """A scheduler and worker processes of the `dask` command on 127.0.0.1."""
    from dask.distributed import Client

    dask = shutil.which("dask") or "/usr/bin/dask"
    address = f"tcp://127.0.0.1:{free_port()}"
    env = dict(os.environ, PYTHONPATH=str(package_dir))
    processes = []
    with tempfile.TemporaryDirectory(prefix="korven-dask-bench-") as work:

        def start(args):
            log = open(pathlib.Path(work) / f"{len(processes)}.log", "wb")
            processes.append(subprocess.Popen([dask, *args], env=env, cwd=work, stdout=log,
                                              stderr=subprocess.STDOUT, start_new_session=True))

        def stop():
            for proc in reversed(processes):
                if proc.poll() is None:
                    proc.terminate()
            for proc in processes:
                try:
                    proc.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait(timeout=10)

        # Whatever happens here, nothing outlives ten minutes.
        watchdog = threading.Timer(600, stop)
        watchdog.daemon = True
        watchdog.start()
        try:
            start(["scheduler", "--host", "127.0.0.1", "--port", address.rsplit(":", 1)[1],
                   "--no-dashboard"])
            for k in range(workers):
                start(["worker", address, "--host", "127.0.0.1", "--name", f"bench-{k}",
                       "--nthreads", "1", "--no-dashboard", "--death-timeout", "60",
                       "--local-directory", str(pathlib.Path(work) / f"worker-{k}")])
            with Client(address, timeout=60) as client:
                client.wait_for_workers(workers, timeout=120)
                return batch_route(client, texts)
        finally:
            watchdog.cancel()
            stop()


def memory_child(count: int) -> int:
    """Run in a process of its own: a generator study, then its peak memory as JSON."""
    import korven.batch
    from dask.distributed import Client, LocalCluster

    deck = template()
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
        start = time.perf_counter()
        frame = korven.batch.run((variant(deck, i) for i in range(count)), client=client,
                                 progress=False)
        seconds = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
    print(json.dumps({"rows": len(frame), "errors": int(frame["error"].notna().sum()),
                      "seconds": seconds, "before_mb": before, "peak_mb": peak}))
    return 0


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=str(ROOT / "build" / "release"))
    ap.add_argument("--count", type=int, default=10_000)
    ap.add_argument("--memory-count", type=int, default=100_000)
    ap.add_argument("--memory-child", type=int, help=argparse.SUPPRESS)
    args = ap.parse_args()
    package_dir = pathlib.Path(args.build).resolve() / "python"
    sys.path.insert(0, str(package_dir))
    if args.memory_child:
        return memory_child(args.memory_child)

    print(f"load average before: {load()}  ({os.cpu_count()} cores)")
    deck = template()
    texts = [variant(deck, i).write() for i in range(args.count)]
    print(f"{len(texts)} variants of examples/cantilever-sand.dat")
    loop_seconds, expected, loop_cpu = loop_route(texts)
    routes = [("loop", loop_seconds, loop_cpu)]
    for name, route in (("local 1", lambda: local_route(1, texts)),
                        ("local 2", lambda: local_route(2, texts)),
                        ("cluster 2", lambda: cluster_route(2, texts, package_dir))):
        seconds, moments, cpu = route()
        if moments != expected:
            print(f"{name}: the largest moments differ from the loop's")
            return 1
        routes.append((name, seconds, cpu))
    loop_rate = len(texts) / loop_seconds
    for name, seconds, cpu in routes:
        rate = len(texts) / seconds
        spent = ", ".join(f"{who} {1e3 * s / len(texts):.3f}" for who, s in cpu.items())
        print(f"{name:10s} {seconds:7.2f} s {rate:8.0f} analyses/s  {rate / loop_rate:5.2f} x loop"
              f"   CPU ms per analysis: {spent}")
    rates = {name: len(texts) / seconds / loop_rate for name, seconds, _ in routes}
    print(f"load average after the rates: {load()}")

    child = subprocess.run([sys.executable, __file__, "--build", args.build,
                            "--memory-child", str(args.memory_count)],
                           capture_output=True, text=True, timeout=1800)
    if child.returncode != 0:
        print(child.stdout + child.stderr)
        return 1
    memory = json.loads(child.stdout.strip().splitlines()[-1])
    print(f"generator of {args.memory_count} deck builders, LocalCluster of 2: "
          f"{memory['rows']} rows ({memory['errors']} errors) in {memory['seconds']:.1f} s, "
          f"{args.memory_count / memory['seconds']:.0f} analyses/s; client peak RSS "
          f"{memory['peak_mb']:.0f} MB ({memory['before_mb']:.0f} MB before the study)")
    print(f"load average after: {load()}")
    checks = [("local 2 >= 1.6 x loop", rates["local 2"] >= 1.6),
              ("cluster 2 >= 1.6 x loop", rates["cluster 2"] >= 1.6),
              ("local 1 within 20 % of loop", rates["local 1"] >= 0.8),
              ("client peak RSS < 500 MB", memory["peak_mb"] < 500.0)]
    for what, ok in checks:
        print(f"{'met' if ok else 'MISSED':6s} {what}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
