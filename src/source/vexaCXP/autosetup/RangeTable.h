// One engine range table of the coerced kind, owning its entries: the header points at the first
// entry, and the engine's end-of-table entry follows the last one. The header's address stays
// fixed for the life of the object, so model records may point at it.
#pragma once

#include <vector>

#include "foundation/zuhtl/NonCopyable.h"
#include "ivi_engine.h"

namespace vexaautosetup {

struct RangeTableRow {
  ViReal64 minimum;
  ViReal64 maximum;
  ViReal64 coercedValue;
};

class RangeTable : private zuhtl::NonCopyableT<RangeTable> {
 public:
  explicit RangeTable(const std::vector<RangeTableRow>& rows);

  IviRangeTablePtr get() noexcept { return &header; }

 private:
  std::vector<IviRangeTableEntry> entries;
  IviRangeTable header;
};

}  // namespace vexaautosetup
