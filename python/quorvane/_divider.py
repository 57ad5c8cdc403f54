"""The division as an estimator and its answer as an object, over the tool's own divide command.

Divider(...).fit(x) builds the document quorvane-cli divide reads, with the bounds the tool and
Open Sequence derive where they are left out, and Division reads the document the tool prints; so
an object answer is the functional call's answer, value for value.
"""

import math
import numbers

import numpy as np

from . import _checks
from ._functions import divide
from ._quorvane import _cut_letters, _envelope, _laid_out_bounds

STANDARD_LETTER_LENGTH = 20


def envelope(samples, block):
    """One value per whole block of `block` samples: the mean of their magnitudes, rounded down.

    What read_sequence(path, block=B) and quorvane-cli --envelope B take of a sound file; a partial
    block at the end is left out. Returns an int32 array.
    """
    return _envelope(_checks.int32_vector("samples", samples), _checks.whole("block", block, 1))


def cut_letters(samples, starts, length):
    """Letters cut from a sequence: row i is samples[starts[i] : starts[i] + length].

    Held to what a letter file may hold (1 to 300 letters of 2 to 100000 samples); a start that
    leaves fewer than `length` samples raises ValueError naming it. Returns an int32 array
    (letters, length), letter 1 first, ready for Divider(letters=...).
    """
    x = _checks.int32_vector("samples", samples)
    at = np.asarray(starts)
    if at.ndim != 1 or (at.size and at.dtype.kind not in "iu"):
        raise ValueError("starts: must be a one-dimensional array of integer positions")
    return _cut_letters(x, [int(s) for s in at], _checks.whole("length", length, 1))


