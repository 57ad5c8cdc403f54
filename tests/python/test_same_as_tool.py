# Every function answers what the command-line tool prints for the same document, value for value,
# and refuses what it refuses with its own one-line message.
import copy

import numpy as np
import pytest
import quorvane

from conftest import plain

SMALL_DIVIDE = {
    "geometry": {"N": 12, "FragLen": 2, "TMin": 3, "TMax": 4, "AMin": 0, "AMid": 2, "BMid": 7, "BMax": 10},
    "letters": [[3, 1], [-2, 2]],
    "pattern": [1, 2],
    "observable": [0, 3, 1, 0, 0, -2, 3, 0, 0, -2, 2, 0],
    "known": True,
    "fragments": 3,
}

ANOTHER = {"AMid": 150, "BMid": 700, "BMax": 880, "TMin": 40, "TMax": 135}


def generated(preset, pattern, noise, seed):
    return quorvane.generate(preset=preset, pattern=pattern, noise=noise, seed=seed)


def standard_divide(known):
    g = generated(600, [3, 11], 30, 7)
    doc = {"geometry": g["geometry"], "alphabet": "standard", "pattern": [3, 11], "observable": g["observable"],
           "known": known}
    if known:
        doc["fragments"] = len(g["positions"])
    return doc


def with_fields(doc, **fields):
    out = copy.deepcopy(doc)
    for key, value in fields.items():
        if value is None:
            out.pop(key, None)
        else:
            out[key] = value
    return out


GOOD = [
    ("generate", {"preset": 200, "pattern": [1, 21], "noise": 0, "seed": 1}),
    ("generate", {"preset": 1200, "pattern": [5, 2, 9], "noise": 50, "seed": 4294967295}),
    ("generate", {"geometry": ANOTHER, "pattern": [4], "noise": 10, "seed": 3}),
    ("divide", SMALL_DIVIDE),
    ("divide", with_fields(SMALL_DIVIDE, known=False, fragments=None)),
    ("divide", with_fields(SMALL_DIVIDE, truth={"positions": [1, 5, 9], "series_ends": [1, 3]}, tolerance=0)),
    ("divide", "standard known"),
    ("divide", "standard unknown"),
    ("run", {"params": "600 (Standard)", "pattern": [3, 11], "noise": 30, "known": False, "seed": 7}),
    ("run", {"params": "200 (Standard)", "pattern": [2], "noise": 0, "known": True, "seed": 5}),
    ("run", {"params": "Another", "geometry": ANOTHER, "pattern": [7, 8], "noise": 20, "known": True, "seed": 9}),
    ("run", {"params": "200 (Standard)", "pattern": [1, 2, 3, 4, 5, 6], "noise": 10, "known": True, "seed": 1}),
    # Letters louder and longer than given, on a background, at a price per fragment.
    ("divide", with_fields(SMALL_DIVIDE, variants={"gains": [1, 2]}, fragment_cost=3,
                           observable=[0, 6, 2, 0, 0, -2, 3, 0, 0, -4, 4, 0])),
    ("divide", with_fields(SMALL_DIVIDE, known=False, fragments=None, variants={"gains": [0.5, 1, 2],
                           "stretches": [1, 1.5]},
                           geometry=dict(SMALL_DIVIDE["geometry"], FragLen=3, TMin=4, TMax=5, BMax=9))),
    ("divide", with_fields(SMALL_DIVIDE, observable=[v + 7 for v in SMALL_DIVIDE["observable"]],
                           background={"constant": 7}, background_samples=True)),
    ("divide", with_fields(SMALL_DIVIDE, known=False, fragments=None, background={"median": 3}, fragment_cost=2)),
    ("run", {"params": "600 (Standard)", "pattern": [3, 11], "noise": 20, "known": False, "seed": 7,
             "variants": {"gains": [0.5, 1, 2], "stretches": [0.9, 1]}, "fragment_cost": 500}),
    # A word left open, with its certainty: the division's figures over the open word and the letters' margins.
    ("divide", with_fields(SMALL_DIVIDE, pattern=None, recognize={"length": 2}, certainty={"counts": 1})),
    ("divide", with_fields(SMALL_DIVIDE, known=False, fragments=None, pattern=None,
                           recognize={"free": True, "switch_cost": 2}, certainty={})),
    ("run", {"params": "200 (Standard)", "pattern": [3, 11], "noise": 20, "known": True, "seed": 7,
             "recognize": {"length": 2, "letters": [3, 5, 11]}, "certainty": {"counts": 2}}),
    # Bounds in seconds at a rate.
    ("divide", with_fields(SMALL_DIVIDE, geometry={"N": 12, "FragLen": 2, "AMin": 0, "BMax": 10}, rate=4,
                           geometry_seconds={"TMin": 0.75, "TMax": 1, "AMid": 0.5, "BMid": 1.7})),
    ("run", {"params": "Another", "rate": 100, "pattern": [7, 8], "noise": 20, "known": True, "seed": 9,
             "geometry_seconds": {"AMid": 1.5, "BMid": 7, "BMax": 8.8, "TMin": 0.4, "TMax": 1.35}}),
]


