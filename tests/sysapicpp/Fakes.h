// Test doubles of library objects: a property bag whose every operation is a std::function the
// test may replace, and simple enumerators. Each counts its references.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/zu/dsc/wideString.h"
#include "sysapicpp/zusysapi.h"

namespace fakes {

// Counted<I> adds reference counting to interface I. refs starts at 1 for the creator's reference.
// Release destroys the object when the count reaches zero unless deleteAtZero is cleared, which
// lets a test keep an instance alive and read refs afterwards.
template <class I>
class Counted : public I {
 public:
  std::uint32_t AddRef() override { return ++refs; }
  std::uint32_t Release() override {
    // The count is taken into a local before the possible delete, so the return value never reads
    // a member of a destroyed object.
    const std::uint32_t left = --refs;
    if (left == 0 && deleteAtZero) delete this;
    return left;
  }
  // The virtual destructor makes delete this in Release destroy the derived fake as a whole.
  virtual ~Counted() = default;
  std::uint32_t refs = 1;
  bool deleteAtZero = true;
};

// A bag that answers only ImxSysPropertyBag (and IUnknown with `identity`, itself by default).
class Bag : public Counted<ImxSysPropertyBag> {
 public:
  // When set, a query for IID_IUnknown hands out identity, with a reference added on it, instead
  // of the bag itself. This lets a test give two objects one identity or tell them apart.
  IUnknown* identity = nullptr;
  // Each hook answers E_NOTIMPL until the test assigns its own lambda. The matching override below
  // only forwards its arguments to the hook.
  std::function<HRESULT(std::uint32_t, std::int32_t*)> getInt32 = [](std::uint32_t, std::int32_t*) {
    return E_NOTIMPL;
  };
  std::function<HRESULT(std::uint32_t, wchar_t**)> getString = [](std::uint32_t, wchar_t**) {
    return E_NOTIMPL;
  };
  std::function<HRESULT(std::uint32_t)> hasProperty = [](std::uint32_t) { return E_NOTIMPL; };
  std::function<HRESULT(ImxSysEnumPropertyTag**)> enumTags = [](ImxSysEnumPropertyTag**) {
    return E_NOTIMPL;
  };
  std::function<HRESULT(std::uint32_t, std::int32_t*)> getType = [](std::uint32_t, std::int32_t*) {
    return E_NOTIMPL;
  };
  std::function<HRESULT(std::uint32_t, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*,
                        std::int32_t*, std::int32_t*)>
      getLocalTime = [](std::uint32_t, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*,
                        std::int32_t*, std::int32_t*) { return E_NOTIMPL; };

