#!/usr/bin/env python3
"""Checks the main example and its device file.

    check_example.py devices <vexa_api.json> <examples/devices.json>
        "Scope1" carries the product identifier of model row 2 (PXIe 3470), served by key 3.
    check_example.py output <command ...>
        runs the command (scripts/example.sh --run-only <build>) and checks what it prints.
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


def check_devices(api_path, devices_path):
    with open(api_path, encoding="utf-8") as f:
        models = json.load(f)["models"]
    row = [m for m in models if m["row"] == 2][0]
    if (row["bus"], row["model"], row["pluginKey"]) != ("PXIe", "3470", 3):
        fail("model row 2 is %r, not the PXIe 3470 of key 3" % row)
    with open(devices_path, encoding="utf-8") as f:
        devices = json.load(f)["devices"]
    scopes = [d for d in devices if "Scope1" in d.get("aliases", [])]
    if len(scopes) != 1:
        fail("%s has %d devices called Scope1" % (devices_path, len(scopes)))
    if number(scopes[0]["productId"]) != row["productId"]:
        fail("Scope1's productId %s is not 0x%X, model row 2's"
             % (scopes[0]["productId"], row["productId"]))


EXPECTED = [
    r"sample rate 1e\+06 Hz",
    r"actual samples 1000",
    r"initial x -0\.0005 s",
    r"x increment 1e-06 s",
    r"min 0\.000 V",
    r"max 1\.000 V",
    r"Vpp 1\.000 V",
    r"frequency 10000\.0 Hz",
    r"bad call: vexa_ConfigureVertical with a 1000 V range returned 0xBFFA0010",
    r"vexa_GetError: 0xBFFA0010 \S.*",
]


def check_output(command):
    run = subprocess.run(command, capture_output=True, text=True, timeout=300)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        fail("%s exited with %d" % (" ".join(command), run.returncode))
    lines = run.stdout.splitlines()
    if len(lines) != len(EXPECTED):
        fail("expected %d lines, got %d" % (len(EXPECTED), len(lines)))
    for line, pattern in zip(lines, EXPECTED):
        if not re.fullmatch(pattern, line):
            fail("line %r does not match %r" % (line, pattern))


def main(argv):
    if len(argv) == 3 and argv[0] == "devices":
        check_devices(argv[1], argv[2])
    elif len(argv) >= 2 and argv[0] == "output":
        check_output(argv[1:])
    else:
        sys.stderr.write(__doc__)
        return 2
    print("check_example: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