class Division:
    """The answer of Divider.fit: where each fragment starts, which letter and series it is.

    Attributes (arrays are NumPy):
      positions         int32 (M,): where each fragment starts, in samples from 0, ascending
      series_ends       int32 (S,): the tool's cumulative counts, fragments 0 .. series_ends[s] - 1
                        make series 1 .. s + 1
      fragment_series   int32 (M,): the series of each fragment, from 1
      fragment_letters  int32 (M,): the letter of each fragment (the pattern's letter of its series)
      cost              int: the division's objective at its answer
      samples           int32 (N,): the estimate, the letters laid at the positions
      observable        int32 (N,): the samples divided
      frag_len          int: the letters' length (the longest variant's, with stretches)
      lengths           int32 (M,): each fragment's own length, its variant's
      fragment_variants list of {"gain": g, "stretch": r} (M,), the variant each fragment shows,
                        as the tool gives it; None when the Divider tried no variants
      background        int32 (N,): the background taken from the samples before dividing, with
                        background_samples=True; None otherwise
      fs                float or None: samples per second, for the seconds in table and plot
      margins           float64 (M,): each fragment's certainty margin, NaN where it has none
      profile           float64 (N - FragLen + 1,): the least objective with a fragment at p, NaN
                        where none can start there
      count_costs       float64: the least objective for each count in counts
      counts            int64: the counts of fragments count_costs covers
    The certainty arrays are None when the Divider asked for no certainty.
    """

    def __init__(self, document, observable, pattern, frag_len, fs=None, letter_lengths=None):
        self._document = document
        self.observable = observable
        self.frag_len = int(frag_len)
        self.fs = fs
        self.pattern = np.asarray(pattern, dtype=np.int32)
        self.positions = np.asarray(document["positions"], dtype=np.int32)
        self.series_ends = np.asarray(document["series_ends"], dtype=np.int32)
        self.cost = int(document["cost"])
        self.samples = np.asarray(document["samples"], dtype=np.int32)
        counts = np.diff(np.concatenate(([0], self.series_ends)))
        self.fragment_series = np.repeat(np.arange(1, len(self.series_ends) + 1, dtype=np.int32), counts)
        self.fragment_letters = np.repeat(self.pattern[: len(self.series_ends)], counts).astype(np.int32)
        certainty = document.get("certainty")
        self.margins = self.profile = self.counts = self.count_costs = None
        if certainty is not None:
            self.margins = _with_nan(certainty["margins"])
            self.profile = _with_nan(certainty["profile"])
            by_count = certainty["cost_by_count"]
            self.counts = np.array([c["fragments"] for c in by_count], dtype=np.int64)
            self.count_costs = np.array([c["cost"] for c in by_count], dtype=np.float64)
        self.metrics = document.get("metrics")
        self.fragment_variants = document.get("fragment_variants")
        background = document.get("background")
        self.background = None if background is None else np.asarray(background, dtype=np.int32)
        self.lengths = np.full(len(self.positions), self.frag_len, dtype=np.int32)
        if letter_lengths is not None and self.fragment_variants is not None:
            # A fragment is as long as its variant: its letter stretched, rounded as the tool renders it.
            self.lengths = np.array([_stretched(letter_lengths[letter - 1], v["stretch"]) for letter, v in
                                     zip(self.fragment_letters.tolist(), self.fragment_variants)], dtype=np.int32)

    @property
    def table(self):
        """One row per fragment as a dict of columns (pandas.DataFrame(division.table) takes it):
        start, end (one past its last sample), letter, series, margin (NaN where none), with
        variants gain and stretch, and with fs start_s and end_s, in seconds."""
        out = {
            "start": self.positions.astype(np.int64),
            "end": self.positions.astype(np.int64) + self.lengths,
            "letter": self.fragment_letters,
            "series": self.fragment_series,
            "margin": self.margins if self.margins is not None else np.full(len(self.positions), np.nan),
        }
        if self.fragment_variants is not None:
            out["gain"] = np.array([v["gain"] for v in self.fragment_variants], dtype=np.float64)
            out["stretch"] = np.array([v["stretch"] for v in self.fragment_variants], dtype=np.float64)
        if self.fs is not None:
            out["start_s"] = out["start"] / self.fs
            out["end_s"] = out["end"] / self.fs
        return out

    def to_dict(self):
        """The document quorvane-cli divide prints for the same input, as quorvane.divide returns it."""
        return self._document

    def plot(self, ax=None, truth=None):
        """Draws the observable, the estimate, its series and fragments (and the certainty strip) on
        `ax` (a new figure's when None); returns the axes. See quorvane.plot."""
        from ._plot import plot

        return plot(self, observable=self.observable, truth=truth, ax=ax)

    def __len__(self):
        return len(self.positions)

    def _repr_html_(self):
        """The per-fragment table, as a notebook shows the result."""
        table = self.table
        head = "".join(f"<th>{name}</th>" for name in table)
        rows = "".join("<tr>" + "".join(f"<td>{_cell(table[name][i])}</td>" for name in table) + "</tr>"
                       for i in range(len(self.positions)))
        return f"<p>{self!r}</p><table><tr>{head}</tr>{rows}</table>"

    def __repr__(self):
        unit = "" if self.fs is None else f" at {self.fs:g} Hz"
        return (f"Division({len(self.positions)} fragments in {len(self.series_ends)} series, cost {self.cost}, "
                f"{len(self.samples)} samples{unit})")


def _stretched(n, stretch):
    """round(stretch × n), halves away from zero, as the tool stretches a letter of n samples."""
    x = stretch * n
    whole = math.floor(x)
    return int(whole + 1 if x - whole >= 0.5 else whole)


def _cell(value):
    if isinstance(value, (float, np.floating)):
        return "" if np.isnan(value) else f"{value:g}"
    return str(value)


def _with_nan(values):
    """A certainty array with null entries as NaN, as float64."""
    if isinstance(values, np.ndarray):
        return values.astype(np.float64)
    return np.array([np.nan if v is None else v for v in values], dtype=np.float64)


