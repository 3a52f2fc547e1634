#!/usr/bin/env python3
"""Tests of the interface generator (tools/codegen/gen_vexa_api.py) and of the generator of the
translator's code ranges (tools/codegen/gen_error_code_mapping.py).

A broken table must stop the build with a message that names the table and what is wrong; the
trace records it resolves must be the ones the exports write.
"""

import glob
import json
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import break_copy  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
GENERATOR = os.path.join(ROOT, "tools", "codegen", "gen_vexa_api.py")
API = os.path.join(ROOT, "api")
RULES_GENERATOR = os.path.join(ROOT, "tools", "codegen", "gen_attribute_methods.py")
ERROR_TEXTS = os.path.join(ROOT, "platform", "share", "errors", "English")
RANGES_GENERATOR = os.path.join(ROOT, "tools", "codegen", "gen_error_code_mapping.py")
SIM_TEXTS_GENERATOR = os.path.join(ROOT, "platform", "devices", "gen_sim_texts.py")


def run_generator(api_dir, out_dir, error_texts=ERROR_TEXTS):
    return break_copy.run(GENERATOR, "--api-dir", api_dir, "--out-dir", out_dir,
                          "--error-texts", error_texts)


class GeneratedOutput(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="vexa_api_")
        res = run_generator(API, cls.tmp)
        if res.returncode != 0:
            raise AssertionError("generator failed on the real tables:\n" + res.stderr)
        with open(os.path.join(cls.tmp, "vexa_api.json"), encoding="utf-8") as f:
            cls.doc = json.load(f)
        with open(os.path.join(cls.tmp, "vexa.h"), encoding="utf-8") as f:
            cls.header = f.read()
        cls.fn = {e["name"]: e for fam in cls.doc["families"] for e in fam["functions"]}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_record_counts_match_the_worked_examples(self):
        # (export, inputs with vi != 0, inputs with vi == 0, returns with vi != 0, all pointers set)
        cases = [
            ("ConfigureVertical", 10, 9, 3),
            ("ConfigureTriggerImmediate", 4, 3, 3),
            ("ResetAttribute", 7, 6, 3),
            ("Fetch", 8, 7, 3),
            ("FetchComplex", 7, 6, 3),
            ("GetFrequencyResponse", 10, 9, 7),
            ("FetchArrayMeasurement", 9, 8, 3),
            ("FetchMeasurementStats", 13, 12, 3),
            ("self_test", 5, 4, 5),
            ("SetAttributeViInt32", 8, 7, 3),
            ("SetAttributeViSession", 7, 6, 3),
            ("GetAttributeViReal64", 8, 7, 4),
            ("GetScalingCoefficients", 7, 6, 4),
            ("ImportAttributeConfigurationBuffer", 7, 6, 3),
            ("init", 6, 6, 4),
            ("InitWithOptions", 7, 7, 4),
            ("close", 3, 3, 2),
            ("ReleaseSessionForServer", 3, 3, 2),
            ("CalStart", 4, 4, 4),
            ("CalEnd", 4, 4, 2),
            ("CalChangePassword", 4, 3, 3),
            ("CalFetchCount", 6, 5, 4),
            ("CalFetchDate", 8, 7, 6),
            ("CalMeasureRISDistribution", 9, 8, 5),
            ("IviInit", 7, 6, 3),
            ("ConfigureChannel", 10, 9, 3),
            ("ConfigureWidthTriggerSource", 10, 9, 3),
            ("SendSWTrigger", 4, 3, 3),
            ("ReadWaveform", 11, 10, 6),
            ("WaitForAcquisitionToFinish", 5, 4, 3),
            ("FetchBinary8Waveform", 13, 12, 9),
            ("FetchMultiWaveform", 12, 11, 7),
            ("FetchMultiBinary16Waveform", 14, 13, 9),
            ("FetchMultiMinMaxWaveform", 13, 12, 6),
            ("DirectDMAFetchBinary", 9, 8, 4),
            ("FetchPeakArrayTime32Ampl16", 8, 7, 5),
            ("FetchWaveformMeasurementStats", 13, 12, 9),
            ("ConfigureRefLevels", 7, 6, 3),
            ("QVInit", 6, 6, 4),
            ("QVInitWithOptions", 7, 7, 4),
            ("QVCalStart", 5, 5, 4),
            ("QVInitializeForGrpcSession", 9, 9, 4),
            ("QVAttachGrpcSession", 6, 6, 4),
            ("QVClose", 3, 3, 2),
            ("QVGenericFetchWDT", 16, 15, 11),
            ("QVGenericReadWDT_TS", 17, 16, 11),
            ("QVGenericFetchWDT_Info", 9, 8, 3),
            ("QVGenericFetchSelfAlloc", 8, 7, 3),
            ("QVGenericMultiFetchCluster", 9, 8, 3),
            ("QVSingleFetchMeasurementStats", 13, 12, 9),
            ("QVGenericMultiFetchArrayMeasurement", 16, 15, 11),
            ("QVDirectDMAFetchBinary", 9, 8, 4),
            ("QVDirectDMAMultiFetchBinary", 8, 7, 3),
        ]
        for name, entries, entries_vi0, returns in cases:
            with self.subTest(name=name):
                e = self.fn[name]
                self.assertEqual(e["entry_count"], {"vi_nonzero": entries, "vi_zero": entries_vi0})
                self.assertEqual(e["return_count"]["vi_nonzero"], returns)

    def test_parameter_records_carry_the_expected_names_codes_and_sizes(self):
        def rec(name, side, param):
            key = "trace_inputs" if side == "in" else "trace_outputs"
            found = [r for r in self.fn[name][key] if r.get("param") == param]
            self.assertEqual(len(found), 1, (name, side, param))
            return found[0]

        # (export, side, parameter, expected subset of the record)
        cases = [
            ("ConfigureVertical", "in", "enabled", {"code": 21, "elem": 2, "total": 2}),
            ("ConfigureVertical", "in", "channelList", {"kind": "text", "code": 45}),
            ("init", "in", "vi", {"kind": "pointer", "code": 36, "elem": 8}),
            ("init", "out", "vi", {"name": "*vi", "kind": "newsession", "code": 35,
                                   "sessname": "resourceName"}),
            ("FetchBinary16", "in", "waveform", {"kind": "pointer", "code": 8}),
            ("GetFrequencyResponse", "out", "phases", {"name": "phases", "kind": "array",
                                                       "code": 20, "elem": 8, "count": "bufferSize"}),
            ("SampleRate", "out", "sampleRate", {"name": "*sampleRate", "code": 19, "elem": 8}),
            ("self_test", "out", "selfTestResult", {"name": "selfTestResult", "code": 7, "elem": 2}),
            ("errorHandler", "out", "errorDescription", {"kind": "text", "bound": 642}),
            ("GetError", "in", "errorCode", {"code": 24}),
            ("GetError", "out", "errorCode", {"name": "*errorCode", "code": 3, "elem": 4}),
            ("GetAttributeViString", "in", "value", {"kind": "pointer", "code": 14}),
            ("GetAttributeViString", "out", "value", {"name": "value", "bound": "bufSize"}),
            ("GetAttributeViInt64", "out", "value", {"name": "*value", "code": 97, "elem": 8}),
            ("ImportAttributeConfigurationBuffer", "in", "configuration",
             {"code": 12, "bytes": {"code": 12, "elem": 1, "count": "sizeInBytes"}}),
            ("ExportAttributeConfigurationBuffer", "out", "configuration",
             {"kind": "bytes", "count": "sizeInBytes"}),
            ("GetStreamEndpointHandle", "out", "writerHandle", {"name": "*writerHandle", "code": 1}),
            ("WriteRegister", "in", "value", {"code": 1, "elem": 2, "total": 2}),
            ("FetchBinary8Waveform", "out", "waveformArray", {"name": "waveformArray", "code": 11,
                                                              "elem": 2}),
            ("FetchBinary32Waveform", "out", "waveformArray", {"name": "*waveformArray", "code": 3}),
            ("FetchPeakArrayTime32Ampl16", "out", "peakAmplitudes", {"name": "peakAmplitudes",
                                                                     "code": 5, "elem": 2}),
            ("CalSetFREeprom", "out", "polynomialFitCoefficients",
             {"name": "polynomialFitCoefficients", "code": 17, "elem": 4}),
            ("SetDDCFilterCoefficients", "out", "coefficients", {"name": "*coefficients", "code": 3}),
            ("GetErrorInfo", "out", "secondaryError", {"name": "*secondaryError", "code": 3}),
            ("QVGenericFetchCluster", "in", "interleaved", {"code": 11, "elem": 2, "total": 2}),
            ("QVAttachGrpcSession", "in", "serverPort", {"code": 1, "elem": 2, "total": 2}),
            ("QVInitializeForGrpcSession", "out", "newVi", {"sessname": "serverSessionName"}),
            # A password never reaches a trace as text: an 8-byte placeholder keeps its index.
            ("QVCalStart", "in", "password", {"kind": "placeholder", "code": 14, "elem": 8}),
        ]
        for name, side, param, expected in cases:
            with self.subTest(name=name, side=side, param=param):
                r = rec(name, side, param)
                self.assertEqual({k: r.get(k) for k in expected}, expected)

    def test_left_out_parameters_take_no_record(self):
        # (export, parameter, sides on which it has no record)
        cases = [("Read", "wfmInfo", "in out"), ("FetchComplex", "waveform", "in out"),
                 ("FetchArrayMeasurement", "wfmInfo", "in out"), ("Fetch", "waveform", "out"),
                 ("SetAttributeViSession", "value", "in"),
                 ("GetScalingCoefficients", "coefficientInfo", "in out"),
                 ("errorHandler", "errorSource", "in out"), ("errorHandler", "errorDescription", "in"),
                 ("revision_query", "driverRevision", "in"), ("CalStart", "password", "in"),
                 ("CalChangePassword", "newPassword", "in"),
                 ("DirectDMAFetchBinary", "opaqueArgument2", "in"), ("QVInit", "errorText", "in out"),
                 ("QVGenericFetchWDT", "wfm", "in"),
                 ("QVGenericFetchArrayMeasurement", "measWfm", "in out"),
                 ("FetchMinMaxWaveform", "maxWaveform", "out")]
        for name, param, sides in cases:
            for side in sides.split():
                with self.subTest(name=name, param=param, side=side):
                    key = "trace_inputs" if side == "in" else "trace_outputs"
                    self.assertNotIn(param, [r.get("param") for r in self.fn[name][key]])

    def test_dummyattr_stands_directly_before_the_attribute(self):
        names = [r["name"] for r in self.fn["SetAttributeViInt32"]["trace_inputs"]]
        self.assertEqual(names, ["vi", "channelList", "dummyattr", "attributeId", "value"])
        names = [r["name"] for r in self.fn["IviInit"]["trace_inputs"]]
        self.assertEqual(names, ["vi", "resourceName", "idQuery", "reset"])

    def test_header_declares_every_export_with_its_exact_prototype(self):
        declared = set(re.findall(r"^\w+\*? (\w+)\(", self.header, re.M))
        expected = {e["symbol"] for fam in self.doc["families"] for e in fam["functions"] if e["symbol"]}
        expected |= {e["symbol"] for e in self.doc["extra"] if not e["flags"].get("cxx")}
        self.assertEqual(declared, expected)
        self.assertEqual(len(expected), 287)
        self.assertNotIn("SetCloseFunctionPointer", declared)
        self.assertNotIn("zuxlator_exported_create", declared)
        flat = re.sub(r"\s+", " ", self.header)
        for proto in [
            "ViStatus vexa_errorHandler(ViSession vi, ViStatus errorCode, ViChar* errorSource, "
            "ViChar errorDescription[642]);",
            "ViStatus vexa_error_message(ViSession vi, ViStatus errorCode, ViChar errorMessage[256]);",
            "ViStatus vexa_ConfigureVertical(ViSession vi, ViConstString channelList, ViReal64 range, "
            "ViReal64 offset, ViInt32 coupling, ViReal64 probeAttenuation, ViBoolean enabled);",
            "void SetQVRTTLSIndexHook(ViInt32 index);",
        ]:
            with self.subTest(proto=proto):
                self.assertIn(proto, flat)

    def test_each_declaration_stands_under_its_comment_with_its_buffer_rule(self):
        # (export, a fragment of its comment); a long comment wraps, so compare flattened text.
        cases = [
            ("vexa_Abort", "Stops an acquisition in progress."),
            ("vexa_GetError", "bufferSize 0 returns the size needed, keeps the error"),
            ("vexa_GetErrorMessage", "bufferSize 0 returns the size needed and writes nothing"),
            ("vexa_GetAttributeViString", "bufSize 0 returns the size needed"),
            ("vexa_GetChannelName", "the size needed is returned"),
            ("vexa_ExportAttributeConfigurationBuffer", "sizeInBytes 0 returns the size needed"),
            ("vexa_QVInit", "errorTextSize - 1 characters"),
            ("SetQVRTTLSIndexHook", "thread-local-storage index"),
        ]
        for symbol, fragment in cases:
            with self.subTest(symbol=symbol):
                m = re.search(r"/\* ((?:(?!\*/).)*?) \*/\n\w+\*? %s\(" % symbol, self.header, re.S)
                self.assertIsNotNone(m, symbol)
                self.assertIn(fragment, re.sub(r"\s*\n \* ", " ", m.group(1)))
        self.assertEqual(self.fn["Abort"]["doc"], "Stops an acquisition in progress.")
        self.assertNotIn("doc", self.fn["Abort"]["flags"])

    def test_header_names_the_status_codes(self):
        # (name, value as the header writes it): engine, driver, multi-instrument, platform codes.
        cases = [("VEXA_ERROR_NULL_POINTER", "0xBFFA0058"),
                 ("VEXA_ERROR_INVALID_SESSION_HANDLE", "0xBFFA1190"),
                 ("VEXA_ERROR_FUNCTION_NOT_SUPPORTED", "0xBFFA0011"),
                 ("VEXA_ERROR_CHILD_OUTPUTS_DIFFER", "0xBFFA4028"),
                 ("VEXA_WARN_NO_TRIGGER_SIGNAL", "0x3FFA4004"),
                 ("VEXA_ERROR_INSTRUMENTS_ARE_NOT_IN_THE_SAME_CHASSIS", "0xBFFA8BFB"),
                 ("VEXA_ERROR_RESOURCE_NOT_FOUND", "0xBFFF0011"),
                 ("VEXA_ERROR_PLATFORM_INVALID_PARAMETER", "-52005")]
        for name, value in cases:
            with self.subTest(name=name):
                self.assertRegex(self.header, r"#define %s +\(\(ViStatus\)%s\) /\* \w" % (name, value))
        # The simulated digitizer's own codes belong to its header, not to libvexa's.
        self.assertNotIn("0xBFFA4F00", self.header)

    def test_channel_expansion_lists_refer_to_the_tables(self):
        symbols = {e["symbol"] for fam in self.doc["families"] for e in fam["functions"]}
        self.assertEqual(len(self.doc["vexacxp_bindings"]), 187)
        self.assertTrue(set(self.doc["vexacxp_bindings"]) <= symbols)
        cxp = self.doc["vexacxp_exports"]
        self.assertEqual(len(cxp), 115)
        self.assertEqual(cxp[0]["symbol"], "vexaCXP_ResetAttribute")
        qv_get_error = [c for c in cxp if c["name"] == "QVGetError"][0]
        self.assertEqual((qv_get_error["operation"], qv_get_error["flags"]), ("GetError", ["ownvalue"]))


