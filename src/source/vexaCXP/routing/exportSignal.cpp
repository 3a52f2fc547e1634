/*
 * Maps an exported-signal code to the output-terminal attribute that carries that signal, through
 * one switch. Codes the switch does not list fall through to a single invalid-value throw that
 * reports the code.
 */
#include "source/vexaCXP/routing/exportSignal.h"

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "vexa.h"

namespace vexacxp {

namespace {
constexpr int32_t kErrorInvalidValue = static_cast<int32_t>(0xBFFA0010u);
}  // namespace

ViAttr exportSignalAttribute(int32_t signal) {
  switch (signal) {
    // Code 0 yields attribute 0 instead of an error, so callers can tell "export nothing" apart
    // from an unknown code.
    case 0: return 0;
    case 1: return VEXA_ATTR_EXPORTED_REF_TRIGGER_OUTPUT_TERMINAL;
    case 2: return VEXA_ATTR_EXPORTED_START_TRIGGER_OUTPUT_TERMINAL;
    case 3: return VEXA_ATTR_END_OF_ACQUISITION_EVENT_OUTPUT_TERMINAL;
    case 4: return VEXA_ATTR_END_OF_RECORD_EVENT_OUTPUT_TERMINAL;
    case 5: return VEXA_ATTR_EXPORTED_ADVANCE_TRIGGER_OUTPUT_TERMINAL;
    case 6: return VEXA_ATTR_READY_FOR_ADVANCE_EVENT_OUTPUT_TERMINAL;
    case 7: return VEXA_ATTR_READY_FOR_START_EVENT_OUTPUT_TERMINAL;
    case 10: return VEXA_ATTR_READY_FOR_REF_EVENT_OUTPUT_TERMINAL;
    case 13: return VEXA_ATTR_5_VOLT_POWER_OUTPUT_TERM;
    case 100: return VEXA_ATTR_OUTPUT_CLOCK_SOURCE;
    case 101: return VEXA_ATTR_EXPORTED_SAMPLE_CLOCK_OUTPUT_TERMINAL;
    default: break;
  }
  // Reached only for codes the switch does not list: for example 8, 9, 11, 12, 14 to 99, negative
  // codes and anything above 101.
  static const zuerr::SourceLocation kLocation = {"routing/exportSignal", 37, VEXA_COMPONENT,
                                                  "ivierrors::ERR_INVALID_VALUE"};
  zuerr::throwError(kErrorInvalidValue, kLocation, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeValidValues", signal);
  });
}

}  // namespace vexacxp
