"""Breaks copies of the tables that the binding generator reads and checks that it refuses each.

    check_generator.py GENERATOR VEXA_API_JSON IVI_ENGINE_TABLE CONSTANTS CATALOGUE WORK_DIR
"""
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../..", "support"))
import break_copy  # noqa: E402

run = break_copy.run


def main(generator, api_json, ivi_table, constants, catalogue, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(api_json, encoding="utf-8") as f:
        doc = json.load(f)
    problems = []

    def broken(name, change, expected, mode="bindings"):
        path = break_copy.write_json_copy(doc, change, os.path.join(work, name + ".json"))
        out = os.path.join(work, name)
        if mode == "bindings":
            r = run(generator, "bindings", path, ivi_table, constants, catalogue, out)
        elif mode == "zumeld":
            r = run(generator, "zumeld", path, constants, catalogue, out)
        elif mode == "session":
            r = run(generator, "session", path, os.path.join(out, "SessionInterface.h"))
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
    broken("lost_state_operation",
           lambda d: [e.pop("then") for e in d["vexacxp_exports"] if e["name"] == "Abort"],
           "has 109 rows, expected 110", "session")

    def without_vi(d):
        fn = [e for fam in d["families"] for e in fam["functions"] if e["name"] == "ConfigureClock"]
        fn[0]["params"].pop(0)
    broken("operation_without_vi", without_vi, "ConfigureClock has no libvexa function", "session")
    r = run(generator, "fakevexa", api_json, os.path.join(work, "fake.cpp"), "--omit", "vexa_Nope")
    if r.returncode == 0 or "vexa_Nope" not in r.stderr:
        problems.append("fakevexa accepted an unknown name to omit")

    # The answer of an unbound name comes from the constants table: without its row, or with
    # another code in it, both modes that write it follow.
    with open(constants, encoding="utf-8") as f:
        constants_text = f.read()
    row = "0xBFFA0011 | IVI_ERROR_FUNCTION_NOT_SUPPORTED |"
    for name, text, expected in (
            ("no_not_supported", break_copy.replaced(constants_text, row, "0xBFFA0011 | - |"),
             "no IVI_ERROR_FUNCTION_NOT_SUPPORTED"),
            ("other_not_supported",
             break_copy.replaced(constants_text, row, "0xBFFA0111 | IVI_ERROR_FUNCTION_NOT_SUPPORTED |"),
             None)):
        table = break_copy.write_text(os.path.join(work, name + ".api"), text)
        out = os.path.join(work, name)
        for mode, args, written in (
                ("bindings", (api_json, ivi_table, table, catalogue, out),
                 "zumeld_wrapper/ZUMeldLibrary.cpp"),
                ("zumeld", (api_json, table, catalogue, out), "zumeld_standin_exports.cpp")):
            r = run(generator, mode, *args)
            if expected is not None:
                if r.returncode == 0 or expected not in r.stderr:
                    problems.append("%s %s: expected a refusal naming %r, got %d: %s"
                                    % (name, mode, expected, r.returncode, r.stderr.strip()))
                continue
            if r.returncode != 0:
                problems.append("%s %s refused: %s" % (name, mode, r.stderr.strip()))
                continue
            with open(os.path.join(out, written), encoding="utf-8") as f:
                text = f.read()
            if "static_cast<ViStatus>(0xBFFA0111u)" not in text or "0xBFFA0011" in text:
                problems.append("%s %s: the unbound answer is not the table's" % (name, mode))

    # The intact tables generate, and every bound name appears once in its name table; an
    # unbound name answers IVI_ERROR_FUNCTION_NOT_SUPPORTED.
    out = os.path.join(work, "intact")
    r = run(generator, "bindings", api_json, ivi_table, constants, catalogue, out)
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
            if "if (fn == nullptr) return static_cast<ViStatus>(0xBFFA0011u);" not in text:
                problems.append("%s: an unbound name does not answer 0xBFFA0011" % rel)
    # The session's operations: the state-machine ones right after their companions, the shared
    # error operations once.
    header = os.path.join(work, "intact", "SessionInterface.h")
    r = run(generator, "session", api_json, header)
    if r.returncode != 0:
        problems.append("session interface refused: %s" % r.stderr.strip())
    else:
        with open(header, encoding="utf-8") as f:
            ops = [line.split("ViInt32 ", 1)[1].split("(", 1)[0]
                   for line in f if line.startswith("  virtual ViInt32 ")]
        expect = [("InitiateAcquisition", "performInitiate"), ("Abort", "performAbort"),
                  ("Commit", "performCommit"), ("Uncommit", "performUncommit")]
        if len(ops) != 110 or ops[0] != "ResetAttribute" or ops[-1] != "GetSessionState":
            problems.append("session interface: %d operations from %s to %s"
                            % (len(ops), ops[:1], ops[-1:]))
        for first, then in expect:
            if then not in ops or ops.index(then) != ops.index(first) + 1:
                problems.append("session interface: %s does not follow %s" % (then, first))
        if ops.count("GetError") != 1 or "QVGetError" in ops:
            problems.append("session interface: GetError must stand once, QVGetError not at all")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
