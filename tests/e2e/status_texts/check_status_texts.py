#!/usr/bin/env python3
"""Every status code a caller can meet has an English sentence through libvexa.

    check_status_texts.py SHARE_DIR SOURCE_DIR STATUS_TEXT

Run inside a private mount namespace with /etc writable (private_mounts.sh --overlay /etc): it
points /etc/ambrel/share/share.dir at SHARE_DIR (the project's platform/share, as a platform
installation would install it) and has STATUS_TEXT (status_text.c) ask
vexa_GetErrorMessage(VI_NULL, code) for every code of
  - the IVI status table (api/ivi_constants.api; the base rows are no codes),
  - the status constants of the product's sources (src/), the platform layer's codes as
    the caller sees them (moved into the driver's range),
  - the simulated digitizer's header (platform/devices/simulated_digitizer.h).
A code without a sentence reads "Error description not found".
"""

import glob
import os
import re
import subprocess
import sys

NOT_FOUND = "Error description not found"


def signed(value):
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


def caller_code(code):
    # The platform layer's codes leave the driver moved into its range (-52000 -> 0xBFFA9400).
    if -52256 <= code <= -52000:
        return signed(0xBFFA9400 + (-code - 52000))
    return code


def table_codes(path):
    codes = {}
    in_status = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("@table"):
                in_status = line == "@table status"
                continue
            if not in_status or not line or line.startswith("#"):
                continue
            fields = [x.strip() for x in line.split("|")]
            if "base" in fields[-1] or "Base" in fields[2]:
                continue
            codes[signed(int(fields[0], 16))] = "%s (%s)" % (fields[1], path)
    return codes


CONSTANT = re.compile(
    r"constexpr\s+(?:std::)?int32_t\s+(\w+)\s*=\s*"
    r"(?:static_cast<(?:std::)?int32_t>\((0x[0-9A-Fa-f]+)u?\)|(-\d+))\s*;")
DEFINE = re.compile(r"#define\s+(VEXA_SIM_ERROR_\w+)\s+\(\(ViStatus\)(0x[0-9A-Fa-f]+)\)")


def header_codes(paths):
    codes = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for name, hexa, dec in CONSTANT.findall(text):
            value = signed(int(hexa, 16)) if hexa else int(dec)
            if value < 0:
                codes[caller_code(value)] = "%s (%s)" % (name, path)
        for name, hexa in DEFINE.findall(text):
            codes[signed(int(hexa, 16))] = "%s (%s)" % (name, path)
    return codes


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    share, source, status_text = argv
    os.makedirs("/etc/ambrel/share", exist_ok=True)
    with open("/etc/ambrel/share/share.dir", "w", encoding="utf-8") as f:
        f.write(share + "\n")

    codes = table_codes(os.path.join(source, "api/ivi_constants.api"))
    headers = sorted(glob.glob(os.path.join(source, "src/**/*.h"), recursive=True)
                     + glob.glob(os.path.join(source, "src/**/*.cpp"), recursive=True))
    headers.append(os.path.join(source, "platform/devices/vexa_simulated.h"))
    codes.update(header_codes(headers))
    if len(codes) < 40:
        sys.stderr.write("check_status_texts: only %d codes found; the scan is broken\n" % len(codes))
        return 1

    order = sorted(codes)
    run = subprocess.run([status_text] + [str(c) for c in order], capture_output=True,
                         text=True, errors="replace")
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        sys.stderr.write("check_status_texts: %s exited with %d\n" % (status_text, run.returncode))
        return 1
    answers = {}
    for line in run.stdout.splitlines():
        code, status, message = (line.split(" ", 2) + [""])[:3]
        answers[int(code)] = (int(status), message)
    missing = []
    for code in order:
        status, message = answers.get(code, (None, ""))
        if status != 0 or not message or NOT_FOUND in message:
            missing.append("0x%08X %s: %s %r" % (code & 0xFFFFFFFF, codes[code], status, message))
    for line in missing:
        sys.stderr.write("no text: %s\n" % line)
    if missing:
        sys.stderr.write("check_status_texts: %d of %d codes have no text\n"
                         % (len(missing), len(codes)))
        return 1
    print("check_status_texts: %d codes, each with its text" % len(codes))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
