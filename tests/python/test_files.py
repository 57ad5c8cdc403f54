# Files read from Python as the tool reads them: a sound file and its text export give the same
# samples, its envelope is the tool's, and a division of the read samples is the tool's division
# of the file.
import json
import wave

import numpy as np
import pytest
import quorvane

from conftest import plain

RATE = 8000


def write_wav(path, channels):
    """A 16-bit WAV of the given channels (equal lengths), interleaved as the format stores them."""
    frames = np.stack(channels, axis=1).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames.tobytes())


@pytest.fixture(scope="module")
def recording(tmp_path_factory):
    """A stereo recording whose second channel holds the series, and letters cut from its envelope."""
    folder = tmp_path_factory.mktemp("sound")
    rng = np.random.default_rng(5)
    left = rng.integers(-32768, 32767, 8000 * 2 + 37)
    syllables = [np.sin(np.arange(800) / (7 + 5 * k)) * (9000 + 4000 * k) for k in range(2)]
    right = np.zeros_like(left, dtype=float)
    for start, k in [(800, 0), (4000, 0), (7200, 1), (10400, 1), (13600, 1)]:
        right[start:start + 800] += syllables[k]
    right = np.round(right + rng.normal(0, 300, len(right))).clip(-32768, 32767).astype(np.int64)
    write_wav(folder / "speech.wav", [left, right])
    return folder, left, right


def test_sound_file_channels_and_envelope(recording):
    folder, left, right = recording
    samples, info = quorvane.read_sequence(folder / "speech.wav", channel=2)
    assert samples.dtype == np.int32 and samples.tolist() == right.tolist()
    assert info == {"kind": "sound", "rate": RATE, "channels": 2, "channel": 2, "block": None, "column": None,
                    "fs": float(RATE), "samples": len(right)}
    assert quorvane.read_sequence(str(folder / "speech.wav"))[0].tolist() == left.tolist()
    block = 80
    env, info = quorvane.read_sequence(folder / "speech.wav", channel=2, block=block)
    whole = len(right) // block
    expected = np.abs(right[: whole * block]).reshape(whole, block).sum(axis=1) // block
    assert env.tolist() == expected.tolist()
    assert quorvane.envelope(samples, block).tolist() == expected.tolist()
    assert (info["block"], info["fs"], info["samples"]) == (80, 100.0, whole)


def test_text_export_reads_as_the_sound_file(recording, tmp_path):
    _, _, right = recording
    csv = tmp_path / "export.csv"
    csv.write_text("# exported\ntime,value\n" + "".join(f"{i / RATE:.6f},{v}\n" for i, v in enumerate(right)))
    samples, info = quorvane.read_sequence(csv, column=2)
    assert samples.tolist() == right.tolist()
    assert info["kind"] == "text" and info["column"] == 2 and info["rate"] is None


def test_a_division_of_the_read_file_is_the_tools(recording, tool, tmp_path):
    folder, _, right = recording
    env, info = quorvane.read_sequence(folder / "speech.wav", channel=2, block=80)
    letters = quorvane.cut_letters(env, [10, 90], 10)
    np.testing.assert_array_equal(letters, np.stack([env[10:20], env[90:100]]))
    letter_file = tmp_path / "letters.csv"
    letter_file.write_text("".join(",".join(map(str, row)) + "\n" for row in letters))
    np.testing.assert_array_equal(quorvane.read_letters(letter_file), letters)
    divider = quorvane.Divider(letters=letters, pattern=[1, 2], tmin=0.3, tmax=0.45, amid=0.2, bmid=1.4,
                               fs=info["fs"], certainty=True)
    got = divider.fit(env)
    doc = divider.document(env)
    geometry = {k: doc["geometry"][k] for k in ("TMin", "TMax", "AMin", "AMid", "BMid")}
    status, expected, err = tool("divide", "-", "--sequence", str(folder / "speech.wav"), "--channel", "2",
                                 "--envelope", "80", "--letters", str(letter_file),
                                 document={"geometry": geometry, "pattern": [1, 2], "known": False,
                                           "certainty": {}})
    assert status == 0, err
    assert plain(got.to_dict()) == expected
    assert got.positions.tolist() == [10, 50, 90, 130, 170]
    assert got.fragment_letters.tolist() == [1, 1, 2, 2, 2]


REFUSED = [
    ("bad.txt", "1\n2\nthree\n", {}, 'path "{path}": Line 3'),
    ("big.txt", "1\n2147483648\n", {}, 'path "{path}": Line 2'),
    ("short.txt", "1,2\n3\n", {"column": 2}, 'path "{path}": Line 2'),
    ("plain.txt", "1\n2\n", {"channel": 1}, "channel: is for sound files only"),
    ("plain.txt", "1\n2\n", {"block": 80}, "block: is for sound files only"),
    ("plain.txt", "1\n2\n", {"column": 0}, "column: must be from 1"),
    ("speech.wav", None, {"column": 2}, "column: is for text files"),
    ("speech.wav", None, {"channel": 3}, 'path "{path}": Sound file speech.wav: it has 2 channel(s)'),
    ("missing.txt", None, {}, 'path "{path}": cannot be opened'),
]


@pytest.mark.parametrize("name,text,kwargs,message", REFUSED, ids=[f"{r[0]}-{i}" for i, r in enumerate(REFUSED)])
def test_refusals_name_the_argument_or_the_file_and_line(recording, tmp_path, name, text, kwargs, message):
    folder, _, _ = recording
    path = folder / name if name == "speech.wav" else tmp_path / name
    if text is not None:
        path.write_text(text)
    with pytest.raises(ValueError) as refused:
        quorvane.read_sequence(path, **kwargs)
    assert str(refused.value).startswith(message.format(path=path)), str(refused.value)


LETTERS_REFUSED = [
    (dict(starts=[0, 95], length=10), "starts[1]: 95 leaves no 10 samples within the 100 given (from 0 to 90)"),
    (dict(starts=[-1], length=10), "starts[0]: -1 leaves no 10 samples"),
    (dict(starts=[0], length=1), "length: must be from 2"),
    (dict(starts=[], length=10), "starts: must give 1 to 300 letters"),
    (dict(starts=[0.5], length=10), "starts: must be a one-dimensional array of integer positions"),
]


@pytest.mark.parametrize("kwargs,message", LETTERS_REFUSED, ids=[m.split(":")[0] for _, m in LETTERS_REFUSED])
def test_cut_letters_refusals_name_the_argument(kwargs, message):
    with pytest.raises(ValueError) as refused:
        quorvane.cut_letters(np.arange(100), **kwargs)
    assert str(refused.value).startswith(message)


def test_envelope_refuses_what_has_no_whole_block():
    with pytest.raises(ValueError, match="^block: the samples hold no whole block of 80"):
        quorvane.envelope(np.arange(79), 80)
    with pytest.raises(ValueError, match="^block: must be at least 1"):
        quorvane.envelope(np.arange(79), 0)