def document(doc):
    if doc == "standard known":
        return standard_divide(True)
    if doc == "standard unknown":
        return standard_divide(False)
    return doc


@pytest.mark.parametrize("command,doc", GOOD, ids=[f"{c}-{i}" for i, (c, _) in enumerate(GOOD)])
def test_answers_as_the_tool(tool, command, doc):
    doc = document(doc)
    status, expected, err = tool(command, "-", document=doc)
    assert status == 0, err
    got = getattr(quorvane, command)(**doc)
    assert plain(got) == expected
    assert list(got) == list(expected)


def test_long_arrays_are_int32(tool):
    got = quorvane.run(params="600 (Standard)", pattern=[3, 11], noise=30, known=False, seed=7)
    for key in ("positions", "series_ends", "unobservable", "observable", "noise"):
        assert got[key].dtype == np.int32, key
    assert got["estimation"]["samples"].dtype == np.int32
    letters = quorvane.alphabet()["letters"]
    assert letters.dtype == np.int32 and letters.shape == (21, 20)
    assert plain(quorvane.alphabet()) == tool("alphabet")[1]


def test_stopped_run_has_the_tools_message(tool):
    doc = {"params": "200 (Standard)", "pattern": [1, 2, 3, 4, 5, 6], "noise": 10, "known": True, "seed": 1}
    got = quorvane.run(**doc)
    assert got["status"] == "Stopped"
    assert got["message"] == tool("run", "-", document=doc)[1]["message"]


BAD = [
    ("generate", {"preset": 300, "pattern": [1], "noise": 0, "seed": 1}),
    ("generate", {"preset": 200, "pattern": [1], "noise": -1, "seed": 1}),
    ("generate", {"preset": 200, "pattern": [22], "noise": 0, "seed": 1}),
    ("generate", {"preset": 200, "pattern": [1], "noise": 0, "seed": 1, "colour": "red"}),
    ("generate", {"preset": 200, "pattern": [1], "noise": "loud", "seed": 1}),
    ("generate", {"preset": 200, "pattern": [1], "noise": 1.5, "seed": 1}),
    ("generate", {"pattern": [1], "noise": 0, "seed": 1}),
    ("run", {"params": "300 (Standard)", "pattern": [1], "noise": 0, "known": True, "seed": 1}),
    ("run", {"params": "Another", "geometry": dict(ANOTHER, TMin=500), "pattern": [1], "noise": 0, "known": True,
             "seed": 1}),
    ("divide", with_fields(SMALL_DIVIDE, geometry=dict(SMALL_DIVIDE["geometry"], KMax=5))),
    ("divide", with_fields(SMALL_DIVIDE, geometry=dict(SMALL_DIVIDE["geometry"], BMid=11))),
    ("divide", with_fields(SMALL_DIVIDE, observable=[0, 3, 1])),
    ("divide", with_fields(SMALL_DIVIDE, observable=[0, 3, 1, 0, 0, -2, 3, 0, 0, -2, 2, 2147483648])),
    ("divide", with_fields(SMALL_DIVIDE, fragments=None)),
    ("divide", with_fields(SMALL_DIVIDE, fragments=2)),
    ("divide", with_fields(SMALL_DIVIDE, letters=[[3, 1], [-2, 2, 5]])),
    ("divide", with_fields(SMALL_DIVIDE, pattern=[1, 3])),
    ("divide", with_fields(SMALL_DIVIDE, alphabet="standard")),
    ("divide", with_fields(SMALL_DIVIDE, known="yes")),
    ("divide", with_fields(SMALL_DIVIDE, colour="red")),
    ("divide", with_fields(SMALL_DIVIDE, variants={"gains": []})),
    ("divide", with_fields(SMALL_DIVIDE, variants={"stretches": [0]})),
    ("divide", with_fields(SMALL_DIVIDE, background={"median": 4})),
    ("divide", with_fields(SMALL_DIVIDE, background_samples=True)),
    ("divide", with_fields(SMALL_DIVIDE, fragment_cost=-1)),
    ("divide", with_fields(SMALL_DIVIDE, rate=4, geometry_seconds={"TMin": 0.75})),
    ("run", {"params": "200 (Standard)", "pattern": [1], "noise": 0, "known": True, "seed": 1,
             "background": {"median": 3}}),
]


