// Range tables of the stand-in engine: tables the engine makes for a session, their entries, and
// the lookups by value, by index and by coerced value.
#include <cstring>
#include <unordered_map>

#include "ivi_standin_impl.h"
#include "standin.h"

namespace ivistandin {
namespace {

// A table made by Ivi_RangeTableNew: its header, its entries (one more for the end) and copies
// of its command strings.
struct OwnedTable {
  // The session given to Ivi_RangeTableNew. Ivi_RangeTableFree and releaseRangeTablesOf match
  // tables by it.
  ViSession owner = VI_NULL;
  // rangeValues points into entries. The vector is sized once at creation and never resized, and
  // OwnedTable stays at one heap address, so the pointer holds until the table is erased.
  IviRangeTable header{};
  std::vector<IviRangeTableEntry> entries;
  // Each copy is held by unique_ptr, so growing the vector moves only the pointers, and the
  // character pointers stored in entries stay valid.
  std::vector<std::unique_ptr<std::string>> texts;
};

struct Tables {
  std::mutex mutex;
  // Keyed by the header address handed to the caller. A lookup that misses means the table belongs
  // to the caller, not the engine.
  std::unordered_map<const IviRangeTable *, std::unique_ptr<OwnedTable>> owned;
};

Tables &tables() {
  static Tables *t = new Tables;  // never destroyed: tables may be used during exit
  return *t;
}

// Compares the pointer, not the text.
bool isEnd(const IviRangeTableEntry &e) { return e.cmdString == IVI_RANGE_TABLE_END_STRING; }

// Precondition: the table holds an end entry; the count is the number of entries before the first
// one.
ViInt32 countEntries(const IviRangeTable &t) {
  ViInt32 n = 0;
  while (!isEnd(t.rangeValues[n])) ++n;
  return n;
}

bool usable(const IviRangeTable *t) { return t && t->rangeValues; }

// A null output is skipped. For ViInt32 the conversion truncates toward zero, e.g. 2.7 becomes 2.
template <typename T>
void put(T *out, ViReal64 value) {
  if (out) *out = static_cast<T>(value);
}

// Valid indices are 0..n-1, where n is the count before the end entry; index n, the end itself,
// answers IVI_ERROR_INDEX_IS_TOO_HIGH.
template <typename T>
ViStatus entryFromIndex(ViInt32 index, IviRangeTablePtr table, T *minimum, T *maximum, T *coerced,
                        ViConstString *commandString, ViInt32 *commandValue) {
  if (!usable(table)) return IVI_ERROR_INVALID_RANGE_TABLE;
  if (index < 0) return IVI_ERROR_INVALID_PARAMETER;
  if (index >= countEntries(*table)) return IVI_ERROR_INDEX_IS_TOO_HIGH;
  const IviRangeTableEntry &e = table->rangeValues[index];
  put(minimum, e.discreteOrMinValue);
  put(maximum, e.maxValue);
  put(coerced, e.coercedValue);
  if (commandString) *commandString = e.cmdString;
  if (commandValue) *commandValue = e.cmdValue;
  return VI_SUCCESS;
}

template <typename T>
ViStatus entryFromValue(ViReal64 value, bool byCoerced, IviRangeTablePtr table, T *minimum,
                        T *maximum, T *coerced, ViInt32 *tableIndex, ViConstString *commandString,
                        ViInt32 *commandValue) {
  if (!usable(table)) return IVI_ERROR_INVALID_RANGE_TABLE;
  int found = -1;
  // Lookup by coerced value uses exact equality, and the first matching entry wins.
  if (byCoerced) {
    for (int i = 0; !isEnd(table->rangeValues[i]); ++i)
      if (table->rangeValues[i].coercedValue == value) {
        found = i;
        break;
      }
  } else {
    found = findEntry(*table, value);
  }
  // With no match, no output is written, tableIndex included.
  if (found < 0) return IVI_ERROR_INVALID_VALUE;
  if (tableIndex) *tableIndex = found;
  return entryFromIndex(found, table, minimum, maximum, coerced, commandString, commandValue);
}

}  // namespace

// A discrete table compares the value exactly with discreteOrMinValue; every other type checks min
// <= value <= max, bounds included. The first match wins, and hasMin and hasMax are not consulted.
// Example: entries [0,10] and [5,20] with value 7 give index 0.
int findEntry(const IviRangeTable &table, ViReal64 value) {
  for (int i = 0; !isEnd(table.rangeValues[i]); ++i) {
    const IviRangeTableEntry &e = table.rangeValues[i];
    const bool holds = table.type == IVI_VAL_DISCRETE
                           ? value == e.discreteOrMinValue
                           : e.discreteOrMinValue <= value && value <= e.maxValue;
    if (holds) return i;
  }
  return -1;
}

// Erases every table owned by vi. Any header pointer handed out for those tables must not be used
// afterwards.
void releaseRangeTablesOf(ViSession vi) {
  Tables &t = tables();
  std::lock_guard<std::mutex> g(t.mutex);
  for (auto it = t.owned.begin(); it != t.owned.end();) {
    if (it->second->owner == vi) {
      it = t.owned.erase(it);
    } else {
      ++it;
    }
  }
}

namespace impl {

ViStatus Ivi_RangeTableNew(ViSession vi, ViInt32 numEntries, ViInt32 tableType,
                           ViBoolean hasMinimum, ViBoolean hasMaximum,
                           IviRangeTablePtr *rangeTable) {
  // Checks run in order: a null output, then an unknown session, then a bad count or type. A count
  // of 0 gives a table holding only its end entry.
  return guarded([&]() -> ViStatus {
    if (!rangeTable) return IVI_ERROR_NULL_POINTER;
    if (!findSession(vi)) return IVI_ERROR_INVALID_SESSION_HANDLE;
    if (numEntries < 0 || tableType < IVI_VAL_DISCRETE || tableType > IVI_VAL_COERCED)
      return IVI_ERROR_INVALID_PARAMETER;
    auto made = std::make_unique<OwnedTable>();
    made->owner = vi;
    // The cast to size_t comes before the + 1, so a count near the ViInt32 maximum does not
    // overflow int. Every slot starts as an end entry, so the table ends at the first slot left
    // unset. Example: 3 entries with only index 0 set count as 1.
    made->entries.assign(static_cast<size_t>(numEntries) + 1, IviRangeTableEntry{});
    for (IviRangeTableEntry &e : made->entries) e.cmdString = IVI_RANGE_TABLE_END_STRING;
    made->header.type = tableType;
    made->header.hasMin = hasMinimum ? VI_TRUE : VI_FALSE;
    made->header.hasMax = hasMaximum ? VI_TRUE : VI_FALSE;
    made->header.rangeValues = made->entries.data();
    // The address is taken before the move; moving the unique_ptr leaves the object where it is,
    // so the key and the returned pointer stay equal.
    IviRangeTablePtr header = &made->header;
    Tables &t = tables();
    std::lock_guard<std::mutex> g(t.mutex);
    t.owned.emplace(header, std::move(made));
    *rangeTable = header;
    return VI_SUCCESS;
  });
}

ViStatus Ivi_RangeTableFree(ViSession vi, IviRangeTablePtr rangeTable, ViBoolean) {
  return guarded([&]() -> ViStatus {
    Tables &t = tables();
    std::lock_guard<std::mutex> g(t.mutex);
    auto it = t.owned.find(rangeTable);
    // A caller's own table, or one owned by another session, is refused; the trailing ViBoolean is
    // ignored.
    if (it == t.owned.end() || it->second->owner != vi) return IVI_ERROR_INVALID_RANGE_TABLE;
    t.owned.erase(it);
    return VI_SUCCESS;
  });
}

// On a table made by the engine the index is checked and the command string copied; on a
// caller's own table the caller answers for both.
ViStatus Ivi_SetRangeTableEntry(IviRangeTablePtr rangeTable, ViInt32 tableIndex,
                                ViReal64 discreteOrMinValue, ViReal64 maxValue,
                                ViReal64 coercedValue, ViConstString commandString,
                                ViInt32 commandValue) {
  return guarded([&]() -> ViStatus {
    if (!usable(rangeTable)) return IVI_ERROR_INVALID_RANGE_TABLE;
    if (tableIndex < 0) return IVI_ERROR_INVALID_PARAMETER;
    // On a caller's table this pointer is stored as given, so the caller keeps the string alive.
    ViString text = const_cast<ViString>(commandString);
    Tables &t = tables();
    std::lock_guard<std::mutex> g(t.mutex);
    auto it = t.owned.find(rangeTable);
    if (it != t.owned.end()) {
      // The last entry stays the end of the table.
      if (static_cast<size_t>(tableIndex) + 1 >= it->second->entries.size())
        return IVI_ERROR_INDEX_IS_TOO_HIGH;
      if (commandString) {
        it->second->texts.push_back(std::make_unique<std::string>(commandString));
        // This copy lives until the table is erased. Earlier copies for the same index also stay
        // in texts.
        text = &(*it->second->texts.back())[0];
      }
    }
    // On a caller's table, tableIndex has no upper bound check here.
    rangeTable->rangeValues[tableIndex] =
        IviRangeTableEntry{discreteOrMinValue, maxValue, coercedValue, text, commandValue};
    return VI_SUCCESS;
  });
}

ViStatus Ivi_SetRangeTableEnd(IviRangeTablePtr rangeTable, ViInt32 tableIndex) {
  return guarded([&]() -> ViStatus {
    if (!usable(rangeTable)) return IVI_ERROR_INVALID_RANGE_TABLE;
    if (tableIndex < 0) return IVI_ERROR_INVALID_PARAMETER;
    Tables &t = tables();
    std::lock_guard<std::mutex> g(t.mutex);
    auto it = t.owned.find(rangeTable);
    // Unlike Ivi_SetRangeTableEntry, the last slot (index == numEntries) is accepted here. Entries
    // after a new end stay in memory, but counting and lookups stop at it.
    if (it != t.owned.end() && static_cast<size_t>(tableIndex) >= it->second->entries.size())
      return IVI_ERROR_INDEX_IS_TOO_HIGH;
    rangeTable->rangeValues[tableIndex] =
        IviRangeTableEntry{0.0, 0.0, 0.0, IVI_RANGE_TABLE_END_STRING, 0};
    return VI_SUCCESS;
  });
}

ViStatus Ivi_GetRangeTableNumEntries(IviRangeTablePtr rangeTable, ViInt32 *numEntries) {
  // The null output check comes before the table check.
  if (!numEntries) return IVI_ERROR_NULL_POINTER;
  if (!usable(rangeTable)) return IVI_ERROR_INVALID_RANGE_TABLE;
  *numEntries = countEntries(*rangeTable);
  return VI_SUCCESS;
}

ViStatus Ivi_GetViInt32EntryFromValue(ViInt32 value, IviRangeTablePtr rangeTable,
                                      ViInt32 *discreteOrMinValue, ViInt32 *maxValue,
                                      ViInt32 *coercedValue, ViInt32 *tableIndex,
                                      ViConstString *commandString, ViInt32 *commandValue) {
  // The ViInt32 value is compared as a ViReal64, and the outputs are converted back by put.
  return entryFromValue(value, false, rangeTable, discreteOrMinValue, maxValue, coercedValue,
                        tableIndex, commandString, commandValue);
}

ViStatus Ivi_GetViInt32EntryFromIndex(ViInt32 tableIndex, IviRangeTablePtr rangeTable,
                                      ViInt32 *discreteOrMinValue, ViInt32 *maxValue,
                                      ViInt32 *coercedValue, ViConstString *commandString,
                                      ViInt32 *commandValue) {
  return entryFromIndex(tableIndex, rangeTable, discreteOrMinValue, maxValue, coercedValue,
                        commandString, commandValue);
}

ViStatus Ivi_GetViInt32EntryFromCoercedVal(ViInt32 coercedValue, IviRangeTablePtr rangeTable,
                                           ViInt32 *discreteOrMinValue, ViInt32 *maxValue,
                                           ViInt32 *tableIndex, ViConstString *commandString,
                                           ViInt32 *commandValue) {
  // No coerced output is passed, since the caller supplied the coerced value.
  return entryFromValue<ViInt32>(coercedValue, true, rangeTable, discreteOrMinValue, maxValue,
                                 nullptr, tableIndex, commandString, commandValue);
}

ViStatus Ivi_GetViReal64EntryFromValue(ViReal64 value, IviRangeTablePtr rangeTable,
                                       ViReal64 *discreteOrMinValue, ViReal64 *maxValue,
                                       ViReal64 *coercedValue, ViInt32 *tableIndex,
                                       ViConstString *commandString, ViInt32 *commandValue) {
  return entryFromValue(value, false, rangeTable, discreteOrMinValue, maxValue, coercedValue,
                        tableIndex, commandString, commandValue);
}

ViStatus Ivi_GetViReal64EntryFromIndex(ViInt32 tableIndex, IviRangeTablePtr rangeTable,
                                       ViReal64 *discreteOrMinValue, ViReal64 *maxValue,
                                       ViReal64 *coercedValue, ViConstString *commandString,
                                       ViInt32 *commandValue) {
  return entryFromIndex(tableIndex, rangeTable, discreteOrMinValue, maxValue, coercedValue,
                        commandString, commandValue);
}

ViStatus Ivi_GetViReal64EntryFromCoercedVal(ViReal64 coercedValue, IviRangeTablePtr rangeTable,
                                            ViReal64 *discreteOrMinValue, ViReal64 *maxValue,
                                            ViInt32 *tableIndex, ViConstString *commandString,
                                            ViInt32 *commandValue) {
  // Exact floating-point equality: a coerced value that differs only by rounding finds no entry.
  return entryFromValue<ViReal64>(coercedValue, true, rangeTable, discreteOrMinValue, maxValue,
                                  nullptr, tableIndex, commandString, commandValue);
}

}  // namespace impl
}  // namespace ivistandin
