"""korven.analyse against the command-line tool, its errors, and threads."""

import datetime
import enum
import errno
import os
import pickle
import re
import shutil
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

from conftest import CUT_SHORT, EXAMPLES, ROOT, example_ids

import korven

EPOCH = datetime.datetime(1970, 1, 1)
ROW = re.compile(r"^\s+(-?\d+)((?:\s+-?\d\.\d{3}E[+-]\d\d){8})\s*$")
STATION_COLUMNS = ("depth", "deflection", "slope", "moment", "shear", "soil_reaction",
                   "net_force", "ei")


def run_cli(cli, example, tmp_path):
    work = tmp_path / example.name
    shutil.copy(example, work)
    env = dict(os.environ, SOURCE_DATE_EPOCH="0")
    subprocess.run([str(cli), "run", str(work)], env=env, capture_output=True, timeout=120)
    read = lambda ext: work.with_suffix(ext).read_bytes().decode("latin-1")  # noqa: E731
    return work, read(".out"), read(".plt"), read(".mon")


def results_tables(report):
    """The station rows of every results table of a report, one list per problem."""
    tables, rows, inside = [], None, False
    for line in report.split("\r\n"):
        if line.startswith("   STA I      X         DEFL."):
            rows, inside = [], False
            tables.append(rows)
            continue
        if rows is not None and line.startswith("   ------"):
            inside = True
            continue
        if inside:
            m = ROW.match(line)
            if not m:
                inside, rows = False, None
                continue
            rows.append([int(m.group(1))] + [float(v) for v in m.group(2).split()])
    return tables


@pytest.mark.parametrize("example", EXAMPLES, ids=example_ids())
def test_results_equal_the_command_line_tool(cli, example, tmp_path):
    work, report, plot, monitor = run_cli(cli, example, tmp_path)
    a = korven.analyse_file(work, texts=True, when=EPOCH)
    assert a.report == report
    assert a.plot == plot
    assert a.monitor == monitor

    completed = [p for p in a.problems if p.outcome == korven.Outcome.COMPLETED]
    tables = results_tables(report)
    if a.problems and all(p.outcome == korven.Outcome.ECHO_ONLY for p in a.problems):
        assert tables == []  # the deck asks for the echo and no analysis
        return
    assert len(tables) == len(completed) > 0
    for p, rows in zip(completed, tables):
        table = np.array(rows)
        assert list(p.stations.station) == list(table[:, 0].astype(int))
        english = p.unit_system == 1
        for k, name in enumerate(STATION_COLUMNS, 1):
            printed = table[:, k]
            value = p.stations[name] / (12.0 if english and name == "depth" else 1.0)
            # The report prints four significant digits.
            np.testing.assert_allclose(value, printed, rtol=5.1e-4, atol=1e-300, err_msg=name)
        moments = np.abs(table[:, 4])
        assert p.max_moment == pytest.approx(moments.max(), rel=5.1e-4)
        at = int(np.argmax(np.abs(p.stations.moment)))
        assert p.max_moment_depth == p.stations.depth[at]


def test_arrays_share_the_engines_memory_and_are_read_only():
    a = korven.analyse_file(ROOT / "examples" / "cantilever-sand.dat")
    p = a.problems[0]
    y = p.stations.deflection
    assert not y.flags.owndata and y.base is not None
    assert not y.flags.writeable
    with pytest.raises(ValueError):
        y[0] = 1.0
    del a, p
    assert np.isfinite(y).all()  # the array keeps its analysis alive

    frame = korven.analyse_file(ROOT / "examples" / "cantilever-sand.dat").problems[0].stations_frame()
    assert list(frame.columns[:3]) == ["station", "depth", "deflection"]
    assert frame.attrs["units"]["moment"] == "lb-in"


def test_analysis_frame_has_a_row_per_stage():
    path = ROOT / "examples" / "staged-tied-back.dat"
    stages = len(korven.deck.read_file(path).problems)
    frame = korven.analyse_file(path).to_frame()
    assert stages > 1
    assert list(frame["problem"]) == list(range(1, stages + 1))
    assert set(frame["outcome"]) <= {o.name for o in korven.Outcome.__members__.values()}


SAND = (ROOT / "examples" / "cantilever-sand.dat").read_text()


def replace_line(text, number, new):
    lines = text.split("\n")
    lines[number - 1] = new
    return "\n".join(lines)


