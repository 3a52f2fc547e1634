/*
 * Defines the exceptions that carry a failed HRESULT. Each one records the code and its source
 * location in a zuerr::Status and keeps a separate message, which what() returns. ImportException
 * also holds references on the objects an import returned, for as long as it or any copy of it
 * lives. throwIfFailed is the usual way in: it turns a negative result and an optional wide
 * description into a thrown HResultException.
 */
#include "sysapicpp/framework/HResultException.h"

#include <cwchar>

#include "sysapicpp/propbag/StringConversion.h"

namespace sysapicpp {

HResultException::HResultException(HRESULT hr, const zuerr::SourceLocation& location)
    : HResultException(hr, location, std::string()) {}

HResultException::HResultException(HRESULT hr, const zuerr::SourceLocation& location,
                                   std::string message)
    : message_(std::move(message)) {
  status_.setCode(hr);
  // Out of memory leaves the code without a payload; the failure itself still travels.
  status_.addSourceLocation(status_.jsonAppendPoint(2), location);
}

HResultException::HResultException(const HResultException& other)
    : std::exception(other), message_(other.message_) {
  status_.assign(other.status_);
}

HResultException::~HResultException() = default;

const char* HResultException::what() const noexcept { return message_.c_str(); }

const char* HResultException::json() const noexcept { return status_.json; }

ImportException::ImportException(HRESULT hr, const zuerr::SourceLocation& location,
                                 const std::vector<IUnknown*>& objects)
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing): constructing the base, not raising it
    : HResultException(hr, location), objects_(objects) {
  // Each stored object gets its own reference here and again in the copy constructor, and the
  // destructor releases one per object, so every copy can be dropped without touching the caller's
  // references.
  for (IUnknown* object : objects_) object->AddRef();
}

ImportException::ImportException(const ImportException& other)
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing): copying the base, not raising it
    : std::exception(other), HResultException(other), objects_(other.objects_) {
  for (IUnknown* object : objects_) object->AddRef();
}

ImportException::~ImportException() {
  for (IUnknown* object : objects_) object->Release();
}

void throwIfFailed(HRESULT hr, const zuerr::SourceLocation& location, const wchar_t* description) {
  // Success codes such as S_FALSE are non-negative and return without raising.
  if (hr >= 0) return;
  std::string message;
  // A null description leaves the message empty, so what() returns an empty text.
  if (description) message = toUtf8(description, std::wcslen(description));
  throw HResultException(hr, location, std::move(message));
}

}  // namespace sysapicpp
