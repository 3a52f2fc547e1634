// The text of one usage event: "JSON.V1::" followed by one JSON object, written in place. The
// buffer starts inline (128 bytes) and doubles on the heap when the writer needs room; when it
// cannot grow, the members that do not fit are left out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jsonz/jsonz.h"

namespace ceipdrivertools {

class UsageEventDocument {
 public:
  static constexpr size_t kInlineSize = 128;

  UsageEventDocument() noexcept;
  ~UsageEventDocument();
  UsageEventDocument(const UsageEventDocument&) = delete;
  UsageEventDocument& operator=(const UsageEventDocument&) = delete;

  // A null value leaves the member out.
  void addString(const char* name, const char* value) noexcept;
  void addInt(const char* name, int32_t value) noexcept;

  const char* text() const noexcept { return buffer_; }

 private:
  static char* grow(char* cursor, void* context);

  char inline_[kInlineSize];
  char* buffer_;
  size_t capacity_;
  bool usingInline_;
  char* cursor_;
};

}  // namespace ceipdrivertools
