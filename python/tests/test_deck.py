"""The deck builder: every example read, rebuilt and analysed to the same results."""

import dataclasses
import datetime

import numpy as np
import pytest

from conftest import EXAMPLES, ROOT, example_ids

import korven
from korven import deck as kd

EPOCH = datetime.datetime(1970, 1, 1)


def analyse(text):
    return korven.analyse(text, texts=True, when=EPOCH, input_name="/work/deck.dat")


@pytest.mark.parametrize("example", EXAMPLES, ids=example_ids())
def test_every_example_rebuilt_gives_the_same_results(example):
    original = example.read_text(encoding="latin-1")
    rebuilt = kd.read(original).write()
    # Field by field: reading the written deck gives the same objects.
    assert kd.read(rebuilt) == kd.read(original)

    a, b = analyse(original), analyse(rebuilt)
    assert b.report == a.report
    assert b.plot == a.plot
    assert b.monitor == a.monitor
    for p, q in zip(a.problems, b.problems, strict=True):
        assert (p.outcome, p.iterations) == (q.outcome, q.iterations)
        for name in p.stations:
            np.testing.assert_array_equal(p.stations[name], q.stations[name])


def cantilever_in_sand():
    """examples/cantilever-sand.dat, written with the builder."""
    wall = kd.ElasticSection.general("PZ-27 SHEET PILE", diameter=18.0, inertia=184.2,
                                     modulus=29.0e6)
    wall.catalogue_name = "NONE"
    control = kd.Control(units=kd.ENGLISH, earth_pressure_option=kd.EarthPressureOption.RANKINE,
                         py_option=kd.PyOption.GENERATED, increments=30,
                         increment_length=12.0, max_deflection=10.0, tolerance=1e-4,
                         excavation_depth=144.0, strip_width=12.0, wall_height=360.0,
                         max_iterations=100)
    soil = kd.Soil(loading=kd.Loading.STATIC, layers=[
        kd.SoilLayer.uniform(kd.SoilType.SAND, 0.0, 240.0, gamma=0.0666, phi=32.0),
        kd.SoilLayer.uniform(kd.SoilType.SAND, 240.0, 480.0, gamma=0.0723, phi=36.0),
    ])
    problem = kd.Problem(
        title="Cantilever sheet pile wall in sand, 12 ft cut, generated earth pressure and p-y curves",
        control=control, wall_sections=[kd.WallSection(0.0, 30.0, 1)], cross_sections=[wall],
        wall_information=kd.WallInformation(h=144.0, wa=12.0, wp=12.0, xw=180.0, xwe=180.0,
                                            fmod=1.0, iwat=1),
        soil=soil)
    return kd.Deck([problem])


def test_a_deck_built_in_code_equals_the_example():
    built = cantilever_in_sand()
    example = kd.read_file(ROOT / "examples" / "cantilever-sand.dat")
    assert built == example
    assert analyse(built.write()).report == analyse(example.write()).report


def test_fields_carry_their_units():
    assert kd.unit(kd.TieBack, "depth", kd.ENGLISH) == "ft"
    assert kd.unit(kd.TieBack, "depth", kd.SI) == "m"
    assert kd.unit(kd.Control(), "increment_length", kd.SI) == "m"
    assert kd.units_of(kd.SoilLayer, kd.ENGLISH)["gamma"] == "lb/in³"
    assert kd.unit(kd.ElasticSection, "properties", kd.SI) == "P4 mm⁴, P9 kPa"
    with pytest.raises(KeyError):
        kd.unit(kd.TieBack, "nothing")


def test_the_description_is_the_engines():
    described = kd.fields()
    # Every field of the builder is written to a field the engine describes.
    for cls in (kd.Control, kd.SoilLayer, kd.TieBack, kd.ElasticSection, kd.WallInformation):
        for f in dataclasses.fields(cls):
            for info in kd.field_info(cls, f.name):
                assert info in described[info.record]
    (phi,) = kd.field_info(kd.SoilLayer, "phi")
    assert (phi.record, phi.name, phi.english) == ("layer_top", "PHI", "deg")
    assert "friction angle" in phi.meaning
    assert [f.name for f in described["tie_back"]] == [
        "DEPTH", "AREA", "MODULUS", "UNBONDED_LENGTH", "ANGLE", "SPACING", "PRESTRESS"]


