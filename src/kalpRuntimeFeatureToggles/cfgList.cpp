// The growable array of the settings-file reader.
#include <cstring>

#include "kalpRuntimeFeatureToggles/cfgInternal.h"

using namespace cfgdetail;

namespace {

// Position rules of cfgList: -1 the first, 0 the last; returns a 0-based index or -1.
long indexOf(const cfgList* list, long position) {
  // Examples with count 3: -1 gives 0, 0 gives 2, 2 gives 1, and 4 or -2 give -1. An empty list
  // rejects every position.
  if (list == nullptr || list->count == 0) return -1;
  long count = static_cast<long>(list->count);
  if (position == -1) return 0;
  if (position == 0) return count - 1;
  if (position < 1 || position > count) return -1;
  return position - 1;
}

}  // namespace

cfgList* cfgListCreate(size_t elementSize) {
  cfgList* list = static_cast<cfgList*>(allocate(sizeof(cfgList)));
  if (list == nullptr) return nullptr;
  list->elementSize = elementSize;
  list->count = 0;
  list->capacity = 0;
  list->data = nullptr;
  return list;
}

void cfgListDestroy(cfgList* list) {
  if (list == nullptr) return;
  release(list->data);
  release(list);
}

size_t cfgListCount(const cfgList* list) { return list ? list->count : 0; }

// Positions here: -1 prepends, 0 or count + 1 append, and 1..count insert before that element; any
// other position fails with 0. Capacity starts at 4 and doubles, or jumps to exactly what is
// needed. For example, with capacity 4 and count 4, inserting 10 gives capacity 14. If the new
// block cannot be had, the list is left unchanged.
int cfgListInsert(cfgList* list, const void* source, long position, long n) {
  if (list == nullptr || n <= 0) return 0;
  long count = static_cast<long>(list->count);
  long index;
  if (position == -1)
    index = 0;
  else if (position == 0 || position == count + 1)
    index = count;
  else if (position >= 1 && position <= count)
    index = position - 1;
  else
    return 0;
  size_t needed = list->count + static_cast<size_t>(n);
  if (needed > list->capacity) {
    size_t capacity = list->capacity < 4 ? 4 : list->capacity * 2;
    if (capacity < needed) capacity = needed;
    unsigned char* data = static_cast<unsigned char*>(allocate(capacity * list->elementSize));
    if (data == nullptr) return 0;
    if (list->data) memcpy(data, list->data, list->count * list->elementSize);
    release(list->data);
    list->data = data;
    list->capacity = capacity;
  }
  size_t e = list->elementSize;
  unsigned char* at = list->data + static_cast<size_t>(index) * e;
  // The tail moves up to open a gap of n elements at index; a null source zero-fills the gap.
  memmove(at + static_cast<size_t>(n) * e, at, (list->count - static_cast<size_t>(index)) * e);
  if (source)
    memcpy(at, source, static_cast<size_t>(n) * e);
  else
    memset(at, 0, static_cast<size_t>(n) * e);
  list->count = needed;
  return 1;
}

// The whole run of n elements must lie within the list, so position 0 (the last element) works
// only with n = 1.
int cfgListGet(const cfgList* list, void* destination, long position, long n) {
  long index = indexOf(list, position);
  if (index < 0 || n <= 0 || index + n > static_cast<long>(list->count)) return 0;
  memcpy(destination, list->data + static_cast<size_t>(index) * list->elementSize,
         static_cast<size_t>(n) * list->elementSize);
  return 1;
}

// The removed run is optionally copied out, and then the gap is closed. Capacity never shrinks.
int cfgListRemove(cfgList* list, void* destination, long position, long n) {
  long index = indexOf(list, position);
  if (index < 0 || n <= 0 || index + n > static_cast<long>(list->count)) return 0;
  size_t e = list->elementSize;
  unsigned char* at = list->data + static_cast<size_t>(index) * e;
  if (destination) memcpy(destination, at, static_cast<size_t>(n) * e);
  memmove(at, at + static_cast<size_t>(n) * e, (list->count - static_cast<size_t>(index + n)) * e);
  list->count -= static_cast<size_t>(n);
  return 1;
}

void* cfgListAt(const cfgList* list, long position) {
  long index = indexOf(list, position);
  if (index < 0) return nullptr;
  return list->data + static_cast<size_t>(index) * list->elementSize;
}

// Returns the 1-based position of the first match at or after start, or 0 when there is none.
// comparison returns 0 for a match.
long cfgListFind(const cfgList* list, const void* key, long start,
                 int (*comparison)(const void* key, const void* element)) {
  long from = indexOf(list, start);
  if (from < 0) return 0;
  for (long i = from; i < static_cast<long>(list->count); ++i)
    if (comparison(key, list->data + static_cast<size_t>(i) * list->elementSize) == 0) return i + 1;
  return 0;
}
