"""Arguments of the Python-side functions, checked once, each refusal naming its argument."""

import numbers
import operator

import numpy as np

_INT32 = np.iinfo(np.int32)


def int32_vector(name, values):
    """`values` as a C-contiguous int32 vector; whole numbers within 32 bits only."""
    a = np.asarray(values)
    if a.ndim != 1:
        raise ValueError(f"{name}: must be a one-dimensional array of integers, not {a.ndim}-dimensional")
    if a.size == 0:
        return np.zeros(0, dtype=np.int32)
    if a.dtype.kind == "b" or a.dtype.kind not in "iuf":
        raise ValueError(f"{name}: must hold integers, not {a.dtype}")
    if a.dtype.kind == "f":
        bad = ~np.isfinite(a) | (a != np.trunc(a))
        if bad.any():
            i = int(np.flatnonzero(bad)[0])
            raise ValueError(f"{name}[{i}]: {a[i]!r} is not a whole number")
    if (a.dtype.kind == "i" and a.dtype.itemsize <= 4) or (a.dtype.kind == "u" and a.dtype.itemsize <= 2):
        return np.ascontiguousarray(a, dtype=np.int32)  # within 32 bits by its type: no pass over it
    low, high = a.min(), a.max()
    if int(low) < _INT32.min or int(high) > _INT32.max:
        i = int(np.flatnonzero((a < _INT32.min) | (a > _INT32.max))[0])
        raise ValueError(f"{name}[{i}]: {a[i]} is beyond 32 bits")
    return np.ascontiguousarray(a, dtype=np.int32)


def whole(name, value, low=None):
    """A Python or NumPy integer (not a bool) of at least `low`."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Integral):
        raise ValueError(f"{name}: must be an integer, not {type(value).__name__}")
    value = operator.index(value)
    if low is not None and value < low:
        raise ValueError(f"{name}: must be at least {low}, not {value}")
    return value


def rate(name, fs):
    """A sampling rate in Hz: a finite positive number, or None."""
    if fs is None:
        return None
    if isinstance(fs, (bool, np.bool_)) or not isinstance(fs, numbers.Real):
        raise ValueError(f"{name}: must be a number of samples per second, not {type(fs).__name__}")
    fs = float(fs)
    if not np.isfinite(fs) or fs <= 0:
        raise ValueError(f"{name}: must be a positive number of samples per second, not {fs}")
    return fs


def samples_of(name, value, fs):
    """A bound in samples: as given without `fs`; with `fs`, seconds rounded to the nearest sample."""
    if value is None:
        return None
    if fs is None:
        return whole(name, value, 0)
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
        raise ValueError(f"{name}: must be a number of seconds, not {type(value).__name__}")
    seconds = float(value)
    if not np.isfinite(seconds) or seconds < 0:
        raise ValueError(f"{name}: must be a non-negative number of seconds, not {seconds}")
    samples = int(np.floor(seconds * fs + 0.5))
    if samples > _INT32.max:
        raise ValueError(f"{name}: {seconds} s at {fs} Hz is beyond 32 bits of samples")
    return samples
