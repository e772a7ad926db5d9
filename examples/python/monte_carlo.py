"""Monte Carlo study of a cantilever sheet-pile wall in sand.

The wall of examples/cantilever-sand.dat (PZ-27, 12 ft cut, 30 ft long, generated
earth pressure and p-y curves) is analysed 10,000 times with the sand's friction
angle and unit weight drawn at random: phi normal, mean 32 deg, standard
deviation 2 deg (kept within 26 to 40 deg); unit weight normal, mean 115 pcf,
standard deviation 5 pcf. The lower, denser layer keeps its margins over the
upper one (4 deg, 10 pcf). The walls are made one at a time by a generator and
analysed on a Dask cluster of this machine's cores. The script prints the
distribution of the largest bending moment and writes monte_carlo_moment.png
beside itself: its histogram.

    bash scripts/run-python-monte-carlo.sh [--walls N] [--seed S]
"""

import argparse
import copy
import pathlib
import sys

import numpy as np

import korven.batch
from korven import deck as kd

HERE = pathlib.Path(__file__).resolve().parent
TEMPLATE = HERE.parent / "cantilever-sand.dat"
PCF = 1.0 / 1728.0  # lb/in^3 in one lb/ft^3
LOWER_PHI, LOWER_GAMMA = 4.0, 10.0  # the lower layer's margins, deg and pcf


def draws(count: int, seed: int):
    """Friction angle (deg) and unit weight (pcf) of each wall."""
    rng = np.random.default_rng(seed)
    phi = np.clip(rng.normal(32.0, 2.0, count), 26.0, 40.0)
    gamma = rng.normal(115.0, 5.0, count)
    return phi, gamma


def walls(template: kd.Deck, phi, gamma):
    """The deck of each wall, made as the cluster asks for it."""
    for angle, weight in zip(phi, gamma):
        deck = copy.deepcopy(template)
        upper, lower = deck.problems[0].soil.layers
        upper.phi = upper.phi_bottom = float(angle)
        upper.gamma = upper.gamma_bottom = float(weight) * PCF
        lower.phi = lower.phi_bottom = float(angle) + LOWER_PHI
        lower.gamma = lower.gamma_bottom = (float(weight) + LOWER_GAMMA) * PCF
        yield deck


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--walls", type=int, default=10_000)
    ap.add_argument("--seed", type=int, default=2026)
    args = ap.parse_args()

    phi, gamma = draws(args.walls, args.seed)
    inputs = ({"phi": float(a), "gamma_pcf": float(w)} for a, w in zip(phi, gamma))
    frame = korven.batch.run(walls(kd.read_file(TEMPLATE), phi, gamma), inputs=inputs)

    failed = frame[frame["error"].notna()]
    if len(failed):
        print(failed[["deck", "phi", "gamma_pcf", "error"]].to_string(index=False),
              file=sys.stderr)
        return 1
    print(frame["outcome"].value_counts().to_string())
    ok = frame[frame["outcome"] == "COMPLETED"]
    # The strip is 12 in wide: lb-in per strip are lb-in per ft of wall.
    moment = ok["max_moment"].to_numpy() / 12000.0
    p5, p50, p95 = np.percentile(moment, [5, 50, 95])
    print(f"largest moment of {len(ok)} walls (kip-ft per ft): mean {moment.mean():.2f}, "
          f"5 % {p5:.2f}, median {p50:.2f}, 95 % {p95:.2f}, max {moment.max():.2f}")

    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, axis = plt.subplots(figsize=(7, 4.5))
    axis.hist(moment, bins=60, color="tab:blue", alpha=0.8)
    for value, label in ((p5, "5 %"), (p50, "median"), (p95, "95 %")):
        axis.axvline(value, color="tab:red", linestyle="--", linewidth=1)
        axis.annotate(label, (value, axis.get_ylim()[1] * 0.95), rotation=90, ha="right",
                      va="top", fontsize=8)
    axis.set_xlabel("largest bending moment (kip-ft per ft of wall)")
    axis.set_ylabel("walls")
    axis.set_title(f"Cantilever PZ-27 in sand, 12 ft cut: {len(ok)} walls, "
                   "phi ~ N(32, 2) deg, unit weight ~ N(115, 5) pcf", fontsize=9)
    axis.grid(True, alpha=0.3)
    fig.tight_layout()
    out = HERE / "monte_carlo_moment.png"
    fig.savefig(out, dpi=120)
    print(f"histogram: {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
