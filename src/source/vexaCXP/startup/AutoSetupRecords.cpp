/*
 * Builds the model records once during static initialisation and keeps them until exit. A failed
 * allocation or constructor leaves the pointer null instead of aborting the load.
 */
#include "source/vexaCXP/startup/AutoSetupRecords.h"

#include <memory>

namespace vexacxp {
namespace startup {
namespace {

std::unique_ptr<const vexaautosetup::ModelRecords> build() noexcept {
  try {
    return std::make_unique<const vexaautosetup::ModelRecords>();
  } catch (...) {
    return nullptr;
  }
}

const std::unique_ptr<const vexaautosetup::ModelRecords> records = build();

}  // namespace

const vexaautosetup::ModelRecords* autoSetupModelRecords() noexcept { return records.get(); }

}  // namespace startup
}  // namespace vexacxp
