#!/usr/bin/env python3
"""The README's runner itself: misplaced markers are refused, a failing block or check fails the
run naming its line, blocks share one session, and skipped blocks do not run."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import readme_test  # noqa: E402

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "readme_test.py")


def fence(lang, code):
    return f"```{lang}\n{code}\n```\n"


class Markers(unittest.TestCase):
    def test_misplaced_or_unknown_markers_are_refused(self):
        cases = {
            "apart from its block": "<!-- readme-test skip: why -->\n\n" + fence("sh", "true"),
            "above reading matter": "<!-- readme-test check: true -->\n" + fence("", "output"),
            "unknown kind": "<!-- readme-test skipp: why -->\n" + fence("sh", "true"),
            "skipped with checks": "<!-- readme-test skip: why -->\n<!-- readme-test check: true -->\n"
                                   + fence("sh", "true"),
            "at the end": fence("sh", "true") + "<!-- readme-test check: true -->\n",
            "unclosed block": "```sh\ntrue\n",
        }
        for name, text in cases.items():
            with self.subTest(name), self.assertRaises(ValueError):
                readme_test.read_blocks(text)

    def test_markers_attach_to_the_block_below_them(self):
        blocks = readme_test.read_blocks(
            "<!-- readme-test skip: no cluster -->\n" + fence("sh", "sbatch x") + fence("json", "{}") +
            "<!-- readme-test check: test -s a -->\n<!-- readme-test check: true -->\n" + fence("python", "1"))
        self.assertEqual([(b.lang, b.skip, b.checks) for b in blocks],
                         [("sh", "no cluster", []), ("python", None, ["test -s a", "true"])])


class Runs(unittest.TestCase):
    def run_readme(self, text):
        with tempfile.TemporaryDirectory() as folder:
            readme = os.path.join(folder, "README.md")
            with open(readme, "w", encoding="utf-8") as f:
                f.write(text)
            done = subprocess.run([sys.executable, "-B", RUNNER, readme, "/bin/true", folder, ""],
                                  capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_outcomes(self):
        cases = [
            # name, README, status, words the report must hold
            ("one session across blocks", fence("sh", "mkdir d && cd d && f() { echo hi > made; }") +
             "<!-- readme-test check: grep -qx hi made -->\n" + fence("sh", "f"), 0, "every example ran"),
            ("a failing block", "text\n" + fence("sh", "true") + fence("sh", "echo said; false"), 1,
             "README.md:5: the block exited"),
            ("a failing check", "<!-- readme-test check: grep -q other \"$OUT\" -->\n" + fence("sh", "echo said"),
             1, "its check failed"),
            ("a failing pipe", fence("sh", "false | cat"), 1, "the block exited"),
            ("a skipped block does not run", "<!-- readme-test skip: needs a cluster -->\n" + fence("sh", "false"),
             0, "skipped, needs a cluster"),
            ("python blocks skipped without a module", fence("python", "raise SystemExit(3)"), 0,
             "no Python module"),
        ]
        for name, text, status, words in cases:
            with self.subTest(name):
                got, report = self.run_readme(text)
                self.assertEqual(got, status, report)
                self.assertIn(words, report)


if __name__ == "__main__":
    unittest.main()
