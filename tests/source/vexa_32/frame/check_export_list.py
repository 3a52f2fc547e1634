#!/usr/bin/env python3
"""libvexa exports exactly its names: compares `nm -D --defined-only` of the library with the
version script generated from vexa_api.json.

    check_export_list.py <libvexa.so> <libvexa.map> <vexa_api.json>

Fails when the library exports a name the script does not list, when the script differs from the
exported rows of the tables, or when a listed name is missing.
"""

import json
import re
import subprocess
import sys


def main(lib, mapfile, jsonfile):
    with open(mapfile, encoding="utf-8") as f:
        listed = set(re.findall(r"^\s+([A-Za-z_][A-Za-z0-9_]*);$", f.read(), re.M))
    with open(jsonfile, encoding="utf-8") as f:
        doc = json.load(f)
    rows = [e for fam in doc["families"] for e in fam["functions"]] + doc["extra"]
    exported = {e["symbol"] for e in rows if e["symbol"]}
    out = subprocess.run(["nm", "-D", "--defined-only", lib], check=True, capture_output=True,
                         text=True).stdout
    defined = {line.split()[-1].split("@")[0] for line in out.splitlines() if line.strip()}

    faults = []
    if len(listed) != 288 or listed != exported:
        faults.append("the script lists %d names; the tables export %d; differing: %s"
                      % (len(listed), len(exported), sorted(listed ^ exported)))
    extra = defined - listed
    if extra:
        faults.append("exported but not listed: %s" % sorted(extra))
    missing = listed - defined
    if missing:
        faults.append("listed but not exported: %s" % sorted(missing))
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
