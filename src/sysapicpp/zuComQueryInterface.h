// Interface queries of the COM-style objects, answered from a static interface map.
#pragma once

#include <cstdint>

#include "sysapicpp/zusysapi.h"

// Called for a function entry: (object, identifier asked for, out pointer, the entry's offset).
using zuInterfaceMapFunc = HRESULT (*)(void* object, const IID& iid, void** out, uintptr_t offset);

// One entry of an interface map. The map ends with an entry whose func is null; its first entry
// is a plain offset entry (the object's IUnknown).
struct zuInterfaceMapEntry {
  const IID* iid;           // null: the entry is consulted for every identifier
  uintptr_t offset;         // of the interface within the object
  zuInterfaceMapFunc func;  // kZuSimpleMapEntry for a plain offset entry; null ends the map
};

// The func value of a plain offset entry.
inline const zuInterfaceMapFunc kZuSimpleMapEntry =
    reinterpret_cast<zuInterfaceMapFunc>(uintptr_t{1});

// Answers a QueryInterface of object from its map. IUnknown is answered by the first entry;
// otherwise the entries are walked in order (see the implementation for function entries). The
// interface found gets one reference (AddRef) and is stored in *out; S_OK. No entry answers:
// E_NOINTERFACE with *out null. A null out gives E_POINTER; a null object or map E_INVALIDARG.
HRESULT zuComQueryInterface(void* object, const zuInterfaceMapEntry* map, const IID& iid,
                            void** out);
