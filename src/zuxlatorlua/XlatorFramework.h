// What the Lua translator uses of the translator framework: the translator record, the
// allocator type, the language directory names and the error-text file searches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"

namespace zuxlator {

struct Xlator;
using Allocator = void* (*)(void* block, size_t size, void* context, zuerr::Status* status);
using XlatorFactory = Xlator* (*)(const char* name, const char* registrationInfo,
                                  zuerr::Status* status);

struct Xlator {
  uint64_t size;
  void (*destroy)(Xlator* xlator);
  char* (*getStaticDesc)(Xlator* xlator, int32_t code, uint32_t language, Allocator allocate,
                         void* context, zuerr::Status* status);
  char* (*getDynamicDesc)(Xlator* xlator, const char* statusJson, uint32_t language,
                          const char* format, Allocator allocate, void* context,
                          zuerr::Status* status);
};

const char* languageDirName(uint32_t language, zuerr::Status& status) noexcept;
void searchDir(const char* directory, int32_t code, zuhtl::String& text,
               zuerr::Status& status) noexcept;
void searchErrorsDir(const char* errorsDirectory, int32_t code, uint32_t language,
                     zuhtl::String& text, zuerr::Status& status) noexcept;

}  // namespace zuxlator

namespace zumxl {
int32_t unmapErrorCode(int32_t code) noexcept;
}
