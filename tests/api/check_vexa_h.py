#!/usr/bin/env python3
"""Checks the generated public header as a user meets it.

    check_vexa_h.py --header <dir>/vexa.h --include <dir> [--include <dir> ...]
                    [--cc CC] [--cxx CXX] [--library libvexa.so]

- Every function that vexa.h declares stands directly below its comment, every status code
  define carries its text, and every code in MET_CODES has a name.
- Every function with a channel argument says in its comment what '' means for it.
- With --cc / --cxx: vexa.h compiles alone, as strict C99 and as strict C++17, warnings as
  errors, and every status name is a distinct integer constant of type ViStatus (a switch over
  all of them is compiled: a repeated value is a duplicate case label).
- With --library: every function that the library exports under a C name is declared in vexa.h
  (so it has its comment), save the ones named in NOT_IN_HEADER.
Prints "N passed, M failed" and exits non-zero when a check fails.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

# Exports of libvexa that the C header does not declare: the translator's C++ entry point.
NOT_IN_HEADER = {"zuxlator_exported_create"}

# Codes that a caller meets although no table of the engine names them, and where they come from.
MET_CODES = {
    0xBFFA941B: "a name that the program's locale cannot convert (libvexa's form of -52027)",
    0xBFFA0078: "the synchronisation library's stand-in refusing an argument",
}

DECLARATION = re.compile(r"^(?:void|ViStatus|ViInt32)\s+(\w+)\(", re.M)
CHANNEL_ARGUMENT = re.compile(r"\bViConstString\s+channel\w*")
STATUS = re.compile(r"^#define\s+(VEXA_(?:ERROR|WARN)_\w+)\s+(\(\(ViStatus\)[^)]+\))(.*)$", re.M)
STRICT = ["-Wall", "-Wextra", "-pedantic", "-Werror", "-fsyntax-only"]


def declarations(text):
    """(name, comment or None, prototype) of every function declaration, in order."""
    lines = text.split("\n")
    out = []
    for i, line in enumerate(lines):
        m = DECLARATION.match(line)
        if not m:
            continue
        end = i
        while not lines[end].rstrip().endswith(";"):
            end += 1
        prototype = " ".join(lines[i:end + 1])
        comment = None
        if i > 0 and lines[i - 1].rstrip().endswith("*/"):
            j = i - 1
            while j >= 0 and not lines[j].lstrip().startswith("/*"):
                j -= 1
            if j >= 0:
                body = " ".join(re.sub(r"^\s*(/\*|\*/|\*)\s?", "", l) for l in lines[j:i])
                comment = body.replace("*/", "").strip() or None
        out.append((m.group(1), comment, prototype))
    return out


def status_value(define):
    """The value of a status define's "((ViStatus)V)" as a signed 32-bit number."""
    value = int(define[len("((ViStatus)"):-1], 0) & 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


def check_comments(text):
    failures = []
    decls = declarations(text)
    if not decls:
        failures.append("vexa.h declares no function")
    for name, comment, prototype in decls:
        if comment is None:
            failures.append("%s has no comment directly above its declaration" % name)
        elif CHANNEL_ARGUMENT.search(prototype) and "''" not in comment:
            failures.append("%s takes a channel argument; its comment does not say what '' means"
                            % name)
    named = set()
    for name, value, rest in STATUS.findall(text):
        if not re.match(r"^\s*/\* \S.* \*/\s*$", rest):
            failures.append("%s has no comment on its line" % name)
        named.add(status_value(value))
    for code, what in sorted(MET_CODES.items()):
        signed = code - (1 << 32) if code & 0x80000000 else code
        if signed not in named:
            failures.append("0x%08X (%s) has no name" % (code, what))
    return failures, len(decls)


def check_compiles(header, includes, cc, cxx):
    failures = []
    text = open(header, encoding="utf-8").read()
    names = [n for n, _v, _r in STATUS.findall(text)]
    if not names:
        failures.append("vexa.h names no status code")
    cases = "".join("  case %s: return %d;\n" % (n, i + 1) for i, n in enumerate(names))
    body = ('#include "vexa.h"\n'
            "int vexa_status_index(ViStatus status);\n"
            "int vexa_status_index(ViStatus status) {\n"
            "  switch (status) {\n%s  default: return 0;\n  }\n}\n" % cases)
    flags = ["-I" + os.path.dirname(os.path.abspath(header))] + ["-I" + d for d in includes]
    with tempfile.TemporaryDirectory(prefix="vexa_h_") as tmp:
        for compiler, std, suffix in ((cc, "-std=c99", ".c"), (cxx, "-std=c++17", ".cpp")):
            if not compiler:
                continue
            alone = os.path.join(tmp, "alone" + suffix)
            use = os.path.join(tmp, "statuses" + suffix)
            with open(alone, "w") as f:
                f.write('#include "vexa.h"\n')
            with open(use, "w") as f:
                f.write(body)
            for src in (alone, use):
                res = subprocess.run([compiler, std] + STRICT + flags + [src],
                                     capture_output=True, text=True)
                if res.returncode != 0:
                    failures.append("%s %s %s fails:\n%s" % (os.path.basename(compiler), std,
                                                            os.path.basename(src), res.stderr))
    return failures, len(names)


def exported_functions(library):
    res = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True, text=True)
    if res.returncode != 0:
        raise SystemExit("nm failed on %s:\n%s" % (library, res.stderr))
    names = set()
    for line in res.stdout.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in ("T", "W") and not parts[2].startswith("_Z"):
            names.add(parts[2].split("@")[0])
    return names


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--header", required=True)
    ap.add_argument("--include", action="append", default=[])
    ap.add_argument("--cc")
    ap.add_argument("--cxx")
    ap.add_argument("--library")
    args = ap.parse_args(argv)
    text = open(args.header, encoding="utf-8").read()

    results = []  # (check, failures)
    failures, count = check_comments(text)
    results.append(("comments of %d declarations" % count, failures))
    if args.cc or args.cxx:
        failures, count = check_compiles(args.header, args.include, args.cc, args.cxx)
        results.append(("strict compiles with %d status names" % count, failures))
    if args.library:
        declared = {n for n, _c, _p in declarations(text)}
        exported = exported_functions(args.library)
        missing = sorted(exported - declared - NOT_IN_HEADER)
        results.append(("%d exports of %s declared" % (len(exported), os.path.basename(args.library)),
                        ["%s is exported but not declared in vexa.h" % n for n in missing]))

    passed = 0
    for check, failures in results:
        if failures:
            print("FAIL %s" % check)
            for f in failures:
                print("  " + f)
        else:
            print("ok   %s" % check)
            passed += 1
    print("%d passed, %d failed" % (passed, len(results) - passed))
    return 0 if passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
