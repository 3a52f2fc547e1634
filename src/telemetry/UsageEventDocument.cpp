#include "telemetry/UsageEventDocument.h"

#include <cstring>

#include "foundation/MemoryHook.h"

namespace ceipdrivertools {

namespace {
constexpr char kPrefix[] = "JSON.V1::";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
}  // namespace

UsageEventDocument::UsageEventDocument() noexcept
    : inline_(), buffer_(inline_), capacity_(kInlineSize), usingInline_(true), cursor_(nullptr) {
  memcpy(buffer_, kPrefix, kPrefixLength);
  cursor_ = jsonz_initBuffer(buffer_ + kPrefixLength, capacity_ - kPrefixLength, "{}");
}

UsageEventDocument::~UsageEventDocument() {
  if (!usingInline_) zuerr::freeMemory(buffer_);
}

char* UsageEventDocument::grow(char* cursor, void* context) {
  UsageEventDocument& d = *static_cast<UsageEventDocument*>(context);
  size_t offset = static_cast<size_t>(cursor - d.buffer_);
  size_t capacity = d.capacity_ * 2;
  char* bigger = static_cast<char*>(zuerr::allocateMemory(capacity));
  if (bigger == nullptr) return nullptr;
  memcpy(bigger, d.buffer_, d.capacity_);
  if (!d.usingInline_) zuerr::freeMemory(d.buffer_);
  d.buffer_ = bigger;
  d.capacity_ = capacity;
  d.usingInline_ = false;
  // The JSON text stays; the rest is zeroed and the sentinel moves to the new last byte.
  jsonz_initBuffer(bigger + kPrefixLength, capacity - kPrefixLength, nullptr);
  return bigger + offset;
}

void UsageEventDocument::addString(const char* name, const char* value) noexcept {
  if (value == nullptr || cursor_ == nullptr) return;
  char* next = jsonz_addString(cursor_, name, value, jsonz_Grower{&grow, this});
  cursor_ = next;  // null once the buffer could not grow: later members are left out
}

void UsageEventDocument::addInt(const char* name, int32_t value) noexcept {
  if (cursor_ == nullptr) return;
  char* next = jsonz_addInt(cursor_, name, value, jsonz_Grower{&grow, this});
  cursor_ = next;  // null once the buffer could not grow: later members are left out
}

}  // namespace ceipdrivertools
