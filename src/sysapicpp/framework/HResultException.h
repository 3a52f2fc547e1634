// Failures of the system configuration library: an HRESULT carried as the code of an error
// status whose payload names the source location {"file", "line", "component"}.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "foundation/SourceLocation.h"
#include "foundation/Status.h"
#include "sysapicpp/zusysapi.h"

namespace sysapicpp {

// Not a zuerr::Exception: at an exported function only its `what` text survives.
class HResultException : public virtual std::exception {
 public:
  // An empty message.
  HResultException(HRESULT hr, const zuerr::SourceLocation& location);
  HResultException(HRESULT hr, const zuerr::SourceLocation& location, std::string message);
  HResultException(const HResultException& other);
  HResultException& operator=(const HResultException&) = delete;
  ~HResultException() override;

  // The message: empty unless the library described the failure.
  const char* what() const noexcept override;
  // The status's JSON payload, or null when there is none.
  virtual const char* json() const noexcept;

  HRESULT hresult() const noexcept { return status_.code; }
  const zuerr::Status& status() const noexcept { return status_; }

 private:
  zuerr::Status status_;
  std::string message_;
};

// An empty value list given to the framework handle (E_INVALIDARG).
class InvalidArgException : public HResultException {
 public:
  using HResultException::HResultException;
};

// A null property-bag pointer (E_UNEXPECTED).
class UnexpectedException : public HResultException {
 public:
  using HResultException::HResultException;
};

// Declared for completeness; nothing raises it.
class FailException : public HResultException {
 public:
  using HResultException::HResultException;
};

// A failed import; holds one reference on each object the import returned.
class ImportException : public HResultException {
 public:
  ImportException(HRESULT hr, const zuerr::SourceLocation& location,
                  const std::vector<IUnknown*>& objects);
  ImportException(const ImportException& other);
  ~ImportException() override;
  const std::vector<IUnknown*>& objects() const noexcept { return objects_; }

 private:
  std::vector<IUnknown*> objects_;
};

// A negative hr raises HResultException with the location's payload; its message is the UTF-8
// form of description (up to its NUL), or empty without one. Other results do nothing.
void throwIfFailed(HRESULT hr, const zuerr::SourceLocation& location,
                   const wchar_t* description = nullptr);

// A location of this library's component without an error constant.
constexpr zuerr::SourceLocation hresultLocation(const char* file, std::uint64_t line) {
  return zuerr::SourceLocation{file, line, VEXA_COMPONENT, nullptr};
}

}  // namespace sysapicpp
