// Status exceptions: a failure that must leave the current call travels as a zuerr::Exception
// carrying a zuerr::Status. Catch sites catch zuerr::ExceptionBase and read its status.
#pragma once

#include <exception>

#include "foundation/SourceLocation.h"
#include "foundation/Status.h"

namespace zuerr {

class ExceptionBase {
 public:
  ExceptionBase() noexcept = default;
  // Takes over the source's code and payload (mergeMove); the source is left without payload.
  ExceptionBase(const ExceptionBase& other) noexcept;
  ExceptionBase& operator=(const ExceptionBase&) = delete;
  virtual ~ExceptionBase();
  // The payload text, or "" when there is none; never null.
  virtual const char* what() const noexcept;

  // Mutable because copying an exception moves its payload out of the copied-from object.
  mutable Status status;
};

class Exception : public virtual std::exception, public virtual ExceptionBase {
 public:
  Exception() noexcept = default;
  Exception(const Exception& other) noexcept;
  Exception& operator=(const Exception&) = delete;
  ~Exception() override;
  const char* what() const noexcept override;
};

// A status whose end of scope raises: when it holds an error and no exception is propagating, its
// code and payload move into a zuerr::Exception that is thrown. A warning or success does not
// throw, and while another exception unwinds nothing is thrown (the error is dropped).
class ThrowingStatus : public Status {
 public:
  ThrowingStatus() noexcept = default;
  ~ThrowingStatus() noexcept(false);  // NOLINT(bugprone-exception-escape): raises by design
};

// The raise sequence: a fresh exception stamped with the code and the record; when the code took,
// the payload is made to exist and addItems(status) appends the stamp and items. Then it is thrown.
[[noreturn]] void throwError(int32_t code, const SourceLocation& location);

template <class AddItems>
[[noreturn]] void throwError(int32_t code, const SourceLocation& location, AddItems&& addItems) {
  Exception local;
  if (local.status.setCodeWithLocation(code, location)) {
    local.status.jsonAppendPoint(2);
    addItems(local.status);
  }
  throw local;  // NOLINT(misc-throw-by-value-catch-by-reference): built up, then thrown
}

}  // namespace zuerr
