"""korven.design: DataFrames with the numbers of `korven design`'s JSON."""

import json
import math
import subprocess
from pathlib import Path

import pytest

import korven
from korven.design import SectionCheck, SupportCheck, SupportKind

ROOT = Path(__file__).resolve().parents[2]
STAGED = ROOT / "examples" / "staged-tied-back.dat"
REQUEST = ROOT / "examples" / "staged-tied-back.request.json"


def test_same_numbers_as_the_command(cli, tmp_path):
    deck = tmp_path / "wall.dat"
    deck.write_bytes(STAGED.read_bytes())
    done = subprocess.run([str(cli), "design", str(deck), "--request", str(REQUEST), "--json"],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    doc = json.loads(done.stdout)

    d = korven.design(STAGED.read_text(encoding="latin-1"), request=REQUEST, jobs=2)
    assert list(d.combinations.index) == ["characteristic", "DA1-1", "DA1-2"]
    for c in doc["combinations"]:
        row = d.combinations.loc[c["name"]]
        assert row["completed"] == c["completed"]
        assert row["max_moment"] == c["max_moment"]["value"]
        env = d.envelopes[c["name"]]
        assert list(env["moment_max"]) == c["envelope"]["moment"]["max"]
        assert list(env["shear_min_stage"]) == c["envelope"]["shear"]["min_stage"]
    moment = doc["design_values"]["moment"]
    assert d.design_values.loc["moment", "value"] == moment["value"]
    assert d.design_values.loc["moment", "combination"] == moment["combination"]
    assert d.design_values.loc["tie back 1", "value"] == \
        doc["design_values"]["support_forces"][0]["force"]["value"]
    assert d.embedment["critical_toe_depth"] == doc["embedment"]["critical_toe_depth"]
    assert d.strength_reduction["factor"] == doc["strength_reduction"]["factor"]
    section = d.section_use.set_index("combination")
    for use in doc["sections"][0]["combinations"]:
        assert section.loc[use["combination"], "ratio"] == use["ratio"]
    support = d.support_use.set_index("combination")
    assert support.loc["DA1-2", "ratio"] == doc["supports"][0]["combinations"][2]["ratio"]


def test_keywords_override_the_request_and_checks_by_hand():
    text = STAGED.read_text(encoding="latin-1")
    d = korven.design(text, sections=[SectionCheck(1, 50000.0, 18.1)],
                      supports=[SupportCheck(SupportKind.TIE_BACK, 1, 243000.0)],
                      embedment=False, strength_reduction=False)
    assert not d.embedment["searched"] and not d.strength_reduction["searched"]
    governing = d.design_values.loc["moment", "value"]
    ratios = d.section_use[d.section_use["combination"] != "characteristic"]["ratio"]
    assert math.isclose(max(ratios), governing / (50000.0 * 18.1), rel_tol=1e-12)
    # DA1-1's effects are 1.35 times its analysis: at least 1.35 times characteristic.
    assert d.combinations.loc["DA1-1", "max_moment"] > 1.35 * d.combinations.loc[
        "characteristic", "max_moment"]


def test_nonlinear_section_against_its_moment_curvature_table():
    # Set 1 of the drilled shaft's generated tables ends at 18 500 000 lb-in.
    text = (ROOT / "examples" / "soldier-pile-sections.dat").read_text(encoding="latin-1")
    d = korven.design(text, sections=[SectionCheck(4)], embedment=False, strength_reduction=False)
    use = d.section_use
    assert list(use["capacity"]) == [18.5e6] * 3
    assert set(use["capacity_from"]) == {"moment-curvature table"}
    assert (use["ratio"] == use["effect"] / 18.5e6).all()


def test_refused_deck_and_bad_request():
    cut = (ROOT / "examples" / "staged-cut-short.dat").read_text(encoding="latin-1")
    with pytest.raises(korven.InputError) as error:
        korven.design(cut)
    with pytest.raises(korven.InputError) as analysed:
        korven.analyse(cut)
    assert error.value.line == analysed.value.line
    assert error.value.group == analysed.value.group
    with pytest.raises(ValueError):
        korven.design(STAGED.read_text(encoding="latin-1"), request={"colour": 1})
