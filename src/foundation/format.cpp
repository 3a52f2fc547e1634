#include "foundation/format.h"

#include "foundation/zuapal/output.h"

namespace zuerr {

void formatUnsigned64(char* buffer, size_t size, uint64_t value) noexcept {
  // Through the platform layer's formatting hook, like every number of a payload item.
  VEXA_NS::nZUAPAL000::formatText(buffer, size, "%lu", static_cast<unsigned long>(value));
}

}  // namespace zuerr
