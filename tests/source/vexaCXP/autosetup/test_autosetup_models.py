"""The generator of the auto-setup model records: the table it writes from api/, and each fault of
its tables that must stop the build with a message naming it."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "support"))
import break_copy  # noqa: E402

GENERATOR = os.path.join(break_copy.CODEGEN, "gen_autosetup_models.py")
TABLE = "autosetup_models.api"


def generate(api_dir, out):
    return break_copy.run(GENERATOR, os.path.join(api_dir, TABLE), os.path.join(api_dir, "plugins.api"), out)


class AutoSetupModels(unittest.TestCase):
    def test_the_table_follows_the_model_table(self):
        with break_copy.TableCopy(prefix="vexa_models_") as api:
            result = generate(api.dir, api.out)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(api.out, encoding="utf-8") as f:
                text = f.read()
        records = re.findall(r"^    \{\{([-0-9, ]+)\}, \{([01, ]+)\}\},  // (\d+)$", text, re.M)
        self.assertEqual([int(r[2]) for r in records], list(range(1, 22)))
        self.assertEqual(records[9][0], "-1, -1, -1, -1, -1, -1")
        codes = dict((m, int(r)) for r, m in re.findall(r'\{0x[0-9A-F]+, (\d+), "([^"]+)"\}', text))
        self.assertEqual(codes["3620R (4CH)"], 2)
        self.assertEqual(codes["3680 (25MHz DDC)"], 21)
        self.assertNotIn("3410", codes)
        self.assertEqual(len(re.findall(r"\{0x[0-9A-F]+, \d+, nullptr\}", text)), 3)
        self.assertIn("kHighImpedanceRetryCodes[] = {0x7A33, 0x7A32}", text)

    def test_broken_tables_fail_with_a_message(self):
        cases = [
            ("a record missing", TABLE, "21 | r21_ranges | -          | r21_rates | lengths | r21_fractions | -              | resets\n",
             "", "table 'records' has 20 rows, expected 21"),
            ("record 10 with a table", TABLE, "10 | -          | -          | -         | -       |",
             "10 | -          | -          | -         | lengths |", "record 10 must have no tables"),
            ("record 8 with 17 rates", TABLE, "5G 10G 25G 50G | -", "5G 10G 25G | -",
             "record 8 has 17 rates, expected 18"),
            ("record 17 with 21 ranges", TABLE, "0.04 0.05 0.063", "0.05 0.063",
             "record 17 has 21 ranges, expected 22"),
            ("record 13's 1 V entry from 0.5", TABLE, "from=1:0.4", "-", "1 V entry must start at 0.4"),
            ("record 13's fractions as many as its ranges", TABLE, "0.12 0.05x7", "0.12 0.05x6",
             "one entry more than its range table"),
            ("record 13 with other-impedance tables", TABLE,
             "13 | r13_ranges | -          | r13_rates | lengths | r13_fractions | -  ",
             "13 | r13_ranges | r13_ranges | r13_rates | lengths | r13_fractions | r13_fractions",
             "record 13 must have no other-impedance tables"),
            ("record 21 with other-impedance tables", TABLE,
             "21 | r21_ranges | -          | r21_rates | lengths | r21_fractions | -  ",
             "21 | r21_ranges | r21_ranges | r21_rates | lengths | r21_fractions | r21_fractions",
             "record 21 must have no other-impedance tables"),
            ("record 12 without other-impedance tables", TABLE, "12 | r12_ranges | r12_other  |",
             "12 | r12_ranges | -          |", "record 12 has other ranges without other fractions"),
            ("a model the model table lacks", TABLE, '19 | "Vorrelin"', '19 | "Vorrelyn"',
             "model 'Vorrelyn' is not in the model table"),
            ("a model in no record", TABLE, '20 | "3420"\n', "", "model '3420' (0x7A38) is in no record"),
            ("a model in two records", TABLE, '16 | "3480EX"', '16 | "3480EX"\n17 | "3480"',
             "is in records 16 and 17"),
            ("a further code the model table lists", TABLE, "6  | 0x7B01", "6  | 0x7A35",
             "further code 0x7A35 is in the model table"),
            ("a further code on another record", TABLE, "7  | 0x7B02", "8  | 0x7B02",
             "the further codes belong to records [6, 7, 13]"),
            ("a retry model outside record 11", TABLE, '@table retry\n"3660"', '@table retry\n"3650"\n"3460"',
             "retry code 0x7A17 of '3460' is not in record 11"),
            ("a fraction table shorter than its ranges", TABLE, "0.5 0.15 0.05x3 | -", "0.5 0.15 0.05x2 | -",
             "fraction table 'r20_ofractions' has fewer entries than 'r20_other'"),
            ("ranges out of order", TABLE, "| 2 10 | -", "| 10 2 | -", "table 'r18_ranges' is not ascending"),
            ("a second record-length table", TABLE, "21 | r21_ranges | -          | r21_rates | lengths |",
             "21 | r21_ranges | -          | r21_rates | lengths2 |", "unknown table 'lengths2'"),
            ("a constant table in a built record", TABLE, "4  | r3_ranges  | r3_other   | r4_rates  |",
             "4  | r3_ranges  | r3_other   | r7_rates  |", "records [1, 2, 3, 4, 5] are built by their rule"),
            ("a rate table in a range column", TABLE, "18 | r18_ranges | r18_ranges |",
             "18 | r18_rates  | r18_ranges |", "reference ranges is the rates table 'r18_rates'"),
            ("the edge flag off", TABLE, "| r20_ofractions | edge resets", "| r20_ofractions | resets",
             "every record but 21 has the edge flag"),
            ("the resets on a built record", TABLE, "| r5_ofractions  | edge", "| r5_ofractions  | edge resets",
             "records 1 to 5 have no resets"),
            ("the model table losing a row", "plugins.api", "58 | PXIe | \"3420\"                | 0x7A3A | 3 | 0\n",
             "", "table 'models' has 69 rows, expected 70"),
        ]
        for what, table, old, new, message in cases:
            with self.subTest(what=what), break_copy.TableCopy(prefix="vexa_models_") as api:
                api.replace(table, old, new)
                result = generate(api.dir, api.out)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(api.out))


if __name__ == "__main__":
    unittest.main()
