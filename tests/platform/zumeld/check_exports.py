"""Checks the dynamic symbols of a library against a table of names: exactly the names, plus the
names that start with an allowed prefix (the stand-in's controls), nothing else.

    check_exports.py LIBRARY_FILE NAMES_JSON KEY EXPECTED_COUNT [ALLOWED_PREFIX] [--needed a,b]

NAMES_JSON is vexa_api.json; KEY selects the list ("zumeld": objects with a "name";
"vexacxp_exports": objects with a "symbol"). For libvexacxp the exported names may be any subset
of the table (the exports arrive one issue at a time), never a name outside it.
"""
import json
import subprocess
import sys


def main(library, names_json, key, expected, prefix=None, needed=None):
    with open(names_json, encoding="utf-8") as f:
        rows = json.load(f)[key]
    names = {r.get("symbol", r.get("name")) for r in rows}
    problems = []
    if len(names) != int(expected):
        problems.append("the table %s has %d names, expected %s" % (key, len(names), expected))
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True,
                         text=True).stdout
    exported = {line.split()[-1] for line in out.splitlines() if line.strip()}
    extra = sorted(n for n in exported - names if not (prefix and n.startswith(prefix)))
    if extra:
        problems.append("exported beyond the table: %s" % ", ".join(extra[:10]))
    if key == "zumeld":
        missing = sorted(names - exported)
        if missing:
            problems.append("names not exported: %s" % ", ".join(missing))
        if prefix and not any(n.startswith(prefix) for n in exported):
            problems.append("no control entry point %s*" % prefix)
    if needed:
        dyn = subprocess.run(["readelf", "-d", library], check=True, capture_output=True,
                             text=True).stdout
        for lib in needed.split(","):
            if "Shared library: [%s]" % lib not in dyn:
                problems.append("%s is not a needed library" % lib)
    for p in problems:
        print("%s: %s" % (library, p))
    return 1 if problems else 0


if __name__ == "__main__":
    args = sys.argv[1:]
    needed = None
    if "--needed" in args:
        i = args.index("--needed")
        needed = args[i + 1]
        del args[i:i + 2]
    sys.exit(main(*args, needed=needed))
