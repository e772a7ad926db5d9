"""Analyses per second through Python on two threads, against the C++ API.

    cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DKORVEN_BENCH=ON -DKORVEN_PYTHON=ON
    cmake --build build/bench --target _korven analysis_bench
    /usr/bin/python3 bench/python_throughput.py --build build/bench

Both sides analyse examples/cantilever-sand.dat with numbers only (no texts),
on two threads, for a few seconds each; the C++ figure comes from the Google
Benchmark of the in-memory API. The binding's overhead is 1 - python / c++.
"""

import argparse
import json
import pathlib
import subprocess
import sys
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]


def python_rate(text: str, threads: int, seconds: float) -> float:
    import korven

    korven.analyse(text)  # warm up: imports, first allocation
    counts = [0] * threads
    stop = threading.Event()

    def work(k: int) -> None:
        while not stop.is_set():
            korven.analyse(text)
            counts[k] += 1

    workers = [threading.Thread(target=work, args=(k,)) for k in range(threads)]
    start = time.perf_counter()
    for w in workers:
        w.start()
    time.sleep(seconds)
    stop.set()
    for w in workers:
        w.join()
    return sum(counts) / (time.perf_counter() - start)


def cxx_rate(binary: pathlib.Path, name_filter: str) -> float:
    out = subprocess.run([str(binary), f"--benchmark_filter={name_filter}",
                          "--benchmark_format=json", "--benchmark_min_time=3"],
                         capture_output=True, check=True, text=True).stdout
    runs = json.loads(out)["benchmarks"]
    rates = [b["items_per_second"] for b in runs if "items_per_second" in b]
    if not rates:
        raise SystemExit(f"no items_per_second from {binary} for {name_filter}")
    return max(rates)


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=str(ROOT / "build" / "bench"))
    ap.add_argument("--threads", type=int, default=2)
    ap.add_argument("--seconds", type=float, default=5.0)
    ap.add_argument("--cxx-bench", default="analysis_bench")
    ap.add_argument("--cxx-filter", default="CantileverSandThroughput.*threads:2$")
    args = ap.parse_args()
    build = pathlib.Path(args.build)
    sys.path.insert(0, str(build / "python"))
    text = (ROOT / "examples" / "cantilever-sand.dat").read_text()

    py = python_rate(text, args.threads, args.seconds)
    print(f"python, {args.threads} threads: {py:8.1f} analyses/s")
    binary = build / "bench" / args.cxx_bench
    if not binary.exists():
        print(f"(no {binary}: C++ figure not measured)")
        return 0
    cxx = cxx_rate(binary, args.cxx_filter)
    print(f"C++ API, {args.threads} threads: {cxx:8.1f} analyses/s")
    print(f"overhead of the binding: {100.0 * (1.0 - py / cxx):5.1f} %  (target under 10 %)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
