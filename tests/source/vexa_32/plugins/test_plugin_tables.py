#!/usr/bin/env python3
"""The checks on api/plugins.api: a copy of api/ with one fault must stop the generator with a
message that names the table and what is wrong, and the real table must load."""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../..", "support"))
import break_copy  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", ".."))
GENERATOR = os.path.join(ROOT, "tools", "codegen", "gen_vexa_api.py")
API = os.path.join(ROOT, "api")


def run(api_dir, out_dir):
    return break_copy.run(GENERATOR, "--api-dir", api_dir, "--out-dir", out_dir)


class PluginTables(unittest.TestCase):
    def test_the_real_table_loads_with_its_rows(self):
        with tempfile.TemporaryDirectory() as out:
            res = run(API, out)
            self.assertEqual(res.returncode, 0, res.stderr)
            with open(os.path.join(out, "vexa_api.json"), encoding="utf-8") as f:
                doc = json.load(f)
        self.assertEqual([p["key"] for p in doc["plugins"]], list(range(1, 8)))
        self.assertEqual(len(doc["models"]), 70)
        self.assertEqual(doc["models"][25]["productId"], doc["models"][26]["productId"])
        self.assertEqual(doc["models"][25]["model"], "3680 (25MHz DDC)")
        self.assertEqual(doc["experts"], ["vexaplex", "korvel", "vexa3620", "vexa3610", "vexa3430"])

    CASES = [
        # (what, text to replace, replacement, expected fragments of the message)
        ("a plug-in row lost", "7 | libvexagrpc.so | vexaGRPC_\n", "",
         ["table 'plugins' has 6 rows, expected 7"]),
        ("keys out of order", "2 | libvexacxp.so", "8 | libvexacxp.so",
         ["table 'plugins': key 8, expected 2"]),
        ("a prefix twice", "6 | libvexa3430.so | vexa3430_", "6 | libvexa3430.so | vexa3610_",
         ["table 'plugins' has 'vexa3610_' twice"]),
        ("a model row lost", '69 | PXIe | "3450"                | 0x7A45 | 6 | 0\n', "",
         ["table 'models' has 69 rows, expected 70"]),
        ("a row number off", '12 | PXIe | "3480"', '13 | PXIe | "3480"',
         ["table 'models': row 13, expected 12"]),
        ("an identifier twice", "| 0x7A07 |", "| 0x7A06 |",
         ["table 'models (productId)' has 31238 twice"]),
        ("rows 25 and 26 apart", '"3680_25MHz_DDC"      | 0x7A19', '"3680_25MHz_DDC"      | 0x7A1A',
         ["rows 25 and 26 must share one productId"]),
        ("a flag outside bits 0 and 1", '"3520"                | 0x7A08 | 3 | 1',
         '"3520"                | 0x7A08 | 3 | 4', ["flags 4 has bits outside 0 and 1"]),
        ("a key that names no plug-in", '"3430"                | 0x7A43 | 6',
         '"3430"                | 0x7A43 | 8', ["pluginKey 8 outside 1..7"]),
        ("an unknown bus", '0  | PXI  | "3470"', '0  | PXJ  | "3470"', ["unknown bus 'PXJ'"]),
        ("an expert lost", "| vexa3430\n", "\n", ["table 'experts' needs 5 names"]),
    ]

    def test_every_check_fires(self):
        for what, old, new, fragments in self.CASES:
            with self.subTest(what), break_copy.TableCopy(API) as api:
                api.replace("plugins.api", old, new, first_only=True)  # fails if the case no longer applies
                res = run(api.dir, api.out)
                self.assertNotEqual(res.returncode, 0)
                for frag in fragments:
                    self.assertIn(frag, res.stderr)


if __name__ == "__main__":
    unittest.main()
