// The platform layer's status record. The platform layer is compiled into each library in a
// namespace of its own (vexa::nZUAPAL000 / vexacxp::nZUAPAL000) so that the two never share
// its objects.
#pragma once

#include <cstdint>

#include "foundation/flavour.h"

namespace VEXA_NS {
namespace nZUAPAL000 {

// A plain record of 216 bytes: structSize, code, component, file, line, extra words. The
// location fields are used only when structSize is at least 216.
struct tStatus {
  static constexpr uint64_t kFullSize = 216;

  uint64_t structSize = kFullSize;
  int64_t code = 0;         // 0 success, below 0 an error, above 0 a warning
  char component[10] = {};  // at most 9 characters and a NUL
  char file[101] = {};      // at most 100 characters and a NUL
  uint64_t line = 0;
  uint64_t extra[10] = {};  // further data words, ended by the first 0

  bool isError() const noexcept { return code < 0; }

  // Applies the code precedence (0 takes any non-zero code, a warning yields only to an error,
  // an error stays). When the code changed it is stored with its location; a file text longer
  // than 100 characters is kept as its first 49 characters, "..", and its last 49. Null texts
  // are empty. True when the code changed.
  bool setCode(int64_t newCode, const char* newComponent, const char* newFile,
               uint64_t newLine) noexcept;

  // setCode with the other's code and location (an empty location when the other is shorter
  // than 216 bytes); on a change the extra words up to the first 0 are copied as well.
  void merge(const tStatus& other) noexcept;
};

static_assert(sizeof(tStatus) == 216, "the platform status record is 216 bytes");

}  // namespace nZUAPAL000
}  // namespace VEXA_NS