class Divider:
    """Divides a sequence into series of identical fragments, as quorvane-cli divide does.

    Divider(letters=None, pattern, tmin=None, tmax=None, amid=None, bmid=None, fs=None,
            known=False, fragments=None, certainty=None, tolerance=None, kmax=None, variants=None,
            background=None, fragment_cost=None, background_samples=False)

      letters     the letters, one a row, each FragLen samples (an array or a list of arrays);
                  None: the 21 standard letters of 20 samples
      pattern     the letter of each series, from 1 (a series is copies of one letter)
      tmin, tmax  the least and greatest distance from a fragment's start to the next one's
      amid        the last sample the first fragment may start at (A+ in the window)
      bmid        the first sample the last fragment may start at (B- in the window)
      fs          samples per second: then tmin, tmax, amid and bmid are in seconds (rounded to the
                  nearest sample) and the per-fragment table and the plot speak seconds too
      known       True: exactly `fragments` fragments; False: the count is found
      fragments   the count, only with known=True
      certainty   None (none), True (counts within 10 of the estimate's) or W, an int: each
                  fragment's margin, the profile and the least cost of each count within W
      tolerance   what counts as found when fit is given a truth (0..FragLen / 2)
      kmax        the most fragments; left out, (N - FragLen) div TMin + 1
      variants    {"gains": [g, ...], "stretches": [r, ...]} (each defaults to [1]): a fragment
                  may be its letter at any gain and stretch; FragLen is then the longest variant
                  and the Division names each fragment's variant
      background  {"median": W} (W odd, or 0: the whole sequence's median) or {"constant": b}:
                  taken from x before dividing
      fragment_cost  an integer 0..2147483647 added for every fragment: a fragment is placed
                  only where it explains more than that
      background_samples  True (with background): the Division holds the background taken

    Left out, the bounds are the ones Open Sequence offers for the data: tmin and tmax in the
    presets' proportion to the letters' length (40 and 135 for 20 samples) within N - FragLen,
    amid = tmax - FragLen and bmid = N - tmax; N, FragLen, AMin (0) and BMax (N - FragLen) always
    follow from the data. Bad arguments raise ValueError naming the argument, as fit does a
    field the tool refuses.
    """

    def __init__(self, letters=None, pattern=None, tmin=None, tmax=None, amid=None, bmid=None, fs=None,
                 known=False, fragments=None, certainty=None, tolerance=None, kmax=None, variants=None,
                 background=None, fragment_cost=None, background_samples=False):
        if pattern is None:
            raise ValueError("pattern: give the letter of each series, from 1")
        self.fs = _checks.rate("fs", fs)
        self.pattern = _checks.int32_vector("pattern", pattern)
        self.letters = None if letters is None else _letter_rows(letters)
        self.tmin = _checks.samples_of("tmin", tmin, self.fs)
        self.tmax = _checks.samples_of("tmax", tmax, self.fs)
        self.amid = _checks.samples_of("amid", amid, self.fs)
        self.bmid = _checks.samples_of("bmid", bmid, self.fs)
        if not isinstance(known, (bool, np.bool_)):
            raise ValueError(f"known: must be True or False, not {type(known).__name__}")
        self.known = bool(known)
        if self.known and fragments is None:
            raise ValueError("fragments: give the count of fragments with known=True")
        if not self.known and fragments is not None:
            raise ValueError("fragments: only with known=True")
        self.fragments = None if fragments is None else _checks.whole("fragments", fragments, 1)
        self.certainty = _certainty(certainty)
        self.tolerance = None if tolerance is None else _checks.whole("tolerance", tolerance, 0)
        self.kmax = None if kmax is None else _checks.whole("kmax", kmax, 1)
        self.variants = _variants(variants)
        if background is not None and not isinstance(background, dict):
            raise ValueError(f"background: must be {{\"median\": W}} or {{\"constant\": b}}, "
                             f"not {type(background).__name__}")
        self.background = background
        self.fragment_cost = None if fragment_cost is None else _checks.whole("fragment_cost", fragment_cost, 0)
        if not isinstance(background_samples, (bool, np.bool_)):
            raise ValueError(f"background_samples: must be True or False, not {type(background_samples).__name__}")
        if background_samples and background is None:
            raise ValueError("background_samples: only with a background")
        self.background_samples = bool(background_samples)

    @property
    def frag_len(self):
        """The longest waveform a fragment may show: the letters' length, stretched."""
        n = STANDARD_LETTER_LENGTH if self.letters is None else self.letters.shape[1]
        stretches = (self.variants or {}).get("stretches") or [1.0]
        return max(_stretched(n, r) for r in stretches)

    def geometry(self, n):
        """The geometry the tool is given for `n` samples: every bound in samples."""
        n = _checks.whole("samples", n, 0)
        laid = _laid_out_bounds(n, self.frag_len, self.tmin, self.tmax)
        geometry = {"N": n, "FragLen": self.frag_len, "TMin": laid["TMin"], "TMax": laid["TMax"], "AMin": 0,
                    "AMid": laid["AMid"] if self.amid is None else self.amid,
                    "BMid": laid["BMid"] if self.bmid is None else self.bmid, "BMax": n - self.frag_len}
        if self.kmax is not None:
            geometry["KMax"] = self.kmax
        return geometry

    def document(self, x, truth=None):
        """The divide document fit(x) hands the tool."""
        observable = _checks.int32_vector("x", x)
        doc = {"geometry": self.geometry(len(observable)), "pattern": self.pattern, "observable": observable,
               "known": self.known}
        if self.letters is None:
            doc["alphabet"] = "standard"
        else:
            doc["letters"] = self.letters
        if self.known:
            doc["fragments"] = self.fragments
        if self.certainty is not None:
            doc["certainty"] = self.certainty
        if truth is not None:
            # A generated series or run's dict serves as it is: its true arrangement is taken.
            doc["truth"] = {"positions": truth["positions"], "series_ends": truth["series_ends"]}
        if self.tolerance is not None:
            doc["tolerance"] = self.tolerance
        if self.variants is not None:
            doc["variants"] = self.variants
        if self.background is not None:
            doc["background"] = self.background
        if self.fragment_cost is not None:
            doc["fragment_cost"] = self.fragment_cost
        if self.background_samples:
            doc["background_samples"] = True
        return doc

    def fit(self, x, truth=None):
        """Divides `x` (integer samples); returns a Division. With `truth` (a dict holding the true
        "positions" and "series_ends", such as generate's) the Division also holds the tool's metrics."""
        doc = self.document(x, truth)
        shape = (21, STANDARD_LETTER_LENGTH) if self.letters is None else self.letters.shape
        return Division(divide(**doc), doc["observable"], self.pattern, self.frag_len, self.fs,
                        letter_lengths=[shape[1]] * shape[0])

    def __repr__(self):
        fields = [f"pattern={self.pattern.tolist()}"]
        for name in ("tmin", "tmax", "amid", "bmid", "fragments", "kmax", "tolerance", "fragment_cost"):
            if getattr(self, name) is not None:
                fields.append(f"{name}={getattr(self, name)}")
        if self.fs is not None:
            fields.append(f"fs={self.fs:g}")
        fields.append(f"known={self.known}")
        return f"Divider({', '.join(fields)})"


