#!/usr/bin/env python3
"""Breaks copies of api/cxp_dispatch.api and checks that the generator refuses each one.

    check_dispatch_generator.py GENERATOR DISPATCH_TABLE BINDINGS_TABLE WORK_DIR
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import break_copy  # noqa: E402


def main(argv):
    generator, table, bindings, work = argv[1:5]
    cases = [
        ("a dispatcher row less", break_copy.first_replaced(
            "OutDouble | OutputScalarParam<double> | parallel | - | vexa_SampleRate\n", ""),
         "has 35 rows, expected 36"),
        ("a driver function less", break_copy.first_replaced(
            "vexa_RequestPrivilege, vexa_ConfigureAcquisition\n", "vexa_RequestPrivilege\n"),
         "names 70 driver functions, expected 71"),
        ("an allocator instance less", break_copy.first_replaced(
            "SelfTest | const | SelfTestParam<256> | vexa_self_test\n", ""),
         "has 39 instances, expected 40"),
        ("a function the plug-in does not bind", lambda t: t.replace(
            "vexa_ClearWaveformProcessing\n", "vexa_ClearWaveformProcessingX\n"),
         "is not bound by the plug-in"),
        ("an unknown kind", break_copy.first_replaced(
            "MeasWfmSize | InputScalarParam<int>, OutputScalarParam<int> | parallel",
            "MeasWfmSize | InputScalarParam<int>, OutputThing<int> | parallel"),
         "unknown parameter kind"),
        ("an allocator whose kinds its dispatcher does not give", break_copy.first_replaced(
            "OutDouble | const | OutputScalarParam<double> | vexa_SampleRate",
            "OutDouble | const | OutputScalarParam<int> | vexa_SampleRate"),
         "with kinds that no dispatcher row gives it"),
        ("an unknown queue", break_copy.first_replaced(
            "SelfTest | SelfTestParam<256> | parallel", "SelfTest | SelfTestParam<256> | pool"),
         "unknown queue"),
    ]
    return break_copy.check_refusals(generator, table, bindings, work, "DispatchFamilies.h", cases)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