@pytest.mark.parametrize(
    "text, line, group, words",
    [
        # An integer field written with a decimal point.
        (replace_line(SAND, 2, "1 0 1 1 0 2 2.0 0 1 0 0 0 0 0 0"), 2, "first control record",
         "ERROR STOP -- INPUT DATA FILE LINE 2: EXPECTED AN INTEGER, FOUND 2.0 "
         "WHILE READING THE FIRST CONTROL RECORD"),
        # The file ends inside the soil layers.
        ("\n".join(SAND.split("\n")[:20]) + "\n", 20, "soil layers", "FOUND END OF FILE"),
        # Specified deflections whose stations go backwards.
        ("t\n1 2 0 0 0 0 0 0 1 0 0 0 0 0 0\n10 12.0 6.0 0.001 0.0 12.0 120.0 100 0 0 0\n"
         "1 5 0.0 0.0\n1 3 0.0 0.0\n0\n", 5, "specified deflections",
         "ERROR STOP -- STATIONS NOT IN ORDER"),
    ],
    ids=["real-in-integer-field", "premature-end", "stations-out-of-order"],
)
@pytest.mark.parametrize("texts", [False, True], ids=["numbers-only", "with-texts"])
def test_input_errors_raise_with_the_engines_message_line_and_group(text, line, group, words,
                                                                     texts):
    with pytest.raises(korven.InputError) as e:
        korven.analyse(text, texts=texts)
    assert (e.value.line, group in e.value.group) == (line, True)
    assert words in e.value.message
    assert str(e.value).endswith(f"(line {line}, reading {e.value.group})")
    report = e.value.analysis.report
    if texts:
        assert "END OF ANALYSIS" in report
        assert words in " ".join(" ".join(report.split("\r\n")).split())
    else:
        assert report is None  # the message came without a report, from the one run


def test_a_run_stop_raises_and_the_process_lives_on():
    # The soil ends above the excavation level: no sublayer there, stop code 1.
    text = SAND.replace("4 0.0 240.0", "4 0.0 100.0").replace("2 1 0.0", "1 1 0.0")
    with pytest.raises(korven.RunStop) as e:
        korven.analyse(text, texts=True)
    assert e.value.code == "1"
    assert "END OF ANALYSIS" not in e.value.analysis.report
    assert korven.analyse(SAND).problems[0].completed


def test_a_missing_file_raises_file_not_found(tmp_path):
    with pytest.raises(FileNotFoundError) as e:
        korven.analyse_file(tmp_path / "missing.dat")
    assert isinstance(e.value, korven.FileError) and isinstance(e.value, korven.KorvenError)
    assert e.value.errno == errno.ENOENT
    assert e.value.path == e.value.filename == str(tmp_path / "missing.dat")
    with pytest.raises(korven.FileError) as e:
        korven.analyse_file(tmp_path)  # a folder: an OSError that is neither
    assert e.value.errno == errno.EISDIR
    assert not isinstance(e.value, (FileNotFoundError, PermissionError))


UNREADABLE = """
import errno, sys
import korven
try:
    korven.analyse_file(sys.argv[1])
except PermissionError as e:
    assert isinstance(e, korven.FileError) and e.errno == errno.EACCES, repr(e)
    print("PermissionError")
"""


def test_an_unreadable_file_raises_permission_error(tmp_path):
    deck = tmp_path / "locked.dat"
    deck.write_text(SAND)
    deck.chmod(0)
    tmp_path.chmod(0o755)
    # root reads every file: the attempt is made as nobody.
    as_nobody = (lambda: os.setuid(65534)) if os.geteuid() == 0 else None
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(p for p in sys.path if p))
    done = subprocess.run([sys.executable, "-c", UNREADABLE, str(deck)], env=env,
                          preexec_fn=as_nobody, capture_output=True, text=True, timeout=60)
    assert done.stdout.strip() == "PermissionError", done.stderr


def test_codes_of_the_results_are_int_enums():
    assert issubclass(korven.Outcome, enum.IntEnum)
    assert [int(o) for o in korven.Outcome] == list(range(6))
    o = korven.Outcome.NOT_CLOSED
    assert (o.slug, o.words) == ("not-closed", "Not closed within tolerance")
    assert korven.Outcome["DEFLECTION_EXCEEDED"].slug == "deflection-exceeded"
    assert pickle.loads(pickle.dumps(o)) is o

    sand = korven.analyse(SAND).problems[0]
    assert sand.outcome is korven.Outcome.COMPLETED and sand.outcome == 0
    assert sand.unit_system is korven.UnitSystem.ENGLISH
    si = korven.analyse_file(ROOT / "examples" / "braced-terzaghi-peck.dat").problems[0]
    assert (si.unit_system, si.units["force"]) == (korven.UnitSystem.SI, "kN")
    assert {c["source"] for c in sand.py_curves} == {korven.CurveSource.GENERATED}
    user = korven.analyse_file(ROOT / "examples" / "cantilever-user-curves.dat").problems[0]
    assert korven.CurveSource.USER in {c["source"] for c in user.py_curves}
    assert all(isinstance(c["source"], korven.CurveSource) for c in user.py_curves)

    tied = korven.analyse_file(ROOT / "examples" / "tied-back-wall.dat").problems[0]
    # Two tie backs, then one strut; and three struts.
    kind = korven.SupportKind
    assert list(tied.supports.kind) == [kind.TIE_BACK, kind.TIE_BACK, kind.STRUT]
    assert list(si.supports.kind) == [kind.STRUT] * 3


