# The README's Python example runs as it is written and draws its picture.
import os
import re

import pytest


def test_readme_example_draws_recall_against_noise(tmp_path, monkeypatch):
    readme = os.environ.get("QUORVANE_README")
    if not readme:
        pytest.skip("QUORVANE_README names no README")
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    text = open(readme, encoding="utf-8").read()
    section = text[text.index("\n## Python\n"):]
    code = next(block for block in re.findall(r"```python\n(.*?)```", section, re.S) if "recall.png" in block)
    monkeypatch.chdir(tmp_path)
    exec(compile(code, "README.md", "exec"), {})
    with open(tmp_path / "recall.png", "rb") as picture:
        assert picture.read(8) == b"\x89PNG\r\n\x1a\n"
