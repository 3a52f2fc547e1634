/*
 * Each constructor takes one reference on a non-null bag and the destructor releases it, so bag_
 * is never null and the reads need no check. Typed getters read into a zeroed local and turn a
 * failed HRESULT into an exception. setString converts the UTF-8 text to wide first. Rebinding
 * compares COM identities, so pointing at the same object leaves the counts untouched.
 */
#include "sysapicpp/propbag/PropertyBagHandle.h"

#include "foundation/zu/dsc/wideString.h"
#include "sysapicpp/framework/HResultException.h"
#include "sysapicpp/propbag/StringConversion.h"

namespace sysapicpp {
namespace {

constexpr const char* kFile = "sysapicpp/propbag/PropertyBagHandle";
// Each failure kind has its own fixed location, so a caught exception tells a null bag, a failed
// write and a failed read apart.
constexpr zuerr::SourceLocation kNullBag = hresultLocation(kFile, 39);
constexpr zuerr::SourceLocation kWriteFailed = hresultLocation(kFile, 285);
constexpr zuerr::SourceLocation kReadFailed = hresultLocation(kFile, 298);

ImxSysPropertyBag* checked(ImxSysPropertyBag* bag) {
  if (!bag) throw UnexpectedException(E_UNEXPECTED, kNullBag);
  return bag;
}

// The IUnknown identity of an object, compared and released at once; null when the query fails.
IUnknown* identity(IUnknown* object) {
  void* unknown = nullptr;
  if (object->QueryInterface(IID_IUnknown, &unknown) != S_OK || !unknown) return nullptr;
  // The query's reference is dropped at once. The pointer is kept only for comparison, while the
  // caller's own reference keeps the object alive.
  static_cast<IUnknown*>(unknown)->Release();
  return static_cast<IUnknown*>(unknown);
}

bool sameObject(ImxSysPropertyBag* a, ImxSysPropertyBag* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  IUnknown* ia = identity(a);
  IUnknown* ib = identity(b);
  // When both queries fail, both identities are null, and that must not count as the same object.
  return ia && ib && ia == ib;
}

}  // namespace

PropertyBagHandle::PropertyBagHandle(ImxSysPropertyBag* bag) : bag_(checked(bag)) {
  bag_->AddRef();
}

PropertyBagHandle::PropertyBagHandle(const PropertyBagHandle& other) : bag_(other.bag_) {
  bag_->AddRef();
}

PropertyBagHandle& PropertyBagHandle::operator=(const PropertyBagHandle& other) {
  if (this != &other) assign(other.bag_);
  return *this;
}

PropertyBagHandle::~PropertyBagHandle() { bag_->Release(); }

void PropertyBagHandle::assign(ImxSysPropertyBag* bag) {
  // The check runs before anything changes, so a null bag throws and leaves the handle as it was.
  checked(bag);
  if (sameObject(bag_, bag)) return;
  // The new bag is referenced before the old one is released, so bag_ never points at an
  // unreferenced object.
  bag->AddRef();
  ImxSysPropertyBag* old = bag_;
  bag_ = bag;
  old->Release();
}

std::int32_t PropertyBagHandle::getInt32(std::uint32_t tag) const {
  std::int32_t value = 0;
  throwIfFailed(bag_->GetInt32(tag, &value), kReadFailed);
  return value;
}

std::uint32_t PropertyBagHandle::getUInt32(std::uint32_t tag) const {
  std::uint32_t value = 0;
  throwIfFailed(bag_->GetUInt32(tag, &value), kReadFailed);
  return value;
}

bool PropertyBagHandle::getBool(std::uint32_t tag) const {
  std::int32_t value = 0;
  throwIfFailed(bag_->GetBool(tag, &value), kReadFailed);
  return value != 0;
}

std::string PropertyBagHandle::getString(std::uint32_t tag) const {
  CzuBStr text;
  const HRESULT hr = bag_->GetString(tag, text.out());
  throwIfFailed(hr, kReadFailed);
  if (hr != S_OK) return std::string();  // no value; whatever came back is freed with the handle
  return toUtf8(text.get(), text.length());
}

bool PropertyBagHandle::hasProperty(std::uint32_t tag) const noexcept {
  return bag_->HasProperty(tag) == S_OK;
}

void PropertyBagHandle::setString(std::uint32_t tag, const std::string& text) {
  throwIfFailed(bag_->SetString(tag, toWideString(text).c_str()), kWriteFailed);
}

}  // namespace sysapicpp