class AttributeRuleTables(unittest.TestCase):
    """The generated rule tables of the session's attribute methods."""

    METHODS = {  # table: (ids, not supported, not writable)
        "GetAttributeViInt32": (177, 121, 0), "GetAttributeWithOptionsViInt32": (177, 121, 0),
        "GetAttributeViInt64": (14, 13, 0), "GetAttributeWithOptionsViInt64": (14, 13, 0),
        "GetAttributeViReal64": (116, 52, 0), "GetAttributeWithOptionsViReal64": (116, 52, 0),
        "GetAttributeViBoolean": (85, 57, 0), "GetAttributeWithOptionsViBoolean": (85, 57, 0),
        "GetAttributeViString": (60, 24, 0), "GetAttributeWithOptionsViString": (60, 24, 0),
        "AttributeWasSetByUser": (469, 271, 60), "ResetAttribute": (469, 214, 117),
        "SetAttributeViInt32": (177, 115, 17), "SetAttributeViInt64": (14, 11, 2),
        "SetAttributeViReal64": (116, 46, 14), "SetAttributeViBoolean": (85, 58, 4),
        "SetAttributeViString": (60, 24, 23),
    }

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="vexa_rules_")
        out = os.path.join(cls.tmp, "Session_attributeMethods.cpp")
        res = break_copy.run(RULES_GENERATOR, API, out)
        if res.returncode != 0:
            raise AssertionError("generator failed on the real tables:\n" + res.stderr)
        with open(out, encoding="utf-8") as f:
            cls.lines = f.read().split("\n")
        cls.tables, current = {}, None
        for number, text in enumerate(cls.lines, 1):
            m = re.match(r"const Rule k(\w+)Rules\[\] = \{", text)
            if m:
                current = cls.tables.setdefault(m.group(1), [])
                continue
            m = re.match(r"    \{(\d+), Kind::(\w+), Selector::(\w+), Queue::(\w+), Merge::(\w+), "
                         r"Forward::(\w+), FirstStep::(\w+), (\d+)\},$", text)
            if m and current is not None:
                current.append(m.groups() + (number,))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_each_method_has_its_ids_sorted_with_their_refusals(self):
        self.assertEqual(set(self.tables), set(self.METHODS))
        for name, (count, unsupported, unwritable) in self.METHODS.items():
            with self.subTest(method=name):
                rows = self.tables[name]
                ids = [int(r[0]) for r in rows]
                self.assertEqual(len(ids), count)
                self.assertEqual(ids, sorted(set(ids)))
                kinds = [r[1] for r in rows]
                self.assertEqual(kinds.count("NotSupported"), unsupported)
                self.assertEqual(kinds.count("NotWritable"), unwritable)

    def test_every_arm_names_its_own_line(self):
        seen = set()
        for name, rows in self.tables.items():
            for r in rows:
                self.assertEqual(int(r[7]), r[8], (name, r[0]))
                seen.add(r[8])
            unknown = [t for t in self.lines if t.startswith("constexpr uint32_t k%sUnknownLine" % name)]
            self.assertEqual(len(unknown), 1)
            line = self.lines.index(unknown[0]) + 1
            self.assertIn("= %d;" % line, unknown[0])
            self.assertNotIn(line, seen)
            seen.add(line)

    def test_read_rules_choose_queue_and_merge(self):
        def rule(method, ident):
            return next(r for r in self.tables[method] if int(r[0]) == ident)[1:7]
        cases = [  # (method, id, kind, selector, queue, merge, forward)
            ("GetAttributeViInt32", 1050203, "Forward", "None", "Parallel", "AllEqual", "ChannelCount"),
            ("GetAttributeViInt32", 1150069, "Dispatch", "Device", "Parallel", "AllEqual", "None"),
            ("GetAttributeViInt32", 1150100, "Dispatch", "First", "Serial", "FirstTarget", "None"),
            ("GetAttributeWithOptionsViReal64", 1150103, "Dispatch", "First", "Serial", "FirstTarget",
             "None"),
            ("GetAttributeViReal64", 1150088, "Dispatch", "All", "Parallel", "AllEqual", "None"),
            ("GetAttributeViReal64", 1250001, "Dispatch", "PinOrChannel", "Serial", "AllEqual", "None"),
            ("GetAttributeViBoolean", 1050005, "Dispatch", "All", "Serial", "AllEqual", "None"),
            ("GetAttributeViBoolean", 1100145, "Dispatch", "All", "Parallel", "AllEqual", "None"),
            ("GetAttributeViString", 1150310, "Dispatch", "SingleChannel", "Parallel", "FirstTarget",
             "None"),
            ("GetAttributeWithOptionsViString", 1150140, "Forward", "None", "Parallel", "AllEqual",
             "EnabledChannels"),
            ("AttributeWasSetByUser", 1250001, "Dispatch", "PinOrChannel", "Parallel", "AllEqual", "None"),
            ("ResetAttribute", 1250001, "Dispatch", "PinOrChannel", "Serial", "AllEqual", "None"),
            ("ResetAttribute", 1150085, "NotWritable", "None", "Parallel", "AllEqual", "None"),
            ("SetAttributeViBoolean", 1150085, "NotSupported", "None", "Parallel", "AllEqual", "None"),
        ]
        for method, ident, *expected in cases:
            with self.subTest(method=method, id=ident):
                self.assertEqual(list(rule(method, ident)[:5]), expected)

    def test_setters_carry_their_first_step(self):
        steps = {int(r[0]): r[6] for r in self.tables["SetAttributeViString"] if r[6] != "None"}
        self.assertEqual(steps.pop(1250013), "MigrateTriggerMaster")
        self.assertEqual(len(steps), 10)
        self.assertEqual(set(steps.values()), {"TerminalCheck"})
        self.assertIn(1150095, steps)


