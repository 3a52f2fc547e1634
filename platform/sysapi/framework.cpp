// The stand-in's framework: device search by filter in the device file; every other operation
// answers "not implemented".
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "standin_internal.h"
#include "zusysapi_standin.h"

namespace zusysapistandin {
namespace {

// The filter's properties, read through its interface; each must be a text.
std::vector<std::pair<std::uint32_t, std::string>> filterTexts(ImxSysPropertyBag* filter,
                                                               HRESULT& hr) {
  // Collects (tag, UTF-8 text) pairs in the filter's own tag order, with hr carrying the outcome;
  // on any error the pairs gathered so far are still returned, and the caller discards them.
  std::vector<std::pair<std::uint32_t, std::string>> out;
  ImxSysEnumPropertyTag* tags = nullptr;
  hr = filter->EnumPropertyTags(&tags);
  // A filter with no properties answers S_FALSE here. It becomes S_OK with an empty list, and an
  // empty list later matches every device.
  if (hr == S_FALSE) {
    hr = S_OK;
    return out;
  }
  if (hr != S_OK) return out;
  std::uint32_t tag = 0, fetched = 0;
  // Tags are fetched one at a time, so fetched must be exactly 1. The loop ends at the first error
  // held in hr or when the enumerator runs dry.
  while (hr == S_OK && tags->Next(1, &tag, &fetched) == S_OK && fetched == 1) {
    std::int32_t type = 0;
    wchar_t* text = nullptr;
    hr = filter->GetPropertyType(tag, &type);
    // Only text properties can filter: an integer or any other type rejects the whole search with
    // E_INVALIDARG.
    if (hr == S_OK && type != kmxSysTypeString) hr = E_INVALIDARG;
    if (hr == S_OK) hr = filter->GetString(tag, &text);
    if (hr == S_OK) out.emplace_back(tag, wideToUtf8(joinSurrogates(text)));
    // The text is a counted block as built by allocCounted. Its count word sits one uint32 before
    // the first character, so freeing must start there.
    if (text) std::free(reinterpret_cast<std::uint32_t*>(text) - 1);
    // A text-typed property that holds no text makes GetString answer S_FALSE. That also rejects
    // the search, and the E_INVALIDARG ends the loop.
    if (hr == S_FALSE) hr = E_INVALIDARG;
  }
  tags->Release();
  return out;
}

// Serves two interfaces from one object that shares a single reference count from Counted; only
// bag creation and the filter search do any work.
class Framework final : public ImxSysFramework5, public ImxSysFrameworkQuery, Counted {
 public:
  std::uint32_t AddRef() override { return addRef(); }
  std::uint32_t Release() override { return release(); }
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // All five framework interface versions are answered through the ImxSysFramework5 base. answer
    // receives this already converted to the requested base, which matters because the two
    // interface bases sit at different addresses in the object.
    if (iid == IID_IUnknown || iid == IID_ImxSysFramework || iid == IID_ImxSysFramework2 ||
        iid == IID_ImxSysFramework3 || iid == IID_ImxSysFramework4 || iid == IID_ImxSysFramework5)
      return answer<ImxSysFramework5>(this, object);
    if (iid == IID_ImxSysFrameworkQuery) return answer<ImxSysFrameworkQuery>(this, object);
    return E_NOINTERFACE;
  }

