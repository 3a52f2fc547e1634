"""The generator of the trigger master's trait list: the list it writes from api/, and each fault
of its table that must stop the build with a message naming the row."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import break_copy  # noqa: E402

GENERATOR = os.path.join(break_copy.CODEGEN, "gen_trigger_traits.py")


def generate(api_dir, out):
    return break_copy.run(GENERATOR, os.path.join(api_dir, "trigger_traits.api"),
                          os.path.join(api_dir, "attributes.api"), out)


class TriggerTraits(unittest.TestCase):
    def test_the_list_follows_the_table(self):
        with break_copy.TableCopy(prefix="vexa_traits_") as api:
            result = generate(api.dir, api.out)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(api.out, encoding="utf-8") as f:
                text = f.read()
        traits = [line.strip() for line in text.splitlines() if "AttributeTrait<" in line]
        self.assertEqual(len(traits), 34)
        self.assertTrue(traits[0].startswith("AttributeTrait<1250013, char*>,"), traits[0])
        self.assertTrue(traits[1].startswith("AttributeTrait<1250012, ViInt32>,"), traits[1])
        self.assertTrue(traits[4].startswith("AttributeTrait<1250017, ViReal64>,"), traits[4])
        self.assertTrue(traits[-1].startswith("AttributeTrait<1150096, ViBoolean>  //"), traits[-1])

    def test_broken_tables_fail_with_a_message(self):
        cases = [
            ("a row missing", "trigger_traits.api", "1250102 | VEXA_ATTR_TRIGGER_MODIFIER | ViInt32\n",
             "", "has 33 rows, expected 34"),
            ("an id twice", "trigger_traits.api", "1250102 | VEXA_ATTR_TRIGGER_MODIFIER",
             "1250013 | VEXA_ATTR_TRIGGER_MODIFIER", "'1250013' twice"),
            ("another type than the catalogue", "trigger_traits.api",
             "1250017 | VEXA_ATTR_TRIGGER_LEVEL | ViReal64", "1250017 | VEXA_ATTR_TRIGGER_LEVEL | ViInt32",
             "1250017 is VEXA_ATTR_TRIGGER_LEVEL ViReal64"),
            ("an id the catalogue lacks", "attributes.api", "1250017 | VEXA_ATTR_TRIGGER_LEVEL |",
             "1259999 | VEXA_ATTR_TRIGGER_LEVEL |", "VEXA_ATTR_TRIGGER_LEVEL (1250017) is not in"),
            ("a type no trait carries", "trigger_traits.api",
             "1250102 | VEXA_ATTR_TRIGGER_MODIFIER | ViInt32",
             "1250102 | VEXA_ATTR_TRIGGER_MODIFIER | ViInt64", "which a trait cannot carry"),
        ]
        for what, table, old, new, message in cases:
            with self.subTest(what=what), break_copy.TableCopy(prefix="vexa_traits_") as api:
                break_copy.replace_in(os.path.join(api.dir, table), old, new)
                result = generate(api.dir, api.out)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(api.out))


if __name__ == "__main__":
    unittest.main()
