// Typed values of the dynamic property bag; the class and the type code always agree.
#pragma once

#include <cstdint>

#include "foundation/zu/dsc/wideString.h"
#include "sysapicpp/zusysapi.h"

// Holds a property's type code in a non-copyable polymorphic base. CmxTemplatePropertyValue<T>
// adds the value itself and takes the code from the CmxPropertyTypeCode specialization for T, so
// the code is fixed at construction by the stored C++ type and cannot disagree with it. A reader
// can switch on type() and downcast to the matching template.
class CmxPropertyValue {
 public:
  explicit CmxPropertyValue(std::int32_t type) noexcept : m_type(type) {}
  CmxPropertyValue(const CmxPropertyValue&) = delete;
  CmxPropertyValue& operator=(const CmxPropertyValue&) = delete;
  virtual ~CmxPropertyValue() = default;

  std::int32_t type() const noexcept { return m_type; }

 private:
  std::int32_t m_type;
};

// Declared but never defined: storing a type with no specialization below fails to compile, which
// limits values to these seven types.
template <class T>
struct CmxPropertyTypeCode;
template <>
struct CmxPropertyTypeCode<bool> {
  static constexpr std::int32_t value = kmxSysTypeBool;
};
template <>
struct CmxPropertyTypeCode<int> {
  static constexpr std::int32_t value = kmxSysTypeInt32;
};
template <>
struct CmxPropertyTypeCode<unsigned int> {
  static constexpr std::int32_t value = kmxSysTypeUInt32;
};
template <>
struct CmxPropertyTypeCode<double> {
  static constexpr std::int32_t value = kmxSysTypeDouble;
};
template <>
struct CmxPropertyTypeCode<_GUID> {
  static constexpr std::int32_t value = kmxSysTypeGuid;
};
// Strings are stored as CzuBStr, not as raw wide pointers.
template <>
struct CmxPropertyTypeCode<CzuBStr> {
  static constexpr std::int32_t value = kmxSysTypeString;
};
template <>
struct CmxPropertyTypeCode<mxSysAttrTimestampUTC> {
  static constexpr std::int32_t value = kmxSysTypeTimestamp;
};

template <class T>
class CmxTemplatePropertyValue final : public CmxPropertyValue {
 public:
  explicit CmxTemplatePropertyValue(const T& value)
      : CmxPropertyValue(CmxPropertyTypeCode<T>::value), m_value(value) {}

  T m_value;
};
