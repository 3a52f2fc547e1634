// Conversion of platform status records into zuerr::Status, and the raising holder of a record.
#pragma once

#include "foundation/Status.h"
#include "foundation/zuapal/status.h"

namespace zuerr {

// Sets status from a platform record: when the record's code takes by the precedence rule
// (truncated to 32 bits), the payload gets the record's "file" and "line" (when it names a file)
// and "component" (when it names one), in that order and without growing past 256 bytes of room.
// False only when one of those members could not be written.
bool setFromApalStatus(const VEXA_NS::nZUAPAL000::tStatus& record, Status& status) noexcept;

// A platform record whose end of scope raises: when it holds an error and no exception is
// propagating, it is converted (setFromApalStatus) into a zuerr::Exception that is thrown.
class ThrowingApalStatus : public VEXA_NS::nZUAPAL000::tStatus {
 public:
  ThrowingApalStatus() noexcept = default;
  ~ThrowingApalStatus() noexcept(false);  // NOLINT(bugprone-exception-escape): raises by design
};

}  // namespace zuerr
