#!/usr/bin/env python3
"""Builds and runs README's "Use it from your own program" against an install of this build.

    check_install.py README CMAKE BUILD_DIR CC CXX SANITIZE

Installs BUILD_DIR into a temporary prefix with `CMAKE --install`, takes the C program, the shell
lines and the expected output from README's section (so the README and this test cannot drift),
and runs the shell lines with PREFIX set. For a sanitized build (SANITIZE not empty) the one
compile line becomes what README says such a build needs: CC compiles with the sanitizer flags
and CXX links.
"""

import os
import re
import subprocess
import sys
import tempfile

SECTION = "## Use it from your own program"


def fail(message):
    sys.stderr.write("check_install: %s\n" % message)
    sys.exit(1)


def blocks(readme):
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    start = text.find(SECTION)
    if start < 0:
        fail("README has no section %r" % SECTION)
    end = text.find("\n## ", start + len(SECTION))
    section = text[start:end if end >= 0 else len(text)]
    found = re.findall(r"```(\w+)\n(.*?)```", section, re.S)
    program = [b for kind, b in found if kind == "c"]
    shells = [b for kind, b in found if kind == "sh"]
    expected = [b for kind, b in found if kind == "text"]
    if len(program) != 1 or len(shells) != 2 or len(expected) != 1:
        fail("the section needs one c block, two sh blocks (install, compile and run) and one "
             "text block")
    return program[0], shells[1], expected[0]


def main(argv):
    if len(argv) != 6:
        sys.stderr.write(__doc__)
        return 2
    readme, cmake, build, cc, cxx, sanitize = argv
    program, shell, expected = blocks(readme)
    lines = shell.splitlines()
    compile_lines = [i for i, line in enumerate(lines) if line.startswith("cc ")]
    if len(compile_lines) != 1:
        fail("the shell block needs exactly one compile line starting with 'cc '")
    with tempfile.TemporaryDirectory() as work:
        prefix = os.path.join(work, "prefix")
        run = subprocess.run([cmake, "--install", build, "--prefix", prefix],
                             capture_output=True, text=True)
        if run.returncode != 0:
            fail("cmake --install failed:\n%s%s" % (run.stdout, run.stderr))
        with open(os.path.join(work, "first.c"), "w", encoding="utf-8") as f:
            f.write(program)
        if sanitize:
            flags = "-fsanitize=%s" % sanitize
            lines[compile_lines[0]] = (
                '%s %s -c first.c -I"$PREFIX/include" && '
                '%s %s -o first first.o -L"$PREFIX/lib" -lvexa' % (cc, flags, cxx, flags))
        else:
            lines[compile_lines[0]] = re.sub(r"^cc ", cc + " ", lines[compile_lines[0]])
        # README sets PREFIX to a place of the reader's choice; here it is the temporary one.
        lines = [("PREFIX=" + prefix) if line.startswith("PREFIX=") else line for line in lines]
        script = "set -euo pipefail\n" + "\n".join(lines) + "\n"
        run = subprocess.run(["bash", "-c", script], cwd=work, capture_output=True, text=True,
                             timeout=120)
        sys.stdout.write(run.stdout)
        sys.stderr.write(run.stderr)
        if run.returncode != 0:
            fail("README's commands exited with %d" % run.returncode)
        if run.stdout != expected:
            fail("README's program printed %r, README says %r" % (run.stdout, expected))
    print("check_install: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
