"""Embedment depth of a cantilever sheet-pile wall in sand.

A PZ-27 sheet pile retains H = 10 ft of medium dense sand (phi 32 deg, 115 pcf,
water below the toe). The embedment D below the excavation runs from 1.2 H to
2.0 H; each wall is analysed with generated earth pressure and p-y curves, all
of them at once on a Dask cluster on this machine. The script prints a table and
writes embedment_study.png beside itself: the largest bending moment and the
deflection at the top of the wall against D/H. Then the design checks of the same
walls, again on the cluster: the Eurocode 7 DA1 design moment and its combination,
the use of the PZ-27 section (fy 50 ksi), the critical embedment and the
strength-reduction factor of safety of each wall.

    bash scripts/run-python-example.sh
"""

import pathlib
import sys

import korven
import korven.batch
from korven.design import SectionCheck
from korven import deck as kd

HERE = pathlib.Path(__file__).resolve().parent
RETAINED = 120.0  # H, in
INCREMENT = 6.0  # in: the excavation level and every toe fall on a station
RATIOS = [1.2 + 0.1 * i for i in range(9)]  # D / H


def wall_deck(ratio: float) -> kd.Deck:
    """The deck of a wall embedded ratio x H below the excavation."""
    increments = round(RETAINED * (1.0 + ratio) / INCREMENT)
    length = increments * INCREMENT  # in
    section = kd.ElasticSection.general("PZ-27 SHEET PILE", diameter=18.0, inertia=184.2,
                                        modulus=29.0e6)
    control = kd.Control(
        units=kd.ENGLISH, earth_pressure_option=kd.EarthPressureOption.RANKINE,
        py_option=kd.PyOption.GENERATED, increments=increments,
        increment_length=INCREMENT, max_deflection=20.0, tolerance=1.0e-4, excavation_depth=RETAINED,
        strip_width=12.0, wall_height=length, max_iterations=100)
    # The retained sand, then 2 ft layers to below the toe: each layer gets its
    # own five p-y curves, so the curves lie at the same depths in every wall.
    tops = [0.0] + [RETAINED + 24.0 * k for k in range(int((length - RETAINED) // 24.0) + 2)]
    bottoms = tops[1:] + [tops[-1] + 24.0]
    layers = [kd.SoilLayer.uniform(kd.SoilType.SAND, top, bottom, gamma=0.0666, phi=32.0)
              for top, bottom in zip(tops, bottoms)]
    problem = kd.Problem(
        title=f"Cantilever PZ-27 in sand, 10 ft retained, embedment {ratio:.1f} H",
        control=control,
        wall_sections=[kd.WallSection(0.0, length / 12.0, 1)],
        cross_sections=[section],
        wall_information=kd.WallInformation(h=RETAINED, wa=12.0, wp=12.0, xw=length + 60.0,
                                            xwe=length + 60.0, fmod=1.0, iwat=0),
        soil=kd.Soil(loading=kd.Loading.STATIC, layers=layers))
    return kd.Deck([problem])


def main() -> int:
    decks = [wall_deck(r) for r in RATIOS]
    frame = korven.batch.run(decks, inputs=[{"D/H": round(r, 2)} for r in RATIOS])
    frame["embedment_ft"] = frame["D/H"] * RETAINED / 12.0
    frame["max_moment_kip_ft"] = frame["max_moment"] / 12000.0
    shown = frame[["D/H", "embedment_ft", "outcome", "iterations", "max_moment_kip_ft",
                   "top_deflection"]]
    print(shown.to_string(index=False, float_format=lambda v: f"{v:.3f}"))
    failed = frame[frame["error"].notna()]
    if len(failed):
        print(failed[["D/H", "error"]].to_string(index=False), file=sys.stderr)
        return 1

    checks = korven.batch.design(decks, inputs=[{"D/H": round(r, 2)} for r in RATIOS],
                                 sections=[SectionCheck(1, 50000.0, 30.2)])
    checks["design_moment_kip_ft"] = checks["moment"] / 12000.0
    checks["critical_toe_ft"] = checks["critical_toe_depth"] / 12.0
    print()
    print(checks[["D/H", "design_moment_kip_ft", "moment_combination", "max_section_use",
                  "critical_toe_ft", "embedment_ratio", "strength_reduction_factor"]]
          .to_string(index=False, float_format=lambda v: f"{v:.3f}"))
    if checks["error"].notna().any():
        print(checks[checks["error"].notna()][["D/H", "error"]].to_string(index=False),
              file=sys.stderr)
        return 1

    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    ok = frame[frame["outcome"] == "COMPLETED"]
    fig, moment_axis = plt.subplots(figsize=(7, 4.5))
    moment_axis.plot(ok["D/H"], ok["max_moment_kip_ft"], "o-", color="tab:blue")
    moment_axis.set_xlabel("embedment D / retained height H")
    moment_axis.set_ylabel("largest bending moment (kip-ft per ft of wall)", color="tab:blue")
    deflection_axis = moment_axis.twinx()
    deflection_axis.plot(ok["D/H"], ok["top_deflection"], "s--", color="tab:red")
    deflection_axis.set_ylabel("deflection at the top (in)", color="tab:red")
    moment_axis.set_title("Cantilever PZ-27 sheet pile, 10 ft of sand retained")
    moment_axis.grid(True, alpha=0.3)
    fig.tight_layout()
    out = HERE / "embedment_study.png"
    fig.savefig(out, dpi=120)
    print(f"plot: {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