  // *out is nulled first, so a refused query leaves null behind. Each successful answer adds one
  // reference that the caller must release.
  HRESULT QueryInterface(const IID& iid, void** out) override {
    *out = nullptr;
    if (iid == IID_IUnknown) {
      IUnknown* self = identity ? identity : this;
      self->AddRef();
      *out = self;
      return S_OK;
    }
    if (iid == IID_ImxSysPropertyBag) {
      AddRef();
      *out = static_cast<ImxSysPropertyBag*>(this);
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  HRESULT EnumPropertyTags(ImxSysEnumPropertyTag** t) override { return enumTags(t); }
  HRESULT HasProperty(std::uint32_t tag) override { return hasProperty(tag); }
  HRESULT GetPropertyType(std::uint32_t tag, std::int32_t* type) override {
    return getType(tag, type);
  }
  // Operations without a hook always answer E_NOTIMPL, whatever the test sets.
  HRESULT RemoveProperty(std::uint32_t) override { return E_NOTIMPL; }
  HRESULT RemoveAllProperties() override { return E_NOTIMPL; }
  HRESULT SetBool(std::uint32_t, std::int32_t) override { return E_NOTIMPL; }
  HRESULT SetInt32(std::uint32_t, std::int32_t) override { return E_NOTIMPL; }
  HRESULT SetUInt32(std::uint32_t, std::uint32_t) override { return E_NOTIMPL; }
  HRESULT SetDouble(std::uint32_t, double) override { return E_NOTIMPL; }
  HRESULT SetGuid(std::uint32_t, _GUID) override { return E_NOTIMPL; }
  HRESULT SetString(std::uint32_t, const wchar_t*) override { return E_NOTIMPL; }
  HRESULT UnsupportedOperation() override { return E_NOTIMPL; }
  HRESULT GetBool(std::uint32_t, std::int32_t*) override { return E_NOTIMPL; }
  HRESULT GetInt32(std::uint32_t tag, std::int32_t* v) override { return getInt32(tag, v); }
  HRESULT GetUInt32(std::uint32_t, std::uint32_t*) override { return E_NOTIMPL; }
  HRESULT GetDouble(std::uint32_t, double*) override { return E_NOTIMPL; }
  HRESULT GetGuid(std::uint32_t, _GUID*) override { return E_NOTIMPL; }
  HRESULT GetString(std::uint32_t tag, wchar_t** v) override { return getString(tag, v); }
  HRESULT GetTimestampAsLocalTime(std::uint32_t tag, std::int32_t* y, std::int32_t* mo,
                                  std::int32_t* d, std::int32_t* h, std::int32_t* mi,
                                  std::int32_t* s) override {
    return getLocalTime(tag, y, mo, d, h, mi, s);
  }
  HRESULT Clone(ImxSysPropertyBag**) override { return E_NOTIMPL; }
};

// A tag enumerator over a fixed list.
class Tags : public Counted<ImxSysEnumPropertyTag> {
 public:
  explicit Tags(std::vector<std::uint32_t> list) : tags(std::move(list)) {}
  HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
  // Next copies up to count tags from pos on and advances pos. It answers S_FALSE when fewer than
  // count were left. For example, with tags {1,2,3} and pos 0, Next(2) gives 1,2 and S_OK; the
  // next Next(2) gives 3, fetched 1 and S_FALSE. fetched may be null.
  HRESULT Next(std::uint32_t count, std::uint32_t* out, std::uint32_t* fetched) override {
    std::uint32_t n = 0;
    while (n < count && pos < tags.size()) out[n++] = tags[pos++];
    if (fetched) *fetched = n;
    return n < count ? S_FALSE : S_OK;
  }
  HRESULT Skip(std::uint32_t) override { return E_NOTIMPL; }
  // Without Reset the list can be walked only once per instance; to walk it again, a test sets pos
  // back by hand.
  HRESULT Reset() override { return E_NOTIMPL; }
  HRESULT Clone(ImxSysEnumPropertyTag**) override { return E_NOTIMPL; }
  std::vector<std::uint32_t> tags;
  std::size_t pos = 0;
};

// A string enumerator handing out counted copies of its texts.
class Strings : public Counted<ImxSysEnumStringList> {
 public:
  explicit Strings(std::vector<std::wstring> list) : texts(std::move(list)) {}
  HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
  HRESULT Next(std::uint32_t count, wchar_t** out, std::uint32_t* fetched) override {
    // Every call is counted, including calls that fetch nothing, so a test can check how often the
    // list was asked.
    ++nextCalls;
    std::uint32_t n = 0;
    while (n < count && pos < texts.size()) out[n++] = allocWideString(texts[pos++].c_str());
    if (fetched) *fetched = n;
    return n < count ? S_FALSE : S_OK;
  }
  HRESULT Skip(std::uint32_t) override { return E_NOTIMPL; }
  HRESULT Reset() override { return E_NOTIMPL; }
  HRESULT Clone(ImxSysEnumStringList**) override { return E_NOTIMPL; }
  std::vector<std::wstring> texts;
  std::size_t pos = 0;
  int nextCalls = 0;
};

// An object enumerator handing out its objects with one reference each.
class Objects : public Counted<ImxSysEnumObjects> {
 public:
  explicit Objects(std::vector<IUnknown*> list) : items(std::move(list)) {}
  HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
  HRESULT Next(std::uint32_t count, IUnknown** out, std::uint32_t* fetched) override {
    std::uint32_t n = 0;
    while (n < count && pos < items.size()) {
      // A reference is added before each item is handed out. The reference the test holds in items
      // stays with the test, since nothing here releases the items.
      items[pos]->AddRef();
      out[n++] = items[pos++];
    }
    if (fetched) *fetched = n;
    return n < count ? S_FALSE : S_OK;
  }
  HRESULT Skip(std::uint32_t) override { return E_NOTIMPL; }
  HRESULT Reset() override { return E_NOTIMPL; }
  HRESULT Clone(ImxSysEnumObjects**) override { return E_NOTIMPL; }
  std::vector<IUnknown*> items;
  std::size_t pos = 0;
};

// An object that is no property bag.
class Plain : public Counted<IUnknown> {
 public:
  // Only IID_IUnknown is answered, so a query for the property bag interface fails with
  // E_NOINTERFACE.
  HRESULT QueryInterface(const IID& iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    AddRef();
    *out = this;
    return S_OK;
  }
};

// A null text becomes an empty string, so a test can compare an out-string that was never set.
inline std::wstring wideOf(const wchar_t* text) {
  return text ? std::wstring(text) : std::wstring();
}

}  // namespace fakes
