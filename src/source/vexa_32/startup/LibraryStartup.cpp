#include "source/vexa_32/startup/LibraryStartup.h"

#include <atomic>

#include "CodeMart/CZUMutex.h"
#include "foundation/zu/dsc/absTime.h"
#include "foundation/zu/dsc/cLocale.h"
#include "foundation/zuapal/trace.h"
#include "source/vexa_32/plugins/PluginResolver.h"
#include "telemetry/IOTraceLinker.h"

namespace vexa {

// Constant-initialised: it reads (on, on, on) before any dynamic start-up code runs.
misysapiaccessor::DebugSessionSettings remoteCapableDebugSessionSettings = 0x010101;

const char kResourceNameText[] = "ResourceName";

namespace {

std::atomic<bool> complete{false};

// The one place that runs the start-up steps of this unit, in the order listed in the header.
struct LibraryStartup {
  LibraryStartup() noexcept {
    iotracetools::traceGate();
    selfLoadHolder();
    VEXA_NS::nZUAPAL000::processTrace();
    zuProcessMutex();
    static_assert(zu::dsc::kLowestAbsTime.fraction == 0, "lowest absolute time");
    zu::dsc::cLocale();
    complete.store(true);
  }
};

}  // namespace

zudynlib::AutoLib& selfLoadHolder() noexcept {
  static zudynlib::AutoLib holder(kSelfLibraryName);
  return holder;
}

bool startupComplete() noexcept { return complete.load(); }

namespace {
const LibraryStartup startup;
}  // namespace

}  // namespace vexa
