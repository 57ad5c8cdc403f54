from os import PathLike
from typing import Any, Callable, Literal, Mapping, Sequence, TypeAlias, overload

import numpy as np
import numpy.typing as npt

__version__: str

# Integer arrays: NumPy arrays of any integer dtype, whole-valued float arrays, or lists of ints.
IntArray: TypeAlias = npt.ArrayLike
Int32Array: TypeAlias = npt.NDArray[np.int32]
Geometry: TypeAlias = Mapping[str, int]
Path: TypeAlias = str | PathLike[str]

def alphabet() -> dict[str, Int32Array]: ...
def generate(
    *,
    pattern: IntArray,
    noise: int,
    seed: int,
    preset: Literal[200, 600, 1200] = ...,
    geometry: Geometry = ...,
    **fields: Any,
) -> dict[str, Any]: ...
def divide(
    *,
    geometry: Geometry,
    pattern: IntArray,
    observable: IntArray,
    known: bool,
    letters: IntArray | Sequence[IntArray] = ...,
    alphabet: Literal["standard"] = ...,
    fragments: int = ...,
    truth: Mapping[str, IntArray] = ...,
    tolerance: int = ...,
    **fields: Any,
) -> dict[str, Any]: ...
def run(
    *,
    params: Literal["200 (Standard)", "600 (Standard)", "1200 (Standard)", "Another"],
    pattern: IntArray,
    noise: int,
    known: bool,
    seed: int = ...,
    geometry: Geometry = ...,
    tolerance: int = ...,
    **fields: Any,
) -> dict[str, Any]: ...
@overload
def study(
    *,
    threads: int | None = ...,
    progress: Callable[[int, int], object] | None = ...,
    rows: Literal[False] = ...,
    **fields: Any,
) -> dict[str, Any]: ...
@overload
def study(
    *,
    threads: int | None = ...,
    progress: Callable[[int, int], object] | None = ...,
    rows: Literal[True],
    **fields: Any,
) -> tuple[dict[str, Any], dict[str, npt.NDArray[Any]]]: ...
def merge(*files: Path, csv: Path | None = ..., svg: Path | None = ...) -> dict[str, Any]: ...
