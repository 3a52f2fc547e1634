// Auto-setup of one multi-instrument session: adapts ranges, trigger and timing to the signals on
// its channels.
#pragma once

#include "vexa_types.h"

namespace vexaautosetup {

class AutoSetupInterface {
 public:
  virtual ~AutoSetupInterface() = default;
  // 0, a warning or an error: auto-setup reports through statuses, it does not throw.
  virtual ViStatus run() = 0;
};

}  // namespace vexaautosetup
