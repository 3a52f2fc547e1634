#!/usr/bin/env python3
"""libvexa exports exactly its names: compares `nm -D --defined-only` of the library with the
version script generated from vexa_api.json.

    check_export_list.py <libvexa.so> <libvexa.map> <vexa_api.json>

Fails when the library exports a name the script does not list, when the script differs from the
exported rows of the tables, or when a name is missing that is not a hand-written export still to
come (the calibration exports with their own middle, and the
hand-written exports listed in PENDING).
"""

import json
import re
import subprocess
import sys

# Families whose hand-written exports come with their own work: the calibration exports.
LATER_FAMILIES = ("cal", "obsolete")
LATER_COUNT = 4

# Hand-written exports of other families that are not in this tree yet; each is removed from
# here when its export lands.
PENDING = set()


def main(lib, mapfile, jsonfile):
    with open(mapfile, encoding="utf-8") as f:
        listed = set(re.findall(r"^\s+([A-Za-z_][A-Za-z0-9_]*);$", f.read(), re.M))
    with open(jsonfile, encoding="utf-8") as f:
        doc = json.load(f)
    rows = [e for fam in doc["families"] for e in fam["functions"]] + doc["extra"]
    exported = {e["symbol"] for e in rows if e["symbol"]}
    later = {e["symbol"] for fam in doc["families"] if fam["name"] in LATER_FAMILIES
             for e in fam["functions"]
             if e["symbol"] and e["flags"].get("middle") not in (None, "resource")}
    out = subprocess.run(["nm", "-D", "--defined-only", lib], check=True, capture_output=True,
                         text=True).stdout
    defined = {line.split()[-1].split("@")[0] for line in out.splitlines() if line.strip()}

    faults = []
    if len(listed) != 288 or listed != exported:
        faults.append("the script lists %d names; the tables export %d; differing: %s"
                      % (len(listed), len(exported), sorted(listed ^ exported)))
    if len(later) != LATER_COUNT:
        faults.append("%d later hand-written exports, expected %d" % (len(later), LATER_COUNT))
    extra = defined - listed
    if extra:
        faults.append("exported but not listed: %s" % sorted(extra))
    missing = listed - defined - later - PENDING
    if missing:
        faults.append("listed but not exported: %s" % sorted(missing))
    landed = PENDING & defined
    if landed:
        faults.append("exported now, remove from PENDING: %s" % sorted(landed))
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