class BrokenTables(unittest.TestCase):
    """Each case breaks one table in a copy of api/ and expects the named failure."""

    CASES = [
        # (what, file, text to replace, replacement, expected fragments of the message)
        ("main loses a row", "vexa_exports.api",
         "ViStatus vexa_Abort(ViSession vi) | index=26 trace=26\n", "",
         ["table 'main' has 92 rows, expected 93"]),
        ("cal repeats a row", "vexa_exports.api",
         "ViStatus vexa_CalEnd(ViSession vi, ViInt32 action) | index=1 trace=137 middle=close nointch\n",
         "ViStatus vexa_CalEnd(ViSession vi, ViInt32 action) | index=1 trace=137 middle=close nointch\n" * 2,
         ["table 'cal' has 23 rows, expected 22"]),
        ("a name in two tables", "vexa_exports.api",
         "ViStatus vexa_Uncommit(ViSession vi) | index=40 untraced",
         "ViStatus vexa_Abort(ViSession vi) | index=40 untraced",
         ["table 'all ten tables' has 'Abort' twice"]),
        ("an index out of order", "vexa_exports.api", "| index=2 trace=2 middle=close",
         "| index=3 trace=2 middle=close", ["table 'main'", "close has index 3, expected 2"]),
        ("a trace number used twice", "vexa_exports.api", "| index=2 trace=138\n",
         "| index=2 trace=137\n", ["table 'trace numbers' has 137 twice"]),
        ("a graphical-host trace number off", "vexa_exports.api", "| index=7 trace=249",
         "| index=7 trace=244", ["table 'qv'", "has trace 244, expected 249"]),
        ("a misspelt return rule", "vexa_exports.api", "ViInt32* acquisitionStatus {out=value}",
         "ViInt32* acquisitionStatus {out=valeu}", ["acquisitionStatus", "unknown out=valeu"]),
        ("a misspelt annotation", "vexa_exports.api", "ViReal64* sampleRate {out=value}",
         "ViReal64* sampleRate {ot=value}", ["sampleRate", "unknown annotation"]),
        ("a traced pointer without a return rule", "vexa_exports.api",
         "ViInt32* sampleMode {out=value}", "ViInt32* sampleMode", ["sampleMode", "needs out="]),
        ("bindings lose a row", "vexacxp_bindings.api", "vexa_Commit\n", "",
         ["table 'vexa bindings' has 186 rows, expected 187"]),
        ("a binding names no export", "vexacxp_bindings.api", "vexa_Commit\n", "vexa_Comit\n",
         ["vexa_Comit is no export"]),
        ("channel-expansion exports lose a row", "vexacxp_exports.api",
         "Abort | frame | then=performAbort\n", "", ["table 'vexacxp' has 114 rows, expected 115"]),
        ("a null-channel flag lost", "vexacxp_exports.api", "\nFetch | frame | nullchannel\n",
         "\nFetch | frame |\n", ["table 'vexacxp' has 57 exports with 'nullchannel', expected 58"]),
        ("a state-machine operation lost", "vexacxp_exports.api",
         "Commit | frame | then=performCommit\n", "Commit | frame |\n",
         ["table 'vexacxp' has 3 then= operations, expected 4"]),
        ("a shared session operation split", "vexacxp_exports.api",
         "QVGetError | frame | op=GetError ownvalue", "QVGetError | frame | ownvalue",
         ["table 'vexacxp' gives 111 session operations, expected 110"]),
        ("a state-machine operation named twice", "vexacxp_exports.api",
         "then=performUncommit", "then=performCommit",
         ["table 'vexacxp operations' has 'performCommit' twice"]),
        ("the synchronisation library loses a row",
         "zumeld.api", "ViStatus zuMeld_IsDone(void) | index=5 params=unknown\n", "",
         ["table 'zumeld' has 21 rows, expected 22"]),
        ("a synchronisation function with parameters of an unknown kind",
         "zumeld.api", "zuMeld_IsDone(void) | index=5 params=unknown", "zuMeld_IsDone(void) | index=5 params=some",
         ["params is known or unknown"]),
        ("parameters declared for a function whose parameters are unknown",
         "zumeld.api", "zuMeld_IsDone(void) | index=5 params=unknown",
         "zuMeld_IsDone(ViSession vi) | index=5 params=unknown",
         ["a function whose parameters are unknown is declared without parameters"]),
        ("the catalogue loses a row", "attributes.api",
         '1050004 | VEXA_ATTR_CACHE | ViBoolean | "Cache" | All | All | - | -\n', "",
         ["table 'attributes' has 468 rows, expected 469"]),
        ("an attribute constant twice", "attributes.api",
         '1050005 | VEXA_ATTR_SIMULATE |', '1050005 | VEXA_ATTR_CACHE |',
         ["table 'attributes' has 'VEXA_ATTR_CACHE' twice"]),
        ("an attribute identifier twice", "attributes.api",
         '1050003 | VEXA_ATTR_QUERY_INSTRUMENT_STATUS', '1050002 | VEXA_ATTR_QUERY_INSTRUMENT_STATUS',
         ["table 'inherent'", "1050002"]),
        ("an attribute with another value type", "attributes.api",
         '1050004 | VEXA_ATTR_CACHE | ViBoolean', '1050004 | VEXA_ATTR_CACHE | ViInt32',
         ["84 identifiers of type ViBoolean, expected 85"]),
        ("an id moved to another read list", "attributes.api",
         '"Memory Size" | Device |', '"Memory Size" | First |',
         ["1 ViInt32 read rules Device, expected 2"]),
        ("a misspelt read rule", "attributes.api",
         '"Memory Size" | Device |', '"Memory Size" | Devcie |', ["1150069", "unknown read rule"]),
        ("an id moved to another write list", "attributes.api",
         '"Range Check" | All | All |', '"Range Check" | All | Master |',
         ["47 write rules All, expected 48"]),
        ("a not-writable id made not supported", "attributes.api",
         '"Maximum Real Time Sample Rate" | First | NW |',
         '"Maximum Real Time Sample Rate" | First | NS |',
         ["(138, 59, 272) set-by-user rules"]),
        ("a reset override lost", "attributes.api",
         '1150085 | - | ViBoolean | "" | NS | NS | NW |', '1150085 | - | ViBoolean | "" | NS | NS | - |',
         ["(138, 116, 215) reset rules"]),
        ("a reset override on a dispatched write", "attributes.api",
         '"Range Check" | All | All | - |', '"Range Check" | All | All | NW |',
         ["1050002", "reset override"]),
        ("the trigger-source migration lost", "attributes.api",
         '"Trigger Source" | Master | Master | - | migrate', '"Trigger Source" | Master | Master | - | -',
         ["0 first steps migrate, expected 1"]),
        ("a rule for an id without value type", "attributes.api",
         '1100107 | - | - | "" | - | NS |', '1100107 | - | - | "" | First | NS |',
         ["1100107 has no value type"]),
        ("a record member moved", "vexa_records.api", "actualSamples | ViInt32 | 24",
         "actualSamples | ViInt32 | 60", ["record 'vexa_wfmInfo'"]),
        ("a function of vexa.h without its comment", "vexa_exports.api",
         '    doc="Stops an acquisition in progress."\n', "",
         ["vexa_Abort has no doc=", "one-line comment"]),
        ("a comment that lost its buffer rule", "vexa_exports.api",
         'doc="Returns the name of the channel at index (1-based); bufferSize 0 returns the size needed\n'
         "    and writes nothing; a smaller buffer gets the text cut to bufferSize - 1 characters and the size\n"
         '    needed is returned."', 'doc="Returns the name of the channel at index (1-based)."',
         ["vexa_GetChannelName: doc gives no buffer rule: it does not name bufferSize"]),
        ("a comment that is no sentence", "vexa_exports.api",
         'doc="Stops an acquisition in progress."', 'doc="Stops an acquisition in progress"',
         ["vexa_Abort: doc does not end in '.'"]),
        ("an engine code lost from the header", "vexa_status.api",
         "0xBFFA0058 | VEXA_ERROR_NULL_POINTER | a null pointer was passed where a valid pointer is "
         "required\n", "", ["lacks 0xBFFA0058, IVI_ERROR_NULL_POINTER"]),
        ("an engine code renamed", "vexa_status.api", "| VEXA_ERROR_OUT_OF_MEMORY |",
         "| VEXA_ERROR_NO_MEMORY |", ["its name is VEXA_ERROR_OUT_OF_MEMORY, not VEXA_ERROR_NO_MEMORY"]),
        ("a warning named as an error", "vexa_status.api", "VEXA_WARN_NO_TRIGGER_SIGNAL",
         "VEXA_ERROR_NO_TRIGGER_SIGNAL", ["is an error but 0x3FFA4004 is not negative"]),
        ("a status value twice", "vexa_status.api", "0xBFFA0004 | VEXA_ERROR_WRITING_FILE",
         "0xBFFA0003 | VEXA_ERROR_WRITING_FILE", ["table 'status' has -1074135037 twice"]),
        ("a code of the error texts left unnamed", "vexa_status.api",
         "0xBFFA9193 | VEXA_ERROR_SET_BY_USER_DIFFERS | the instruments disagree on whether the "
         "attribute was set by the user\n", "",
         ["the code -1074097773 (0xBFFA9193)", "does not name"]),
        ("a device code neither named nor left to its owner", "vexa_status.api",
         "0xBFFA4F02 | the simulated digitizer's own code: its device header names it\n", "",
         ["the code -1074114814 (0xBFFA4F02)"]),
    ]

    def test_broken_tables_fail_with_a_message_naming_table_and_count(self):
        for what, name, old, new, fragments in self.CASES:
            with self.subTest(what=what), break_copy.TableCopy(API, "vexa_api_broken_") as api:
                api.replace(name, old, new)  # exactly one place
                res = run_generator(api.dir, api.out)
                self.assertNotEqual(res.returncode, 0)
                self.assertNotIn("Traceback", res.stderr)
                for frag in fragments:
                    self.assertIn(frag, res.stderr)
                self.assertFalse(os.path.exists(os.path.join(api.out, "vexa.h")))


