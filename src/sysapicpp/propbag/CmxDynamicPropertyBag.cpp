/*
 * Implements a property bag held in memory: m_properties keeps one typed value object per tag, and
 * m_modified holds the tags marked as changed. Every public operation takes m_lock through
 * Section, and the setters take it again on the same thread while copyFrom runs. These operations
 * are called through the library's interfaces, so every failure comes back as an HRESULT, with
 * guarded turning escaping exceptions into E_OUTOFMEMORY or E_FAIL. copyFrom rebuilds the bag from
 * another bag through the typed setters and then takes over the source's modified marks; Clone
 * uses it and clears the clone's marks.
 */
#include "sysapicpp/propbag/CmxDynamicPropertyBag.h"

#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "foundation/zu/dsc/absTime.h"
#include "sysapicpp/ComRef.h"
#include "sysapicpp/propbag/CmxSysEnumPropertyTags.h"

namespace {

// Holds a critical section for one scope.
class Section {
 public:
  explicit Section(CodeMart::CzuCS& cs) : cs_(cs) { cs_.lock(-1); }
  ~Section() { cs_.unlock(); }
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

 private:
  CodeMart::CzuCS& cs_;
};

// Runs an operation body; an exception that escapes it becomes an HRESULT, since these
// operations are called through the library's interfaces.
template <class F>
HRESULT guarded(F&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

// A timestamp with both parts zero counts as unset: GetTimestampAsLocalTime leaves its fields at
// -1, and readTimestamp falls back to it.
bool isZero(const mxSysAttrTimestampUTC& t) { return t.fraction == 0 && t.seconds == 0; }

// A tag enumerator's tags, one at a time.
template <class F>
HRESULT forEachTag(ImxSysEnumPropertyTag* tags, F&& f) {
  std::uint32_t tag = 0;
  std::uint32_t fetched = 0;
  // Tags are fetched one per call; any result other than S_OK, or a call that fetches nothing,
  // ends the walk with S_OK, so an enumerator error stops it quietly. The first negative result of
  // f ends the walk and is returned.
  while (tags->Next(1, &tag, &fetched) == S_OK && fetched == 1) {
    const HRESULT hr = f(tag);
    if (hr < 0) return hr;
  }
  return S_OK;
}

// The source's newer interface (timestamps in UTC, modified tags), or null when it lacks one.
sysapicpp::ComRef<ImxSysPropertyBag2> newerInterfaceOf(ImxSysPropertyBag* source) {
  void* queried = nullptr;
  // Any result other than S_OK counts as no newer interface and gives an empty ComRef.
  if (source->QueryInterface(IID_ImxSysPropertyBag2, &queried) != S_OK) return {};
  return sysapicpp::ComRef<ImxSysPropertyBag2>(static_cast<ImxSysPropertyBag2*>(queried));
}

// The tags the source marks as modified; none when it cannot say.
std::set<unsigned int> modifiedTagsOf(ImxSysPropertyBag2* newer) {
  std::set<unsigned int> modified;
  if (!newer) return modified;
  sysapicpp::ComRef<ImxSysEnumPropertyTag> marks;
  // A success without an enumerator, or any failure, gives the empty set.
  if (newer->EnumModifiedTags(marks.out()) == S_OK && marks) {
    forEachTag(marks.get(), [&](std::uint32_t tag) {
      modified.insert(tag);
      return S_OK;
    });
  }
  return modified;
}

// A timestamp of the source in UTC. A source without the newer interface gives only local
// calendar fields; those convert back to an absolute time where they have one (years after
// 1903), and to the zero timestamp otherwise.
HRESULT readTimestamp(ImxSysPropertyBag* source, ImxSysPropertyBag2* newer, std::uint32_t tag,
                      mxSysAttrTimestampUTC& v) {
  // With the newer interface, the UTC value is read directly and its result is returned unchanged.
  if (newer) return newer->GetTimestamp(tag, &v);
  std::int32_t f[6];
  const HRESULT r = source->GetTimestampAsLocalTime(tag, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
  // A failed read, or a year of 1903 or earlier, returns the read's result with v untouched, so
  // the caller's zero timestamp stands.
  if (r < 0 || f[0] <= 1903) return r;
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so year 2021 and month 3 become tm_year 121
  // and tm_mon 2; tm_isdst -1 leaves daylight saving undetermined.
  local.tm_year = f[0] - 1900;
  local.tm_mon = f[1] - 1;
  local.tm_mday = f[2];
  local.tm_hour = f[3];
  local.tm_min = f[4];
  local.tm_sec = f[5];
  local.tm_isdst = -1;
  try {
    const zu::dsc::AbsTime a = zu::dsc::LocalDateTimeToAbsTime(local);
    // A result equal to kLowestAbsTime is treated like a failed conversion, and v stays zero.
    if (!(a.seconds == zu::dsc::kLowestAbsTime.seconds &&
          a.fraction == zu::dsc::kLowestAbsTime.fraction))
      v = mxSysAttrTimestampUTC{a.fraction, a.seconds};
  } catch (...) {
    // no absolute form: the zero timestamp
  }
  return r;
}

}  // namespace

CmxDynamicPropertyBag::CmxDynamicPropertyBag() = default;

CmxDynamicPropertyBag::~CmxDynamicPropertyBag() { RemoveAllProperties(); }

IUnknown* CmxDynamicPropertyBag::findInterface(const IID& iid) noexcept {
  // All five interface IDs, IUnknown included, resolve to the same pointer cast to
  // ImxSysPropertyBag4; any other ID gives null.
  if (iid == IID_IUnknown || iid == IID_ImxSysPropertyBag || iid == IID_ImxSysPropertyBag2 ||
      iid == IID_ImxSysPropertyBag3 || iid == IID_ImxSysPropertyBag4)
    return static_cast<ImxSysPropertyBag4*>(this);
  return nullptr;
}

HRESULT CmxDynamicPropertyBag::enumerate(const std::set<unsigned int>& tags,
                                         ImxSysEnumPropertyTag** out) {
  // The output is cleared before anything else, so callers see null unless S_OK comes back; an
  // empty tag set gives S_FALSE and no enumerator.
  if (!out) return E_POINTER;
  *out = nullptr;
  if (tags.empty()) return S_FALSE;
  auto* list = CZUComObject<CmxSysEnumPropertyTagsSTL>::tryCreate(tags);
  if (!list) return E_OUTOFMEMORY;
  *out = list;
  return S_OK;
}

HRESULT CmxDynamicPropertyBag::EnumPropertyTags(ImxSysEnumPropertyTag** tags) {
  Section s(m_lock);
  return guarded([&] {
    std::set<unsigned int> all;
    for (const auto& entry : m_properties) all.insert(all.end(), entry.first);
    return enumerate(all, tags);
  });
}

HRESULT CmxDynamicPropertyBag::HasProperty(std::uint32_t tag) {
  Section s(m_lock);
  return m_properties.count(tag) ? S_OK : S_FALSE;
}

HRESULT CmxDynamicPropertyBag::GetPropertyType(std::uint32_t tag, std::int32_t* type) {
  Section s(m_lock);
  auto it = m_properties.find(tag);
  // The tag is checked before the output pointer, so an unknown tag reports kPropertyNotFound even
  // when type is null.
  if (it == m_properties.end()) return kPropertyNotFound;
  if (!type) return E_POINTER;
  *type = it->second->type();
  return S_OK;
}

HRESULT CmxDynamicPropertyBag::RemoveProperty(std::uint32_t tag) {
  Section s(m_lock);
  auto it = m_properties.find(tag);
  if (it == m_properties.end()) return kPropertyNotFound;
  m_properties.erase(it);
  // The mark goes with the value, so re-adding the tag later marks it afresh through setValue.
  m_modified.erase(tag);
  return S_OK;
}

HRESULT CmxDynamicPropertyBag::RemoveAllProperties() {
  Section s(m_lock);
  m_properties.clear();
  m_modified.clear();
  return S_OK;
}

template <class T>
HRESULT CmxDynamicPropertyBag::setValue(std::uint32_t tag, const T& value) {
  // copyFrom already holds m_lock when it calls the setters, so this section takes it again on the
  // same thread.
  Section s(m_lock);
  return guarded([&] {
    auto it = m_properties.find(tag);
    // A new tag takes the type of its first value; every later set of that tag must use the same
    // T.
    if (it == m_properties.end()) {
      auto created = std::make_unique<CmxTemplatePropertyValue<T>>(value);
      m_modified.insert(tag);  // first, so that a failure here leaves no unmarked value behind
      try {
        m_properties.emplace(tag, std::move(created));
      } catch (...) {
        m_modified.erase(tag);
        throw;
      }
      return S_OK;
    }
    auto* typed = dynamic_cast<CmxTemplatePropertyValue<T>*>(it->second.get());
    // A tag that holds another type keeps its value and is not marked.
    if (!typed) return kPropertyTypeMismatch;
    // The tag is marked even when the new value equals the old one.
    m_modified.insert(tag);
    typed->m_value = value;
    return S_OK;
  });
}

template <class T>
HRESULT CmxDynamicPropertyBag::getValue(std::uint32_t tag, T& value) {
  // No lock is taken here; every caller holds m_lock first.
  auto it = m_properties.find(tag);
  if (it == m_properties.end()) return kPropertyNotFound;
  // The stored type must match T exactly, so a value stored by SetInt32 cannot be read by
  // GetUInt32.
  auto* typed = dynamic_cast<const CmxTemplatePropertyValue<T>*>(it->second.get());
  if (!typed) return kPropertyTypeMismatch;
  value = typed->m_value;
  return S_OK;
}

template <class Stored, class Out>
HRESULT CmxDynamicPropertyBag::readInto(std::uint32_t tag, Out* value) {
  Section s(m_lock);
  if (!value) return E_POINTER;
  Stored v{};
  const HRESULT hr = getValue(tag, v);
  if (hr == S_OK) *value = v;  // the caller's value is left as it was on failure
  return hr;
}

HRESULT CmxDynamicPropertyBag::SetBool(std::uint32_t tag, std::int32_t value) {
  // Any non-zero value is stored as true, and GetBool gives it back as 1.
  return setValue<bool>(tag, value != 0);
}
HRESULT CmxDynamicPropertyBag::SetInt32(std::uint32_t tag, std::int32_t value) {
  return setValue<int>(tag, value);
}
HRESULT CmxDynamicPropertyBag::SetUInt32(std::uint32_t tag, std::uint32_t value) {
  return setValue<unsigned int>(tag, value);
}
HRESULT CmxDynamicPropertyBag::SetDouble(std::uint32_t tag, double value) {
  return setValue<double>(tag, value);
}
HRESULT CmxDynamicPropertyBag::SetGuid(std::uint32_t tag, _GUID value) {
  return setValue<_GUID>(tag, value);
}

HRESULT CmxDynamicPropertyBag::SetString(std::uint32_t tag, const wchar_t* value) {
  return guarded([&] {
    CzuBStr copy(value, false);
    // The duplication reports no failure of its own: a non-empty text that came back empty
    // could not be allocated.
    if (value && *value && !copy.get()) return E_OUTOFMEMORY;
    // A null or empty value skips that check and is stored through the same setter as any other
    // text.
    return setValue<CzuBStr>(tag, copy);
  });
}

HRESULT CmxDynamicPropertyBag::SetTimestamp(std::uint32_t tag, const mxSysAttrTimestampUTC* value) {
  if (!value) return E_POINTER;
  return setValue<mxSysAttrTimestampUTC>(tag, *value);
}

HRESULT CmxDynamicPropertyBag::UnsupportedOperation() { return E_NOTIMPL; }

HRESULT CmxDynamicPropertyBag::GetBool(std::uint32_t tag, std::int32_t* value) {
  Section s(m_lock);
  if (!value) return E_POINTER;
  bool flag = false;
  // The output is always written: 0 when the tag is missing or holds another type, and otherwise 1
  // or 0 according to the stored value.
  const HRESULT hr = getValue(tag, flag);
  *value = hr == S_OK && flag ? 1 : 0;
  return hr;
}

HRESULT CmxDynamicPropertyBag::GetInt32(std::uint32_t tag, std::int32_t* value) {
  return readInto<int>(tag, value);
}

HRESULT CmxDynamicPropertyBag::GetUInt32(std::uint32_t tag, std::uint32_t* value) {
  return readInto<unsigned int>(tag, value);
}

HRESULT CmxDynamicPropertyBag::GetDouble(std::uint32_t tag, double* value) {
  return readInto<double>(tag, value);
}

HRESULT CmxDynamicPropertyBag::GetGuid(std::uint32_t tag, _GUID* value) {
  return readInto<_GUID>(tag, value);
}

HRESULT CmxDynamicPropertyBag::GetString(std::uint32_t tag, wchar_t** value) {
  Section s(m_lock);
  if (!value) return E_POINTER;
  *value = nullptr;
  auto it = m_properties.find(tag);
  if (it == m_properties.end()) return kPropertyNotFound;
  auto* typed = dynamic_cast<const CmxTemplatePropertyValue<CzuBStr>*>(it->second.get());
  if (!typed) return kPropertyTypeMismatch;
  // An empty text is handed out as a counted text of length 0, never as null.
  const wchar_t* text = typed->m_value.get();
  *value = allocWideString(text ? text : L"");
  // A null result from allocWideString is reported as E_OUTOFMEMORY.
  return *value ? S_OK : E_OUTOFMEMORY;
}

HRESULT CmxDynamicPropertyBag::GetTimestamp(std::uint32_t tag, mxSysAttrTimestampUTC* value) {
  return readInto<mxSysAttrTimestampUTC>(tag, value);
}

HRESULT CmxDynamicPropertyBag::GetTimestampAsLocalTime(std::uint32_t tag, std::int32_t* year,
                                                       std::int32_t* month, std::int32_t* day,
                                                       std::int32_t* hour, std::int32_t* minute,
                                                       std::int32_t* second) {
  Section s(m_lock);
  // All six outputs are checked before any is written, so a single null pointer leaves every field
  // untouched.
  std::int32_t* fields[] = {year, month, day, hour, minute, second};
  for (std::int32_t* f : fields)
    if (!f) return E_POINTER;
  for (std::int32_t* f : fields) *f = -1;
  mxSysAttrTimestampUTC t{};
  const HRESULT hr = getValue(tag, t);
  // A zero timestamp returns S_OK, since hr is S_OK there, and the fields stay at -1.
  if (hr != S_OK || isZero(t)) return hr;
  try {
    std::tm local{};
    // The std::tm is shifted back to calendar numbers: tm_year 124 becomes 2024, and tm_mon 0
    // becomes month 1.
    zu::dsc::absTimeToLocalTime(local, zu::dsc::AbsTime{t.fraction, t.seconds}, true);
    *year = local.tm_year + 1900;
    *month = local.tm_mon + 1;
    *day = local.tm_mday;
    *hour = local.tm_hour;
    *minute = local.tm_min;
    *second = local.tm_sec;
  } catch (...) {
    // No local calendar form: the fields stay at -1.
  }
  // S_OK is returned even when the conversion threw.
  return S_OK;
}

HRESULT CmxDynamicPropertyBag::copyFrom(ImxSysPropertyBag* source) {
  // The null check comes before the lock; RemoveAllProperties and each setter below take m_lock
  // again on the same thread.
  if (!source) return E_POINTER;
  Section s(m_lock);
  return guarded([&]() -> HRESULT {
    RemoveAllProperties();
    const sysapicpp::ComRef<ImxSysPropertyBag2> newer = newerInterfaceOf(source);
    // Each setter marks its own tag, so the source's marks are gathered first and replace
    // m_modified only after every copy; a source without the newer interface leaves no tag marked.
    std::set<unsigned int> modified = modifiedTagsOf(newer.get());
    sysapicpp::ComRef<ImxSysEnumPropertyTag> tags;
    HRESULT hr = source->EnumPropertyTags(tags.out());
    // A failed enumeration leaves the bag emptied; a success without an enumerator copies nothing.
    if (hr < 0) return hr;
    if (tags) {
      hr = forEachTag(tags.get(),
                      [&](std::uint32_t tag) { return copyProperty(source, newer.get(), tag); });
      // The copy stops at the first failing tag; the tags already copied stay, each marked by its
      // setter.
      if (hr < 0) return hr;
    }
    m_modified = std::move(modified);
    return S_OK;
  });
}

HRESULT CmxDynamicPropertyBag::copyProperty(ImxSysPropertyBag* source, ImxSysPropertyBag2* newer,
                                            std::uint32_t tag) {
  std::int32_t type = 0;
  HRESULT r = source->GetPropertyType(tag, &type);
  if (r < 0) return r;
  switch (type) {
    case kmxSysTypeBool: {
      std::int32_t v = 0;
      if ((r = source->GetBool(tag, &v)) < 0) return r;
      return SetBool(tag, v);
    }
    case kmxSysTypeInt32: {
      std::int32_t v = 0;
      if ((r = source->GetInt32(tag, &v)) < 0) return r;
      return SetInt32(tag, v);
    }
    case kmxSysTypeUInt32: {
      std::uint32_t v = 0;
      if ((r = source->GetUInt32(tag, &v)) < 0) return r;
      return SetUInt32(tag, v);
    }
    case kmxSysTypeDouble: {
      double v = 0;
      if ((r = source->GetDouble(tag, &v)) < 0) return r;
      return SetDouble(tag, v);
    }
    case kmxSysTypeGuid: {
      _GUID v{};
      if ((r = source->GetGuid(tag, &v)) < 0) return r;
      return SetGuid(tag, v);
    }
    case kmxSysTypeString: {
      CzuBStr v;
      if ((r = source->GetString(tag, v.out())) < 0) return r;
      // A null text from the source is stored as the empty text.
      return SetString(tag, v.get() ? v.get() : L"");
    }
    case kmxSysTypeTimestamp: {
      mxSysAttrTimestampUTC v{};
      // Going through readTimestamp means a source without the newer interface still yields a UTC
      // value or zero.
      if ((r = readTimestamp(source, newer, tag, v)) < 0) return r;
      return SetTimestamp(tag, &v);
    }
    // A type this bag cannot store makes the whole copyFrom fail.
    default: return E_FAIL;
  }
}

HRESULT CmxDynamicPropertyBag::Clone(ImxSysPropertyBag** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  Section s(m_lock);
  auto* clone = CZUComObject<CmxDynamicPropertyBag>::tryCreate();
  if (!clone) return E_OUTOFMEMORY;
  // A copy that fails is reported, and no partial clone is handed out.
  const HRESULT hr = clone->copyFrom(this);
  if (hr < 0) {
    clone->Release();
    return hr;
  }
  // The clone keeps none of the marks this bag had.
  clone->ClearModified();
  *copy = clone;
  return S_OK;
}

HRESULT CmxDynamicPropertyBag::ClearModified() {
  Section s(m_lock);
  // S_FALSE tells the caller there were no marks to clear.
  if (m_modified.empty()) return S_FALSE;
  m_modified.clear();
  return S_OK;
}

HRESULT CmxDynamicPropertyBag::EnumModifiedTags(ImxSysEnumPropertyTag** tags) {
  Section s(m_lock);
  return guarded([&] { return enumerate(m_modified, tags); });
}

HRESULT CmxDynamicPropertyBag::Lock() {
  Section s(m_lock);
  // m_lock is held once more beyond this call, and m_lockCount counts these holds; other threads
  // wait on every operation until a matching Unlock. Two Lock calls need two Unlock calls.
  m_lock.lock(-1);
  ++m_lockCount;
  return S_OK;
}

HRESULT CmxDynamicPropertyBag::Unlock() {
  Section s(m_lock);
  // An Unlock with no outstanding Lock returns E_FAIL and leaves m_lock as it was, so after one
  // Lock the second Unlock fails.
  if (m_lockCount == 0) return E_FAIL;
  --m_lockCount;
  m_lock.unlock();
  return S_OK;
}

HRESULT CmxDynamicPropertyBag::ClearModifiedTag(std::uint32_t tag, std::int32_t* anyModifiedLeft) {
  Section s(m_lock);
  HRESULT hr = S_FALSE;
  // The result is kPropertyNotFound for an unknown tag, S_OK when a mark was removed, and S_FALSE
  // for a present but unmarked tag.
  if (!m_properties.count(tag))
    hr = kPropertyNotFound;
  else if (m_modified.erase(tag))
    hr = S_OK;
  // When given, the flag is written in every case, including kPropertyNotFound.
  if (anyModifiedLeft) *anyModifiedLeft = m_modified.empty() ? 0 : 1;
  return hr;
}

HRESULT CmxDynamicPropertyBag::MarkModified(std::uint32_t tag) {
  Section s(m_lock);
  // Only tags that hold a value can be marked.
  if (!m_properties.count(tag)) return kPropertyNotFound;
  return guarded([&] {
    m_modified.insert(tag);
    return S_OK;
  });
}
