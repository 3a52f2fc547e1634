"""Checks that the engine generator refuses a broken engine table with a message that names the
table and the count.

    check_generator.py GENERATOR TABLE TEMPLATE CONSTANTS CATALOGUE WORK_DIR
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../..", "support"))
import break_copy  # noqa: E402


def run(generator, table_text, template, work, constants):
    path = break_copy.write_text(os.path.join(work, "broken.api"), table_text)
    r = break_copy.run(generator, "header", path, template, os.path.join(work, "out.h"), *constants)
    return r.returncode, r.stderr


def main(generator, table, template, constants_table, catalogue, work):
    constants = [constants_table, catalogue]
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
        code, err = run(generator, broken, template, work, constants)
        if code == 0 or expected not in err:
            print("FAIL: %s: exit %d, message %r" % (what, code, err.strip()))
            failed += 1
    # The shared constants: every identifier and code written once, checked against the catalogue.
    with open(constants_table, encoding="utf-8") as f:
        ctext = f.read()
    range_check = "VEXA_ATTR_RANGE_CHECK | IVI_ATTR_RANGE_CHECK | ViBoolean"
    constant_cases = [
        ("a type that disagrees with the catalogue", ctext.replace(range_check, range_check.replace("ViBoolean", "ViInt32")),
         "IVI_ATTR_RANGE_CHECK is ViInt32 here but ViBoolean in the catalogue"),
        ("an unknown catalogue constant", ctext.replace("VEXA_ATTR_CACHE |", "VEXA_ATTR_CASH |"),
         "VEXA_ATTR_CASH is neither an identifier nor a catalogue constant"),
        ("a catalogue identifier written again", ctext.replace("VEXA_ATTR_SIMULATE |", "1050005 |"),
         "identifier 1050005 is in the catalogue; name its constant instead"),
        ("a status name twice", ctext + "0xBFFA0099 | IVI_ERROR_NULL_POINTER | - | -\n", "'IVI_ERROR_NULL_POINTER' twice"),
        ("a C++ constant twice", ctext + "0xBFFA0099 | - | Errors::outOfMemoryError | -\n",
         "'Errors::outOfMemoryError' twice"),
        ("a code in lower case", ctext.replace("0xBFFA000C", "0xbffa000c"), "0xbffa000c is not a code"),
    ]
    broken_constants = os.path.join(work, "broken_constants.api")
    for what, broken, expected in constant_cases:
        break_copy.write_text(broken_constants, broken)
        code, err = run(generator, text, template, work, [broken_constants, catalogue])
        if code == 0 or expected not in err:
            print("FAIL: %s: exit %d, message %r" % (what, code, err.strip()))
            failed += 1
    cases += constant_cases

    # The stand-in's typed attribute functions forward by position: a row of another shape stops it.
    set_row = "ViInt32 optionFlags, ViInt32 value) | bind=68"
    typed_cases = [
        ("a typed setter of another shape", text.replace(set_row, set_row.replace("value)", "value, ViInt32 extra)")),
         "Ivi_SetAttributeViInt32 has 6 parameters, expected 5"),
    ]
    for what, broken, expected in typed_cases:
        path = break_copy.write_text(os.path.join(work, "broken.api"), broken)
        r = break_copy.run(generator, "standin", path, os.path.join(work, "standin"))
        if r.returncode == 0 or expected not in r.stderr:
            print("FAIL: %s: exit %d, message %r" % (what, r.returncode, r.stderr.strip()))
            failed += 1
    cases += typed_cases

    code, err = run(generator, text, template, work, constants)
    if code != 0:
        print("FAIL: the real table is refused: %s" % err.strip())
        failed += 1
    print("%d passed, %d failed" % (len(cases) + 1 - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:7]))
