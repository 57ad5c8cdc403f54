# Integer arrays of every dtype and layout read as the same document; floats never, as the tool
# takes no float; a wrong shape refused with the tool's message.
import numpy as np
import pytest
import quorvane

from conftest import plain
from test_same_as_tool import SMALL_DIVIDE


def divide_with(observable):
    return quorvane.divide(**dict(SMALL_DIVIDE, observable=observable))


@pytest.fixture(scope="module")
def expected():
    return plain(quorvane.divide(**SMALL_DIVIDE))


@pytest.mark.parametrize("dtype", [np.int32, np.int64, np.int16, np.int8])
def test_any_integer_dtype(expected, dtype):
    observable = np.array(SMALL_DIVIDE["observable"])
    assert plain(divide_with(observable.astype(dtype))) == expected


def test_strided_and_reversed_layouts(expected):
    observable = np.array(SMALL_DIVIDE["observable"], dtype=np.int32)
    wide = np.zeros(2 * len(observable), dtype=np.int32)
    wide[::2] = observable
    assert plain(divide_with(wide[::2])) == expected
    assert plain(divide_with(observable[::-1].copy()[::-1])) == expected
    fortran = np.asfortranarray(np.array(SMALL_DIVIDE["letters"], dtype=np.int64))
    assert plain(quorvane.divide(**dict(SMALL_DIVIDE, letters=fortran))) == expected


def test_unsigned_values_beyond_int32_are_refused_as_numbers(tool):
    observable = np.array([abs(x) for x in SMALL_DIVIDE["observable"][:-1]] + [2**63 + 5], dtype=np.uint64)
    with pytest.raises(ValueError) as refused:
        divide_with(observable)
    assert str(refused.value) == tool.problem("divide", dict(SMALL_DIVIDE, observable=observable.tolist()))


def test_the_input_array_is_left_as_it_was(expected):
    observable = np.array(SMALL_DIVIDE["observable"], dtype=np.int32)
    before = observable.copy()
    assert plain(divide_with(observable)) == expected
    np.testing.assert_array_equal(observable, before)


@pytest.mark.parametrize(
    "observable",
    [
        np.array(SMALL_DIVIDE["observable"], dtype=np.float64) + 0.5,
        np.array(SMALL_DIVIDE["observable"], dtype=np.float64),
        np.array(SMALL_DIVIDE["observable"], dtype=np.float32),
        np.array(SMALL_DIVIDE["observable"][:3] + [2**40] + SMALL_DIVIDE["observable"][4:], dtype=np.int64),
        np.array(SMALL_DIVIDE["observable"], dtype=np.bool_),
        np.array(SMALL_DIVIDE["observable"][:-1] + [np.nan]),
        np.array(SMALL_DIVIDE["observable"][:-1] + [3e9]),
        np.array([], dtype=np.int32),
        np.array(SMALL_DIVIDE["observable"], dtype=np.int32).reshape(3, 4),
        np.array(SMALL_DIVIDE["observable"], dtype=np.int32).reshape(12, 1),
        np.array(7, dtype=np.int32),
    ],
    ids=["fractions", "whole float64", "whole float32", "int64 beyond int32 at 3", "bool", "nan", "beyond int32",
         "empty", "3x4", "12x1", "scalar"],
)
def test_refused_as_the_tool_refuses_its_text(tool, observable):
    # JSON text has no NaN: the tool is given null there, after the floats it refuses first.
    as_text = [None if isinstance(x, float) and np.isnan(x) else x for x in np.atleast_1d(observable).tolist()]
    as_text = as_text if observable.ndim else observable.item()
    expected = tool.problem("divide", dict(SMALL_DIVIDE, observable=as_text))
    with pytest.raises(ValueError) as refused:
        divide_with(observable)
    assert str(refused.value) == expected


def test_a_list_and_an_array_of_the_same_values_are_refused_alike(tool):
    # A float among integers is named where it is; an array of them is all floats, from its first.
    for values, at in (([0, 3, 1, 0.0, 0, -2, 3, 0, 0, -2, 2, 0], 3), ([0, 3, 1, 2**40, 0, -2, 3, 0, 0, -2, 2, 0], 3),
                       ([0.0, 3.0, 1.0, 0.0, 0.0, -2.0, 3.0, 0.0, 0.0, -2.0, 2.0, 0.0], 0)):
        expected = tool.problem("divide", dict(SMALL_DIVIDE, observable=values))
        assert f"observable[{at}]" in expected
        for given in (values, np.array(values)) if at == 0 or isinstance(values[at], int) else (values,):
            with pytest.raises(ValueError) as refused:
                divide_with(given)
            assert str(refused.value) == expected
    pattern = tool.problem("divide", dict(SMALL_DIVIDE, pattern=[1.0, 2.0]))
    with pytest.raises(ValueError) as refused:
        quorvane.divide(**dict(SMALL_DIVIDE, pattern=np.array([1.0, 2.0])))
    assert str(refused.value) == pattern


@pytest.mark.parametrize(
    "call",
    [
        lambda: divide_with(object()),
        lambda: divide_with(set(SMALL_DIVIDE["observable"])),
        lambda: divide_with(x for x in SMALL_DIVIDE["observable"]),
        lambda: divide_with(np.array(SMALL_DIVIDE["observable"], dtype=np.complex128)),
        lambda: divide_with(np.array(SMALL_DIVIDE["observable"], dtype="datetime64[s]")),
        lambda: quorvane.divide(**dict(SMALL_DIVIDE, geometry={1: 2})),
        lambda: quorvane.merge(),
        lambda: quorvane.merge(3),
        lambda: quorvane.study(threads="2", **{"params": "200 (Standard)"}),
        lambda: quorvane.study(progress=5, **{"params": "200 (Standard)"}),
    ],
    ids=["object", "set", "generator", "complex", "datetime", "int key", "merge of nothing", "merge of a number",
         "threads as text", "progress not callable"],
)
def test_every_bad_input_is_a_value_error(call):
    with pytest.raises(ValueError):
        call()
