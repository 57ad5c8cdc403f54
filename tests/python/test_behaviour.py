# Behaves as Python code: Ctrl-C stops a long division, threads divide at once, help lists the
# fields.
import os
import signal
import threading
import time

import pytest
import quorvane

from conftest import plain
from test_same_as_tool import standard_divide


@pytest.fixture(scope="module")
def long_division():
    """A division of 400,000 samples, far longer than the moment the interrupt comes after."""
    geometry = {"AMid": 100000, "BMid": 300000, "BMax": 399980, "TMin": 40, "TMax": 135}
    g = quorvane.generate(geometry=geometry, pattern=[3, 11, 5, 8], noise=40, seed=2)
    return {"geometry": g["geometry"], "alphabet": "standard", "pattern": [3, 11, 5, 8],
            "observable": g["observable"], "known": True, "fragments": len(g["positions"])}


def interrupt_once_working(threads_before):
    """Ctrl-C a moment after the module's worker thread has appeared, however fast the build."""
    deadline = time.monotonic() + 60
    while len(os.listdir("/proc/self/task")) <= threads_before and time.monotonic() < deadline:
        time.sleep(0.001)
    time.sleep(0.02)
    os.kill(os.getpid(), signal.SIGINT)


@pytest.mark.skipif(not os.path.isdir("/proc/self/task"), reason="counts threads in /proc")
def test_ctrl_c_stops_a_long_division(long_division):
    # This thread, the interrupting one, and then the worker.
    threads_before = len(os.listdir("/proc/self/task")) + 1
    interrupter = threading.Thread(target=interrupt_once_working, args=(threads_before,))
    interrupter.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            quorvane.divide(**long_division)
    finally:
        interrupter.join()
    # The module is fit for work after it.
    unknown = {k: v for k, v in long_division.items() if k != "fragments"}
    assert quorvane.divide(**dict(unknown, known=False))["cost"] is not None


def test_ctrl_c_stops_a_study():
    seen = []

    def progress(done, total):
        seen.append(done)
        signal.raise_signal(signal.SIGINT)

    with pytest.raises(KeyboardInterrupt):
        quorvane.study(params="200 (Standard)", pattern=[1], noise=[0, 10], counts=["known"], trials=100000,
                       seed=1, threads=2, progress=progress)
    assert len(seen) == 1 and seen[0] < 200000


def test_threads_divide_at_once_with_the_same_answers():
    doc = standard_divide(False)
    alone = plain(quorvane.divide(**doc))
    answers = [None, None]

    def work(i):
        answers[i] = plain(quorvane.divide(**doc))

    threads = [threading.Thread(target=work, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert answers == [alone, alone]


def test_study_reports_progress_on_the_calling_thread():
    seen = []
    caller = threading.get_ident()
    quorvane.study(params="200 (Standard)", pattern=[1], noise=[0, 10], counts=["known"], trials=4, seed=1,
                   threads=2, progress=lambda done, total: seen.append((done, total, threading.get_ident())))
    assert seen and seen[-1][:2] == (8, 8)
    assert {t for _, _, t in seen} == {caller}


def test_help_lists_the_fields():
    for name, fields in {"divide": ["geometry", "observable", "known", "fragments", "letters"],
                         "run": ["params", "noise", "seed"], "study": ["trials", "threads", "rows"]}.items():
        text = getattr(quorvane, name).__doc__
        assert all(f in text for f in fields), name


def test_memory_budget_applies_as_on_the_command_line():
    import subprocess
    import sys
    code = ("import quorvane, numpy as np\n"
            "try:\n"
            "    quorvane.divide(geometry={'N': 400000, 'FragLen': 20, 'TMin': 40, 'TMax': 135, 'AMin': 0,"
            " 'AMid': 100000, 'BMid': 300000, 'BMax': 399980}, alphabet='standard', pattern=[3, 11, 5, 8],"
            " observable=np.zeros(400000, np.int32), known=False)\n"
            "except ValueError as e:\n"
            "    print(e)\n")
    env = dict(os.environ, QUORVANE_MEMORY_BUDGET_MIB="1")
    done = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, check=True)
    assert "would not fit in memory" in done.stdout


def test_arrays_beyond_the_budget_are_refused_before_they_are_copied():
    # 2*10^7 int32 samples (76 MiB) at a budget of 64 MiB: the refusal comes before the packed copy
    # and the command's own, so the call adds no more than a few MiB to the process's peak.
    import subprocess
    import sys
    code = ("import resource, quorvane, numpy as np\n"
            "n = 20_000_000\n"
            "x = np.zeros(n, np.int32)\n"
            "before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss\n"
            "try:\n"
            "    quorvane.divide(geometry={'N': n, 'FragLen': 20, 'TMin': 45, 'TMax': 150, 'AMin': 0,"
            " 'AMid': 95, 'BMid': n - 200, 'BMax': n - 20}, alphabet='standard', pattern=[1, 2],"
            " observable=x, known=False)\n"
            "except ValueError as e:\n"
            "    print(e)\n"
            "print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before)\n")
    env = dict(os.environ, QUORVANE_MEMORY_BUDGET_MIB="64")
    done = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, check=True)
    message, grown_kib = done.stdout.strip().split("\n")
    assert message.startswith('field "observable": would not fit in memory'), message
    assert int(grown_kib) < 16 * 1024, done.stdout


