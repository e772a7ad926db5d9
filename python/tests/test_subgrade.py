"""Subgrade-reaction layers through the deck builder, which calls the library's generator."""

import importlib.util

import pytest

from conftest import ROOT

import korven
from korven import deck as kd


def sand(top=0.0, bottom=5.0):
    return kd.SubgradeLayer(top=top, bottom=bottom, gamma=20.0, modulus=10000.0,
                            ka=0.25, kp=4.0, k0=0.5)


def wall(cut=2.0, increments=10, length=0.5):
    section = kd.ElasticSection.general("WALL", diameter=600.0, inertia=2.5e8, modulus=2.0e8)
    control = kd.Control(units=kd.SI, increments=increments, increment_length=length,
                         max_deflection=1.0, tolerance=1e-8, excavation_depth=cut,
                         strip_width=1.0, wall_height=increments * length)
    return kd.Problem(title="subgrade", control=control, cross_sections=[section],
                      wall_sections=[kd.WallSection(0.0, increments * length, 1)])


def p_at(curve, y):
    pts = curve.points
    for a, b in zip(pts, pts[1:]):
        if y <= b.y or b is pts[-1]:
            return a.p + (b.p - a.p) * (y - a.y) / (b.y - a.y)


def test_a_station_above_the_cut_is_the_retained_spring():
    # z = 1 m: sigma_v 20 kPa; on 2 m of wall active 10, at rest 20, passive 160 kN/m,
    # slope k*b = 20000 kN/m2.
    problem = wall()
    soil = kd.SubgradeSoil(retained=kd.SubgradeSide([sand()]),
                           excavation=kd.SubgradeSide([sand()]), width=2.0)
    result = soil.apply(problem)
    assert result == kd.SubgradeResult(curves=10, pressure_rows=0, spacing=1)
    assert problem.control.py_option == kd.PyOption.USER
    assert problem.control.earth_pressure_option == kd.EarthPressureOption.NONE
    curve = next(c for c in problem.user_curves if c.station == 2)
    assert p_at(curve, 0.0) == pytest.approx(20.0)
    assert p_at(curve, 0.05) == pytest.approx(10.0)
    assert p_at(curve, -0.05) == pytest.approx(160.0)
    assert (p_at(curve, 1e-4) - p_at(curve, -1e-4)) / 2e-4 == pytest.approx(-20000.0)


def test_water_writes_a_pressure_table_and_the_deck_runs():
    problem = wall()
    soil = kd.SubgradeSoil(retained=kd.SubgradeSide([sand()], water=1.0),
                           excavation=kd.SubgradeSide([sand()], water=2.0))
    assert soil.apply(problem).pressure_rows > 0
    assert problem.control.earth_pressure_option == kd.EarthPressureOption.SPECIFIED
    # Net water pressure 9.81 kPa below the front water table, half of it at the tip.
    assert problem.specified_pressure[-1].depth == pytest.approx(5.0)
    assert problem.specified_pressure[-1].pressure == pytest.approx(0.5 * 9.81)
    analysis = korven.analyse(kd.Deck([problem]).write())
    assert analysis.problems[0].outcome == korven.Outcome.COMPLETED


def test_the_curve_capacity_is_named():
    problem = wall(cut=19.0, increments=400, length=0.05)
    soil = kd.SubgradeSoil(retained=kd.SubgradeSide([sand(0.0, 20.0)]),
                           excavation=kd.SubgradeSide([sand(0.0, 20.0)]))
    with pytest.raises(ValueError, match="200 user p-y curves"):
        soil.apply(problem)


def test_the_example_writes_its_deck_and_holds_the_benchmark():
    found = importlib.util.spec_from_file_location(
        "subgrade_wall", ROOT / "examples" / "python" / "subgrade_wall.py")
    example = importlib.util.module_from_spec(found)
    found.loader.exec_module(example)
    built = example.wall_deck()
    assert built == kd.read_file(ROOT / "examples" / "subgrade-anchored-wall.dat")
    assert len(built.problems[1].user_curves) <= kd.MAX_USER_CURVES
    last = korven.analyse(built.write(), supports_on_deflected_wall=True).problems[-1]
    assert abs(float(last.supports["horizontal_force"][0])) == pytest.approx(92.15, rel=0.05)
    assert abs(last.max_moment) == pytest.approx(218.9, rel=0.05)
