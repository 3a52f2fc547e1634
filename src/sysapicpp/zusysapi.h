// The binary interface of the system configuration library (libzusysapi.so.1): result codes,
// interface identifiers and the COM-style interfaces that the driver calls and implements.
// The driver and the stand-in library under platform/sysapi both include this one header, so the
// two sides can never disagree on a slot or an identifier.
//
// Conventions of every interface:
//  - the first three operations are QueryInterface, AddRef and Release;
//  - results are HRESULTs, negative on failure;
//  - texts given to the library are NUL-terminated wide texts (wchar_t is 32 bits here);
//  - texts returned by the library are counted wide texts owned by the caller: a 32-bit character
//    count, the characters and a terminating 0, the returned pointer addressing the first
//    character, the whole block allocated with malloc (freed with free of the count word).
#pragma once

#include <cstdint>
#include <cstring>
#include <cwchar>

static_assert(sizeof(wchar_t) == 4, "the library's wide texts are 32-bit characters");

using HRESULT = std::int32_t;

// ---- Result codes ----------------------------------------------------------------------------
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// A property bag has no property with the tag asked for.
constexpr HRESULT kPropertyNotFound = static_cast<HRESULT>(0x80040371u);
// A property bag holds the tag with a value of another type.
constexpr HRESULT kPropertyTypeMismatch = static_cast<HRESULT>(0x80040370u);

inline bool zusysFailed(HRESULT hr) { return hr < 0; }

// ---- Identifiers -----------------------------------------------------------------------------
struct _GUID {  // NOLINT(bugprone-reserved-identifier): the library's own name
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using GUID = _GUID;
using IID = _GUID;

inline bool operator==(const _GUID& a, const _GUID& b) {
  return std::memcmp(&a, &b, sizeof(_GUID)) == 0;
}
inline bool operator!=(const _GUID& a, const _GUID& b) { return !(a == b); }

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_ImxSysPropertyBag = {
    0x7A3E0101, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x10, 0x00, 0x00, 0x01}};
inline constexpr IID IID_ImxSysPropertyBag2 = {
    0x7A3E0102, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x10, 0x00, 0x00, 0x02}};
inline constexpr IID IID_ImxSysPropertyBag3 = {
    0x7A3E0103, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x10, 0x00, 0x00, 0x03}};
inline constexpr IID IID_ImxSysPropertyBag4 = {
    0x7A3E0104, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x10, 0x00, 0x00, 0x04}};
inline constexpr IID IID_ImxSysEnumPropertyTag = {
    0x7A3E0201, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x20, 0x00, 0x00, 0x01}};
inline constexpr IID IID_ImxSysEnumStringList = {
    0x7A3E0202, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x20, 0x00, 0x00, 0x02}};
inline constexpr IID IID_ImxSysEnumObjects = {
    0x7A3E0203, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x20, 0x00, 0x00, 0x03}};
inline constexpr IID IID_ImxSysNotificationHandler = {
    0x7A3E0301, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x30, 0x00, 0x00, 0x01}};
inline constexpr IID IID_ImxSysPropertyBagCollection = {
    0x7A3E0401, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x40, 0x00, 0x00, 0x01}};
inline constexpr IID IID_ImxSysFramework = {
    0x7A3E0501, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x50, 0x00, 0x00, 0x01}};
inline constexpr IID IID_ImxSysFramework2 = {
    0x7A3E0502, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x50, 0x00, 0x00, 0x02}};
inline constexpr IID IID_ImxSysFramework3 = {
    0x7A3E0503, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x50, 0x00, 0x00, 0x03}};
inline constexpr IID IID_ImxSysFramework4 = {
    0x7A3E0504, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x50, 0x00, 0x00, 0x04}};
inline constexpr IID IID_ImxSysFramework5 = {
    0x7A3E0505, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x50, 0x00, 0x00, 0x05}};
inline constexpr IID IID_ImxSysFrameworkQuery = {
    0x7A3E0506, 0x5C1D, 0x4E70, {0x9B, 0x21, 0x6D, 0x5A, 0x50, 0x00, 0x00, 0x06}};

