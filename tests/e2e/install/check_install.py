#!/usr/bin/env python3
"""Does with an install of this build what README tells a user to do.

    check_install.py README CMAKE BUILD_DIR CC CXX SANITIZE

1. The main command builds the target vexa_example only; the install must work straight after
   it. Checked on the build graph, without a second build: every file that the install takes
   from BUILD_DIR and that a build step makes is made by one of the commands that building
   vexa_example runs (ninja -t commands), and none of those builds a test-only plug-in set.
2. Installs BUILD_DIR into a temporary prefix with `CMAKE --install`.
3. Takes README's two programs, "Use it from your own program" (one instrument) and
   "Multi-instrument sessions" (two), each with its shell lines and the output README shows (so
   README and this test cannot drift); runs each section's shell lines with PREFIX set and only
   the environment they set, and compares what the program prints. The two-instrument program's
   refused call must carry its details: the instrument's name.
4. Builds README's first program with pkg-config and with find_package(vexa) (vexa::vexa), and
   runs both.
For a sanitized build (SANITIZE not empty) a compile line becomes what README says such a build
needs: CC compiles with the sanitizer flags and CXX links. Run it in a private mount namespace
(private_mounts.sh --overlay /etc): README's lines name the error texts' directory in /etc.
"""

import os
import re
import shlex
import subprocess
import sys
import tempfile

SECTIONS = ["## Use it from your own program", "## Multi-instrument sessions"]


def fail(message):
    sys.stderr.write("check_install: %s\n" % message)
    sys.exit(1)


def section_blocks(text, title):
    start = text.find(title)
    if start < 0:
        fail("README has no section %r" % title)
    end = text.find("\n## ", start + len(title))
    section = text[start:end if end >= 0 else len(text)]
    found = re.findall(r"```(\w+)\n(.*?)```", section, re.S)
    programs = [b for kind, b in found if kind == "c"]
    shells = [b for kind, b in found if kind == "sh"]
    outputs = [b for kind, b in found if kind == "text"]
    if len(programs) != 1 or not shells or len(outputs) != 1:
        fail("section %r needs one c block, its shell lines last among its sh blocks and one "
             "text block" % title)
    return programs[0], shells[-1], outputs[0]


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, timeout=240, **kwargs)
    if done.returncode != 0:
        fail("%s exited with %d:\n%s%s" % (" ".join(command) if isinstance(command, list)
                                           else command, done.returncode, done.stdout,
                                           done.stderr))
    return done.stdout


def check_graph(build):
    """Every built file the install takes is made by a command of vexa_example's build."""
    commands = set(run(["ninja", "-C", build, "-t", "commands", "vexa_example"]).splitlines())
    # The product only: no test-only plug-in set (devices/<set>/ other than simulated), no test.
    extra = sorted(set(re.findall(r"-o (devices/(?!simulated/)\S+|\S*gtest\S*)",
                                  "\n".join(commands))))
    if extra:
        fail("vexa_example builds what the product does not need:\n  " + "\n  ".join(extra))
    made = set()
    for line in run(["ninja", "-C", build, "-t", "targets", "all"]).splitlines():
        made.add(line.rsplit(": ", 1)[0])
    taken = set()
    for root, _, files in os.walk(build):
        if "cmake_install.cmake" not in files:
            continue
        with open(os.path.join(root, "cmake_install.cmake"), encoding="utf-8") as f:
            script = f.read()
        for call in re.findall(r"file\(INSTALL .*?\)\n", script, re.S):
            files_part = call.split(" FILES ", 1)[-1]
            taken.update(os.path.relpath(p, build) for p in re.findall(r'"([^"]+)"', files_part)
                         if p.startswith(build + "/"))
    # Files no build step makes (configured ones) exist once CMake has run.
    built = sorted(p for p in taken if p in made)
    if len(built) < 10:
        fail("only %d built files found in the install scripts; the scan is broken" % len(built))
    # The commands that make the files (-s: the last step of each chain; a step that makes
    # several of them, such as a library's links, once).
    last = run(["ninja", "-C", build, "-t", "commands", "-s"] + built).splitlines()
    if not last or not set(last) <= commands:
        missing = [path for path in built
                   if run(["ninja", "-C", build, "-t", "commands", "-s", path]).strip()
                   not in commands]
        fail("the install takes files that vexa_example (the main command) does not build:\n  "
             + "\n  ".join(missing))
    return len(built)


def compile_line(cc, cxx, sanitize, line):
    """README's `cc -o X X.c ...` line for this build's compilers."""
    if not sanitize:
        return re.sub(r"^cc ", cc + " ", line)
    words = shlex.split(line)
    out, source = words[words.index("-o") + 1], [w for w in words if w.endswith(".c")][0]
    rest = " ".join(shlex.quote(w) if "$" not in w else '"%s"' % w for w in words[1:]
                    if w not in ("-o", out, source))
    includes = " ".join('"%s"' % w for w in words if w.startswith("-I"))
    flags = "-fsanitize=%s" % sanitize
    return ("%s %s -c %s %s && %s %s -o %s %s.o %s"
            % (cc, flags, source, includes, cxx, flags, out, source[:-2], rest))


