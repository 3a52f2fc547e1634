// Stand-in for the usage-data core library zuceipcore.so, built from one source in variants
// (each in build/platform/ceipcore/<variant>/zuceipcore.so). Every choice it makes is here.
//
// Variants (compile definitions):
//   v3api1        UDCCoreGetVersion 3, UDCCoreGetAPIVersion 1, every entry point
//   v2api1        version 2, API 1 (too old: never bound)
//   v2api2        version 2, API 2
//   localizedboth version 3; both localized settings-window forms, no UDCCoreLaunchSettingsWindow
//   localizedone  version 3; UDCCoreLaunchLocalizedSettingsWindow only, no plain form
//   noengagement  version 3; UDCCoreDismissEngagement missing
//
// Behaviour:
// - Each call is one line appended to the file named by ZUCEIP_STANDIN_LOG (none: no lines):
//   the entry point's name without "UDCCore", then its arguments separated by '|', e.g.
//   "Start|VEXA||0|0", "LogUsageData|INSTRUMENT_USED|JSON.V1::{...}|<id>|0|0", "Stop".
// - UDCCoreIsEnabled answers ZUCEIP_STANDIN_ENABLED (default 1).
// - UDCCoreIsInitialized answers 1 between UDCCoreStart and UDCCoreStop (or always, when
//   ZUCEIP_STANDIN_INITIALIZED is 1: another client of the core started it).
// - The event identifiers are those of src/telemetry/UsageEventIds.h; an identifier that does not
//   belong to its event name is logged with the suffix "|unknown-id".
#pragma once

#define ZUCEIP_STANDIN_EXPORT extern "C" __attribute__((visibility("default")))