  // A null result from newBag is reported as E_OUTOFMEMORY.
  HRESULT CreatePropertyBag(IUnknown** bag) override {
    if (!bag) return E_POINTER;
    *bag = newBag();
    return *bag ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT FindPropertyBagsByFilter(const wchar_t* target, std::int32_t mode,
                                   ImxSysPropertyBag* filter, ImxSysEnumObjects** found) override {
    // The count is raised before any check, so calls that fail on arguments or on an armed failure
    // still count as searches.
    ++gSearches;
    if (!found) return E_POINTER;
    *found = nullptr;
    {
      Control& c = control();
      std::lock_guard<std::mutex> g(c.lock);
      HRESULT hr = S_OK;
      // An armed search failure is used up here under the control lock, ahead of the argument
      // checks, so it fires even when target or filter is null.
      if (takeFailure(c.searchFailure, c.searchFailures, hr)) return hr;
    }
    static const std::wstring prefix = ZUSYSAPI_STANDIN_LOCAL_PREFIX;
    if (!target || !filter) return E_POINTER;
    // Only targets that begin with the local prefix, together with mode 2, are served; any other
    // mode gives E_INVALIDARG even with a valid prefix.
    if (std::wcsncmp(target, prefix.c_str(), prefix.size()) != 0 || mode != 2) return E_INVALIDARG;
    HRESULT hr = S_OK;
    const std::vector<std::pair<std::uint32_t, std::string>> wanted = filterTexts(filter, hr);
    if (hr != S_OK) return hr;

    std::vector<Device> devices;
    // The device file is read anew on every search, so edits show up on the next call. An invalid
    // file gives E_FAIL, while a missing one simply yields no devices.
    if (!loadDevices(devices)) return E_FAIL;
    std::vector<IUnknown*> bags;
    for (const Device& dev : devices) {
      if (!matches(dev, wanted)) continue;
      // Each matching device gets its own bag built from that device's properties and armed
      // per-tag failures.
      ImxSysPropertyBag2* bag = newBag(dev.properties, dev.failures);
      if (!bag) {
        for (IUnknown* b : bags) b->Release();
        return E_OUTOFMEMORY;
      }
      bags.push_back(bag);
    }
    // When nothing matches, the result is S_FALSE and *found stays null; no empty enumerator is
    // returned.
    if (bags.empty()) return S_FALSE;
    // Bags are released only when this fails, so after success the enumerator is left holding the
    // one reference made for each bag.
    ImxSysEnumObjects* list = newObjectEnumerator(bags);
    if (!list) {
      for (IUnknown* b : bags) b->Release();
      return E_OUTOFMEMORY;
    }
    *found = list;
    return S_OK;
  }

  // Everything below is not offered by the stand-in.
  HRESULT FindPropertyBags(const wchar_t*, ImxSysEnumObjects**) override { return E_NOTIMPL; }
  HRESULT GetNameList(const wchar_t*, ImxSysEnumStringList**) override { return E_NOTIMPL; }
  HRESULT GetPropertyBag(const wchar_t*, IUnknown**) override { return E_NOTIMPL; }
  HRESULT GetObjectList(const wchar_t*, ImxSysEnumObjects**) override { return E_NOTIMPL; }
  HRESULT RegisterNotification(const wchar_t*, ImxSysNotificationHandler*, void*) override {
    return E_NOTIMPL;
  }
  HRESULT SetTagList(IUnknown*, std::uint32_t, const std::uint32_t*, std::int32_t) override {
    return E_NOTIMPL;
  }
  HRESULT SetTextNumber(const wchar_t*, std::uint32_t) override { return E_NOTIMPL; }
  HRESULT ForwardCall(void*, void*, void*, void*, void*) override { return E_NOTIMPL; }
  HRESULT QueryTextPair(const wchar_t*, const wchar_t*, std::uint32_t, std::int32_t*, wchar_t**,
                        wchar_t**) override {
    return E_NOTIMPL;
  }
  HRESULT QueryObjectText(IUnknown*, std::int32_t, std::int32_t*, wchar_t**) override {
    return E_NOTIMPL;
  }
  HRESULT SetTextTriple(const wchar_t*, const wchar_t*, const wchar_t*) override {
    return E_NOTIMPL;
  }
  HRESULT GetObjectText(IUnknown*, std::uint32_t, wchar_t**) override { return E_NOTIMPL; }
  HRESULT SetTextFlag(const wchar_t*, std::int32_t) override { return E_NOTIMPL; }
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT Reserved4() override { return E_NOTIMPL; }
  HRESULT GetTextForFlagNumber(const wchar_t*, std::int32_t, std::uint32_t, wchar_t**) override {
    return E_NOTIMPL;
  }
  HRESULT SetTextsWithObject(const wchar_t*, const wchar_t*, std::int32_t, const wchar_t*,
                             IUnknown*) override {
    return E_NOTIMPL;
  }
  HRESULT SetTextsWithFlag(const wchar_t*, const wchar_t*, std::int32_t, const wchar_t*) override {
    return E_NOTIMPL;
  }
  HRESULT SetTextPair(const wchar_t*, const wchar_t*) override { return E_NOTIMPL; }
  HRESULT QueryTextValue(const wchar_t*, void*, std::uint32_t*, wchar_t**) override {
    return E_NOTIMPL;
  }
  HRESULT ForwardFlagCall(std::int32_t, void*, void*, void*, void*) override { return E_NOTIMPL; }
  HRESULT QueryObjectFlags(IUnknown*, std::int32_t, std::int32_t, std::int32_t*,
                           wchar_t**) override {
    return E_NOTIMPL;
  }
  HRESULT Reserved5() override { return E_NOTIMPL; }
  HRESULT Reserved6() override { return E_NOTIMPL; }
  HRESULT Reserved7() override { return E_NOTIMPL; }
  HRESULT Reserved8() override { return E_NOTIMPL; }
  HRESULT GetPropertyBagForText(const wchar_t*, IUnknown*, std::int32_t, wchar_t**,
                                IUnknown**) override {
    return E_NOTIMPL;
  }
  HRESULT QueryTextNumber(const wchar_t*, std::uint32_t, std::int32_t*, wchar_t**) override {
    return E_NOTIMPL;
  }
  HRESULT FindPropertyBagsByText(const wchar_t*, ImxSysEnumObjects**) override { return E_NOTIMPL; }
  HRESULT ImportItems(const wchar_t*, ImxSysPropertyBagCollection*, ImxSysPropertyBagCollection*,
                      std::uint32_t, std::uint32_t, const mxSysImportItem*, std::int32_t,
                      std::int32_t*, ImxSysEnumObjects**) override {
    return E_NOTIMPL;
  }
  HRESULT QueryTextsMixed(const wchar_t*, std::int32_t, std::uint32_t, const wchar_t*,
                          std::uint32_t, IUnknown*, wchar_t**, wchar_t**) override {
    return E_NOTIMPL;
  }
  HRESULT QueryTextNumberText(const wchar_t*, std::uint32_t, const wchar_t*, wchar_t**) override {
    return E_NOTIMPL;
  }
  HRESULT QueryTextNumberA(const wchar_t*, std::uint32_t, wchar_t**) override { return E_NOTIMPL; }
  HRESULT QueryTextNumberB(const wchar_t*, std::uint32_t, wchar_t**) override { return E_NOTIMPL; }
};

}  // namespace

// Returns null when allocation fails.
ImxSysFramework5* newFramework() { return new (std::nothrow) Framework; }

}  // namespace zusysapistandin
