#!/usr/bin/env python3
"""Attribute identifiers in the product code go by their generated names, never as bare numbers.

    test_attribute_ids.py            checks the tree (and that the check catches broken copies)
    test_attribute_ids.py --report   prints the faults of the tree, one a line

The rule: in the C and C++ sources under src/ (.h .hpp .inc .c .cpp), no integer literal has the
value of an attribute identifier of api/attributes.api (every row of the catalogue, with or
without a constant name) or of the engine attributes of api/ivi_constants.api. The literal counts
in any spelling the compiler reads as that integer: decimal, hexadecimal, octal or binary, with
digit separators and any suffix (1150001, 1150001u, 1'150'001, 0x118C31). Comments, string and
character literals are not code and are not looked at; neither are floating literals, numbers
inside identifiers, nor any other value (the ranges' bases, line numbers of error records, sizes).
Status codes of api/ivi_constants.api are codes rather than identifiers and are outside the rule.
The identifiers are read from the tables each run, so a new row is covered at once. A fault names
the file, the line, the literal and the name to write (VEXA_ATTR_* of vexa.h, IVI_ATTR_* of
ivi_engine.h), or says that the identifier has no name yet.
"""

import os
import re
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "codegen"))
import apitable  # noqa: E402
import iviconstants  # noqa: E402

SOURCE_SUFFIXES = (".h", ".hpp", ".inc", ".c", ".cpp")

# One token of C or C++ source, tried in this order at each place: what is not code (comments,
# string and character literals, raw strings included), a preprocessing number, an identifier
# (so that the digits of k1150001 are not a number), anything else.
_TOKEN = re.compile(
    r"""(?P<skip>//(?:\\\n|[^\n])*
                |/\*.*?\*/
                |(?:u8|u|U|L)?R"(?P<delim>[^()\\\s"]{0,16})\(.*?\)(?P=delim)"
                |(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"
                |(?:u8|u|U|L)?'(?:\\.|[^'\\\n])*')
       |(?P<number>\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*)
       |[A-Za-z_][A-Za-z0-9_]*
       |[^/"'A-Za-z_0-9.]+
       |.""", re.S | re.X)
_INTEGER = re.compile(r"^(?:0[xX](?P<hex>[0-9A-Fa-f]+)|0[bB](?P<bin>[01]+)|(?P<oct>0[0-7]*)"
                      r"|(?P<dec>[1-9][0-9]*))(?:[uU](?:ll|LL|l|L|z|Z)?|(?:ll|LL|l|L|z|Z)[uU]?)?$")


def integer_value(literal):
    """The value of an integer literal, or None for anything else (a floating literal ...)."""
    m = _INTEGER.match(literal.replace("'", ""))
    if not m:
        return None
    if m.group("hex"):
        return int(m.group("hex"), 16)
    if m.group("bin"):
        return int(m.group("bin"), 2)
    if m.group("oct"):
        return int(m.group("oct"), 8)
    return int(m.group("dec"))


def integer_literals(text):
    """(line, literal, value) of every integer literal of the code in text."""
    line, counted = 1, 0
    for m in _TOKEN.finditer(text):
        literal = m.group("number")
        if literal is None:
            continue
        value = integer_value(literal)
        if value is None:
            continue
        line += text.count("\n", counted, m.start())
        counted = m.start()
        yield line, literal, value


def attribute_names(root):
    """{identifier: [generated names]} of every attribute identifier of the two tables."""
    catalogue = os.path.join(root, "api", "attributes.api")
    names = {}
    for row in apitable.read_records(catalogue):
        names.setdefault(int(row[0]), [])
        if row[1] != "-":
            names[int(row[0])].append(row[1])
    engine, _statuses = iviconstants.load(os.path.join(root, "api", "ivi_constants.api"), catalogue)
    for attribute in engine:
        names.setdefault(attribute.id, []).append(attribute.name)
    return names


def check(root):
    """The faults of the tree under root, each naming the file, the line and the literal."""
    names = attribute_names(root)
    faults = []
    src = os.path.join(root, "src")
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for line, literal, value in integer_literals(text):
                if value not in names:
                    continue
                where = "src/%s:%d: %s" % (os.path.relpath(path, src), line, literal)
                if names[value]:
                    faults.append("%s is attribute %d: write %s" % (where, value, " or ".join(names[value])))
                else:
                    faults.append("%s is attribute %d, which has no name: name it in api/attributes.api"
                                  % (where, value))
    return faults


class Tree(unittest.TestCase):
    def test_src_names_every_attribute(self):
        self.assertEqual(check(ROOT), [])