def _letter_rows(letters):
    if isinstance(letters, np.ndarray) and letters.ndim != 2:
        raise ValueError(f"letters: must be two-dimensional (letters, samples), not {letters.ndim}-dimensional")
    rows = [np.asarray(row) for row in letters] if not isinstance(letters, np.ndarray) else list(letters)
    if not rows:
        raise ValueError("letters: give at least one letter, or None for the standard ones")
    lengths = {len(row) for row in rows}
    if len(lengths) != 1:
        raise ValueError(f"letters: every letter must have one length, not {sorted(lengths)}")
    return np.stack([_checks.int32_vector(f"letters[{i}]", row) for i, row in enumerate(rows)])


def _variants(variants):
    if variants is None:
        return None
    if not isinstance(variants, dict):
        raise ValueError(f"variants: must be {{\"gains\": [...], \"stretches\": [...]}}, not {type(variants).__name__}")
    for name, values in variants.items():
        if name not in ("gains", "stretches"):
            raise ValueError(f"variants: {name!r} is neither \"gains\" nor \"stretches\"")
        listed = [] if isinstance(values, (str, bytes)) else np.asarray(values).ravel().tolist()
        if isinstance(values, (str, bytes)) or not all(
                isinstance(v, numbers.Real) and not isinstance(v, (bool, np.bool_)) for v in listed):
            raise ValueError(f"variants.{name}: must be a list of numbers")
    return {name: [float(v) for v in np.asarray(values).ravel().tolist()] for name, values in variants.items()}


def _certainty(certainty):
    if certainty is None or certainty is False:
        return None
    if certainty is True:
        return {}
    if isinstance(certainty, dict):
        return certainty
    if isinstance(certainty, numbers.Integral) and not isinstance(certainty, (bool, np.bool_)):
        return {"counts": _checks.whole("certainty", certainty, 0)}
    raise ValueError(f"certainty: must be None, True or a count of neighbouring counts, not {type(certainty).__name__}")
