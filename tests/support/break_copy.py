"""Runs a generator on a broken copy of its tables: the harness of the tests that check that each
fault in a table stops the build with a message naming it.

    run(script, *args)                   the generator's exit, stdout and stderr, as its own
                                         process would give them (run in this process)
    TableCopy(tables_dir)                a temporary copy of a directory of tables (a context)
    replace_in(path, old, new)           one change in one file of such a copy
    replaced(text, old, new)             the same change on a text
    write_json_copy(doc, change, path)   a changed deep copy of a JSON document, written to path
    write_text(path, text)               a changed table text, written to path
    first_replaced(old, new)             a breaker for refuse_each: the first old made new
    refuse_each(cases, text, work, run_on)  each broken text refused with its message
    check_refusals(generator, table, extra, work, out_name, cases)
                                         the generator takes the table, then refuses each case
"""

import contextlib
import copy
import io
import json
import os
import runpy
import shutil
import subprocess
import sys
import tempfile
import traceback

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
API = os.path.join(ROOT, "api")
CODEGEN = os.path.join(ROOT, "tools", "codegen")


def run(script, *args):
    """Runs script as `python3 script args...` would and returns what that process would: its
    exit code, stdout and stderr (a CompletedProcess). It runs in this process, as __main__ with
    its own argv, for a generator run per case costs far less without a fresh interpreter; the
    table modules it imports are shared between runs, and every run reads its tables anew. An
    exception that escapes the script gives exit code 1 and its traceback on stderr, as the
    interpreter would. The modules a script imports are loaded once: a script is always run with
    the tree's own modules beside it, never a changed copy of them."""
    argv = [str(script)] + [str(a) for a in args]
    out, err = io.StringIO(), io.StringIO()
    saved_argv, saved_path = sys.argv, list(sys.path)
    sys.argv = list(argv)
    sys.path.insert(0, os.path.dirname(os.path.abspath(argv[0])))
    code = 0
    try:
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            try:
                runpy.run_path(argv[0], run_name="__main__")
            except SystemExit as e:
                if e.code is None:
                    code = 0
                elif isinstance(e.code, int):
                    code = e.code
                else:
                    print(e.code, file=sys.stderr)
                    code = 1
            except Exception as e:  # noqa: BLE001 - the process would die of it: report it so
                tb = e.__traceback__
                while tb is not None and tb.tb_frame.f_code.co_filename != argv[0]:
                    tb = tb.tb_next  # the harness's own frames, which the process would not show
                traceback.print_exception(type(e), e, tb or e.__traceback__)
                code = 1
    finally:
        sys.argv = saved_argv
        sys.path[:] = saved_path
    return subprocess.CompletedProcess(argv, code & 0xFF, out.getvalue(), err.getvalue())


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


def first_replaced(old, new):
    """A case's breaker: the text with its first old replaced by new (unchanged if old is absent,
    which refuse_each reports)."""
    return lambda text: text.replace(old, new, 1)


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


def check_refusals(generator, table, extra, work, out_name, cases):
    """The check of a generator run as `generator TABLE EXTRA OUT`: it must take table as it is
    (writing work/out_name), then refuse each case of refuse_each on a broken copy (writing
    work/broken + out_name's extension). Returns the script's exit code."""
    os.makedirs(work, exist_ok=True)
    with open(table, encoding="utf-8") as f:
        text = f.read()
    ok = run(generator, table, extra, os.path.join(work, out_name))
    if ok.returncode != 0:
        print(ok.stderr)
        return 1
    broken_out = os.path.join(work, "broken" + os.path.splitext(out_name)[1])
    failures = refuse_each(cases, text, work, lambda path: run(generator, path, extra, broken_out))
    return 1 if failures else 0
