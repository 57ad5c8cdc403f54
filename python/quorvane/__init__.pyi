from os import PathLike
from typing import Any, Callable, Literal, Mapping, Sequence, TypeAlias, TypedDict, overload

import numpy as np
import numpy.typing as npt

__version__: str

# Integer arrays: NumPy arrays of any integer dtype, whole-valued float arrays, or lists of ints.
IntArray: TypeAlias = npt.ArrayLike
Int32Array: TypeAlias = npt.NDArray[np.int32]
Geometry: TypeAlias = Mapping[str, int]
Path: TypeAlias = str | PathLike[str]
# {"gains": [g, ...], "stretches": [r, ...]}, each defaulting to [1]
Variants: TypeAlias = Mapping[Literal["gains", "stretches"], Sequence[float]]
# {"median": W} (W odd, or 0 for the whole sequence's median) or {"constant": b}
Background: TypeAlias = Mapping[Literal["median", "constant"], int]

def alphabet() -> dict[str, Int32Array]: ...
def generate(
    *,
    preset: Literal[200, 600, 1200] = ...,  # a preset's series; or instead
    geometry: Geometry = ...,  # {"AMid", "BMid", "BMax", "TMin", "TMax"} as the dialog takes them
    pattern: IntArray = ...,  # the letter of each series, 1..21
    noise: int = ...,  # the noise level, 0 or more
    seed: int = ...,  # 0..4294967295
    **fields: Any,
) -> dict[str, Any]: ...
def divide(
    *,
    geometry: Geometry = ...,  # N, FragLen, TMin, TMax, AMin, AMid, BMid, BMax (and KMax)
    letters: IntArray | Sequence[IntArray] = ...,  # each FragLen samples; or instead
    alphabet: Literal["standard"] = ...,
    pattern: IntArray = ...,  # the letter of each series, from 1
    observable: IntArray = ...,  # the N samples to divide
    known: bool = ...,  # True: exactly `fragments` fragments
    fragments: int = ...,  # the count K, only when known
    truth: Mapping[str, IntArray] = ...,  # {"positions", "series_ends"}: adds "metrics"
    tolerance: int = ...,  # what counts as found, 0..FragLen / 2
    certainty: Mapping[str, int] = ...,  # {"counts": W} or {}: adds "certainty"
    variants: Variants = ...,  # a fragment may be its letter at any gain and stretch: adds "fragment_variants"
    background: Background = ...,  # taken from the observable before dividing
    fragment_cost: int = ...,  # 0..2147483647 added for every fragment
    background_samples: bool = ...,  # with background: adds "background"
    **fields: Any,
) -> dict[str, Any]: ...
def run(
    *,
    params: Literal["200 (Standard)", "600 (Standard)", "1200 (Standard)", "Another"] = ...,
    geometry: Geometry = ...,  # with "Another": {"AMid", "BMid", "BMax", "TMin", "TMax"}
    pattern: IntArray = ...,  # the letter of each series
    noise: int = ...,  # the noise level
    known: bool = ...,  # whether the division is told the count
    seed: int = ...,  # 0..4294967295
    tolerance: int = ...,  # what counts as found
    letters: Sequence[IntArray] = ...,  # letters of one's own in place of the standard 21
    certainty: Mapping[str, int] = ...,  # {"counts": W} or {}
    variants: Variants = ...,  # rendered by the generator, tried by the division
    fragment_cost: int = ...,  # 0..2147483647 added for every fragment
    **fields: Any,
) -> dict[str, Any]: ...
@overload
def study(
    *,
    threads: int | None = ...,
    progress: Callable[[int, int], object] | None = ...,
    rows: Literal[False] = ...,
    variants: Variants = ...,  # as for run, in every trial
    fragment_cost: int = ...,
    **fields: Any,
) -> dict[str, Any]: ...
@overload
def study(
    *,
    threads: int | None = ...,
    progress: Callable[[int, int], object] | None = ...,
    rows: Literal[True],
    variants: Variants = ...,
    fragment_cost: int = ...,
    **fields: Any,
) -> tuple[dict[str, Any], dict[str, npt.NDArray[Any]]]: ...
def merge(*files: Path, csv: Path | None = ..., svg: Path | None = ...) -> dict[str, Any]: ...

class SequenceInfo(TypedDict):
    kind: Literal["text", "sound", "npy"]
    rate: int | None  # the sound file's sampling rate in Hz
    channels: int | None  # the sound file's channels
    channel: int | None  # the channel read, from 1
    block: int | None  # the envelope's block, in samples
    column: int | None  # the text file's column read, from 1
    fs: float | None  # samples per second of what was returned: rate / block, or rate
    samples: int  # how many were returned

