#include "foundation/format.h"

#include <cstdio>

namespace zuerr {

void formatUnsigned64(char* buffer, size_t size, uint64_t value) noexcept
{
    std::snprintf(buffer, size, "%lu", static_cast<unsigned long>(value));
}

}  // namespace zuerr
