"""An anchored sheet pile wall on subgrade-reaction springs.

The wall of Example 7 of the 2005 Dublin workshop on the evaluation of
Eurocode 7: 11.15 m long, EI = 100 MN m2/m, an anchor 1.5 m below the top of
10 kN/mm per metre; stage 1 cuts to 2.0 m, stage 2 installs the anchor and cuts
to 8.5 m. Sand on both sides (gamma 18 kN/m3 above and 20 kN/m3 below the water,
KA 0.23, KP 6.51, K0 = 1 - sin 35 deg) acts as springs of k = 10 + 2z MN/m3
between its active and passive pressure; water 4.7 m below the top behind the
wall and 5.0 m in front; a surcharge of 11 kPa applied as KA q down the wall.

The deck builder writes the springs as user p-y curves and the net water and
surcharge pressure as a specified pressure table. The script writes
examples/subgrade-anchored-wall.dat and analyses it with the anchor acting on
the deflection since it was installed, as the benchmark does:

    PYTHONPATH=build/release/python python3 examples/python/subgrade_wall.py
"""

import math
import pathlib
import sys

import korven
from korven import deck as kd

HERE = pathlib.Path(__file__).resolve().parent
DECK = HERE.parent / "subgrade-anchored-wall.dat"
TIP = 11.15  # m
INCREMENT = 0.05  # m: the cuts, the anchor and both water tables fall on stations
PUBLISHED = {"anchor force": 92.15, "largest moment": 218.9}  # kN/m, kN m/m


def sand() -> kd.SubgradeLayer:
    return kd.SubgradeLayer(top=0.0, bottom=TIP, gamma=18.0, gamma_saturated=20.0,
                            modulus=10000.0, modulus_gradient=2000.0, ka=0.23, kp=6.51,
                            k0=round(1.0 - math.sin(math.radians(35.0)), 4))


def soil() -> kd.SubgradeSoil:
    return kd.SubgradeSoil(
        retained=kd.SubgradeSide(layers=[sand()], water=4.7, surcharge=11.0),
        excavation=kd.SubgradeSide(layers=[sand()], water=5.0),
        surcharge_mode=kd.SurchargeMode.ACTIVE_PRESSURE)


def stage(number: int, cut: float, anchored: bool) -> kd.Problem:
    wall = kd.ElasticSection.general("SHEET PILE EI 1.0E5 KN-M2 PER M", diameter=600.0,
                                     inertia=5.0e8, modulus=2.0e8)
    wall.catalogue_name = "NONE"
    control = kd.Control(units=kd.SI, increments=round(TIP / INCREMENT),
                         increment_length=INCREMENT, max_deflection=1.0, tolerance=1.0e-6,
                         excavation_depth=cut, strip_width=1.0, wall_height=TIP,
                         max_iterations=200)
    # 0.001 m2 x 2.0E8 kPa / 20 m: 10 000 kN/m per metre of wall.
    anchors = [kd.TieBack(depth=1.5, area=0.001, modulus=2.0e8, unbonded_length=20.0,
                          angle=0.0, spacing=1.0, prestress=0.0)] if anchored else []
    problem = kd.Problem(
        title=f"Anchored wall on subgrade springs, stage {number}: cut to {cut} m",
        control=control, wall_sections=[kd.WallSection(0.0, TIP, 1)], cross_sections=[wall],
        tie_backs=anchors)
    soil().apply(problem)
    return problem


def wall_deck() -> kd.Deck:
    return kd.Deck.staged([stage(1, 2.0, False), stage(2, 8.5, True)])


def main() -> int:
    deck = wall_deck()
    deck.write_file(DECK)
    result = korven.analyse(deck.write(), supports_on_deflected_wall=True)
    last = result.problems[-1]
    anchor = abs(float(last.supports["horizontal_force"][0]))
    moment = abs(last.max_moment)
    print(f"{DECK.name}: {len(deck.problems[-1].user_curves)} curves in stage 2")
    for name, value in (("anchor force", anchor), ("largest moment", moment)):
        ref = PUBLISHED[name]
        print(f"{name}: {value:.2f} (published {ref}, {100 * (value / ref - 1):+.1f} %)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
