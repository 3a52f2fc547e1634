#include "foundation/zuapal/status.h"

#include <cstring>

namespace VEXA_NS {
namespace nZUAPAL000 {

namespace {

bool takes(int64_t current, int64_t next) {
  if (next == 0) return false;
  if (current == 0) return true;
  return current > 0 && next < 0;
}

// Copies text into a field of `size` bytes, NUL-padded, its last byte always NUL.
void copyField(char* field, std::size_t size, const char* text) {
  std::strncpy(field, text != nullptr ? text : "", size);
  field[size - 1] = '\0';
}

}  // namespace

bool tStatus::setCode(int64_t newCode, const char* newComponent, const char* newFile,
                      uint64_t newLine) noexcept {
  if (!takes(code, newCode)) return false;
  code = newCode;
  if (structSize < kFullSize) return true;
  copyField(component, sizeof component, newComponent);
  const std::size_t length = newFile != nullptr ? std::strlen(newFile) : 0;
  if (length > sizeof file - 1) {
    // Keep both ends of a long path: its first 49 characters, "..", its last 49.
    std::memcpy(file, newFile, 49);
    std::memcpy(file + 49, "..", 2);
    std::memcpy(file + 51, newFile + length - 49, 49);
    file[100] = '\0';
  } else {
    copyField(file, sizeof file, newFile);
  }
  line = newLine;
  extra[0] = 0;
  return true;
}

void tStatus::merge(const tStatus& other) noexcept {
  const bool full = other.structSize >= kFullSize;
  if (!setCode(other.code, full ? other.component : "", full ? other.file : "",
               full ? other.line : 0))
    return;
  if (structSize < kFullSize || !full) return;
  for (std::size_t i = 0; i < 10; ++i) {
    extra[i] = other.extra[i];
    if (other.extra[i] == 0) break;
  }
}

}  // namespace nZUAPAL000
}  // namespace VEXA_NS
