# Integer arrays of every dtype and layout read as the same document; floats only when whole; a
# wrong shape refused with the tool's message.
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


@pytest.mark.parametrize("dtype", [np.int32, np.int64, np.int16, np.int8, np.float64, np.float32])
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
        np.array(SMALL_DIVIDE["observable"][:-1] + [np.nan]),
        np.array(SMALL_DIVIDE["observable"][:-1] + [3e9]),
        np.array([], dtype=np.int32),
        np.array(SMALL_DIVIDE["observable"], dtype=np.int32).reshape(3, 4),
        np.array(SMALL_DIVIDE["observable"], dtype=np.int32).reshape(12, 1),
        np.array(7, dtype=np.int32),
    ],
    ids=["fractions", "nan", "beyond int32", "empty", "3x4", "12x1", "scalar"],
)
def test_refused_as_the_tool_refuses_its_text(tool, observable):
    # JSON text has no NaN: the tool is given null there, after the floats it refuses first.
    as_text = [None if isinstance(x, float) and np.isnan(x) else x for x in np.atleast_1d(observable).tolist()]
    as_text = as_text if observable.ndim else observable.item()
    expected = tool.problem("divide", dict(SMALL_DIVIDE, observable=as_text))
    with pytest.raises(ValueError) as refused:
        divide_with(observable)
    assert str(refused.value) == expected


def test_values_json_has_no_form_for_are_type_errors():
    with pytest.raises(TypeError, match="observable"):
        divide_with(object())
    with pytest.raises(TypeError, match="geometry"):
        quorvane.divide(**dict(SMALL_DIVIDE, geometry={1: 2}))
