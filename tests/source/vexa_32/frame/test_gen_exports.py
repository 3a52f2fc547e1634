#!/usr/bin/env python3
"""Checks of tools/codegen/gen_exports.py on the real tables and on broken copies of them.

    test_gen_exports.py        (run from anywhere; uses the repository's api/ and tools/)
"""

import json
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../..", "support"))
import break_copy  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", ".."))
CODEGEN = os.path.join(ROOT, "tools", "codegen")
UNITS = ("vexa", "vexaCal", "vexaObsolete", "vexaQV", "vexaPrivate", "vexaInternalErrors",
         "vexaRemoteDebug", "PrivateDPP")


def run(args):
    return break_copy.run(*args)


class GeneratedExports(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        api_out = os.path.join(cls.tmp.name, "api")
        r = run([os.path.join(CODEGEN, "gen_vexa_api.py"), "--api-dir", os.path.join(ROOT, "api"),
                 "--out-dir", api_out])
        assert r.returncode == 0, r.stderr
        cls.json_path = os.path.join(api_out, "vexa_api.json")
        with open(cls.json_path, encoding="utf-8") as f:
            cls.doc = json.load(f)
        cls.out = os.path.join(cls.tmp.name, "out")
        r = run([os.path.join(CODEGEN, "gen_exports.py"), cls.json_path, cls.out])
        assert r.returncode == 0, r.stderr

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def read(self, name):
        with open(os.path.join(self.out, name), encoding="utf-8") as f:
            return f.read()

    def test_every_plain_row_is_one_export_on_the_frame(self):
        defined = {}
        for unit in UNITS:
            for m in re.finditer(r'^extern "C" VEXA_EXPORT ViStatus (\w+)\(', self.read(unit + ".cpp"),
                                 re.M):
                defined[m.group(1)] = unit
        plain = {e["symbol"]: f["unit"] for f in self.doc["families"] for e in f["functions"]
                 if e["symbol"] and "middle" not in e["flags"]}
        self.assertEqual(defined, plain)
        self.assertEqual(len(defined), 253)
        core = [s for s, u in defined.items() if u in ("vexa", "vexaPrivate", "vexaRemoteDebug")]
        self.assertEqual(len(core), 133)

    def test_location_records_name_the_unit_and_the_exports_own_line(self):
        for unit in UNITS:
            lines = self.read(unit + ".cpp").split("\n")
            for i, line in enumerate(lines, start=1):
                m = re.search(r'kLocation_(\w+)\{"([^"]+)", (\d+), VEXA_COMPONENT', line)
                if not m:
                    continue
                name, path, number = m.group(1), m.group(2), int(m.group(3))
                self.assertEqual(path, "objects/codegen/vexa_32/wrapforge_dvl_plugin/" + unit)
                target = lines[number - 1]
                if "middle=" in line:
                    self.assertEqual(number, i, line)  # hand-written: the record's own line
                else:
                    self.assertIn(" vexa_%s(" % name, target)

    def test_hand_written_exports_have_the_records_their_code_raises_from(self):
        declared = set(re.findall(r"kLocation_(\w+);", self.read("ExportLocations.h")))
        plain = {e["name"] for f in self.doc["families"] for e in f["functions"]
                 if e["symbol"] and "middle" not in e["flags"]}
        used = set()
        hand_written = os.path.join(ROOT, "src", "source", "vexa_32")
        for name in os.listdir(hand_written):
            if name.endswith(".cpp"):
                with open(os.path.join(hand_written, name), encoding="utf-8") as f:
                    used |= set(re.findall(r"kLocation_(\w+)", f.read()))
        self.assertEqual(declared - plain, used)
        self.assertEqual(len(used), 16)

    def test_version_script_lists_the_288_names(self):
        names = re.findall(r"^    (\w+);$", self.read("libvexa.map"), re.M)
        self.assertEqual(len(names), 288)
        self.assertIn("SetQVRTTLSIndexHook", names)
        self.assertIn("zuxlator_exported_create", names)
        self.assertNotIn("SetQVRTTLSIndex", names)
        self.assertNotIn("vexa_SetCloseFunctionPointer", names)

    def test_usage_rows_queue_their_event_before_the_frame(self):
        text = self.read("vexa.cpp")
        start = text.index("ViStatus vexa_VedodUvuroSignalStart(")
        body = text[start:text.index("\n}\n", start)]
        self.assertLess(body.index("logFunctionUsage"), body.index("vexa::frame::traced("))
        start = text.index("ViStatus vexa_SetAttributeViBoolean(")
        body = text[start:text.index("\n}\n", start)]
        self.assertIn("logAttributeUsage(vi, attributeId, "
                      "static_cast<int32_t>(static_cast<uint32_t>(value)))", body)

    def test_wider_record_reads_a_widened_copy(self):
        text = self.read("TraceDescriptors.h")
        self.assertIn("const uint16_t interleaved_recorded = "
                      "static_cast<uint16_t>(static_cast<uint8_t>(interleaved));", text)

    def test_first_elements_stay_within_the_callers_array(self):
        text = self.read("TraceDescriptors.h")
        # Wide enough elements: the entry keeps its size, its total is 0 without an element.
        self.assertIn('if (distribution) t.addReturn("*distribution", distribution, 4, '
                      'distributionSize < 1 ? 0 : 4, 3);', text)
        self.assertIn('if (polynomialFitCoefficients) t.addReturn("polynomialFitCoefficients", '
                      'polynomialFitCoefficients, 4, numCoefficients < 1 ? 0 : 4, 17);', text)
        # The 8-bit element recorded in two bytes: a zero-filled copy of what the array holds.
        start = text.index("inline void traceOutputs_FetchBinary8Waveform(")
        body = text[start:text.index("\n}\n", start)]
        self.assertIn("unsigned char waveformArray_first[2] = {};", body)
        self.assertIn("waveformSize < 1 ? 0 : static_cast<int64_t>(waveformSize) * 1;", body)
        self.assertIn("waveformArray_reach < 2 ? waveformArray_reach : 2", body)
        self.assertIn('t.addReturn("waveformArray", waveformArray_first, 2, '
                      'waveformSize < 1 ? 0 : 2, 11);', body)

    def broken(self, change):
        path = break_copy.write_json_copy(self.doc, change, os.path.join(self.tmp.name, "broken.json"))
        return run([os.path.join(CODEGEN, "gen_exports.py"), path,
                    os.path.join(self.tmp.name, "broken")])

    def test_every_check_fires_on_a_broken_copy(self):
        def main_rows(doc):
            return doc["families"][0]["functions"]

        def drop_symbol(doc):
            main_rows(doc)[4]["symbol"] = None

        def hand_write_a_plain_row(doc):
            main_rows(doc)[4]["flags"]["middle"] = "local"

        def untrace_a_main_row(doc):
            main_rows(doc)[4]["trace"] = None

        def unknown_usage(doc):
            main_rows(doc)[4]["flags"]["usage"] = "sometimes"

        def first_without_count(doc):
            for fam in doc["families"]:
                for e in fam["functions"]:
                    if e["name"] == "CalGetFREeprom":
                        del e["params"][2]["annotations"]["count"]

        for change, message in ((first_without_count, "names no count"),
                                (drop_symbol, "exported names"),
                                (hand_write_a_plain_row, "forwarding exports"),
                                (untrace_a_main_row, "family is"),
                                (unknown_usage, "usage=")):
            r = self.broken(change)
            self.assertNotEqual(r.returncode, 0, change.__name__)
            self.assertIn(message, r.stderr + r.stdout, change.__name__)


if __name__ == "__main__":
    unittest.main()
