/*
 * Implements the code precedence and the payload buffer that travels with the code. Every code
 * change goes through setCode, which resets the payload to {}. Writers then fill the payload
 * through setJson, jsonAppendPoint and growJson, all of which resize only through the status's
 * reallocJson manager. merge and mergeMove combine two statuses under the same precedence, and
 * mergeMove hands over the buffer pointer itself when both sides share a manager.
 */
#include "foundation/Status.h"

#include <cstring>

#include "foundation/MemoryHook.h"

namespace zuerr {

namespace {
constexpr uint32_t kMaxText = 0x7FFFFFFDu;  // keeps text + NUL + sentinel within a signed size
constexpr uint32_t kMinBuffer = 512;
}  // namespace

Status::~Status() {
  // The buffer is released through the status's own manager, which owns it.
  if (json) reallocJson(this, 0);
}

bool Status::setCode(int32_t newCode) noexcept {
  bool replace;
  // Examples: 0 then 5 changes; 5 then -1 changes; 5 then 7 keeps 5; -1 then -2 or 5 keeps -1.
  if (code == 0)
    replace = newCode != 0;
  else if (code > 0)
    replace = newCode < 0;
  else
    replace = false;
  if (!replace) return false;
  code = newCode;
  // The payload is reset to {} so it cannot describe the earlier code; the buffer itself stays
  // allocated.
  if (json) setJson(nullptr);
  return true;
}

char* Status::setJson(const char* text) noexcept {
  if (!text) text = "{}";
  const size_t length = std::strlen(text);
  if (length > kMaxText) return nullptr;
  // Two extra bytes hold the NUL and the sentinel, so "{}" needs 4 bytes.
  const uint32_t needed = static_cast<uint32_t>(length) + 2;
  if (capacity < needed && !reallocJson(this, needed)) return nullptr;
  return jsonz_initBuffer(json, capacity, text);
}

char* Status::jsonAppendPoint(uint32_t n) noexcept {
  if (n > kMaxText) return nullptr;
  // n + 2 cannot overflow because n is at most kMaxText.
  if (capacity < n + 2 && !reallocJson(this, n + 2)) return nullptr;
  if (!json) return nullptr;
  char* top = json;
  while (*top == ' ' || *top == '\t' || *top == '\n' || *top == '\r') ++top;
  return jsonz_containerEnd(top);
}

char* Status::growJson(char* cursor) noexcept {
  if (!cursor || !json) return nullptr;
  const size_t offset = static_cast<size_t>(cursor - json);
  // For example, a 512-byte buffer requests 1020, which becomes 1022 and is rounded up to 1024;
  // the offset keeps the cursor valid after the buffer moves.
  const uint32_t request = capacity * 2u - 4u;  // 32-bit arithmetic: huge buffers cannot grow
  if (!jsonAppendPoint(request)) return nullptr;
  return json + offset;
}

bool Status::assign(const Status& other) noexcept {
  if (&other == this) return true;
  if (!other.json) {
    if (json) reallocJson(this, 0);
  } else if (!setJson(other.json)) {
    return false;
  }
  code = other.code;
  return true;
}

bool Status::merge(const Status& other, bool* copied) noexcept {
  if (copied) *copied = true;
  if (!setCode(other.code)) return false;
  // The code change stands even when the payload copy fails; *copied then reports false.
  if (other.json && !setJson(other.json) && copied) *copied = false;
  return true;
}

bool Status::mergeMove(Status& other, bool* copied) noexcept {
  if (copied) *copied = true;
  if (!setCode(other.code)) return false;
  // With the same manager the buffer can be released by either side, so the pointer is taken
  // instead of copied and the source is left without a payload.
  if (reallocJson == other.reallocJson) {
    if (json) reallocJson(this, 0);
    json = other.json;
    capacity = other.capacity;
    other.json = nullptr;
    other.capacity = 0;
  } else if (!setJson(other.json) && copied) {
    *copied = false;
  }
  return true;
}

bool Status::defaultReallocJson(Status* status, uint32_t size) noexcept {
  if (size == 0) {
    freeMemory(status->json);
    status->json = nullptr;
    status->capacity = 0;
    return true;
  }
  if (size <= status->capacity) return true;
  // Sizes with the top bit set are refused, so doubling from 512 can reach at most 0x80000000
  // without overflowing.
  if (static_cast<int32_t>(size) < 0) return false;
  uint32_t newSize = kMinBuffer;
  while (newSize < size) newSize *= 2;
  char* buffer = static_cast<char*>(allocateMemory(newSize));
  if (!buffer) return false;
  // The old text, or {} for a first buffer, is copied into the new buffer before the old one is
  // freed; free accepts a null pointer.
  jsonz_initBuffer(buffer, newSize, status->json ? status->json : "{}");
  freeMemory(status->json);
  status->json = buffer;
  status->capacity = newSize;
  return true;
}

char* Status::addSourceLocation(char* cursor, const SourceLocation& location) noexcept {
  if (!cursor) return nullptr;
  const jsonz_Grower g = grower();
  cursor = jsonz_addString(cursor, "file", location.file, g);
  if (!cursor) return nullptr;
  // The line is written as the signed 32-bit value of its low 32 bits.
  const int32_t line = static_cast<int32_t>(static_cast<uint32_t>(location.line));
  char* after;
  // insertInt takes no grower, so it is retried after each doubling until the line fits or growth
  // fails.
  while (!(after = jsonz_insertInt(cursor, "line", line))) {
    cursor = growJson(cursor);
    if (!cursor) return nullptr;
  }
  cursor = after;
  if (location.component) cursor = jsonz_addString(cursor, "component", location.component, g);
  return cursor;
}

bool Status::setCodeWithLocation(int32_t newCode, const SourceLocation& location,
                                 bool* written) noexcept {
  if (written) *written = true;
  if (!setCode(newCode)) return false;
  // A null cursor from setJson reaches addSourceLocation, which returns null, and *written becomes
  // false.
  char* cursor = setJson(nullptr);
  cursor = jsonz_addString(cursor, "error_constant", location.errorConstant, grower());
  cursor = addSourceLocation(cursor, location);
  if (!cursor && written) *written = false;
  return true;
}

bool Status::setCodeWithFileLine(int32_t newCode, const FileLineLocation& location,
                                 bool* written) noexcept {
  const bool changed = setCode(newCode);
  if (written) *written = true;
  if (!changed) return false;
  // With a null error constant, only "file", "line" and "component" are written.
  const SourceLocation record{location.file, location.line, location.component, nullptr};
  if (!addSourceLocation(setJson(nullptr), record) && written) *written = false;
  return true;
}

jsonz_Grower Status::grower() noexcept { return jsonz_Grower{&growStatusJson, this}; }

char* growStatusJson(char* cursor, void* status) noexcept {
  return static_cast<Status*>(status)->growJson(cursor);
}

char* statusJsonGrower(char* cursor, Status* status) noexcept { return status->growJson(cursor); }

bool recordError(Status& status, int32_t code, const SourceLocation& location) noexcept {
  if (!status.setCodeWithLocation(code, location)) return false;
  // This creates {} if the payload could not be written above, so a changed status still has a
  // payload when allocation succeeds.
  status.jsonAppendPoint(2);
  return true;
}

}  // namespace zuerr