@pytest.mark.parametrize("command,doc", BAD, ids=[f"{c}-{i}" for i, (c, _) in enumerate(BAD)])
def test_refuses_with_the_tools_message(tool, command, doc):
    expected = tool.problem(command, doc)
    with pytest.raises(ValueError) as refused:
        getattr(quorvane, command)(**doc)
    assert str(refused.value) == expected


def test_study_summary_and_rows_as_the_tool(tool, tmp_path):
    doc = {"params": "200 (Standard)", "random_pattern_length": 2, "noise": {"from": 0, "to": 40, "step": 20},
           "counts": ["known", "unknown"], "trials": 3, "seed": 5}
    csv = tmp_path / "rows.csv"
    status, expected, err = tool("study", "-", "--threads", "2", "--csv", str(csv), document=doc)
    assert status == 0, err
    summary, rows = quorvane.study(**doc, threads=2, rows=True)
    assert plain(summary) == expected
    assert plain(quorvane.study(**doc, threads=1)) == expected
    lines = csv.read_text().splitlines()
    header = lines[0].split(",")
    assert list(rows) == header
    for name, column in rows.items():
        fields = [line.split(",")[header.index(name)] for line in lines[1:]]
        if column.dtype.kind == "f":
            assert [("" if np.isnan(x) else x) for x in column] == [("" if f == "" else float(f)) for f in fields]
        else:
            assert [str(x) for x in column] == fields, name


def test_study_with_variants_and_a_price_as_the_tool(tool):
    doc = {"params": "200 (Standard)", "pattern": [4], "noise": [0, 30], "counts": ["unknown"], "trials": 2,
           "seed": 3}
    signals = {"variants": {"gains": [0.5, 2]}, "fragment_cost": 100}
    status, expected, err = tool("study", "-", "--threads", "2", document=dict(doc, **signals))
    assert status == 0, err
    got = quorvane.study(**doc, **signals, threads=2)
    assert plain(got) == expected
    assert plain(got) != plain(quorvane.study(**doc, threads=2))


def test_study_refuses_as_the_tool(tool):
    doc = {"params": "200 (Standard)", "pattern": [1], "noise": [0], "counts": ["sometimes"], "trials": 1, "seed": 1}
    with pytest.raises(ValueError) as refused:
        quorvane.study(**doc)
    assert str(refused.value) == tool.problem("study", doc)
    with pytest.raises(ValueError):
        quorvane.study(**dict(doc, counts=["known"]), threads=0)


def test_merge_as_the_tool(tool, tmp_path):
    doc = {"params": "200 (Standard)", "pattern": [2, 3], "noise": [0, 30], "counts": ["unknown"], "trials": 2,
           "seed": 8}
    study = tmp_path / "study.json"
    study.write_text(__import__("json").dumps(doc))
    shards = []
    for i in range(2):
        shard = tmp_path / f"shard-{i}.csv"
        status, _, err = tool("study", str(study), "--shard", f"{i}/2", "--csv", str(shard))
        assert status == 0, err
        shards.append(shard)
    expected = tool("merge", *map(str, shards))[1]
    assert plain(quorvane.merge(*shards, csv=tmp_path / "all.csv")) == expected
    assert (tmp_path / "all.csv").exists()
    with pytest.raises(ValueError) as refused:
        quorvane.merge(shards[0])
    assert str(refused.value) == tool("merge", str(shards[0]))[2].strip()[len("quorvane-cli: "):]
