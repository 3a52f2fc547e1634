"""Breaks copies of the tables that the binding generator reads and checks that it refuses each.

    check_generator.py GENERATOR VEXA_API_JSON IVI_ENGINE_TABLE WORK_DIR
"""
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../..", "support"))
import break_copy  # noqa: E402

run = break_copy.run


def main(generator, api_json, ivi_table, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(api_json, encoding="utf-8") as f:
        doc = json.load(f)
    problems = []

    def broken(name, change, expected, mode="bindings"):
        path = break_copy.write_json_copy(doc, change, os.path.join(work, name + ".json"))
        out = os.path.join(work, name)
        if mode == "bindings":
            r = run(generator, "bindings", path, ivi_table, out)
        elif mode == "zumeld":
            r = run(generator, "zumeld", path, out)
        else:
            r = run(generator, "cxpmap", path, os.path.join(out, "map"))
        if r.returncode == 0 or expected not in r.stderr:
            problems.append("%s: expected a refusal naming %r, got %d: %s"
                            % (name, expected, r.returncode, r.stderr.strip()))

    broken("lost_binding", lambda d: d["vexacxp_bindings"].pop(), "has 186 rows, expected 187")
    broken("repeated_binding", lambda d: d["vexacxp_bindings"].__setitem__(1, "vexa_init"),
           "'vexa_init' twice")
    broken("unknown_binding", lambda d: d["vexacxp_bindings"].__setitem__(0, "vexa_Nothing"),
           "vexa_Nothing is no export")
    broken("lost_zumeld", lambda d: d["zumeld"].pop(), "has 21 rows, expected 22", "zumeld")
    broken("lost_export", lambda d: d["vexacxp_exports"].pop(), "has 114 rows, expected 115",
           "cxpmap")
    r = run(generator, "fakevexa", api_json, os.path.join(work, "fake.cpp"), "--omit", "vexa_Nope")
    if r.returncode == 0 or "vexa_Nope" not in r.stderr:
        problems.append("fakevexa accepted an unknown name to omit")

    # The intact tables generate, and every bound name appears once in its name table.
    out = os.path.join(work, "intact")
    r = run(generator, "bindings", api_json, ivi_table, out)
    if r.returncode != 0:
        problems.append("intact tables refused: %s" % r.stderr.strip())
    else:
        for rel, count in (("vexa_wrapper/VexaLibrary.cpp", 187),
                           ("zumeld_wrapper/ZUMeldLibrary.cpp", 22),
                           ("ivi_wrapper/IVILibrary.cpp", 234)):
            with open(os.path.join(out, rel), encoding="utf-8") as f:
                text = f.read()
            table = text[text.index("kFunctionNames[kFunctionCount] = {"):text.index("};")]
            if table.count('",') != count:
                problems.append("%s: %d names, expected %d" % (rel, table.count('",'), count))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
