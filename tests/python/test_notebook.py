# The example notebook runs headless from start to end, and every Python example of the README is
# one of its cells, so neither can drift from the module.
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

EXAMPLES = Path(__file__).resolve().parents[2] / "examples"


def code_cells(path):
    nbformat = pytest.importorskip("nbformat")
    return [cell for cell in nbformat.read(str(path), as_version=4).cells if cell.cell_type == "code"]


def test_the_notebook_runs_headless(tmp_path):
    nbconvert = shutil.which("jupyter-nbconvert")
    if nbconvert is None:
        pytest.skip("jupyter-nbconvert is not installed (scripts/install-deps.sh installs it)")
    notebook = tmp_path / "quorvane.ipynb"
    shutil.copyfile(EXAMPLES / "quorvane.ipynb", notebook)
    env = dict(os.environ, MPLBACKEND="Agg", PYDEVD_DISABLE_FILE_VALIDATION="1")
    env["PYTHONPATH"] = os.pathsep.join(p for p in sys.path if p)
    done = subprocess.run([nbconvert, "--to", "notebook", "--execute", "--inplace",
                           "--ExecutePreprocessor.timeout=120", str(notebook)], cwd=tmp_path, env=env,
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr[-3000:]
    printed = "".join(out.get("text", "") for cell in code_cells(notebook) for out in cell.outputs)
    assert "5 fragments in 2 series" in printed
    assert "[0.1 0.6 1.1 1.6 2.2 2.8 3.4] [1 1 1 1 2 2 2]" in printed
    for picture in ("division.png", "recall.png", "study.png", "bursts.png"):
        assert (tmp_path / picture).read_bytes()[:8] == b"\x89PNG\r\n\x1a\n", picture


def test_the_readmes_python_examples_are_cells_of_the_notebook():
    readme = os.environ.get("QUORVANE_README")
    if not readme:
        pytest.skip("QUORVANE_README names no README")
    text = Path(readme).read_text(encoding="utf-8")
    section = text[text.index("\n## Python\n"):]
    section = section[: section.find("\n## ", 1)] if "\n## " in section[1:] else section
    blocks = [b.strip() for b in re.findall(r"```python\n(.*?)```", section, re.S)]
    assert blocks, "the README's Python section holds no example"
    cells = [cell.source.strip() for cell in code_cells(EXAMPLES / "quorvane.ipynb")]
    for block in blocks:
        assert block in cells, block[:200]
