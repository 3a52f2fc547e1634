// Checked narrowing of character counts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/zu/dsc/exception.h"

namespace zu {
namespace dsc {

// count as 32 bits; throws zu::dsc::exception::OutOfRange when it exceeds 0xFFFFFFFF.
inline uint32_t toUint32(std::size_t count) {
  if (count > 0xFFFFFFFFu) throw exception::OutOfRange(67, "zu/dsc/numericCast");
  return static_cast<uint32_t>(count);
}

}  // namespace dsc
}  // namespace zu