def run_section(work, prefix, readme_text, title, cc, cxx, sanitize):
    program, shell, expected = section_blocks(readme_text, title)
    lines = shell.splitlines()
    compiles = [i for i, line in enumerate(lines) if line.startswith("cc ")]
    if len(compiles) != 1:
        fail("section %r: the shell block needs exactly one compile line starting with 'cc '"
             % title)
    source = [w for w in lines[compiles[0]].split() if w.endswith(".c")][0]
    with open(os.path.join(work, source), "w", encoding="utf-8") as f:
        f.write(program)
    lines[compiles[0]] = compile_line(cc, cxx, sanitize, lines[compiles[0]])
    # README sets PREFIX to a place of the reader's choice; here it is the temporary one.
    lines = [("PREFIX=" + prefix) if line.startswith("PREFIX=") else line for line in lines]
    script = "set -euo pipefail\n" + "\n".join(lines) + "\n"
    # Only what README's lines set: no loader path or device file of the test's own.
    env = {k: v for k, v in os.environ.items()
           if k not in ("LD_LIBRARY_PATH", "ZUSYSAPI_STANDIN_DEVICES")}
    done = subprocess.run(["bash", "-c", script], cwd=work, capture_output=True, text=True,
                          timeout=120, env=env)
    sys.stdout.write(done.stdout)
    sys.stderr.write(done.stderr)
    if done.returncode != 0:
        fail("section %r: README's commands exited with %d" % (title, done.returncode))
    if done.stdout != expected:
        fail("section %r: README's program printed %r, README says %r"
             % (title, done.stdout, expected))
    return done.stdout


def check_packages(work, prefix, cmake, cc, cxx, sanitize, readme_text):
    """README's first program built with pkg-config and with find_package(vexa)."""
    program, _, expected = section_blocks(readme_text, SECTIONS[0])
    with open(os.path.join(work, "package.c"), "w", encoding="utf-8") as f:
        f.write(program)
    env = dict(os.environ)
    env["PKG_CONFIG_PATH"] = os.path.join(prefix, "lib", "pkgconfig")
    flags = run(["pkg-config", "--cflags", "--libs", "vexa"], env=env).split()
    san = ["-fsanitize=%s" % sanitize] if sanitize else []
    if sanitize:
        run([cc] + san + ["-c", "package.c", "-o", "package.o"] + flags, cwd=work)
        run([cxx] + san + ["-o", "with_pkgconfig", "package.o"] + flags, cwd=work)
    else:
        run([cc, "-o", "with_pkgconfig", "package.c"] + flags, cwd=work)

    project = os.path.join(work, "project")
    os.makedirs(project)
    with open(os.path.join(project, "CMakeLists.txt"), "w", encoding="utf-8") as f:
        f.write("cmake_minimum_required(VERSION 3.20)\n"
                "project(uses_vexa C CXX)\n"
                "find_package(vexa 23 REQUIRED)\n"
                "add_executable(with_find_package ../package.c)\n"
                "target_link_libraries(with_find_package PRIVATE vexa::vexa)\n"
                "if(SANITIZE)\n"
                "  target_compile_options(with_find_package PRIVATE -fsanitize=${SANITIZE})\n"
                "  target_link_options(with_find_package PRIVATE -fsanitize=${SANITIZE})\n"
                "  set_target_properties(with_find_package PROPERTIES LINKER_LANGUAGE CXX)\n"
                "endif()\n")
    build = os.path.join(project, "build")
    run([cmake, "-S", project, "-B", build, "-G", "Ninja", "-DCMAKE_PREFIX_PATH=" + prefix,
         "-DCMAKE_C_COMPILER=" + cc, "-DCMAKE_CXX_COMPILER=" + cxx, "-DSANITIZE=" + sanitize])
    run([cmake, "--build", build])
    run_env = {k: v for k, v in os.environ.items() if k != "ZUSYSAPI_STANDIN_DEVICES"}
    run_env["ZUSYSAPI_STANDIN_DEVICES"] = os.path.join(prefix, "share", "vexa", "devices.json")
    run_env["LD_LIBRARY_PATH"] = "%s/lib/vexa/simulated:%s/lib" % (prefix, prefix)
    for exe in (os.path.join(work, "with_pkgconfig"), os.path.join(build, "with_find_package")):
        printed = run([exe], env=run_env)
        if printed != expected:
            fail("%s printed %r, README says %r" % (exe, printed, expected))


def main(argv):
    if len(argv) != 6:
        sys.stderr.write(__doc__)
        return 2
    readme, cmake, build, cc, cxx, sanitize = argv
    build = os.path.realpath(build)
    with open(readme, encoding="utf-8") as f:
        readme_text = f.read()
    checked = check_graph(build)
    print("check_install: vexa_example builds the %d built files the install takes" % checked)
    with tempfile.TemporaryDirectory() as work:
        prefix = os.path.join(work, "prefix")
        run([cmake, "--install", build, "--prefix", prefix])
        run_section(work, prefix, readme_text, SECTIONS[0], cc, cxx, sanitize)
        printed = run_section(work, prefix, readme_text, SECTIONS[1], cc, cxx, sanitize)
        # After the line of channel names comes the refused call's text, whose details name the
        # instrument.
        refused = "\n".join(printed.splitlines()[1:])
        if "ScopeB" not in refused:
            fail("the two-instrument program's error text names no instrument: %r" % refused)
        check_packages(work, prefix, cmake, cc, cxx, sanitize, readme_text)
    print("check_install: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
