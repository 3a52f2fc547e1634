#!/usr/bin/env python3
"""Breaks copies of api/cxp_session_dispatch.api and checks that the generator refuses each one.

    check_session_dispatch_generator.py GENERATOR TABLE VEXA_API_JSON WORK_DIR
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import break_copy  # noqa: E402


def run(generator, table, api_json, out):
    return subprocess.run([sys.executable, generator, table, api_json, out],
                          capture_output=True, text=True)


def main(argv):
    generator, table, api_json, work = argv[1:5]
    os.makedirs(work, exist_ok=True)
    text = open(table, encoding="utf-8").read()
    ok = run(generator, table, api_json, os.path.join(work, "rows.inc"))
    if ok.returncode != 0:
        print(ok.stderr)
        return 1

    sample_rate = "SampleRate | first | vexa_SampleRate | parallel | first\n"
    cases = [
        ("a row less", lambda t: t.replace(sample_rate, "", 1), "has 24 rows, expected 25"),
        ("an operation twice", lambda t: t.replace(
            sample_rate, "SampleMode | first | vexa_SampleMode | parallel | first\n", 1),
         "has 'SampleMode' twice"),
        ("an operation the session does not have", lambda t: t.replace(
            "ResetDevice | all |", "ResetDevices | all |", 1),
         "ResetDevices is no operation of the session"),
        ("an operation outside the session's table with a signature", lambda t: t.replace(
            "Disable | all | vexa_Disable |", "performCommit | all | vexa_Disable |", 1),
         "performCommit is no operation of the session"),
        ("a child function the plug-in does not bind", lambda t: t.replace(
            "| vexa_reset |", "| vexa_resetX |", 1),
         "vexa_resetX is not bound by the plug-in"),
        ("a child function of another signature", lambda t: t.replace(
            "ActualNumWfms | pinOrChannel | vexa_ActualNumWfms |",
            "ActualNumWfms | pinOrChannel | vexa_ActualRecordLength |", 1),
         "but its child vexa_ActualRecordLength takes"),
        ("an unknown selector", lambda t: t.replace(
            "ConfigureVertical | pinOrChannel |", "ConfigureVertical | master |", 1),
         "unknown selector 'master'"),
        ("an unknown queue", lambda t: t.replace(
            "vexa_ParseNumberOfChannels | serial |", "vexa_ParseNumberOfChannels | pool |", 1),
         "unknown queue 'pool'"),
        ("an unknown merge", lambda t: t.replace(
            "vexa_SampleRate | parallel | first", "vexa_SampleRate | parallel | last", 1),
         "unknown merge 'last'"),
        ("a merge that does not fit the parameters", lambda t: t.replace(
            "vexa_ConfigureVertical | parallel | none", "vexa_ConfigureVertical | parallel | sum", 1),
         "merge sum does not fit the parameters of ConfigureVertical"),
        ("an output that no merge takes", lambda t: t.replace(
            "vexa_ActualRecordLength | parallel | first",
            "vexa_ActualRecordLength | parallel | none", 1),
         "has an output recordLength that merge none does not take"),
        ("a channel selector without a channel list", lambda t: t.replace(
            "ConfigureAcquisition | all |", "ConfigureAcquisition | pinOrChannel |", 1),
         "selector pinOrChannel needs a channel list"),
        ("a row of four fields", lambda t: t.replace(
            "reset | all | vexa_reset | parallel | none", "reset | all | vexa_reset | parallel", 1),
         "a row has five fields"),
    ]
    failures = break_copy.refuse_each(
        cases, text, work,
        lambda path: run(generator, path, api_json, os.path.join(work, "broken.inc")))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
