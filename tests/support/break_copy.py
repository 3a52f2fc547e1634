"""Runs a generator on a broken copy of its tables: the harness of the tests that check that each
fault in a table stops the build with a message naming it.

    run(script, *args)                   the generator's exit, stdout and stderr
    TableCopy(tables_dir)                a temporary copy of a directory of tables (a context)
    replace_in(path, old, new)           one change in one file of such a copy
    replaced(text, old, new)             the same change on a text
    write_json_copy(doc, change, path)   a changed deep copy of a JSON document, written to path
    write_text(path, text)               a changed table text, written to path
    refuse_each(cases, text, work, run_on)  each broken text refused with its message
"""

import copy
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
API = os.path.join(ROOT, "api")
CODEGEN = os.path.join(ROOT, "tools", "codegen")


def run(script, *args):
    return subprocess.run([sys.executable, script] + [str(a) for a in args], capture_output=True, text=True)


def replaced(text, old, new, first_only=False):
    """text with old replaced by new. old must stand exactly once; with first_only, at least once
    and only the first is replaced. text and old may be str or bytes (a str is taken as UTF-8)."""
    if isinstance(text, bytes):
        old, new = (x.encode("utf-8") if isinstance(x, str) else x for x in (old, new))
    if first_only:
        if old not in text:
            raise AssertionError("the case no longer applies: %r is not in the table" % (old,))
        return text.replace(old, new, 1)
    if text.count(old) != 1:
        raise AssertionError("the case must change exactly one place: %r" % (old,))
    return text.replace(old, new)


def replace_in(path, old, new, first_only=False):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(replaced(data, old, new, first_only))


class TableCopy:
    """A copy of tables_dir (default api/) in a fresh temporary directory, removed on exit:
    .dir is the copy, .out a path for the generator's output that does not exist yet."""

    def __init__(self, tables_dir=API, prefix="vexa_broken_"):
        self.tables_dir, self.prefix = tables_dir, prefix

    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix=self.prefix)
        self.dir = os.path.join(self.tmp, os.path.basename(self.tables_dir.rstrip(os.sep)))
        shutil.copytree(self.tables_dir, self.dir)
        self.out = os.path.join(self.tmp, "out")
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.tmp)
        return False

    def path(self, name):
        return os.path.join(self.dir, name)

    def replace(self, name, old, new, first_only=False):
        replace_in(self.path(name), old, new, first_only)


def write_json_copy(doc, change, path):
    """Writes a deep copy of doc, changed by change(copy), to path; returns path."""
    broken = copy.deepcopy(doc)
    change(broken)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(broken, f)
    return path


def write_text(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path



def refuse_each(cases, text, work, run_on):
    """For each case (name, breaker, expected): writes breaker(text) to work/broken.api and checks
    that run_on(that path) fails with expected in its stderr. Prints a line per case and a count;
    returns the number of cases that failed."""
    failures = 0
    for name, breaker, expected in cases:
        broken = breaker(text)
        if broken == text:
            print("FAIL %s: the table did not change" % name)
            failures += 1
            continue
        result = run_on(write_text(os.path.join(work, "broken.api"), broken))
        if result.returncode == 0 or expected not in result.stderr:
            print("FAIL %s: exit %d, %s" % (name, result.returncode, result.stderr.strip()))
            failures += 1
        else:
            print("ok   %s" % name)
    print("%d passed, %d failed" % (len(cases) - failures, failures))
    return failures
