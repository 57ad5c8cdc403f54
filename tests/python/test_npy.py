# NumPy's own .npy files as sequences: every integer type NumPy writes, in either byte order, read
# to the same samples by the module and the tool, refusals naming why, and the tool's
# --samples-out read back by NumPy.
import numpy as np
import pytest
import quorvane

SAMPLES = np.array([0, 7, -7, 120, -128, 127, 3, 0, 1, -1] * 30)


@pytest.mark.parametrize("dtype", ["i1", "<i2", ">i2", "<i4", ">i4", "<i8", ">i8", "u1", "<u2", ">u4", ">u8"])
def test_every_integer_type_reads_as_numpy_holds_it(tmp_path, dtype):
    array = (np.abs(SAMPLES) if dtype.lstrip("<>").startswith("u") else SAMPLES).astype(dtype)
    path = tmp_path / "samples.npy"
    np.save(path, array)
    samples, info = quorvane.read_sequence(path)
    assert info["kind"] == "npy"
    assert samples.dtype == np.int32
    np.testing.assert_array_equal(samples, array.astype(np.int64))


@pytest.mark.parametrize("version", [(1, 0), (2, 0), (3, 0)])
def test_every_header_version_reads(tmp_path, version):
    path = tmp_path / "samples.npy"
    with open(path, "wb") as f:
        np.lib.format.write_array(f, SAMPLES.astype("<i4"), version=version)
    np.testing.assert_array_equal(quorvane.read_sequence(path)[0], SAMPLES)


@pytest.mark.parametrize("array, message", [
    (SAMPLES.astype("<f8"), "floating-point"),
    (SAMPLES.reshape(30, 10).astype("<i4"), "2 dimensions (30 x 10)"),
    (np.array([1, 2**31, 3], dtype="<u4"), "Element 1 (from 0) is 2147483648"),
    (np.array([5, -2**40], dtype=">i8"), "Element 1 (from 0) is -1099511627776"),
    (np.zeros(3, dtype=[("a", "<i4"), ("b", "<i4")]), "records"),
])
def test_refusals_say_why(tmp_path, array, message):
    path = tmp_path / "bad.npy"
    np.save(path, array)
    with pytest.raises(ValueError, match=r".*" + message.replace("(", r"\(").replace(")", r"\)")):
        quorvane.read_sequence(path)


def test_a_file_cut_short_is_refused(tmp_path):
    path = tmp_path / "cut.npy"
    np.save(path, SAMPLES.astype("<i4"))
    path.write_bytes(path.read_bytes()[:-5])
    with pytest.raises(ValueError, match="cut short"):
        quorvane.read_sequence(path)


def test_the_tool_divides_a_npy_file_as_the_same_samples_in_json(tool, tmp_path):
    generated = quorvane.generate(preset=600, pattern=[3, 11], noise=30, seed=7)
    observable = np.asarray(generated["observable"])
    geometry = {k: generated["geometry"][k] for k in ("AMin", "AMid", "BMid", "TMin", "TMax")}
    document = {"geometry": geometry, "alphabet": "standard", "pattern": [3, 11], "known": False}
    path = tmp_path / "observable.npy"
    np.save(path, observable.astype(">i2"))
    status, from_json, err = tool("divide", "-", document=dict(document, observable=observable,
                                                                 geometry=dict(geometry, N=600, FragLen=20, BMax=580)))
    assert status == 0, err
    status, from_npy, err = tool("divide", "-", "--sequence", str(path), document=document)
    assert status == 0, err
    assert from_npy == from_json
    out = tmp_path / "estimate.npy"
    status, without, err = tool("divide", "-", "--sequence", str(path), "--samples-out", str(out), document=document)
    assert status == 0, err
    assert "samples" not in without and without["positions"] == from_json["positions"]
    estimate = np.load(out)
    assert estimate.dtype == np.dtype("<i4")
    assert estimate.tolist() == from_json["samples"]
