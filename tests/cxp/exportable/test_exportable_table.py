#!/usr/bin/env python3
"""The generator of the exportable-attribute table (tools/codegen/gen_exportable_attributes.py):
what it writes from the real tables, and that each fault of a broken copy stops it with a message
naming the table and the fault."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import break_copy  # noqa: E402

GENERATOR = os.path.join(break_copy.CODEGEN, "gen_exportable_attributes.py")
TABLE = "exportable_attributes.api"


def run(api_dir, out_dir):
    return break_copy.run(GENERATOR, os.path.join(api_dir, TABLE),
                          os.path.join(api_dir, "attributes.api"), out_dir)


class Generated(unittest.TestCase):
    def test_rows_and_ids_in_table_order(self):
        out = tempfile.mkdtemp(prefix="vexa_exportable_")
        try:
            res = run(break_copy.API, out)
            self.assertEqual(res.returncode, 0, res.stderr)
            with open(os.path.join(out, "exportableAttributeRows.inc"), encoding="utf-8") as f:
                rows = [l for l in f.read().splitlines() if l.startswith("{")]
            self.assertEqual(136, len(rows))
            self.assertEqual('{1250607u, "VEXA_ATTR_MEAS_HIGH_REF", 4u, 0u},', rows[0])
            self.assertIn('{1250001u, "VEXA_ATTR_VERTICAL_RANGE", 4u, 2u},', rows)
            self.assertIn('{1250013u, "VEXA_ATTR_TRIGGER_SOURCE", 5u, 0u},', rows)
            self.assertEqual('{1150377u, "VEXA_ATTR_HIGH_PASS_FILTER_FREQUENCY", 4u, 2u},', rows[-1])

            def ids(name):
                with open(os.path.join(out, name), encoding="utf-8") as f:
                    return [l for l in f.read().splitlines() if not l.startswith("//")]
            terminals = ids("retargetedTerminalIds.inc")
            self.assertEqual(17, len(terminals))
            self.assertEqual(("1150053u,", "1150129u,"), (terminals[0], terminals[-1]))
            self.assertEqual(["1250013u,", "1150310u,"], ids("retargetedChannelListIds.inc"))
        finally:
            shutil.rmtree(out)

    CASES = [
        # (what, file, text to replace, replacement, expected fragment of the message)
        ("a row lost", TABLE, "1250607 | VEXA_ATTR_MEAS_HIGH_REF", "# gone",
         "table 'exportable' has 135 rows, expected 136"),
        ("a scope changed", TABLE, "VEXA_ATTR_MEAS_LOW_REF                             | ViReal64  | session",
         "VEXA_ATTR_MEAS_LOW_REF                             | ViReal64  | channel",
         "table 'exportable' has 85 session rows, expected 86"),
        ("an unknown scope", TABLE, "VEXA_ATTR_MEAS_LOW_REF                             | ViReal64  | session",
         "VEXA_ATTR_MEAS_LOW_REF                             | ViReal64  | device",
         "'device' is none of channel, session"),
        ("a type changed", TABLE, "VEXA_ATTR_MEAS_LOW_REF                             | ViReal64 ",
         "VEXA_ATTR_MEAS_LOW_REF                             | ViInt32  ",
         "table 'exportable' has 46 ViInt32 rows, expected 45"),
        ("an id twice", TABLE, "1250608 | VEXA_ATTR_MEAS_LOW_REF ", "1250607 | VEXA_ATTR_MEAS_LOW_REF ",
         "table 'exportable' has 1250607 twice"),
        ("an id outside the catalogue", TABLE, "1150053 | VEXA_ATTR_ACQ_ARM_SOURCE\n",
         "1150054 | VEXA_ATTR_ACQ_ARM_SOURCE\n", "table 'terminals': 1150054 is not in the attribute catalogue"),
        ("another type in the catalogue", "attributes.api",
         "1250607 | VEXA_ATTR_MEAS_HIGH_REF | ViReal64", "1250607 | VEXA_ATTR_MEAS_HIGH_REF | ViInt32",
         "table 'exportable': 1250607 has type ViInt32 in the catalogue, not ViReal64"),
        ("a terminal row lost", TABLE, "1150129 | VEXA_ATTR_5_VOLT_POWER_OUTPUT_TERM\n", "",
         "table 'terminals' has 16 rows, expected 17"),
        ("a channel-list id twice", TABLE, "1150310 | VEXA_ATTR_DDC_Q_SOURCE\n",
         "1250013 | VEXA_ATTR_TRIGGER_SOURCE\n", "table 'channelLists' has 1250013 twice"),
    ]

    def test_broken_tables_stop_the_generator(self):
        for what, name, old, new, fragment in self.CASES:
            with self.subTest(what=what), break_copy.TableCopy(break_copy.API, "vexa_exp_") as api:
                break_copy.replace_in(os.path.join(api.dir, name), old, new, first_only=True)
                res = run(api.dir, api.out)
                self.assertNotEqual(res.returncode, 0)
                self.assertNotIn("Traceback", res.stderr)
                self.assertIn(fragment, res.stderr)
                self.assertFalse(os.path.exists(api.out))


if __name__ == "__main__":
    unittest.main()
