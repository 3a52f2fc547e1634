// The driver's own in-process property bag: typed properties keyed by a 32-bit tag, the set of
// modified tags, a lock a client may hold across calls, copying and tag enumeration. Every
// operation holds the bag's recursive lock from entry to return and never throws.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "CodeMart/CzuCS.h"
#include "sysapicpp/propbag/CmxPropertyValue.h"
#include "sysapicpp/propbag/ZUComObject.h"
#include "sysapicpp/zusysapi.h"

class CmxDynamicPropertyBag : public virtual CZUComObjectRootEx<CZUComMultiThreadModelNoCS>,
                              public ImxSysPropertyBag4 {
 public:
  CmxDynamicPropertyBag();
  virtual ~CmxDynamicPropertyBag();

  IUnknown* findInterface(const IID& iid) noexcept;

  HRESULT EnumPropertyTags(ImxSysEnumPropertyTag** tags) override;
  HRESULT HasProperty(std::uint32_t tag) override;
  HRESULT GetPropertyType(std::uint32_t tag, std::int32_t* type) override;
  HRESULT RemoveProperty(std::uint32_t tag) override;
  HRESULT RemoveAllProperties() override;
  HRESULT SetBool(std::uint32_t tag, std::int32_t value) override;
  HRESULT SetInt32(std::uint32_t tag, std::int32_t value) override;
  HRESULT SetUInt32(std::uint32_t tag, std::uint32_t value) override;
  HRESULT SetDouble(std::uint32_t tag, double value) override;
  HRESULT SetGuid(std::uint32_t tag, _GUID value) override;
  HRESULT SetString(std::uint32_t tag, const wchar_t* value) override;
  HRESULT UnsupportedOperation() override;
  HRESULT GetBool(std::uint32_t tag, std::int32_t* value) override;
  HRESULT GetInt32(std::uint32_t tag, std::int32_t* value) override;
  HRESULT GetUInt32(std::uint32_t tag, std::uint32_t* value) override;
  HRESULT GetDouble(std::uint32_t tag, double* value) override;
  HRESULT GetGuid(std::uint32_t tag, _GUID* value) override;
  HRESULT GetString(std::uint32_t tag, wchar_t** value) override;
  HRESULT GetTimestampAsLocalTime(std::uint32_t tag, std::int32_t* year, std::int32_t* month,
                                  std::int32_t* day, std::int32_t* hour, std::int32_t* minute,
                                  std::int32_t* second) override;
  HRESULT Clone(ImxSysPropertyBag** copy) override;
  HRESULT ClearModified() override;
  HRESULT EnumModifiedTags(ImxSysEnumPropertyTag** tags) override;
  HRESULT GetTimestamp(std::uint32_t tag, mxSysAttrTimestampUTC* value) override;
  HRESULT SetTimestamp(std::uint32_t tag, const mxSysAttrTimestampUTC* value) override;
  HRESULT Lock() override;
  HRESULT Unlock() override;
  HRESULT ClearModifiedTag(std::uint32_t tag, std::int32_t* anyModifiedLeft) override;
  HRESULT MarkModified(std::uint32_t tag) override;

  // Replaces this bag's content by a copy of source's, read through source's own operations.
  HRESULT copyFrom(ImxSysPropertyBag* source);

 private:
  // One property of source, read by its type and set here under the same tag.
  HRESULT copyProperty(ImxSysPropertyBag* source, ImxSysPropertyBag2* newer, std::uint32_t tag);
  template <class T>
  HRESULT setValue(std::uint32_t tag, const T& value);
  template <class T>
  HRESULT getValue(std::uint32_t tag, T& value);
  // Locked typed read into a caller's pointer (E_POINTER when it is null).
  template <class Stored, class Out>
  HRESULT readInto(std::uint32_t tag, Out* value);
  HRESULT enumerate(const std::set<unsigned int>& tags, ImxSysEnumPropertyTag** out);

  CodeMart::CzuCS m_lock;
  std::map<unsigned int, std::unique_ptr<CmxPropertyValue>> m_properties;
  std::set<unsigned int> m_modified;
  std::int32_t m_lockCount = 0;
};
