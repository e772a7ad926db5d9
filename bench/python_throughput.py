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
import statistics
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


def python_cpu_per_analysis(text: str, count: int) -> float:
    """Seconds of CPU per analysis on one thread: a busy machine hardly moves it."""
    import korven

    korven.analyse(text)
    start = time.thread_time()
    for _ in range(count):
        korven.analyse(text)
    return (time.thread_time() - start) / count


def cxx_cpu_per_analysis(binary: pathlib.Path, name_filter: str, seconds: float) -> float:
    out = subprocess.run([str(binary), f"--benchmark_filter={name_filter}",
                          "--benchmark_format=json", f"--benchmark_min_time={seconds}"],
                         capture_output=True, check=True, text=True).stdout
    runs = json.loads(out)["benchmarks"]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    return min(b["cpu_time"] * scale[b["time_unit"]] for b in runs)


def cxx_rate(binary: pathlib.Path, name_filter: str, seconds: float) -> float:
    out = subprocess.run([str(binary), f"--benchmark_filter={name_filter}",
                          "--benchmark_format=json", f"--benchmark_min_time={seconds}"],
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
    ap.add_argument("--seconds", type=float, default=3.0)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--cxx-bench", default="analysis_bench")
    ap.add_argument("--cxx-filter", default="CantileverSandThroughput.*threads:2$")
    args = ap.parse_args()
    build = pathlib.Path(args.build)
    sys.path.insert(0, str(build / "python"))
    text = (ROOT / "examples" / "cantilever-sand.dat").read_text()

    binary = build / "bench" / args.cxx_bench
    if not binary.exists():
        print(f"python, {args.threads} threads: "
              f"{python_rate(text, args.threads, args.seconds):8.1f} analyses/s")
        print(f"(no {binary}: C++ figure not measured)")
        return 0
    # Rounds alternate between the two so that a busy machine slows both alike;
    # the best round of each is the figure least disturbed by other work.
    py, cxx = [], []
    for _ in range(args.rounds):
        py.append(python_rate(text, args.threads, args.seconds))
        cxx.append(cxx_rate(binary, args.cxx_filter, args.seconds))
    for name, rates in (("python", py), ("C++ API", cxx)):
        print(f"{name:8s} {args.threads} threads: best {max(rates):8.1f}, median "
              f"{statistics.median(rates):8.1f} analyses/s over {len(rates)} rounds")
    py_cpu = min(python_cpu_per_analysis(text, 300) for _ in range(3))
    cxx_cpu = cxx_cpu_per_analysis(binary, args.cxx_filter.replace("threads:2", "threads:1"),
                                   args.seconds)
    print(f"CPU per analysis, one thread: python {1e3 * py_cpu:.3f} ms, "
          f"C++ API {1e3 * cxx_cpu:.3f} ms: overhead {100.0 * (py_cpu / cxx_cpu - 1.0):5.1f} %")
    print(f"overhead of the binding: best {100.0 * (1.0 - max(py) / max(cxx)):5.1f} %, median "
          f"{100.0 * (1.0 - statistics.median(py) / statistics.median(cxx)):5.1f} %"
          "  (target under 10 %)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
