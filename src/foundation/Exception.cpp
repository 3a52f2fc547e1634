#include "foundation/Exception.h"

namespace zuerr {

ExceptionBase::ExceptionBase(const ExceptionBase& other) noexcept {
  status.mergeMove(other.status);
}

ExceptionBase::~ExceptionBase() = default;

const char* ExceptionBase::what() const noexcept { return status.json ? status.json : ""; }

Exception::Exception(const Exception& other) noexcept
    : std::exception(other), ExceptionBase(other) {}

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return ExceptionBase::what(); }

// NOLINTNEXTLINE(bugprone-exception-escape): raising at end of scope is this class's purpose
ThrowingStatus::~ThrowingStatus() noexcept(false) {
  if (code < 0 && std::uncaught_exceptions() == 0) {
    Exception local;
    local.status.mergeMove(*this);
    throw local;  // NOLINT(misc-throw-by-value-catch-by-reference): built up, then thrown
  }
  // The payload (if still here) is released by the Status destructor.
}

void throwError(int32_t code, const SourceLocation& location) {
  throwError(code, location, [](Status&) {});
}

}  // namespace zuerr