class Literals(unittest.TestCase):
    """What counts as an integer literal of code."""

    def test_spellings_and_what_is_not_code(self):
        cases = [
            # (source text, [(line, literal, value)] that the check sees)
            ("x = 1150001;", [(1, "1150001", 1150001)]),
            ("x = 1150001u + 1150001UL + 1150001ull;",
             [(1, "1150001u", 1150001), (1, "1150001UL", 1150001), (1, "1150001ull", 1150001)]),
            ("x = 1'150'001;", [(1, "1'150'001", 1150001)]),
            ("x = 0x118C31 + 0X118c31u + 0b100011000110000110001 + 04306061;",
             [(1, "0x118C31", 1150001), (1, "0X118c31u", 1150001),
              (1, "0b100011000110000110001", 1150001), (1, "04306061", 1150001)]),
            ("a = 1;\n// 1150001\n/* 1150001\n 1150001 */ b = 2;\n",
             [(1, "1", 1), (4, "2", 2)]),
            ('s = "1150001 \\" 1150001"; c = \'1\'; r = R"x(1150001 )" 1150001)x"; t = 3;',
             [(1, "3", 3)]),
            ("f = 1150001.0 + 1150001e0 + 0x1p3 + .5; k1150001 = x_1150001; y = 7;", [(1, "7", 7)]),
            ("// a comment that goes on \\\n 1150001\nz = 1250001;", [(3, "1250001", 1250001)]),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(list(integer_literals(text)), expected)


class BrokenCopies(unittest.TestCase):
    """A copy of src/ and the tables with bare identifiers written in: the check names each of
    them, and nothing else."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="vexa_attribute_ids_")
        shutil.copytree(os.path.join(ROOT, "src"), os.path.join(cls.tmp, "src"))
        os.makedirs(os.path.join(cls.tmp, "api"))
        for table in ("attributes.api", "ivi_constants.api"):
            shutil.copy(os.path.join(ROOT, "api", table), os.path.join(cls.tmp, "api"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def changed(self, rel, old, new):
        """Replaces old (once in the file) by new in the copy of src/rel; returns the line of the
        change and a function that puts the file back."""
        path = os.path.join(self.tmp, "src", rel)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertEqual(text.count(old), 1, "the case no longer applies: %r in %s" % (old, rel))
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new))
        line = text[:text.index(old)].count("\n") + 1

        def restore():
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)

        return line, restore

    def test_each_bare_identifier_is_named(self):
        exportSignal = "source/vexaCXP/routing/exportSignal.cpp"
        names = "impexp/importexport/names.cpp"
        cases = [
            # (file, old text, new text, expected after "src/<file>:<line>: ")
            (exportSignal, "return VEXA_ATTR_EXPORTED_REF_TRIGGER_OUTPUT_TERMINAL;", "return 1150098;",
             "1150098 is attribute 1150098: write VEXA_ATTR_EXPORTED_REF_TRIGGER_OUTPUT_TERMINAL"),
            (exportSignal, "return VEXA_ATTR_OUTPUT_CLOCK_SOURCE;", "return 0x118C33u;",
             "0x118C33u is attribute 1150003: write VEXA_ATTR_OUTPUT_CLOCK_SOURCE"),
            (names, "case VEXA_ATTR_INTERCHANGE_CHECK:", "case 1'050'021:",
             "1'050'021 is attribute 1050021: write VEXA_ATTR_INTERCHANGE_CHECK or IVI_ATTR_INTERCHANGE_CHECK"),
            # An engine attribute that the catalogue does not hold.
            (names, "case VEXA_ATTR_CACHE:", "case 1050101:",
             "1050101 is attribute 1050101: write IVI_ATTR_PRIMARY_ERROR"),
            # A catalogue row known by number only.
            (exportSignal, "case 0: return 0;", "case 0: return 1100143;",
             "1100143 is attribute 1100143, which has no name: name it in api/attributes.api"),
        ]
        for rel, old, new, expected in cases:
            with self.subTest(new=new):
                line, restore = self.changed(rel, old, new)
                try:
                    self.assertEqual(check(self.tmp), ["src/%s:%d: %s" % (rel, line, expected)])
                finally:
                    restore()

    def test_a_new_row_of_a_table_is_covered(self):
        # 1150010 is in neither table: written in code it passes, until the catalogue holds it.
        rel = "source/vexaCXP/routing/exportSignal.cpp"
        line, restore = self.changed(rel, "case 0: return 0;", "case 0: return 1150010;")
        catalogue = os.path.join(self.tmp, "api", "attributes.api")
        with open(catalogue, encoding="utf-8") as f:
            table = f.read()
        try:
            self.assertEqual(check(self.tmp), [])
            row = "1150009 | VEXA_ATTR_MIN_SAMPLE_RATE |"
            with open(catalogue, "w", encoding="utf-8") as f:
                f.write(table.replace(row, '1150010 | VEXA_ATTR_NEW_ONE | ViInt32 | "New" | First | All | - | -\n'
                                      + row))
            self.assertEqual(check(self.tmp), ["src/%s:%d: 1150010 is attribute 1150010: write VEXA_ATTR_NEW_ONE"
                                               % (rel, line)])
        finally:
            restore()
            with open(catalogue, "w", encoding="utf-8") as f:
                f.write(table)

    def test_comments_strings_and_other_numbers_pass(self):
        rel = "source/vexaCXP/routing/exportSignal.cpp"
        _line, restore = self.changed(
            rel, "case 0: return 0;",
            'case 0: return 0;  // 1150098\n    case 99: return sizeof("1150098") + 1150000 + 37;')
        try:
            self.assertEqual(check(self.tmp), [])
        finally:
            restore()


if __name__ == "__main__":
    if sys.argv[1:] == ["--report"]:
        found = check(ROOT)
        print("\n".join(found))
        sys.exit(1 if found else 0)
    unittest.main()