def test_codes_are_enums_that_write_as_integers():
    d = kd.read_file(ROOT / "examples" / "layered-all-soil-types.dat")
    types = [layer.type for layer in d.problems[0].soil.layers]
    # Every soil model, and a code outside them (read as soft clay) kept as the
    # integer the engine read.
    assert set(types) - {9} == set(kd.SoilType)
    assert all(isinstance(t, kd.SoilType) for t in types if t != 9)
    assert type(types[types.index(9)]) is int
    c = d.problems[0].control
    assert isinstance(c.units, kd.UnitSystem) and isinstance(c.py_option, kd.PyOption)
    layer = kd.SoilLayer.uniform(kd.SoilType.SILT, 0.0, 12.0, gamma=0.07)
    assert layer.type == 5 and kd._rec(layer.type, kd.UnitSystem.SI) == "5 2\n"


@pytest.mark.parametrize(
    "text, line, group",
    [
        ("t\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 2.5\n", 2, "the first control record"),
        ("t\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n", 2, "the second control record"),
        ("t\n1 1 0 0 0 0 0 0 1 0 0 0 0 0 0\n10 12.0 1 1 0 12 120 10 0 0 0\nx 1 0 0\n0\n", 4,
         "the specified deflections and slopes"),
    ],
    ids=["real-in-integer-field", "file-ends", "text-in-integer-field"],
)
def test_a_deck_that_breaks_the_layout_says_where(text, line, group):
    with pytest.raises(kd.DeckError) as e:
        kd.read(text)
    assert (e.value.line, e.value.group) == (line, group)


def test_free_format_rules():
    # A record over three lines, commas, a D exponent, a quoted name with blanks
    # and a slash that ends a record early.
    text = ("title\n1, 0, 1\n1 0 0 0 0 0 0 0\n1 0 0 0\n10 12.0 1D-1 1 0 12 120 10 /\n"
            "0.0 10.0 1\n0 0 0 0\n'A B, C/D'\n1 0 0 0 0 0 0 0\n0 0 0 1 0 0 0 0 2.9E7 0 0 0\n"
            "0 0 0.0 0 0 0 0 0 0\n'NONE'\n0 0\n0\n0\n0\n")
    d = kd.read(text)
    p = d.problems[0]
    assert p.control.max_deflection == pytest.approx(0.1)
    assert p.control.max_iterations == 10 and p.control.ei_scaling == 0
    assert p.cross_sections[0].name == "A B, C/D"
    assert kd.read(d.write()) == d


def test_staged_decks_number_their_stages():
    a, b = cantilever_in_sand().problems[0], cantilever_in_sand().problems[0]
    b.control.excavation_depth = b.wall_information.h = 156.0
    staged = kd.Deck.staged([a, b])
    assert [p.end_of_problem for p in staged.problems] == [1, 2]
    result = korven.analyse(staged.write())
    assert [p.number for p in result.problems] == [1, 2]
    assert [p.outcome for p in result.problems] == [korven.Outcome.COMPLETED] * 2
    assert result.problems[1].max_moment > result.problems[0].max_moment


def test_a_slash_keeps_what_the_engine_kept():
    # Stage 2 ends its second control record, its tie back record and a layer's
    # values with a slash: the engine keeps stage 1's values (0 for the
    # prestress, a tie back's own first record), and so does the deck read
    # through it, where a reader of its own would put its defaults.
    text = (ROOT / "examples" / "staged-tied-back-layered.dat").read_text(encoding="latin-1")
    lines = text.split("\n")
    stage2 = next(i for i, line in enumerate(lines) if line.startswith("Tied-back") and i > 0)
    lines[stage2 + 2] = "80 6.0 12.0 0.000001 192.0 /"
    tie_back = next(i for i in range(stage2, len(lines)) if lines[i].startswith("5.0 1.5"))
    lines[tie_back] = "5.0 1.5 29.0E6 20.0 15.0 8.0 /"
    top1, top2 = [i for i, line in enumerate(lines) if line.startswith("0.0723 10.0")]
    lines[top1] = "0.0723 10.0 0 0.005 0 0"
    lines[top2] = "0.0723 10.0 /"
    slashed = "\n".join(lines)
    d = kd.read(slashed)
    s1, s2 = d.problems
    assert (s2.control.strip_width, s2.control.wall_height) == (12.0, 480.0)
    assert s2.control.max_iterations == 100
    assert s2.tie_backs[0].spacing == 8.0 and s2.tie_backs[0].prestress == 0.0
    assert s2.soil.layers[1].e50 == s1.soil.layers[1].e50 == 0.005
    # The records say which fields were left unread.
    second = [r for r in kd.records(slashed) if r.id == "second_control"][1]
    assert second.kept == {"STRIP_WIDTH", "WALL_HEIGHT", "KMAXIT", "UNUSED_9", "UNUSED_10",
                             "EI_SCALING"}
    assert (second.line, second.problem) == (stage2 + 3, 2)
    # Written out in full it analyses as the slashed deck does.
    assert analyse(d.write()).report == analyse(slashed).report