def test_a_deck_cut_short_keeps_its_finished_stage(cli, tmp_path):
    work, report, plot, monitor = run_cli(cli, CUT_SHORT, tmp_path)
    with pytest.raises(korven.InputError) as e:
        korven.analyse_file(work, texts=True, when=EPOCH)
    assert (e.value.line, e.value.group) == (342, "the restraints, tie backs and struts")
    a = e.value.analysis
    assert (a.report, a.plot, a.monitor) == (report, plot, monitor)
    assert [p.outcome for p in a.problems][:1] == [korven.Outcome.COMPLETED]


def summary_of(text):
    return [(p.outcome, p.iterations, p.max_moment, p.stations.deflection.tobytes())
            for p in korven.analyse(text).problems]


def test_two_threads_at_once_give_the_serial_results():
    texts = [e.read_text(encoding="latin-1") for e in EXAMPLES]
    serial = {i: summary_of(t) for i, t in enumerate(texts)}
    got = {0: {}, 1: {}}

    def work(k):
        for _ in range(3):
            for i, t in enumerate(texts):
                if i % 2 == k:
                    got[k][i] = summary_of(t)

    threads = [threading.Thread(target=work, args=(k,)) for k in (0, 1)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=300)
    assert {**got[0], **got[1]} == serial


def test_the_interpreter_lock_is_released_during_an_analysis():
    # With a huge switch interval the spinner runs only while the main thread
    # lets go of the interpreter lock: while it holds it, the count cannot move.
    text = (ROOT / "examples" / "layered-all-soil-types.dat").read_text()
    counter = [0]
    stop = threading.Event()

    def spin():
        while not stop.is_set():
            counter[0] += 1
            time.sleep(0)

    old = sys.getswitchinterval()
    sys.setswitchinterval(100.0)
    spinner = threading.Thread(target=spin)
    during_analyses = 0
    try:
        spinner.start()
        for _ in range(300):
            before = counter[0]
            korven.analyse(text)
            during_analyses += counter[0] - before
            if during_analyses >= 10:
                break
    finally:
        stop.set()
        sys.setswitchinterval(old)
        spinner.join(timeout=60)
    assert during_analyses >= 10


@pytest.mark.parametrize("keyword, flag, example", [
    ("active_load_once", "--active-load-once", "cantilever-active-load-once.dat"),
    ("supports_on_deflected_wall", "--supports-on-deflected-wall",
     "staged-supports-on-deflected-wall.dat"),
])
def test_a_method_keyword_gives_the_report_of_its_command_line_flag(cli, tmp_path, keyword,
                                                                     flag, example):
    work = tmp_path / example
    shutil.copy(ROOT / "examples" / example, work)
    env = dict(os.environ, SOURCE_DATE_EPOCH="0")
    subprocess.run([str(cli), "run", str(work), flag], env=env, capture_output=True,
                   timeout=120, check=True)
    report = work.with_suffix(".out").read_bytes().decode("latin-1")
    on = korven.analyse_file(work, report=True, when=EPOCH, **{keyword: True})
    off = korven.analyse_file(work, report=True, when=EPOCH)
    assert on.report == report
    assert on.report != off.report
    heading_and_option = [line.strip() for line in on.report.split("\r\n")
                          if "COUNTED ONCE" in line or "SUPPORTS ACT ON" in line]
    assert len(heading_and_option) == len(on.problems) > 0
    assert on.problems[-1].max_moment < off.problems[-1].max_moment


def test_a_latin1_title_is_a_python_string_of_its_letters():
    text = (ROOT / "examples" / "cantilever-sand.dat").read_bytes().decode("latin-1")
    title = "Paroi berlinoise, d\u00e9blai de 3,6 m"
    a = korven.analyse(title + text[text.index("\n"):], report=True, when=EPOCH)
    assert a.problems[0].title == title
    assert ("      " + title) in a.report


def test_largest_shear_and_soil_reaction_come_from_the_engine():
    """The summary's extremes are the largest magnitudes of the station table."""
    a = korven.analyse_file(ROOT / "examples" / "staged-tied-back.dat")
    for p in a.problems:
        st = p.stations
        i = int(np.argmax(np.abs(st.shear)))
        assert p.max_shear == pytest.approx(abs(st.shear[i]))
        assert p.max_shear_depth == pytest.approx(st.depth[i])
        j = int(np.argmax(np.abs(st.soil_reaction)))
        assert p.max_soil_reaction == pytest.approx(abs(st.soil_reaction[j]))
