// zuerr::Status: the error status passed by reference through every in-house component: a 32-bit
// code and an optional JSON payload that says where the status was set and what it concerns.
//
// Code precedence (setCode, followed by every merge): 0 takes any non-zero code; a warning takes
// only an error; an error keeps its place (the first error wins). A code change resets the payload
// to {}, so the payload always describes the code that the status holds.
//
// Payload buffer: the text, its NUL, zero bytes, and the sentinel 'J' in the last byte (the jsonz
// layout). The default buffer manager allocates 512 bytes, then powers of two.
#pragma once

#include <cstdint>

#include "foundation/SourceLocation.h"
#include "jsonz/jsonz.h"

namespace zuerr {

class Status {
 public:
  // The buffer manager: size 0 releases the buffer; any other size asks for a buffer of at
  // least that many bytes, keeping the text; false when that is not possible.
  using ReallocJson = bool (*)(Status* status, uint32_t size);

  Status() noexcept = default;
  ~Status();
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;

  bool isError() const noexcept { return code < 0; }

  // True when the code changed (precedence above).
  bool setCode(int32_t newCode) noexcept;
  // Replaces the text (null: {}); cursor at the text's last character, or null.
  char* setJson(const char* text) noexcept;
  // Makes the buffer at least n bytes (creating {} when there is none); cursor at the closing
  // bracket of the top-level value, where top-level members go, or null.
  char* jsonAppendPoint(uint32_t n) noexcept;
  // Doubles the buffer; the same position in the grown buffer, or null.
  char* growJson(char* cursor) noexcept;
  // Copies code (without precedence) and payload; false when the payload could not be copied.
  bool assign(const Status& other) noexcept;
  // setCode with the other code; on a change the other payload is copied. *copied reports
  // whether the copy succeeded. True when the code changed.
  bool merge(const Status& other, bool* copied = nullptr) noexcept;
  // As merge, but takes over the other buffer when both use the same manager.
  bool mergeMove(Status& other, bool* copied = nullptr) noexcept;
  static bool defaultReallocJson(Status* status, uint32_t size) noexcept;

  // setCode, and on a change a fresh payload headed by the record's source location:
  // "error_constant", "file", "line", "component". *written is false when the payload could not
  // be written (the code is set all the same). True when the code changed.
  bool setCodeWithLocation(int32_t newCode, const SourceLocation& location,
                           bool* written = nullptr) noexcept;
  // setCode, and on a change a fresh payload of "file", "line" and "component" (when not null),
  // without "error_constant". *written is set to true first and to false when the payload could
  // not be written (the code is set all the same). True when the code changed.
  bool setCodeWithFileLine(int32_t newCode, const FileLineLocation& location,
                           bool* written = nullptr) noexcept;
  // Writes "file", "line" and "component" (when not null) at the cursor; the cursor after the
  // last member, or null.
  char* addSourceLocation(char* cursor, const SourceLocation& location) noexcept;

  // The grower through which writers of this payload enlarge its buffer.
  jsonz_Grower grower() noexcept;

  int32_t code = 0;
  uint32_t capacity = 0;
  ReallocJson reallocJson = &Status::defaultReallocJson;
  char* json = nullptr;
};

// The jsonz grower callback of a status payload: growJson on the status given as context.
char* growStatusJson(char* cursor, void* status) noexcept;
char* statusJsonGrower(char* cursor, Status* status) noexcept;

// setCodeWithLocation, then on a change makes sure the payload exists (jsonAppendPoint with 2):
// the common way of recording a failure in a caller's status. True when the code changed.
bool recordError(Status& status, int32_t code, const SourceLocation& location) noexcept;

}  // namespace zuerr
