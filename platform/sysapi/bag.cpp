// The stand-in's property bag: typed values by tag, failures a device file arms per tag.
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "standin_internal.h"

namespace zusysapistandin {
namespace {

// Holds typed values by tag under one mutex. Failures armed per tag are consulted only by the
// typed getters, which all go through get(); setters, HasProperty, GetPropertyType, removal and
// enumeration ignore them.
class Bag final : public ImxSysPropertyBag2, Counted {
 public:
  Bag() = default;
  // Used by newBag and by Clone. A clone copies both maps, so it keeps the same armed failures as
  // its source.
  Bag(Properties properties, Failures failures)
      : properties_(std::move(properties)), failures_(std::move(failures)) {}
  STANDIN_REFCOUNT

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // All three interface IDs are answered with the same ImxSysPropertyBag2 pointer.
    if (iid == IID_IUnknown || iid == IID_ImxSysPropertyBag || iid == IID_ImxSysPropertyBag2)
      return answer<ImxSysPropertyBag2>(this, object);
    return E_NOINTERFACE;
  }

  HRESULT EnumPropertyTags(ImxSysEnumPropertyTag** tags) override {
    if (!tags) return E_POINTER;
    *tags = nullptr;
    std::lock_guard<std::mutex> g(lock_);
    // An empty bag answers S_FALSE with *tags left null, not an empty enumerator.
    if (properties_.empty()) return S_FALSE;
    // The tags are copied under the lock into a shared list, so the enumerator does not see later
    // sets or removals.
    auto list = std::make_shared<std::vector<std::uint32_t>>();
    for (const auto& entry : properties_) list->push_back(entry.first);
    *tags = newTagEnumerator(std::move(list));
    return *tags ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT HasProperty(std::uint32_t tag) override {
    std::lock_guard<std::mutex> g(lock_);
    return properties_.count(tag) ? S_OK : S_FALSE;
  }
  HRESULT GetPropertyType(std::uint32_t tag, std::int32_t* type) override {
    if (!type) return E_POINTER;
    std::lock_guard<std::mutex> g(lock_);
    auto it = properties_.find(tag);
    if (it == properties_.end()) return kPropertyNotFound;
    *type = it->second.type;
    return S_OK;
  }
  HRESULT RemoveProperty(std::uint32_t tag) override {
    std::lock_guard<std::mutex> g(lock_);
    return properties_.erase(tag) ? S_OK : kPropertyNotFound;
  }
  HRESULT RemoveAllProperties() override {
    std::lock_guard<std::mutex> g(lock_);
    properties_.clear();
    return S_OK;
  }
  HRESULT SetBool(std::uint32_t tag, std::int32_t value) override {
    // The value is normalised to 0 or 1, e.g. SetBool(tag, 5) stores 1.
    return set(tag, kmxSysTypeBool, [&](Value& v) { v.integer = value != 0; });
  }
  HRESULT SetInt32(std::uint32_t tag, std::int32_t value) override {
    return set(tag, kmxSysTypeInt32, [&](Value& v) { v.integer = value; });
  }
  HRESULT SetUInt32(std::uint32_t tag, std::uint32_t value) override {
    return set(tag, kmxSysTypeUInt32, [&](Value& v) { v.integer = value; });
  }
  HRESULT SetDouble(std::uint32_t tag, double value) override {
    return set(tag, kmxSysTypeDouble, [&](Value& v) { v.real = value; });
  }
  HRESULT SetGuid(std::uint32_t tag, _GUID value) override {
    return set(tag, kmxSysTypeGuid, [&](Value& v) { v.guid = value; });
  }
  HRESULT SetString(std::uint32_t tag, const wchar_t* value) override {
    if (!value) return E_POINTER;
    // The conversion runs before set() takes the bag's lock.
    const std::wstring text = joinSurrogates(value);
    return set(tag, kmxSysTypeString, [&](Value& v) {
      v.text = text;
      v.hasText = true;
    });
  }
  HRESULT UnsupportedOperation() override { return E_NOTIMPL; }
  HRESULT GetBool(std::uint32_t tag, std::int32_t* value) override {
    if (!value) return E_POINTER;
    *value = 0;
    return get(tag, kmxSysTypeBool,
               [&](const Value& v) { *value = static_cast<std::int32_t>(v.integer); });
  }
  HRESULT GetInt32(std::uint32_t tag, std::int32_t* value) override {
    if (!value) return E_POINTER;
    return get(tag, kmxSysTypeInt32,
               [&](const Value& v) { *value = static_cast<std::int32_t>(v.integer); });
  }
  HRESULT GetUInt32(std::uint32_t tag, std::uint32_t* value) override {
    if (!value) return E_POINTER;
    return get(tag, kmxSysTypeUInt32,
               [&](const Value& v) { *value = static_cast<std::uint32_t>(v.integer); });
  }
  HRESULT GetDouble(std::uint32_t tag, double* value) override {
    if (!value) return E_POINTER;
    return get(tag, kmxSysTypeDouble, [&](const Value& v) { *value = v.real; });
  }
  HRESULT GetGuid(std::uint32_t tag, _GUID* value) override {
    if (!value) return E_POINTER;
    return get(tag, kmxSysTypeGuid, [&](const Value& v) { *value = v.guid; });
  }
  HRESULT GetString(std::uint32_t tag, wchar_t** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    HRESULT result = S_OK;
    HRESULT hr = get(tag, kmxSysTypeString, [&](const Value& v) {
      // A string read from the device file as null has no text. It is reported as S_FALSE with a
      // null pointer.
      if (!v.hasText) {
        result = S_FALSE;
        return;
      }
      *value = allocCounted(v.text);
      if (!*value) result = E_OUTOFMEMORY;
    });
    // A code from get() comes first (armed failure, not found, type mismatch). Otherwise the inner
    // result is returned: S_OK, S_FALSE or E_OUTOFMEMORY.
    return hr != S_OK ? hr : result;
  }
  HRESULT GetTimestampAsLocalTime(std::uint32_t, std::int32_t*, std::int32_t*, std::int32_t*,
                                  std::int32_t*, std::int32_t*, std::int32_t*) override {
    return E_NOTIMPL;
  }
  HRESULT Clone(ImxSysPropertyBag** copy) override {
    if (!copy) return E_POINTER;
    std::lock_guard<std::mutex> g(lock_);
    *copy = new (std::nothrow) Bag(properties_, failures_);
    return *copy ? S_OK : E_OUTOFMEMORY;
  }
  // The stand-in keeps no modified marks.
  HRESULT ClearModified() override { return S_FALSE; }
  HRESULT EnumModifiedTags(ImxSysEnumPropertyTag** tags) override {
    if (!tags) return E_POINTER;
    *tags = nullptr;
    // No tags are ever marked modified, so this is always S_FALSE with a null enumerator.
    return S_FALSE;
  }
  HRESULT GetTimestamp(std::uint32_t tag, mxSysAttrTimestampUTC* value) override {
    if (!value) return E_POINTER;
    return get(tag, kmxSysTypeTimestamp, [&](const Value& v) { *value = v.timestamp; });
  }
  HRESULT SetTimestamp(std::uint32_t tag, const mxSysAttrTimestampUTC* value) override {
    if (!value) return E_POINTER;
    return set(tag, kmxSysTypeTimestamp, [&](Value& v) { v.timestamp = *value; });
  }

 private:
  template <class F>
  HRESULT set(std::uint32_t tag, std::int32_t type, F&& store) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = properties_.find(tag);
    if (it != properties_.end() && it->second.type != type) return kPropertyTypeMismatch;
    // operator[] default-constructs a Value for a new tag; store writes only the field of its own
    // type.
    Value& v = properties_[tag];
    v.type = type;
    store(v);
    return S_OK;
  }
  template <class F>
  HRESULT get(std::uint32_t tag, std::int32_t type, F&& load) {
    std::lock_guard<std::mutex> g(lock_);
    auto failure = failures_.find(tag);
    // Armed failures are checked before existence and type, so they win even for an absent tag or
    // a wrong-typed read.
    if (failure != failures_.end()) return failure->second;
    auto it = properties_.find(tag);
    if (it == properties_.end()) return kPropertyNotFound;
    // Types never convert: an int32 value read through GetUInt32 is a mismatch.
    if (it->second.type != type) return kPropertyTypeMismatch;
    load(it->second);
    return S_OK;
  }

  std::mutex lock_;
  Properties properties_;
  Failures failures_;
};

}  // namespace

// Returns null when allocation fails.
ImxSysPropertyBag2* newBag(Properties properties, Failures failures) {
  return new (std::nothrow) Bag(std::move(properties), std::move(failures));
}

}  // namespace zusysapistandin
