// The translator record shared across libraries, the allocator through which texts cross a
// translator boundary, and the factory that creates a translator.
//
// A text that a translator returns was obtained from the allocator it was given; the caller frees
// it through the same allocator with size 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/Status.h"

namespace zuxlator {

struct Xlator;

// With size 0 frees block and returns null; otherwise resizes block (or allocates one when it is
// null) like realloc.
using Allocator = void* (*)(void* block, size_t size, void* context, zuerr::Status* status);

using DestroyFn = void (*)(Xlator* xlator);
// Description of a code in the language word (bits 0-7 language, 8-11 development environment).
using GetStaticDescFn = char* (*)(Xlator* xlator, int32_t code, uint32_t language,
                                  Allocator allocator, void* context, zuerr::Status* status);
// A document in the named format ("json1") describing the status JSON text.
using GetDynamicDescFn = char* (*)(Xlator* xlator, const char* statusJson, uint32_t language,
                                   const char* format, Allocator allocator, void* context,
                                   zuerr::Status* status);

// Fixed layout: four 8-byte fields. A translator may keep data of its own after them.
struct Xlator {
  uint64_t size;  // 32, as the creating factory knows the record; no user checks it
  DestroyFn destroy;
  GetStaticDescFn getStaticDesc;    // may be null
  GetDynamicDescFn getDynamicDesc;  // may be null
};
static_assert(sizeof(Xlator) == 32, "the translator record is shared across libraries");

// Null when the status holds an error.
using XlatorFactory = Xlator* (*)(const char* name, const char* registrationInfo,
                                  zuerr::Status* status);

// The system's allocator: plain realloc with a null status; does nothing while the status holds an
// error; a failed realloc records -52000 with "zuxlator_debug":{"debug":"realloc failed"}.
void* defaultAllocator(void* block, size_t size, void* context, zuerr::Status* status);

}  // namespace zuxlator