def test_the_stub_names_what_the_module_takes():
    # Every public function and method of the stub takes the parameters the module's own takes.
    import ast
    import inspect
    from pathlib import Path

    stub = ast.parse((Path(quorvane.__file__).parent / "__init__.pyi").read_text())

    def names(node):
        a = node.args
        out = [p.arg for p in a.posonlyargs + a.args + a.kwonlyargs if p.arg != "self"]
        return out + (["*" + a.vararg.arg] if a.vararg else []) + (["**" + a.kwarg.arg] if a.kwarg else [])

    def runtime(f):
        try:
            parameters = inspect.signature(f).parameters.items()
        except ValueError:  # a compiled function: pybind11 writes its signature as the help's first line
            listed = f.__doc__.splitlines()[0].split("(", 1)[1].rsplit(") ->", 1)[0]
            return [p.split(":")[0].split("=")[0].strip() for p in listed.split(", ") if p and p != "*"]
        kinds = {inspect.Parameter.VAR_POSITIONAL: "*", inspect.Parameter.VAR_KEYWORD: "**"}
        return [kinds.get(p.kind, "") + n for n, p in parameters if n != "self"]

    checked = set()
    for node in stub.body:
        if isinstance(node, ast.FunctionDef) and node.name in quorvane.__all__ and node.name not in ("study", "merge"):
            assert names(node) == runtime(getattr(quorvane, node.name)), node.name
            checked.add(node.name)
        if isinstance(node, ast.ClassDef) and node.name in quorvane.__all__:
            for item in node.body:
                if isinstance(item, ast.FunctionDef) and not item.decorator_list:
                    assert names(item) == runtime(getattr(getattr(quorvane, node.name), item.name)), item.name
            checked.add(node.name)
    assert checked >= {"generate", "divide", "run", "read_sequence", "envelope", "cut_letters", "Divider", "Division",
                       "plot", "plot_study"}
    # help() tells what each of the estimator's parameters means.
    for name in runtime(quorvane.Divider):
        assert f"\n      {name} " in quorvane.Divider.__doc__ or f", {name}" in quorvane.Divider.__doc__, name


def test_recognize_reads_the_word_as_the_tool_does():
    g = quorvane.generate(preset=600, pattern=[6, 13, 2], noise=0, seed=8)
    base = {"geometry": g["geometry"], "alphabet": "standard", "observable": g["observable"], "known": False}
    for recognize in ({"length": 3}, {"free": True}, {"free": True, "switch_cost": 40, "letters": [2, 6, 13]}):
        out = quorvane.divide(**base, recognize=recognize)
        assert list(out["word"]) == [6, 13, 2], recognize
        assert list(out["positions"]) == list(g["positions"]), recognize
    with pytest.raises(ValueError, match="recognize"):
        quorvane.divide(**base, recognize={"length": 0})
