#!/usr/bin/env python3
"""Breaks copies of api/cxp_dispatch.api and checks that the generator refuses each one.

    check_dispatch_generator.py GENERATOR DISPATCH_TABLE BINDINGS_TABLE WORK_DIR
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import break_copy  # noqa: E402


def run(generator, table, bindings, out):
    return subprocess.run([sys.executable, generator, table, bindings, out],
                          capture_output=True, text=True)


def main(argv):
    generator, table, bindings, work = argv[1:5]
    os.makedirs(work, exist_ok=True)
    text = open(table, encoding="utf-8").read()
    out = os.path.join(work, "DispatchFamilies.h")
    ok = run(generator, table, bindings, out)
    if ok.returncode != 0:
        print(ok.stderr)
        return 1

    cases = [
        ("a dispatcher row less", lambda t: t.replace(
            "OutDouble | OutputScalarParam<double> | parallel | - | vexa_SampleRate\n", "", 1),
         "has 35 rows, expected 36"),
        ("a driver function less", lambda t: t.replace(
            "vexa_RequestPrivilege, vexa_ConfigureAcquisition\n", "vexa_RequestPrivilege\n", 1),
         "names 70 driver functions, expected 71"),
        ("an allocator instance less", lambda t: t.replace(
            "SelfTest | const | SelfTestParam<256> | vexa_self_test\n", "", 1),
         "has 39 instances, expected 40"),
        ("a function the plug-in does not bind", lambda t: t.replace(
            "vexa_ClearWaveformProcessing\n", "vexa_ClearWaveformProcessingX\n"),
         "is not bound by the plug-in"),
        ("an unknown kind", lambda t: t.replace(
            "MeasWfmSize | InputScalarParam<int>, OutputScalarParam<int> | parallel",
            "MeasWfmSize | InputScalarParam<int>, OutputThing<int> | parallel", 1),
         "unknown parameter kind"),
        ("an allocator whose kinds its dispatcher does not give", lambda t: t.replace(
            "OutDouble | const | OutputScalarParam<double> | vexa_SampleRate",
            "OutDouble | const | OutputScalarParam<int> | vexa_SampleRate", 1),
         "with kinds that no dispatcher row gives it"),
        ("an unknown queue", lambda t: t.replace(
            "SelfTest | SelfTestParam<256> | parallel", "SelfTest | SelfTestParam<256> | pool", 1),
         "unknown queue"),
    ]
    failures = break_copy.refuse_each(
        cases, text, work,
        lambda path: run(generator, path, bindings, os.path.join(work, "broken.h")))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