def read_sequence(
    path: Path, column: int | None = None, channel: int | None = None, block: int | None = None
) -> tuple[Int32Array, SequenceInfo]: ...
def read_letters(path: Path) -> Int32Array: ...  # (letters, samples), letter 1 first
def envelope(samples: IntArray, block: int) -> Int32Array: ...  # mean magnitude of each whole block
def cut_letters(samples: IntArray, starts: IntArray, length: int) -> Int32Array: ...  # row i: samples[starts[i]:][:length]

FloatArray: TypeAlias = npt.NDArray[np.float64]

class Division:
    positions: Int32Array  # where each fragment starts, from 0
    series_ends: Int32Array  # cumulative counts: fragments before series_ends[s] make series 1..s+1
    fragment_series: Int32Array  # the series of each fragment, from 1
    fragment_letters: Int32Array  # the letter of each fragment
    cost: int  # the division's objective at its answer
    samples: Int32Array  # the estimate: the letters laid at the positions
    observable: Int32Array  # the samples divided
    frag_len: int  # the letters' length
    fs: float | None  # samples per second
    pattern: Int32Array
    margins: FloatArray | None  # each fragment's margin, NaN where none
    profile: FloatArray | None  # least objective with a fragment at each start, NaN where none
    counts: npt.NDArray[np.int64] | None  # the counts count_costs covers
    count_costs: FloatArray | None  # the least objective of each count
    metrics: dict[str, Any] | None  # the tool's metrics, with a truth
    lengths: Int32Array  # each fragment's own length, its variant's
    fragment_variants: list[dict[str, float]] | None  # {"gain", "stretch"} of each fragment, with variants
    background: Int32Array | None  # the background taken, with background_samples
    def __init__(
        self,
        document: dict[str, Any],
        observable: Int32Array,
        pattern: IntArray,
        frag_len: int,
        fs: float | None = None,
        letter_lengths: Sequence[int] | None = None,  # each letter's samples, for each fragment's length
    ) -> None: ...
    @property
    def table(self) -> dict[str, npt.NDArray[Any]]: ...  # start, end, letter, series, margin (start_s, end_s)
    def to_dict(self) -> dict[str, Any]: ...  # the tool's document
    def plot(self, ax: Any = None, truth: Mapping[str, IntArray] | None = None) -> Any: ...
    def __len__(self) -> int: ...

class Divider:
    fs: float | None
    pattern: Int32Array
    letters: Int32Array | None
    tmin: int | None  # bounds in samples (converted from seconds with fs)
    tmax: int | None
    amid: int | None
    bmid: int | None
    known: bool
    fragments: int | None
    certainty: dict[str, int] | None
    tolerance: int | None
    kmax: int | None
    variants: dict[str, list[float]] | None
    background: Background | None
    fragment_cost: int | None
    background_samples: bool
    def __init__(
        self,
        letters: IntArray | Sequence[IntArray] | None = None,  # None: the 21 standard letters
        pattern: IntArray | None = None,  # the letter of each series, from 1
        tmin: float | None = None,  # least distance between starts (seconds with fs)
        tmax: float | None = None,  # greatest distance between starts
        amid: float | None = None,  # the last start of the first fragment (A+)
        bmid: float | None = None,  # the first start of the last fragment (B-)
        fs: float | None = None,  # samples per second: bounds in seconds
        known: bool = False,  # True: exactly `fragments` fragments
        fragments: int | None = None,
        certainty: bool | int | Mapping[str, int] | None = None,  # True, or W counts either side
        tolerance: int | None = None,
        kmax: int | None = None,
        variants: Variants | None = None,  # gains and stretches a fragment may show
        background: Background | None = None,  # taken from x before dividing
        fragment_cost: int | None = None,  # added for every fragment
        background_samples: bool = False,  # the Division holds the background taken
    ) -> None: ...
    @property
    def frag_len(self) -> int: ...
    def geometry(self, n: int) -> dict[str, int]: ...  # the tool's geometry for n samples
    def document(self, x: IntArray, truth: Mapping[str, Any] | None = None) -> dict[str, Any]: ...
    def fit(self, x: IntArray, truth: Mapping[str, Any] | None = None) -> Division: ...

def plot(
    result: Division | Mapping[str, Any],
    observable: IntArray | None = None,
    truth: Mapping[str, Any] | None = None,
    ax: Any = None,
    frag_len: int | None = None,
) -> Any: ...  # the matplotlib axes
def plot_study(summary: Mapping[str, Any], axes: Any = None) -> list[Any]: ...  # four axes, six with words