// ---- Property values -------------------------------------------------------------------------
// Type codes of property values, as GetPropertyType reports them.
enum mxSysPropertyType : std::int32_t {
  kmxSysTypeBool = 1,
  kmxSysTypeInt32 = 2,
  kmxSysTypeUInt32 = 3,
  kmxSysTypeDouble = 4,
  kmxSysTypeGuid = 5,
  kmxSysTypeString = 6,
  kmxSysTypeTimestamp = 7,
};

// An absolute time: fraction of a second in units of 2^-64 s, then whole seconds since
// 1904-01-01 00:00 UTC.
struct mxSysAttrTimestampUTC {
  std::uint64_t fraction;
  std::int64_t seconds;
};
static_assert(sizeof(mxSysAttrTimestampUTC) == 16, "timestamps are 16 bytes");

// ---- Interfaces ------------------------------------------------------------------------------
// Objects are destroyed through Release only, never through an interface pointer.
struct IUnknown {
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct ImxSysEnumPropertyTag : IUnknown {
  // S_FALSE once fewer than count tags were left.
  virtual HRESULT Next(std::uint32_t count, std::uint32_t* tags, std::uint32_t* fetched) = 0;
  virtual HRESULT Skip(std::uint32_t count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(ImxSysEnumPropertyTag** copy) = 0;

 protected:
  ~ImxSysEnumPropertyTag() = default;
};

struct ImxSysEnumStringList : IUnknown {
  // Every text handed out is a counted wide text that the caller frees.
  virtual HRESULT Next(std::uint32_t count, wchar_t** texts, std::uint32_t* fetched) = 0;
  virtual HRESULT Skip(std::uint32_t count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(ImxSysEnumStringList** copy) = 0;

 protected:
  ~ImxSysEnumStringList() = default;
};

// Enumerator of objects (property bags of found devices); each object handed out carries one
// reference for the caller.
struct ImxSysEnumObjects : IUnknown {
  virtual HRESULT Next(std::uint32_t count, IUnknown** objects, std::uint32_t* fetched) = 0;
  virtual HRESULT Skip(std::uint32_t count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(ImxSysEnumObjects** copy) = 0;

 protected:
  ~ImxSysEnumObjects() = default;
};

struct ImxSysPropertyBag : IUnknown {
  virtual HRESULT EnumPropertyTags(ImxSysEnumPropertyTag** tags) = 0;
  virtual HRESULT HasProperty(std::uint32_t tag) = 0;
  virtual HRESULT GetPropertyType(std::uint32_t tag, std::int32_t* type) = 0;
  virtual HRESULT RemoveProperty(std::uint32_t tag) = 0;
  virtual HRESULT RemoveAllProperties() = 0;
  virtual HRESULT SetBool(std::uint32_t tag, std::int32_t value) = 0;
  virtual HRESULT SetInt32(std::uint32_t tag, std::int32_t value) = 0;
  virtual HRESULT SetUInt32(std::uint32_t tag, std::uint32_t value) = 0;
  virtual HRESULT SetDouble(std::uint32_t tag, double value) = 0;
  virtual HRESULT SetGuid(std::uint32_t tag, _GUID value) = 0;
  virtual HRESULT SetString(std::uint32_t tag, const wchar_t* value) = 0;
  virtual HRESULT UnsupportedOperation() = 0;
  virtual HRESULT GetBool(std::uint32_t tag, std::int32_t* value) = 0;
  virtual HRESULT GetInt32(std::uint32_t tag, std::int32_t* value) = 0;
  virtual HRESULT GetUInt32(std::uint32_t tag, std::uint32_t* value) = 0;
  virtual HRESULT GetDouble(std::uint32_t tag, double* value) = 0;
  virtual HRESULT GetGuid(std::uint32_t tag, _GUID* value) = 0;
  virtual HRESULT GetString(std::uint32_t tag, wchar_t** value) = 0;
  virtual HRESULT GetTimestampAsLocalTime(std::uint32_t tag, std::int32_t* year,
                                          std::int32_t* month, std::int32_t* day,
                                          std::int32_t* hour, std::int32_t* minute,
                                          std::int32_t* second) = 0;
  virtual HRESULT Clone(ImxSysPropertyBag** copy) = 0;

 protected:
  ~ImxSysPropertyBag() = default;
};

struct ImxSysPropertyBag2 : ImxSysPropertyBag {
  virtual HRESULT ClearModified() = 0;
  virtual HRESULT EnumModifiedTags(ImxSysEnumPropertyTag** tags) = 0;
  virtual HRESULT GetTimestamp(std::uint32_t tag, mxSysAttrTimestampUTC* value) = 0;
  virtual HRESULT SetTimestamp(std::uint32_t tag, const mxSysAttrTimestampUTC* value) = 0;

 protected:
  ~ImxSysPropertyBag2() = default;
};

struct ImxSysPropertyBag3 : ImxSysPropertyBag2 {
  virtual HRESULT Lock() = 0;
  virtual HRESULT Unlock() = 0;

 protected:
  ~ImxSysPropertyBag3() = default;
};

struct ImxSysPropertyBag4 : ImxSysPropertyBag3 {
  virtual HRESULT ClearModifiedTag(std::uint32_t tag, std::int32_t* anyModifiedLeft) = 0;
  virtual HRESULT MarkModified(std::uint32_t tag) = 0;

 protected:
  ~ImxSysPropertyBag4() = default;
};

struct ImxSysPropertyBagCollection : IUnknown {
  virtual HRESULT Add(ImxSysPropertyBag* bag) = 0;
  virtual HRESULT GetCount(std::uint32_t* count) = 0;
  virtual HRESULT GetItem(std::uint32_t index, ImxSysPropertyBag** bag) = 0;

 protected:
  ~ImxSysPropertyBagCollection() = default;
};

// Implemented by the caller of a notification registration. The context is the caller's own
// pointer, handed back unchanged.
struct ImxSysNotificationHandler : IUnknown {
  virtual HRESULT Notify(void* context, std::int32_t event, ImxSysEnumStringList* texts) = 0;

 protected:
  ~ImxSysNotificationHandler() = default;
};

// One item of an import: an object pointer twice and a value.
struct mxSysImportItem {
  void* object;
  void* objectAgain;
  std::uint32_t value;
};

// The framework: device searches and the library's other services. Texts out are counted wide
// texts owned by the caller; objects out carry one reference for the caller.
struct ImxSysFramework : IUnknown {
  virtual HRESULT FindPropertyBags(const wchar_t* target, ImxSysEnumObjects** found) = 0;
  // Search of target ("//" + local system + "/" + expert list) in the given mode; the filter's
  // texts select the devices. S_FALSE and no enumerator when nothing matches.
  virtual HRESULT FindPropertyBagsByFilter(const wchar_t* target, std::int32_t mode,
                                           ImxSysPropertyBag* filter,
                                           ImxSysEnumObjects** found) = 0;
  virtual HRESULT GetNameList(const wchar_t* text, ImxSysEnumStringList** names) = 0;
  virtual HRESULT GetPropertyBag(const wchar_t* text, IUnknown** bag) = 0;
  virtual HRESULT GetObjectList(const wchar_t* text, ImxSysEnumObjects** objects) = 0;
  virtual HRESULT RegisterNotification(const wchar_t* text, ImxSysNotificationHandler* handler,
                                       void* context) = 0;
  virtual HRESULT SetTagList(IUnknown* object, std::uint32_t count, const std::uint32_t* values,
                             std::int32_t flag) = 0;
  virtual HRESULT CreatePropertyBag(IUnknown** bag) = 0;
  virtual HRESULT SetTextNumber(const wchar_t* text, std::uint32_t value) = 0;
  virtual HRESULT ForwardCall(void* a, void* b, void* c, void* d, void* e) = 0;
  virtual HRESULT QueryTextPair(const wchar_t* text1, const wchar_t* text2, std::uint32_t value,
                                std::int32_t* flag, wchar_t** out1, wchar_t** out2) = 0;
  virtual HRESULT QueryObjectText(IUnknown* object, std::int32_t flag, std::int32_t* flagOut,
                                  wchar_t** text) = 0;
  virtual HRESULT SetTextTriple(const wchar_t* text1, const wchar_t* text2,
                                const wchar_t* text3) = 0;
  virtual HRESULT GetObjectText(IUnknown* object, std::uint32_t value, wchar_t** text) = 0;
  virtual HRESULT SetTextFlag(const wchar_t* text, std::int32_t flag) = 0;
  virtual HRESULT Reserved1() = 0;
  virtual HRESULT Reserved2() = 0;
  virtual HRESULT Reserved3() = 0;
  virtual HRESULT Reserved4() = 0;
  virtual HRESULT GetTextForFlagNumber(const wchar_t* text, std::int32_t flag, std::uint32_t value,
                                       wchar_t** out) = 0;
  virtual HRESULT SetTextsWithObject(const wchar_t* text1, const wchar_t* text2, std::int32_t flag,
                                     const wchar_t* text3, IUnknown* object) = 0;
  virtual HRESULT SetTextsWithFlag(const wchar_t* text1, const wchar_t* text2, std::int32_t flag,
                                   const wchar_t* text3) = 0;
  virtual HRESULT SetTextPair(const wchar_t* text1, const wchar_t* text2) = 0;
  virtual HRESULT QueryTextValue(const wchar_t* text, void* value, std::uint32_t* number,
                                 wchar_t** out) = 0;
  virtual HRESULT ForwardFlagCall(std::int32_t flag, void* a, void* b, void* c, void* d) = 0;

 protected:
  ~ImxSysFramework() = default;
};

struct ImxSysFramework2 : ImxSysFramework {
  virtual HRESULT QueryObjectFlags(IUnknown* object, std::int32_t flag1, std::int32_t flag2,
                                   std::int32_t* flagOut, wchar_t** text) = 0;
  virtual HRESULT Reserved5() = 0;
  virtual HRESULT Reserved6() = 0;
  virtual HRESULT Reserved7() = 0;
  virtual HRESULT Reserved8() = 0;
  virtual HRESULT GetPropertyBagForText(const wchar_t* text, IUnknown* object, std::int32_t flag,
                                        wchar_t** textOut, IUnknown** bag) = 0;
  virtual HRESULT QueryTextNumber(const wchar_t* text, std::uint32_t value, std::int32_t* flagOut,
                                  wchar_t** textOut) = 0;

 protected:
  ~ImxSysFramework2() = default;
};

struct ImxSysFramework3 : ImxSysFramework2 {
  virtual HRESULT FindPropertyBagsByText(const wchar_t* text, ImxSysEnumObjects** found) = 0;
  virtual HRESULT ImportItems(const wchar_t* text, ImxSysPropertyBagCollection* bagsA,
                              ImxSysPropertyBagCollection* bagsB, std::uint32_t value,
                              std::uint32_t itemCount, const mxSysImportItem* items,
                              std::int32_t flag, std::int32_t* inOutFlag,
                              ImxSysEnumObjects** results) = 0;

 protected:
  ~ImxSysFramework3() = default;
};

struct ImxSysFramework4 : ImxSysFramework3 {
  virtual HRESULT QueryTextsMixed(const wchar_t* text1, std::int32_t flag, std::uint32_t value1,
                                  const wchar_t* text2, std::uint32_t value2, IUnknown* object,
                                  wchar_t** out1, wchar_t** out2) = 0;

 protected:
  ~ImxSysFramework4() = default;
};

struct ImxSysFramework5 : ImxSysFramework4 {
  virtual HRESULT QueryTextNumberText(const wchar_t* text1, std::uint32_t value,
                                      const wchar_t* text2, wchar_t** out) = 0;
  virtual HRESULT QueryTextNumberA(const wchar_t* text, std::uint32_t value, wchar_t** out) = 0;

 protected:
  ~ImxSysFramework5() = default;
};

// A separate interface of the framework object.
struct ImxSysFrameworkQuery : IUnknown {
  virtual HRESULT Reserved1() = 0;
  virtual HRESULT QueryTextNumberB(const wchar_t* text, std::uint32_t value, wchar_t** out) = 0;

 protected:
  ~ImxSysFrameworkQuery() = default;
};

// ---- Exported functions ----------------------------------------------------------------------
extern "C" {
#define ZUSYSAPI_EXPORT __attribute__((visibility("default")))
// Creates the framework. The driver passes 1, 0, 2 and its comma-separated expert list.
ZUSYSAPI_EXPORT HRESULT zusysInstantiateFramework3(std::int32_t major, std::int32_t minor,
                                                   std::int32_t mode, const wchar_t* experts,
                                                   ImxSysFramework** framework);
// Creates an empty collection of property bags.
ZUSYSAPI_EXPORT HRESULT zusysCreatePropertyBagCollection(ImxSysPropertyBagCollection** collection);
}
