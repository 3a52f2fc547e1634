/*
 * Reads each named device's three debug-session settings into one packed value and requires every
 * device to report the same value. readDebugSessionSettings does the packing from a helper's
 * reads. getDebugSessionSettings builds a SystemAPIHelper for each name through the retriever and
 * packs the first device's value. It then compares each later device against that value and throws
 * on the first mismatch, so devices after it are never read.
 */
#include "miSysAPIAccessor/getDebugSessionSettings/getDebugSessionSettings.h"

#include <memory>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"

namespace misysapiaccessor {
namespace {
const zuerr::SourceLocation kSettingsDiffer{
    "miSysAPIAccessor/getDebugSessionSettings/getDebugSessionSettings", 58, VEXA_COMPONENT,
    "errorForDebugSessionSettingsAreNotIdentical"};
}

// Example: settings 0 and 2 true and setting 1 false give 1 | 1 << 16 = 0x10001. Setting 0 false
// gives 0 even when the other two are true.
DebugSessionSettings readDebugSessionSettings(SystemAPIHelperInterface& helper) {
  if (!helper.getDebugSessionSetting0()) return 0;
  DebugSessionSettings settings = 1;
  if (helper.getDebugSessionSetting1()) settings |= 1u << 8;
  if (helper.getDebugSessionSetting2()) settings |= 1u << 16;
  return settings;
}

DebugSessionSettings getDebugSessionSettings(const std::vector<std::string>& names,
                                             SysAPIPropertyBagRetrieverInterface& retriever,
                                             std::int32_t errorCode) {
  // Nothing to read, and nothing that could disagree.
  if (names.empty()) return 0;
  auto previous = std::make_unique<SystemAPIHelper>(names.front(), retriever);
  const DebugSessionSettings first = readDebugSessionSettings(*previous);
  for (std::size_t i = 1; i < names.size(); ++i) {
    // The next helper is built before the previous one goes: at most two at a time.
    auto next = std::make_unique<SystemAPIHelper>(names[i], retriever);
    previous = std::move(next);
    if (readDebugSessionSettings(*previous) != first) {
      zuerr::throwError(errorCode, kSettingsDiffer, [&](zuerr::Status& status) {
        zuerr::openOrderedData(zuerr::kTranslatorName, status)
            .addUsage("kUsageTypeDevice", names.front().c_str())
            .addUsage("kUsageTypeDevice", names[i].c_str());
      });
    }
  }
  return first;
}

}  // namespace misysapiaccessor
