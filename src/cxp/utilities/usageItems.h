// Usage items whose value is a signed or 32-bit number: the value is written in decimal and
// "value_type" names its C type ("int32_t", "uint32_t"), beside the writer's own string and
// uint64_t items.
#pragma once

#include <cstdint>

#include "foundation/OrderedDataWriter.h"

namespace cxp {

zuerr::OrderedDataWriter& addInt32Usage(zuerr::OrderedDataWriter& writer, const char* key,
                                        int32_t value) noexcept;
zuerr::OrderedDataWriter& addUInt32Usage(zuerr::OrderedDataWriter& writer, const char* key,
                                         uint32_t value) noexcept;

}  // namespace cxp
