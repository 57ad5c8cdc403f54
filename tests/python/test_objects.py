# The estimator and its answer: the same division as the functional call, read into arrays a
# researcher indexes directly, with bounds derived as Open Sequence derives them or given in seconds.
import re

import numpy as np
import pytest
import quorvane

from conftest import plain
from test_same_as_tool import SMALL_DIVIDE, standard_divide, with_fields


def divider_for(doc, **extra):
    """The Divider that fit(doc["observable"]) hands the tool `doc` (with its geometry's bounds)."""
    g = doc["geometry"]
    return quorvane.Divider(letters=doc.get("letters"), pattern=doc["pattern"], tmin=g["TMin"], tmax=g["TMax"],
                            amid=g["AMid"], bmid=g["BMid"], known=doc["known"], fragments=doc.get("fragments"),
                            certainty=doc.get("certainty"), **extra)


CASES = [
    ("small known", SMALL_DIVIDE),
    ("small unknown", with_fields(SMALL_DIVIDE, known=False, fragments=None)),
    ("small with certainty", with_fields(SMALL_DIVIDE, certainty={"counts": 2})),
    ("standard known", "known"),
    ("standard unknown with certainty", "unknown"),
]


@pytest.mark.parametrize("name,doc", CASES, ids=[c[0] for c in CASES])
def test_the_object_answers_as_the_functional_call(name, doc):
    if doc == "known":
        doc = standard_divide(True)
    elif doc == "unknown":
        doc = with_fields(standard_divide(False), certainty={})
    expected = quorvane.divide(**doc)
    got = divider_for(doc).fit(doc["observable"])
    assert plain(got.to_dict()) == plain(expected)
    assert got.cost == expected["cost"]
    np.testing.assert_array_equal(got.positions, expected["positions"])
    np.testing.assert_array_equal(got.samples, expected["samples"])
    # Each fragment's series and letter, from the cumulative series ends and the pattern.
    ends = list(expected["series_ends"])
    series = [next(s + 1 for s, end in enumerate(ends) if i < end) for i in range(len(expected["positions"]))]
    assert got.fragment_series.tolist() == series
    assert got.fragment_letters.tolist() == [int(doc["pattern"][s - 1]) for s in series]
    certainty = expected.get("certainty")
    if certainty is None:
        assert got.margins is None and got.profile is None
        assert np.isnan(got.table["margin"]).all()
        return
    # The certainty as floats, NaN exactly where the tool gives null.
    for key in ("profile", "margins"):
        values = list(plain(certainty[key]))
        arr = getattr(got, key)
        assert arr.dtype == np.float64 and len(arr) == len(values)
        assert [None if np.isnan(v) else int(v) for v in arr] == values
    assert got.counts.tolist() == [c["fragments"] for c in certainty["cost_by_count"]]
    assert got.count_costs.tolist() == [c["cost"] for c in certainty["cost_by_count"]]
    np.testing.assert_array_equal(got.table["margin"], got.margins)


def test_positions_no_arrangement_reaches_are_nan_in_the_profile():
    # Three fragments 45 to 60 apart over 200 samples reach only some starts.
    x = quorvane.generate(preset=200, pattern=[3], noise=0, seed=1)["observable"]
    doc = {"geometry": quorvane.Divider(pattern=[3], tmin=45, tmax=60).geometry(200), "alphabet": "standard",
           "pattern": [3], "observable": x, "known": True, "fragments": 3, "certainty": {}}
    expected = quorvane.divide(**doc)["certainty"]["profile"]
    got = divider_for(doc).fit(x)
    assert [None if np.isnan(v) else int(v) for v in got.profile] == list(expected)
    assert 0 < np.isnan(got.profile).sum() < len(got.profile)
    assert np.nanmin(got.profile) == got.cost


def test_left_out_bounds_are_the_ones_open_sequence_offers():
    # On 600 samples of the standard letters these are the 600 preset's bounds.
    g = quorvane.generate(preset=600, pattern=[3, 11], noise=30, seed=7)
    divider = quorvane.Divider(pattern=[3, 11])
    want = {k: g["geometry"][k] for k in ("N", "FragLen", "TMin", "TMax", "AMin", "AMid", "BMid", "BMax")}
    assert divider.geometry(600) == want
    got = divider.fit(g["observable"])
    expected = quorvane.divide(geometry=want, alphabet="standard", pattern=[3, 11], observable=g["observable"],
                               known=False)
    assert plain(got.to_dict()) == plain(expected)
    # Given distances keep SetGeometry's layout: A+ = TMax - FragLen, B- = N - TMax.
    assert quorvane.Divider(pattern=[1], tmin=50, tmax=90).geometry(1000) == {
        "N": 1000, "FragLen": 20, "TMin": 50, "TMax": 90, "AMin": 0, "AMid": 70, "BMid": 910, "BMax": 980}
    # Letters of another length scale the presets' distances (40 and 135 for 20 samples).
    letters = np.arange(1, 81, dtype=np.int32).reshape(2, 40)
    g40 = quorvane.Divider(letters=letters, pattern=[1, 2]).geometry(2000)
    assert (g40["FragLen"], g40["TMin"], g40["TMax"], g40["BMax"]) == (40, 80, 270, 1960)


