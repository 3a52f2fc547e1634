// The 21 auto-setup model records and every range table they point at, built from the generated
// model table. Records share tables; the object owns them all, and the records' pointers stay valid
// for its life. Construction allocates and may throw std::bad_alloc.
#pragma once

#include <memory>
#include <vector>

#include "foundation/zuhtl/NonCopyable.h"
#include "source/vexaCXP/autosetup/ModelRecord.h"
#include "source/vexaCXP/autosetup/RangeTable.h"
#include "vexa_types.h"

namespace vexaautosetup {

class ModelRecords : private zuhtl::NonCopyableT<ModelRecords> {
 public:
  ModelRecords();

  // The record that the product code selects; null when no record has it.
  const ModelRecord* find(ViInt32 productCode) const noexcept;

 private:
  std::vector<std::unique_ptr<RangeTable>> tables;
  std::vector<ModelRecord> records;
};

// The two product codes that skip the reset of the maximum input frequency and retry the vertical
// search at 1 MOhm.
bool isHighImpedanceRetryCode(ViInt32 productCode) noexcept;

// The record of productCode from the records built at start-up, copied into record: 0, or
// ERR_INVALID_VALUE (0xBFFA0010) for a code of no record, or zuapalerr_memoryFull (-52000) when the
// records could not be built.
ViStatus selectModelRecord(ViInt32 productCode, ModelRecord& record) noexcept;

}  // namespace vexaautosetup
