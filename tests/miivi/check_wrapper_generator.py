"""Checks that the wrapper mode of the engine generator refuses a table whose wrapper rules have
the wrong counts, with a message that names the count.

    check_wrapper_generator.py GENERATOR TABLE WORK_DIR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import break_copy  # noqa: E402


def run(generator, table_text, work):
    path = break_copy.write_text(os.path.join(work, "broken.api"), table_text)
    r = break_copy.run(generator, "wrapper", path, os.path.join(work, "out"))
    return r.returncode, r.stderr


def main(generator, table, work):
    os.makedirs(work, exist_ok=True)
    with open(table, encoding="utf-8") as f:
        text = f.read()
    simulating = "ViBoolean Ivi_Simulating(ViSession vi) | bind=147 slot=145 cat=forwarder"
    name_getter = "cat=string"
    cases = [
        ("a forwarder made checked", text.replace("bind=30 slot=28 cat=forwarder", "bind=30 slot=28 cat=checked"),
         "the wrapper has 23 plain forwarders, expected 24"),
        ("a boolean function made checked",
         text.replace(simulating, simulating.replace("cat=forwarder", "cat=checked"))
             .replace("bind=1 slot=1 cat=checked", "bind=1 slot=1 cat=forwarder"),
         "Ivi_Simulating is cat=checked but does not return ViStatus"),
        ("a string getter made checked", text.replace(name_getter, "cat=checked", 1),
         "the wrapper has 5 string getters, expected 6"),
        ("a session function marked without session",
         text.replace("ViStatus Ivi_ApplyDefaultSetup(ViSession vi) | bind=1 slot=1 cat=checked",
                      "ViStatus Ivi_ApplyDefaultSetup(ViSession handle) | bind=1 slot=1 cat=checked nosession"),
         "the wrapper has 43 functions without a session, expected 42"),
    ]
    failed = 0
    for what, broken, expected in cases:
        if broken == text:
            print("FAIL: %s: the table copy was not changed" % what)
            failed += 1
            continue
        code, err = run(generator, broken, work)
        if code == 0 or expected not in err:
            print("FAIL: %s: exit %d, message %r" % (what, code, err.strip()))
            failed += 1
    code, err = run(generator, text, work)
    if code != 0:
        print("FAIL: the real table is refused: %s" % err.strip())
        failed += 1
    print("%d passed, %d failed" % (len(cases) + 1 - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
