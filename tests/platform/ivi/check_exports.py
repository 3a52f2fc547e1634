"""Checks the stand-in IVI engine file: its dynamic symbols are exactly the engine's names of
api/ivi_engine.api (plus the ivistandin_* controls), its soname is libivi.so.2, and libivi.so
beside it is the same file.

    check_exports.py TABLE LIBRARY_FILE
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "codegen"))
import apitable  # noqa: E402


def main(table, library):
    names = [f.name for f in apitable.read_functions(table)]
    problems = []
    if len(names) != 234 or len(set(names)) != 234:
        problems.append("the table has %d names (%d distinct), expected 234" % (len(names), len(set(names))))
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    exported = {line.split()[-1] for line in out.splitlines() if line.strip()}
    missing = sorted(set(names) - exported)
    extra = sorted(n for n in exported - set(names) if not n.startswith("ivistandin_"))
    if missing:
        problems.append("%d engine names not exported: %s" % (len(missing), ", ".join(missing[:10])))
    if extra:
        problems.append("exported beyond the engine's names: %s" % ", ".join(extra[:10]))
    dyn = subprocess.run(["readelf", "-d", library], check=True, capture_output=True, text=True).stdout
    if "Library soname: [libivi.so.2]" not in dyn:
        problems.append("soname is not libivi.so.2")
    if os.path.basename(library) != "libivi.so.2":
        problems.append("the file is %s, not libivi.so.2" % os.path.basename(library))
    link = os.path.join(os.path.dirname(library), "libivi.so")
    if not os.path.exists(link) or not os.path.samefile(link, library):
        problems.append("libivi.so is not the same file as libivi.so.2")
    for p in problems:
        print("FAIL: " + p)
    if not problems:
        print("libivi.so.2 exports all %d engine names" % len(names))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
