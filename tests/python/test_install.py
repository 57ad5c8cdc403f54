# pip installs the module into a virtual environment, and python -m build makes a wheel that
# installs into another, both from the distribution's own packages with no index to fetch from;
# the module then imports and divides from outside the source tree.
import os
import subprocess
import sys
import zipfile
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parents[2]
CHECK = """
import sys, quorvane
assert quorvane.__file__.startswith(sys.prefix), quorvane.__file__
x = quorvane.generate(preset=200, pattern=[3], noise=0, seed=1)
print(quorvane.Divider(pattern=[3]).fit(x["observable"]).positions.tolist(), x["positions"].tolist())
"""


def run(*command, cwd):
    env = dict(os.environ, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    env.pop("PYTHONPATH", None)
    done = subprocess.run([str(c) for c in command], cwd=cwd, env=env, capture_output=True, text=True, check=False)
    assert done.returncode == 0, (command, done.stdout[-2000:], done.stderr[-3000:])
    return done.stdout


def venv(path):
    run(sys.executable, "-m", "venv", "--system-site-packages", path, cwd=path.parent)
    return path / "bin" / "python"


def divides_from(python, cwd):
    found, truth = run(python, "-c", CHECK, cwd=cwd).strip().split("] [")
    assert found + "]" == "[" + truth, (found, truth)


@pytest.mark.skipif(not os.environ.get("QUORVANE_PIP_BUILD_DIR"), reason="QUORVANE_PIP_BUILD_DIR names no build folder")
def test_pip_install_and_the_wheel(tmp_path):
    python = venv(tmp_path / "V")
    run(python, "-m", "pip", "install", "--no-build-isolation", "--no-index", SOURCE, cwd=tmp_path)
    divides_from(python, tmp_path)

    pytest.importorskip("build")
    run(sys.executable, "-m", "build", "--wheel", "--no-isolation", "--outdir", tmp_path / "dist", SOURCE,
        cwd=tmp_path)
    wheels = list((tmp_path / "dist").glob("quorvane-*.whl"))
    assert len(wheels) == 1, wheels
    names = zipfile.ZipFile(wheels[0]).namelist()
    for part in ("quorvane/__init__.py", "quorvane/__init__.pyi", "quorvane/py.typed", "quorvane/_divider.py"):
        assert part in names, names
    assert any(n.startswith("quorvane/_quorvane") and n.endswith(".so") for n in names), names
    other = venv(tmp_path / "W")
    run(other, "-m", "pip", "install", "--no-index", "--no-deps", wheels[0], cwd=tmp_path)
    divides_from(other, tmp_path)
