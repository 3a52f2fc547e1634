#!/usr/bin/env python3
"""Breaks copies of api/cxp_session_dispatch.api and checks that the generator refuses each one.

    check_session_dispatch_generator.py GENERATOR TABLE VEXA_API_JSON WORK_DIR
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import break_copy  # noqa: E402


def main(argv):
    generator, table, api_json, work = argv[1:5]
    sample_rate = "SampleRate | first | vexa_SampleRate | parallel | first\n"
    cases = [
        ("a row less", break_copy.first_replaced(sample_rate, ""), "has 24 rows, expected 25"),
        ("an operation twice", break_copy.first_replaced(
            sample_rate, "SampleMode | first | vexa_SampleMode | parallel | first\n"),
         "has 'SampleMode' twice"),
        ("an operation the session does not have", break_copy.first_replaced(
            "ResetDevice | all |", "ResetDevices | all |"),
         "ResetDevices is no operation of the session"),
        ("an operation outside the session's table with a signature", break_copy.first_replaced(
            "Disable | all | vexa_Disable |", "performCommit | all | vexa_Disable |"),
         "performCommit is no operation of the session"),
        ("a child function the plug-in does not bind", break_copy.first_replaced(
            "| vexa_reset |", "| vexa_resetX |"),
         "vexa_resetX is not bound by the plug-in"),
        ("a child function of another signature", break_copy.first_replaced(
            "ActualNumWfms | pinOrChannel | vexa_ActualNumWfms |",
            "ActualNumWfms | pinOrChannel | vexa_ActualRecordLength |"),
         "but its child vexa_ActualRecordLength takes"),
        ("an unknown selector", break_copy.first_replaced(
            "ConfigureVertical | pinOrChannel |", "ConfigureVertical | master |"),
         "unknown selector 'master'"),
        ("an unknown queue", break_copy.first_replaced(
            "vexa_ParseNumberOfChannels | serial |", "vexa_ParseNumberOfChannels | pool |"),
         "unknown queue 'pool'"),
        ("an unknown merge", break_copy.first_replaced(
            "vexa_SampleRate | parallel | first", "vexa_SampleRate | parallel | last"),
         "unknown merge 'last'"),
        ("a merge that does not fit the parameters", break_copy.first_replaced(
            "vexa_ConfigureVertical | parallel | none", "vexa_ConfigureVertical | parallel | sum"),
         "merge sum does not fit the parameters of ConfigureVertical"),
        ("an output that no merge takes", break_copy.first_replaced(
            "vexa_ActualRecordLength | parallel | first",
            "vexa_ActualRecordLength | parallel | none"),
         "has an output recordLength that merge none does not take"),
        ("a channel selector without a channel list", break_copy.first_replaced(
            "ConfigureAcquisition | all |", "ConfigureAcquisition | pinOrChannel |"),
         "selector pinOrChannel needs a channel list"),
        ("a row of four fields", break_copy.first_replaced(
            "reset | all | vexa_reset | parallel | none", "reset | all | vexa_reset | parallel"),
         "a row has five fields"),
    ]
    return break_copy.check_refusals(generator, table, api_json, work, "rows.inc", cases)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
