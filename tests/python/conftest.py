# The module under test and the command-line tool it must agree with, both from the same build
# (ctest sets PYTHONPATH and QUORVANE_CLI).
import json
import os
import subprocess

import numpy as np
import pytest


def plain(value):
    """A result with its NumPy arrays as lists, to compare with the tool's parsed JSON."""
    if isinstance(value, np.ndarray):
        return value.tolist()
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    return value


def jsonable(value):
    """A document as the tool reads it from text: NumPy arrays as lists."""
    return plain(value)


class Tool:
    def __init__(self, path):
        self.path = path

    def __call__(self, *args, document=None):
        """(exit status, parsed standard output or None, standard error)."""
        text = None if document is None else json.dumps(jsonable(document))
        done = subprocess.run([self.path, *args], input=text, capture_output=True, text=True, check=False)
        out = json.loads(done.stdout) if done.returncode == 0 else None
        return done.returncode, out, done.stderr

    def problem(self, command, document):
        """The one line the tool prints for a refused document, without its prefix."""
        status, _, err = self(command, "-", document=document)
        assert status == 2, err
        line = err.strip()
        assert line.startswith("quorvane-cli: ")
        return line[len("quorvane-cli: "):]


@pytest.fixture(scope="session")
def tool():
    path = os.environ.get("QUORVANE_CLI")
    if not path:
        pytest.skip("QUORVANE_CLI names no quorvane-cli to compare with")
    return Tool(path)
