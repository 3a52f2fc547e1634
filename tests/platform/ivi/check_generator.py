"""Checks that the engine generator refuses a broken engine table with a message that names the
table and the count.

    check_generator.py GENERATOR TABLE TEMPLATE WORK_DIR
"""
import os
import re
import subprocess
import sys


def run(generator, table_text, template, work):
    path = os.path.join(work, "broken.api")
    with open(path, "w", encoding="utf-8") as f:
        f.write(table_text)
    r = subprocess.run([sys.executable, generator, "header", path, template, os.path.join(work, "out.h")],
                       capture_output=True, text=True)
    return r.returncode, r.stderr


def main(generator, table, template, work):
    os.makedirs(work, exist_ok=True)
    with open(table, encoding="utf-8") as f:
        text = f.read()
    first_row = re.search(r"^ViStatus Ivi_ApplyDefaultSetup\(ViSession vi\).*\n", text, re.M).group(0)
    cases = [
        ("a row lost", text.replace(first_row, ""), "table 'ivi_engine' has 233 rows, expected 234"),
        ("a row twice", text + first_row.replace("bind=1 ", "bind=234 "), "table 'ivi_engine' has 235 rows"),
        ("an extra slot", text.replace("bind=9 cat=unslotted", "bind=9 slot=9 cat=checked"),
         "233 rows with a slot (the wrapper's functions), expected 232 of its 234"),
    ]
    failed = 0
    for what, broken, expected in cases:
        code, err = run(generator, broken, template, work)
        if code == 0 or expected not in err:
            print("FAIL: %s: exit %d, message %r" % (what, code, err.strip()))
            failed += 1
    code, err = run(generator, text, template, work)
    if code != 0:
        print("FAIL: the real table is refused: %s" % err.strip())
        failed += 1
    print("%d passed, %d failed" % (len(cases) + 1 - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
