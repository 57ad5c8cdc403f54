#!/usr/bin/env python3
"""Runs the README's examples as a reader would paste them, and checks what it says they give.

Every fenced block marked `sh` (or `bash`, `shell`) or `python` runs, in the README's order, in one
shell session started in a scratch folder that holds the build's tools where the README names them
(`build/release/cli/quorvane-cli`, `build/release/python`) and the tree's `scripts`: a `cd`, a file
or a shell function a block makes is there for the blocks after it. Lines of the form

    <!-- readme-test skip: REASON -->
    <!-- readme-test check: SHELL COMMAND -->

directly above a block skip it (saying why), or run after it, in the folder it left, with $OUT and
$ERR naming files that hold its standard output and error; the block fails when it, or any of its
checks, exits with a status other than 0. A marker anywhere else, or of another kind, is an error,
so a misspelt one cannot pass unseen. The first failing block stops the run.

    readme_test.py README.md QUORVANE_CLI SCRIPTS_DIR [PYTHON_MODULE_DIR]

Without a module folder (a build without the Python module), the blocks that use it are skipped.
"""
import importlib.util
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

SHELL = {"sh", "bash", "shell"}
MARKER = re.compile(r"<!-- readme-test (skip|check): (.+) -->$")
FENCE = re.compile(r"```(\S*)\s*$")


class Block:
    def __init__(self, line, lang, code):
        self.line, self.lang, self.code = line, lang, code
        self.skip = None
        self.checks = []


def read_blocks(text):
    """The README's fenced blocks with the markers above them; raises ValueError on a stray marker."""
    lines = text.split("\n")
    blocks, pending, i = [], [], 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("<!-- readme-test"):
            match = MARKER.match(line)
            if not match:
                raise ValueError(f"README.md:{i + 1}: not a readme-test marker: {line}")
            pending.append((i + 1, match.group(1), match.group(2)))
            i += 1
            continue
        fence = FENCE.match(line)
        if fence:
            end = i + 1
            while end < len(lines) and lines[end].strip() != "```":
                end += 1
            if end == len(lines):
                raise ValueError(f"README.md:{i + 1}: the block is never closed")
            block = Block(i + 1, fence.group(1), "\n".join(lines[i + 1:end]) + "\n")
            runnable = block.lang in SHELL or block.lang == "python"
            for where, kind, what in pending:
                if not runnable:
                    raise ValueError(f"README.md:{where}: a marker above a block that does not run")
                if kind == "skip":
                    block.skip = what
                else:
                    block.checks.append(what)
            if block.skip and block.checks:
                raise ValueError(f"README.md:{block.line}: a skipped block with checks")
            pending = []
            blocks.append(block)
            i = end + 1
            continue
        if pending:
            raise ValueError(f"README.md:{pending[0][0]}: a marker not directly above a block")
        i += 1
    if pending:
        raise ValueError(f"README.md:{pending[0][0]}: a marker not directly above a block")
    return [b for b in blocks if b.lang in SHELL or b.lang == "python"]


def tail(path, lines=40):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return ""


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    readme, cli, scripts = (os.path.abspath(a) for a in sys.argv[1:4])
    module = os.path.abspath(sys.argv[4]) if len(sys.argv) == 5 and sys.argv[4] else ""
    with open(readme, encoding="utf-8") as f:
        try:
            blocks = read_blocks(f.read())
        except ValueError as error:
            sys.exit(f"FAIL: {error}")

    work = tempfile.mkdtemp(prefix="quorvane-readme-")
    try:
        root = os.path.join(work, "root")  # what a reader's clone looks like to the examples
        os.makedirs(os.path.join(root, "build", "release", "cli"))
        os.symlink(cli, os.path.join(root, "build", "release", "cli", "quorvane-cli"))
        if module:
            os.symlink(module, os.path.join(root, "build", "release", "python"))
        os.symlink(scripts, os.path.join(root, "scripts"))
        # `python3` in a block is the interpreter the module was built for, as on a Debian machine
        # where the system's is the only one.
        bin_dir = os.path.join(work, "bin")
        os.mkdir(bin_dir)
        os.symlink(sys.executable, os.path.join(bin_dir, "python3"))
        driver = ["set -eo pipefail", f"export PATH={shlex.quote(bin_dir)}:\"$PATH\"", f"cd {shlex.quote(root)}"]
        python = shlex.quote(sys.executable)
        has_numpy = importlib.util.find_spec("numpy") is not None
        said = []
        for n, block in enumerate(blocks):
            if block.skip:
                said.append(f"line {block.line}: skipped, {block.skip}")
                continue
            uses_module = block.lang == "python" or "build/release/python" in block.code
            if uses_module and not module:
                said.append(f"line {block.line}: skipped, this build has no Python module")
                continue
            # A build without the module (the sanitizers') may find an interpreter without NumPy.
            if "numpy" in block.code and not has_numpy:
                said.append(f"line {block.line}: skipped, this interpreter has no NumPy")
                continue
            said.append(f"line {block.line}: runs")
            base = os.path.join(work, f"block-{n}")
            out, err = shlex.quote(base + ".out"), shlex.quote(base + ".err")
            driver.append(f"echo {block.line} > {shlex.quote(os.path.join(work, 'current'))}")
            if block.lang == "python":
                with open(base + ".py", "w", encoding="utf-8") as f:
                    f.write(block.code)
                pythonpath = shlex.quote(os.path.join(root, "build", "release", "python"))
                driver.append(f"PYTHONPATH={pythonpath} MPLBACKEND=Agg {python} -B {shlex.quote(base + '.py')}"
                              f" > {out} 2> {err} < /dev/null")
            else:
                with open(base + ".sh", "w", encoding="utf-8") as f:
                    f.write(block.code)
                driver.append(f"source {shlex.quote(base + '.sh')} > {out} 2> {err} < /dev/null")
            for k, check in enumerate(block.checks):
                driver.append(f"echo {block.line} {k} > {shlex.quote(os.path.join(work, 'current'))}")
                driver.append(f"OUT={out} ERR={err} bash -e -o pipefail -c {shlex.quote(check)}")
        driver.append(f"echo done > {shlex.quote(os.path.join(work, 'current'))}")
        with open(os.path.join(work, "driver.sh"), "w", encoding="utf-8") as f:
            f.write("\n".join(driver) + "\n")

        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
        status = subprocess.run(["bash", os.path.join(work, "driver.sh")], env=env,
                                stdin=subprocess.DEVNULL).returncode
        print("\n".join(said))
        current = tail(os.path.join(work, "current")).split()
        if status == 0 and current == ["done"]:
            print("README: every example ran as written")
            return 0
        line = int(current[0]) if current and current[0].isdigit() else 0
        block = next((b for b in blocks if b.line == line), None)
        if block is None:
            print(f"FAIL: the README's examples stopped before the first block (status {status})")
            return 1
        base = os.path.join(work, f"block-{blocks.index(block)}")
        if len(current) == 2:
            print(f"FAIL: README.md:{line}: the block ran, but its check failed (status {status}):\n"
                  f"    {block.checks[int(current[1])]}")
        else:
            print(f"FAIL: README.md:{line}: the block exited with status {status}")
        print("--- the block:\n" + block.code + "--- its standard output (end):\n" + tail(base + ".out") +
              "--- its standard error (end):\n" + tail(base + ".err"))
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
