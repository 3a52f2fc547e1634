#!/usr/bin/env python3
"""Checks the main example and its device file.

    check_example.py devices <vexa_api.json> <examples/devices.json> <README.md>
        "Scope1", "ScopeA" and "ScopeB" carry the product identifier of model row 2 (PXIe 3470),
        served by key 3; they are simulated, on bus 1, and ScopeA and ScopeB share a chassis.
        README's list of model names is the model table's.
    check_example.py output <README.md> <command ...>
        runs the command (scripts/example.sh --run-only <build>) and checks that it prints
        exactly what README's main-command section shows of both examples.
"""

import json
import re
import subprocess
import sys


def fail(message):
    sys.stderr.write("check_example: %s\n" % message)
    sys.exit(1)


def number(value):
    return int(value, 0) if isinstance(value, str) else int(value)


def check_model_names(models, readme):
    """README's list of the names DriverSetup "Model:" takes: the rows the lookup by name sees
    (flag bit 1 clear), each name once, in table order."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    listed = re.search(r"The model names: ((?:`[^`]+`,?\s*)+)\.", text)
    if not listed:
        fail("README lists no model names (\"The model names: `...`, ...\")")
    names = re.findall(r"`([^`]+)`", listed.group(1))
    expected = []
    for m in models:
        if not m["flags"] & 2 and m["model"] not in expected:
            expected.append(m["model"])
    if names != expected:
        fail("README's model names are %r, the model table's are %r" % (names, expected))


def check_devices(api_path, devices_path, readme):
    with open(api_path, encoding="utf-8") as f:
        models = json.load(f)["models"]
    check_model_names(models, readme)
    row = [m for m in models if m["row"] == 2][0]
    if (row["bus"], row["model"], row["pluginKey"]) != ("PXIe", "3470", 3):
        fail("model row 2 is %r, not the PXIe 3470 of key 3" % row)
    with open(devices_path, encoding="utf-8") as f:
        devices = json.load(f)["devices"]
    found = {}
    for alias in ("Scope1", "ScopeA", "ScopeB"):
        scopes = [d for d in devices if alias in d.get("aliases", [])]
        if len(scopes) != 1:
            fail("%s has %d devices called %s" % (devices_path, len(scopes), alias))
        scope = found[alias] = scopes[0]
        if number(scope["productId"]) != row["productId"]:
            fail("%s's productId %s is not 0x%X, model row 2's"
                 % (alias, scope["productId"], row["productId"]))
        # What a multi-instrument session asks of its instruments: simulated alike, a location
        # the driver can read (bus 1), a chassis named "PXI<number>".
        if scope.get("simulated") is not True or number(scope.get("bus", 0)) != 1 \
                or not re.fullmatch(r"PXI\d+", scope.get("chassis", "")):
            fail("%s is not a simulated device on bus 1 in a PXI chassis: %r" % (alias, scope))
    if found["ScopeA"]["chassis"] != found["ScopeB"]["chassis"]:
        fail("ScopeA and ScopeB are not in one chassis")


SECTION = "## Build and run"


def readme_outputs(readme):
    """The text blocks of README's main-command section: what the examples print, in order."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    start = text.find(SECTION)
    if start < 0:
        fail("README has no section %r" % SECTION)
    end = text.find("\n## ", start + len(SECTION))
    blocks = re.findall(r"```text\n(.*?)```", text[start:end if end >= 0 else len(text)], re.S)
    if len(blocks) != 2:
        fail("README's section %r needs two text blocks (acquire.c, two_instruments.c), has %d"
             % (SECTION, len(blocks)))
    return blocks


def check_output(readme, command):
    expected = "".join(readme_outputs(readme))
    run = subprocess.run(command, capture_output=True, text=True, timeout=300)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        fail("%s exited with %d" % (" ".join(command), run.returncode))
    if run.stdout != expected:
        got, want = run.stdout.splitlines(), expected.splitlines()
        for i, (line, readme_line) in enumerate(zip(got, want)):
            if line != readme_line:
                fail("line %d is %r, README says %r" % (i + 1, line, readme_line))
        fail("the examples printed %d lines, README shows %d" % (len(got), len(want)))


def main(argv):
    if len(argv) == 4 and argv[0] == "devices":
        check_devices(argv[1], argv[2], argv[3])
    elif len(argv) >= 3 and argv[0] == "output":
        check_output(argv[1], argv[2:])
    else:
        sys.stderr.write(__doc__)
        return 2
    print("check_example: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