def test_bounds_in_seconds_give_the_answer_in_samples():
    g = quorvane.generate(preset=600, pattern=[3, 11], noise=30, seed=7)
    k = len(g["positions"])
    in_samples = quorvane.Divider(pattern=[3, 11], tmin=40, tmax=135, amid=115, bmid=465, known=True,
                                  fragments=k).fit(g["observable"])
    # 0.4049 s at 100 Hz is 40.49 samples, rounded to 40; 1.345 s to 135 (half rounds up).
    in_seconds = quorvane.Divider(pattern=[3, 11], tmin=0.4049, tmax=1.345, amid=1.15, bmid=4.65, fs=100,
                                  known=True, fragments=k).fit(g["observable"])
    assert plain(in_seconds.to_dict()) == plain(in_samples.to_dict())
    table = in_seconds.table
    np.testing.assert_array_equal(table["start"], in_samples.positions)
    np.testing.assert_allclose(table["start_s"], in_samples.positions / 100)
    np.testing.assert_allclose(table["end_s"] - table["start_s"], 0.2)
    assert "start_s" not in in_samples.table
    html = in_seconds._repr_html_()
    assert html.count("<tr>") == k + 1 and "<th>start_s</th>" in html


def test_variants_a_background_and_a_price_pass_through_the_divider():
    # Standard letters at half and twice their loudness, a little longer, on a raised floor.
    g = quorvane.run(params="Another", geometry={"AMid": 115, "BMid": 465, "BMax": 578, "TMin": 40, "TMax": 135},
                     pattern=[3, 11], noise=0, known=False, seed=7, variants={"gains": [0.5, 2], "stretches": [1, 1.1]})
    assert g["status"] == "Completed", g["message"]
    x = np.asarray(g["observable"]) + 40
    signals = dict(variants={"gains": [0.5, 2], "stretches": [1, 1.1]}, background={"constant": 40},
                   fragment_cost=50, background_samples=True)
    divider = quorvane.Divider(pattern=[3, 11], tmin=40, tmax=135, amid=115, bmid=465, **signals)
    assert divider.frag_len == 22
    expected = quorvane.divide(geometry=divider.geometry(len(x)), alphabet="standard", pattern=[3, 11],
                               observable=x, known=False, **signals)
    got = divider.fit(x)
    assert plain(got.to_dict()) == plain(expected)
    assert got.fragment_variants == expected["fragment_variants"] == g["fragment_variants"]
    np.testing.assert_array_equal(got.positions, g["positions"])
    np.testing.assert_array_equal(got.background, np.full(len(x), 40))
    table = got.table
    assert table["gain"].tolist() == [v["gain"] for v in g["fragment_variants"]]
    lengths = [22 if v["stretch"] == 1.1 else 20 for v in g["fragment_variants"]]
    assert (table["end"] - table["start"]).tolist() == got.lengths.tolist() == lengths
    # In seconds at 100 Hz the same bounds give the same answer.
    seconds = quorvane.Divider(pattern=[3, 11], tmin=0.4, tmax=1.35, amid=1.15, bmid=4.65, fs=100, **signals).fit(x)
    assert plain(seconds.to_dict()) == plain(expected)
    plain_divider = quorvane.Divider(pattern=[3, 11], tmin=40, tmax=135, amid=115, bmid=465).fit(x)
    assert plain_divider.fragment_variants is None and plain_divider.background is None
    assert "gain" not in plain_divider.table


REFUSED = [
    (dict(pattern=None), "pattern:"),
    (dict(pattern=[1.5]), "pattern[0]: 1.5 is not a whole number"),
    (dict(pattern=[3], tmin=-1), "tmin: must be at least 0"),
    (dict(pattern=[3], tmin="40"), "tmin: must be an integer"),
    (dict(pattern=[3], tmin=0.4, fs=0), "fs: must be a positive number"),
    (dict(pattern=[3], tmin=float("nan"), fs=100), "tmin: must be a non-negative number of seconds"),
    (dict(pattern=[3], known=True), "fragments: give the count"),
    (dict(pattern=[3], fragments=3), "fragments: only with known=True"),
    (dict(pattern=[3], known=1), "known: must be True or False"),
    (dict(pattern=[3], certainty="yes"), "certainty: must be None, True or"),
    (dict(pattern=[1], letters=[[1, 2], [3]]), "letters: every letter must have one length"),
    (dict(pattern=[1], letters=np.arange(4)), "letters: must be two-dimensional (letters, samples)"),
    (dict(pattern=[1], variants=[1, 2]), "variants: must be {"),
    (dict(pattern=[1], variants={"gain": [2]}), "variants: 'gain' is neither"),
    (dict(pattern=[1], variants={"gains": ["loud"]}), "variants.gains: must be a list of numbers"),
    (dict(pattern=[1], background=3), "background: must be {"),
    (dict(pattern=[1], fragment_cost=-1), "fragment_cost: must be at least 0"),
    (dict(pattern=[1], fragment_cost=1.5), "fragment_cost: must be an integer"),
    (dict(pattern=[1], background_samples=True), "background_samples: only with a background"),
]


@pytest.mark.parametrize("kwargs,message", REFUSED, ids=[m.split(":")[0] + str(i) for i, (_, m) in enumerate(REFUSED)])
def test_bad_arguments_name_the_argument(kwargs, message):
    with pytest.raises(ValueError, match="^" + re.escape(message)):
        quorvane.Divider(**kwargs)


def test_the_tools_refusal_of_bounds_names_the_bound_in_english():
    x = quorvane.generate(preset=200, pattern=[3], noise=0, seed=1)["observable"]
    with pytest.raises(ValueError, match=r'^field "geometry.AMid": AMid = 500 must be from 0 to BMax = 180$'):
        quorvane.Divider(pattern=[3], amid=500).fit(x)
    with pytest.raises(ValueError, match=r"^x\[1\]: 0.5 is not a whole number"):
        quorvane.Divider(pattern=[3]).fit([1.0, 0.5])
