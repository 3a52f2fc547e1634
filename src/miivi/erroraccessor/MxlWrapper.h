// The error translator as the error accessor and the export error recording reach it.
#pragma once

#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"

namespace miivi {

class MxlWrapper {
 public:
  virtual ~MxlWrapper() = default;
  // The readable text of status in language (a translator language word) with the translation
  // flags; failures land in result.
  virtual void translate(const zuerr::Status& status, std::uint32_t language, std::uint32_t flags,
                         zuhtl::BasicString<char>& text, zuerr::Status& result);
  // Moves the status's code into the driver's ranges and returns the new code.
  virtual std::int32_t mapErrorCode(zuerr::Status& status);
};

}  // namespace miivi
