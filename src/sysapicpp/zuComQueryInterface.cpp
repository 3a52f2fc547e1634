/*
 * Answers QueryInterface for objects described by a static interface map. IUnknown goes straight
 * to the first entry. Other identifiers walk the map in order until a plain entry matches or a
 * function entry answers, and every pointer handed back has taken one reference first.
 */
#include "sysapicpp/zuComQueryInterface.h"

#include <cstring>

namespace {

bool isIUnknown(const IID& iid) {
  // The first three fields must be zero and the last four bytes fixed, while the first four bytes
  // of Data4 may be IID_IUnknown's own or that order with the first two bytes swapped.
  if (iid.Data1 != 0 || iid.Data2 != 0 || iid.Data3 != 0) return false;
  static const uint8_t kTail[4] = {0x00, 0x00, 0x00, 0x46};
  if (std::memcmp(iid.Data4 + 4, kTail, 4) != 0) return false;
  static const uint8_t kHead[4] = {0xC0, 0x00, 0x00, 0x00};
  static const uint8_t kSwappedHead[4] = {0x00, 0xC0, 0x00, 0x00};
  return std::memcmp(iid.Data4, kHead, 4) == 0 || std::memcmp(iid.Data4, kSwappedHead, 4) == 0;
}

HRESULT answer(void* object, uintptr_t offset, void** out) {
  auto* found = reinterpret_cast<IUnknown*>(static_cast<char*>(object) + offset);
  found->AddRef();
  *out = found;
  return S_OK;
}

}  // namespace

HRESULT zuComQueryInterface(void* object, const zuInterfaceMapEntry* map, const IID& iid,
                            void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (object == nullptr || map == nullptr) return E_INVALIDARG;
  // The first entry answers IUnknown even when a later entry also names it, so an object's
  // IUnknown pointer is the same for every query.
  if (isIUnknown(iid)) return answer(object, map[0].offset, out);
  for (const zuInterfaceMapEntry* entry = map; entry->func != nullptr; ++entry) {
    if (entry->iid != nullptr && *entry->iid != iid) continue;
    if (entry->func == kZuSimpleMapEntry) return answer(object, entry->offset, out);
    const HRESULT result = entry->func(object, iid, out, entry->offset);
    if (result == S_OK) return result;
    // A failing entry that names the identifier decides; a blind one lets the walk go on.
    if (entry->iid != nullptr && result < 0) return result;
  }
  return E_NOINTERFACE;
}
