// Which child receives the trigger configuration, and moving that role to another child.
#pragma once

#include "vexa_types.h"

namespace cxp {

class MigratableTriggerMasterInterface {
 public:
  virtual ~MigratableTriggerMasterInterface() = default;
  virtual ViSession getMaster() const = 0;
  // Carries the trigger attributes the user set on the old master over to newMaster (each reset
  // on every child first), then makes newMaster the master. A child failure is thrown, nothing is
  // rolled back, and the master stays the old one.
  virtual void setMaster(ViSession newMaster) = 0;
};

}  // namespace cxp
