#include "source/vexa_32/startup/LibraryStartup.h"

#include <atomic>
#include <cstdint>

#include "CodeMart/CZUMutex.h"
#include "foundation/zu/dsc/absTime.h"
#include "foundation/zu/dsc/cLocale.h"
#include "foundation/zuapal/trace.h"
#include "miivi/session/LanguageAccessor.h"
#include "miivi/session/SessionRegistry.h"
#include "source/vexa_32/plugins/PluginResolver.h"
#include "source/vexa_32/sessionless/SessionRecord.h"
#include "telemetry/IOTraceLinker.h"

namespace vexa {

// Constant-initialised: it reads (on, on, on) before any dynamic start-up code runs.
misysapiaccessor::DebugSessionSettings remoteCapableDebugSessionSettings = 0x010101;

const char kResourceNameText[] = "ResourceName";

namespace {

std::atomic<bool> complete{false};

// Objects 1 to 4 and 6, ahead of the translator registrations (which run at priority 1000 and
// 1001).
struct EarlyStartup {
  EarlyStartup() noexcept {
    miivi::Singleton<miivi::LanguageAccessor<SessionRecord> >::unitMutex();
    miivi::Singleton<miivi::SessionRegistry<SessionRecord> >::unitMutex();
    iotracetools::traceGate();
  }
};

// Objects 12, 15 and 17, after the registrations and the units of this library that build
// objects 10, 11, 13 and 14 themselves.
struct LateStartup {
  LateStartup() noexcept {
    VEXA_NS::nZUAPAL000::processTrace();
    zuProcessMutex();
    static_assert(
        zu::dsc::kLowestAbsTime.fraction == 0 && zu::dsc::kLowestAbsTime.seconds == INT64_MIN,
        "the lowest absolute time is a constant");
    zu::dsc::cLocale();
    complete.store(true);
  }
};

}  // namespace

bool startupComplete() noexcept { return complete.load(); }

namespace {
__attribute__((init_priority(900))) const EarlyStartup earlyStartup;
const LateStartup lateStartup;
}  // namespace

}  // namespace vexa