class ErrorCodeRanges(unittest.TestCase):
    """api/error_code_mapping.api is the one copy of the translator's ranges: the driver's header
    and the simulated digitizer's texts both follow it, and both refuse a broken table."""

    TEXT_FILES = sorted(glob.glob(os.path.join(ERROR_TEXTS, "*.txt"))
                        + glob.glob(os.path.join(ERROR_TEXTS, "*.err")))

    def generate(self, api):
        table = api.path("error_code_mapping.api")
        header = os.path.join(api.tmp, "ErrorCodeRanges.h")
        texts = os.path.join(api.tmp, "sim_texts.inc")
        return (header, break_copy.run(RANGES_GENERATOR, table, header),
                texts, break_copy.run(SIM_TEXTS_GENERATOR, table, texts, *self.TEXT_FILES))

    def test_both_outputs_follow_the_table(self):
        # A moved first-level base moves the platform layer's codes in the header and in the
        # digitizer's texts alike: -52027 is then read from 0xBFFA961B instead of 0xBFFA941B.
        for base, moved in (("0x9400", 0xBFFA941B), ("0x9600", 0xBFFA961B)):
            with self.subTest(base=base), break_copy.TableCopy(API, "vexa_ranges_") as api:
                api.replace("error_code_mapping.api", "52000 | 52256 | 0x9400",
                            "52000 | 52256 | " + base)
                header, ranges, texts, sim = self.generate(api)
                self.assertEqual((ranges.returncode, sim.returncode), (0, 0),
                                 ranges.stderr + sim.stderr)
                with open(header, encoding="utf-8") as f:
                    generated = f.read()
                self.assertIn("{52000, 52256, %s}," % base, generated)
                self.assertIn("{-309799, -309700, static_cast<int32_t>(0xBFFA7064u)},", generated)
                with open(texts, encoding="utf-8") as f:
                    rows = f.read().splitlines()
                # The rows of -52027's text, whatever the files say: the moved code and its own.
                own = [r for r in rows if r.startswith("{-52027, ")]
                self.assertEqual(len(own), 1, rows)
                text = own[0][len("{-52027, "):]
                described = [r for r in rows if r.endswith(", " + text)]
                self.assertEqual(described, ["{%d, %s" % (moved - (1 << 32), text), own[0]])

    CASES = [
        # (what, text to replace, replacement, expected fragment of the message)
        ("the first level loses a row", "89100 | 89199 | 0x6B50\n", "",
         "table 'first_level' has 1 rows, expected 2"),
        ("the second level repeats a row", "-10999 | -10000 | 0xBFFA63FF\n",
         "-10999 | -10000 | 0xBFFA63FF\n" * 2, "table 'second_level' has 8 rows, expected 7"),
        ("a row loses a field", "-51023 | -50000 | 0xBFFA67FF", "-51023 | 0xBFFA67FF",
         "a row of table 'second_level' has three fields, this one 2"),
        ("a target without its 0x", "| 0xBFFA6FFF", "| BFFA6FFF",
         "target 'BFFA6FFF' is not a hexadecimal code"),
        ("a magnitude in hexadecimal", "52000 | 52256 |", "0xCB20 | 52256 |",
         "first '0xCB20' is not a decimal magnitude"),
        ("a second-level row turned round", "-224699 | -224600 |", "-224600 | -224699 |",
         "a second-level row needs first <= last < 0"),
        ("a first-level row beyond the driver's range", "| 0x6B50", "| 0xFFD0",
         "base 0xFFD0 + 100 codes leaves the driver's range"),
        ("a misspelt table", "@table second_level", "@table secondlevel",
         "unknown tables secondlevel"),
    ]

    def test_broken_tables_stop_both_generators_with_a_message(self):
        for what, old, new, fragment in self.CASES:
            with self.subTest(what=what), break_copy.TableCopy(API, "vexa_ranges_broken_") as api:
                api.replace("error_code_mapping.api", old, new)  # exactly one place
                header, ranges, texts, sim = self.generate(api)
                for result, out in ((ranges, header), (sim, texts)):
                    self.assertNotEqual(result.returncode, 0)
                    self.assertNotIn("Traceback", result.stderr)
                    self.assertIn("error_code_mapping.api", result.stderr)
                    self.assertIn(fragment, result.stderr)
                    self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
