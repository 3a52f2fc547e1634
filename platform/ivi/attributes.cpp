// The typed attribute store of the stand-in engine, with channel and repeated-capability tables.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "ivi_standin_impl.h"
#include "standin.h"

namespace ivistandin {
namespace {

// Keeps each session's typed attributes, its repeated-capability tables and the error attributes
// behind the IVI attribute calls. An Attribute holds its type, flags, default, optional range
// table and repeated capability, plus one Slot per instance key, where "" is the session-wide
// slot. A set goes lookup, type check, writability, resolve to a key, range table, then store,
// marking the slot cached and possibly set by the user. The error attributes skip the store and
// read the session's ErrorRecord, or the calling thread's record when the handle is VI_NULL.
// Tables are keyed by lowercased, trimmed names, and "channel" is the table whose size is mirrored
// into IVI_ATTR_CHANNEL_COUNT.
const char kChannel[] = "channel";  // key of the channel table among the repeated capabilities

// One row of the attribute list each session starts with; it carries no default, which defaultOf
// derives from the type.
struct Inherent {
  ViAttr id;
  const char *name;
  ViInt32 type;
  ViInt32 flags;
};
// The attributes every session starts with; option values and the prefix are filled in by
// Ivi_SpecificDriverNew. The error attributes read the session's error record.
const Inherent kInherent[] = {
#include "ivi_standin_inherent.inc"
};

// These three ids are served from an ErrorRecord in readValue, never from their slots.
bool isErrorAttribute(ViAttr id) {
  return id == IVI_ATTR_PRIMARY_ERROR || id == IVI_ATTR_SECONDARY_ERROR ||
         id == IVI_ATTR_ERROR_ELABORATION;
}

// Any type code not listed, IVI_VAL_ADDR included, gets a null ViAddr.
Value defaultOf(ViInt32 type) {
  switch (type) {
    case IVI_VAL_INT32: return ViInt32(0);
    case IVI_VAL_INT64: return ViInt64(0);
    case IVI_VAL_REAL64: return ViReal64(0.0);
    case IVI_VAL_STRING: return std::string();
    case IVI_VAL_BOOLEAN: return ViBoolean(VI_FALSE);
    case IVI_VAL_SESSION: return ViSession(VI_NULL);
    default: return ViAddr(nullptr);
  }
}

// Stored C++ type of each IVI type, and the code of each stored type.
template <typename S>
constexpr ViInt32 codeOf();
template <>
constexpr ViInt32 codeOf<ViInt32>() {
  return IVI_VAL_INT32;
}
template <>
constexpr ViInt32 codeOf<ViInt64>() {
  return IVI_VAL_INT64;
}
template <>
constexpr ViInt32 codeOf<ViReal64>() {
  return IVI_VAL_REAL64;
}
template <>
constexpr ViInt32 codeOf<std::string>() {
  return IVI_VAL_STRING;
}
template <>
constexpr ViInt32 codeOf<ViBoolean>() {
  return IVI_VAL_BOOLEAN;
}
template <>
constexpr ViInt32 codeOf<ViSession>() {
  return IVI_VAL_SESSION;
}
template <>
constexpr ViInt32 codeOf<ViAddr>() {
  return IVI_VAL_ADDR;
}

// Only these stored types go through a range table; text, boolean, session and address values skip
// it.
template <typename S>
constexpr bool isNumeric() {
  return std::is_same_v<S, ViInt32> || std::is_same_v<S, ViInt64> || std::is_same_v<S, ViReal64>;
}

// Empty items are dropped after trimming, so " a, ,b," gives {"a","b"}; a null list gives an empty
// vector.
std::vector<std::string> splitList(const char *list) {
  std::vector<std::string> out;
  const std::string text = list ? list : "";
  size_t start = 0;
  // Using <= handles the text after the last comma; for an empty text one empty item is read and
  // dropped.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string item = trim(text.substr(start, comma - start));
    if (!item.empty()) out.push_back(item);
    start = comma + 1;
  }
  return out;
}

// Coerces a name of a repeated capability to its table spelling.
ViStatus coerceName(const Session &s, const std::string &repCap, const char *name,
                    std::string &out) {
  auto t = s.repCaps.find(repCap);
  const std::string given = trim(name ? name : "");
  // The table is looked up before the name is checked, so an unknown capability always fails, even
  // for an allowed unknown name.
  if (t == s.repCaps.end()) return IVI_ERROR_UNKNOWN_CHANNEL_NAME;
  const std::string key = lower(given);
  // Matching ignores case, and the table's own spelling is returned, so "CH1" coerces to "ch1"
  // when that is the listed name.
  for (const std::string &n : t->second.names) {
    if (lower(n) == key) {
      out = n;
      return VI_SUCCESS;
    }
  }
  // When unknown names are allowed, any non-empty name passes as given after trimming.
  if (t->second.allowUnknown && !given.empty()) {
    out = given;
    return VI_SUCCESS;
  }
  return IVI_ERROR_UNKNOWN_CHANNEL_NAME;
}

// The slot key of an access: "" for a session-wide attribute, else the coerced instance name.
ViStatus resolve(const Session &s, const Attribute &a, const char *channelName, std::string &key) {
  const bool named = channelName && *channelName;
  if (a.repCap.empty()) {
    // A session-wide attribute refuses any non-empty channel name; null and "" both mean none.
    if (named) return IVI_ERROR_CHANNEL_NAME_NOT_ALLOWED;
    key.clear();
    return VI_SUCCESS;
  }
  if (!named) {
    auto t = s.repCaps.find(a.repCap);
    // An unnamed access to a repeated attribute is allowed only when its table has exactly one
    // instance, which then becomes the key.
    if (t == s.repCaps.end() || t->second.names.size() != 1) return IVI_ERROR_CHANNEL_NAME_REQUIRED;
    key = t->second.names.front();
  } else if (ViStatus st = coerceName(s, a.repCap, channelName, key)) {
    return st;
  }
  // The restriction compares coerced spellings, so restrictTo must store coerced names too.
  if (!a.restrictedTo.empty() &&
      std::find(a.restrictedTo.begin(), a.restrictedTo.end(), key) == a.restrictedTo.end())
    return IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED;
  return VI_SUCCESS;
}

// Finds an attribute and checks what every access checks.
ViStatus lookup(Session &s, ViAttr id, Attribute *&out) {
  auto it = s.attributes.find(id);
  if (it == s.attributes.end()) return IVI_ERROR_INVALID_ATTRIBUTE;
  // An attribute flagged not supported exists but fails every access through lookup.
  if (it->second.flags & IVI_VAL_NOT_SUPPORTED) return IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED;
  out = &it->second;
  return VI_SUCCESS;
}

// An instance never written reads the attribute's default.
const Value &currentValue(const Attribute &a, const std::string &key) {
  auto slot = a.slots.find(key);
  return slot != a.slots.end() ? slot->second.value : a.defaultValue;
}

// Reads a session-wide boolean switch such as IVI_ATTR_CACHE; a missing attribute or a value of
// another type counts as off.
bool flagOn(const Session &s, ViAttr id) {
  auto it = s.attributes.find(id);
  if (it == s.attributes.end()) return false;
  const ViBoolean *b = std::get_if<ViBoolean>(&currentValue(it->second, ""));
  return b && *b;
}

template <typename S>
ViStatus addAttribute(ViSession vi, ViAttr id, const char *repCapName, const char *name,
                      S defaultValue, ViInt32 flags, const void *readCallback,
                      const void *writeCallback, IviRangeTablePtr rangeTable) {
  return withSession(vi, [&](Session &s) -> ViStatus {
    // Read and write callbacks are not supported, so only plain stored attributes can be added.
    if (readCallback || writeCallback) return IVI_ERROR_FUNCTION_NOT_SUPPORTED;
    if (s.attributes.count(id)) return IVI_ERROR_ATTRIBUTE_EXISTS;
    Attribute a;
    a.id = id;
    a.name = name ? name : "";
    a.type = codeOf<S>();
    a.flags = flags;
    a.defaultValue = std::move(defaultValue);
    a.rangeTable = rangeTable;
    // An empty repeated-capability name is refused; a null one with IVI_VAL_MULTI_CHANNEL puts the
    // attribute on the channel table.
    if (repCapName) {
      if (!*repCapName) return IVI_ERROR_INVALID_PARAMETER;
      a.repCap = lower(trim(repCapName));
    } else if (flags & IVI_VAL_MULTI_CHANNEL) {
      a.repCap = kChannel;
    }
    s.attributes.emplace(id, std::move(a));
    // The order vector records creation order beside the map, which is keyed by id.
    s.order.push_back(id);
    return VI_SUCCESS;
  });
}

// Range check and coercion of a numeric value through the attribute's table.
template <typename S>
ViStatus throughTable(const Session &s, const Attribute &a, bool checkOnly, S &value) {
  if constexpr (isNumeric<S>()) {
    if (!a.rangeTable) return VI_SUCCESS;
    // Table lookup works in ViReal64, so integer values are converted before matching.
    const int i = findEntry(*a.rangeTable, static_cast<ViReal64>(value));
    if (i < 0)
      return (checkOnly || flagOn(s, IVI_ATTR_RANGE_CHECK)) ? IVI_ERROR_INVALID_VALUE : VI_SUCCESS;
    // A coerced table replaces the value with the matched entry's coercedValue before storing.
    if (a.rangeTable->type == IVI_VAL_COERCED)
      value = static_cast<S>(a.rangeTable->rangeValues[i].coercedValue);
  }
  (void)s, (void)a, (void)checkOnly, (void)value;
  return VI_SUCCESS;
}

template <typename S>
ViStatus setAttribute(ViSession vi, const char *channelName, ViAttr id, ViInt32 optionFlags,
                      S value, bool checkOnly) {
  return withSession(vi, [&](Session &s) -> ViStatus {
    Attribute *a = nullptr;
    if (ViStatus st = lookup(s, id, a)) return st;
    if (a->type != codeOf<S>()) return IVI_ERROR_TYPES_DO_NOT_MATCH;
    if (a->flags & IVI_VAL_NOT_WRITABLE) return IVI_ERROR_ATTR_NOT_WRITABLE;
    std::string key;
    if (ViStatus st = resolve(s, *a, channelName, key)) return st;
    if (ViStatus st = throughTable(s, *a, checkOnly, value)) return st;
    // A check goes through every test a set does but stores nothing.
    if (checkOnly) return VI_SUCCESS;
    if constexpr (std::is_same_v<S, std::string>) {
      // The driver-setup text is kept to at most 511 characters.
      if (id == IVI_ATTR_DRIVER_SETUP && value.size() > 511) value.resize(511);
    }
    // operator[] creates the instance's slot on its first write.
    Slot &slot = a->slots[key];
    slot.value = std::move(value);
    slot.cached = true;
    // setByUser tracks the latest write, while everSetByUser stays true once any write was marked.
    slot.setByUser = !(optionFlags & IVI_VAL_DONT_MARK_AS_SET_BY_USER);
    slot.everSetByUser = slot.everSetByUser || slot.setByUser;
    return VI_SUCCESS;
  });
}

// Reads the current value of an attribute into `out` (the error attributes from the record).
template <typename S>
ViStatus readValue(Session *s, ViAttr id, const char *channelName, S &out) {
  if (isErrorAttribute(id)) {
    if (channelName && *channelName) return IVI_ERROR_CHANNEL_NAME_NOT_ALLOWED;
    // A null session reads the calling thread's record, which is how VI_NULL reaches error
    // information.
    const ErrorRecord &r = s ? s->error : threadRecord();
    if constexpr (std::is_same_v<S, ViInt32>) {
      // Both numeric error ids read as ViInt32, and the elaboration reads only as a string; any
      // other pairing is a type mismatch.
      if (id == IVI_ATTR_ERROR_ELABORATION) return IVI_ERROR_TYPES_DO_NOT_MATCH;
      out = id == IVI_ATTR_PRIMARY_ERROR ? r.primary : r.secondary;
      return VI_SUCCESS;
    } else if constexpr (std::is_same_v<S, std::string>) {
      if (id != IVI_ATTR_ERROR_ELABORATION) return IVI_ERROR_TYPES_DO_NOT_MATCH;
      out = r.elaboration;
      return VI_SUCCESS;
    } else {
      return IVI_ERROR_TYPES_DO_NOT_MATCH;
    }
  }
  // Every other attribute needs a real session.
  if (!s) return IVI_ERROR_INVALID_SESSION_HANDLE;
  Attribute *a = nullptr;
  if (ViStatus st = lookup(*s, id, a)) return st;
  if (a->type != codeOf<S>()) return IVI_ERROR_TYPES_DO_NOT_MATCH;
  if (a->flags & IVI_VAL_NOT_READABLE) return IVI_ERROR_ATTR_NOT_READABLE;
  std::string key;
  if (ViStatus st = resolve(*s, *a, channelName, key)) return st;
  // The type check above means S names the stored type of this attribute.
  out = std::get<S>(currentValue(*a, key));
  return VI_SUCCESS;
}

// VI_NULL reaches the error attributes of the calling thread's record.
template <typename F>
ViStatus withSessionOrNull(ViSession vi, F &&body) {
  // The null path runs through guarded instead of withSession, since there is no session to find.
  if (vi == VI_NULL) return guarded([&]() -> ViStatus { return body(nullptr); });
  return withSession(vi, [&](Session &s) { return body(&s); });
}

template <typename S, typename Out>
ViStatus getAttribute(ViSession vi, const char *channelName, ViAttr id, Out *value) {
  if (!value) return IVI_ERROR_NULL_POINTER;
  return withSessionOrNull(vi, [&](Session *s) -> ViStatus {
    // Reads into a local first, so *value is written only when the read succeeds.
    S v{};
    if (ViStatus st = readValue<S>(s, id, channelName, v)) return st;
    *value = v;
    return VI_SUCCESS;
  });
}

// Runs `body` on the slot of an existing attribute instance.
template <typename F>
ViStatus withSlot(ViSession vi, const char *channelName, ViAttr id, F &&body) {
  return withSession(vi, [&](Session &s) -> ViStatus {
    Attribute *a = nullptr;
    if (ViStatus st = lookup(s, id, a)) return st;
    std::string key;
    if (ViStatus st = resolve(s, *a, channelName, key)) return st;
    // body receives the resolved key, which may still have no slot.
    return body(s, *a, key);
  });
}

// Any failure to find or resolve the attribute, and an instance with no slot, all give VI_FALSE.
ViBoolean userMark(ViSession vi, const char *channelName, ViAttr id, bool ever) {
  ViBoolean mark = VI_FALSE;
  withSlot(vi, channelName, id, [&](Session &, Attribute &a, const std::string &key) {
    auto slot = a.slots.find(key);
    if (slot != a.slots.end())
      mark = (ever ? slot->second.everSetByUser : slot->second.setByUser) ? VI_TRUE : VI_FALSE;
    return VI_SUCCESS;
  });
  return mark;
}

ViStatus addToTable(ViSession vi, const char *repCapName, const char *list, bool rebuild,
                    bool allowUnknown) {
  return withSession(vi, [&](Session &s) -> ViStatus {
    if (!repCapName || !*repCapName) return IVI_ERROR_INVALID_PARAMETER;
    const std::string key = lower(trim(repCapName));
    // A rebuild starts empty, while an addition copies the current names; working on a copy leaves
    // the table unchanged when a duplicate is refused.
    std::vector<std::string> names = rebuild ? std::vector<std::string>() : s.repCaps[key].names;
    for (const std::string &n : splitList(list)) {
      for (const std::string &have : names)
        if (lower(have) == lower(n)) return IVI_ERROR_DUPLICATE_CHANNEL_STRING;
      names.push_back(n);
    }
    RepCapTable &t = s.repCaps[key];
    t.names = std::move(names);
    // allowUnknown is set only by a rebuild; additions keep the table's current setting.
    if (rebuild) t.allowUnknown = allowUnknown;
    // The channel table's size is written straight into the count's session-wide slot, without the
    // writability check a set applies.
    if (key == kChannel)
      s.attributes[IVI_ATTR_CHANNEL_COUNT].slots[""].value = static_cast<ViInt32>(t.names.size());
    return VI_SUCCESS;
  });
}

ViStatus restrictTo(ViSession vi, ViAttr id, const char *list) {
  return withSession(vi, [&](Session &s) -> ViStatus {
    Attribute *a = nullptr;
    if (ViStatus st = lookup(s, id, a)) return st;
    // Only an attribute on a repeated capability can be restricted.
    if (a->repCap.empty()) return IVI_ERROR_CHANNEL_NAME_NOT_ALLOWED;
    std::vector<std::string> coerced;
    for (const std::string &n : splitList(list)) {
      std::string c;
      // Each name is coerced to its table spelling first, so one unknown name fails the whole call
      // and leaves the old restriction in place.
      if (ViStatus st = coerceName(s, a->repCap, n.c_str(), c)) return st;
      coerced.push_back(c);
    }
    a->restrictedTo = std::move(coerced);
    return VI_SUCCESS;
  });
}

// Texts handed out as ViConstString are interned in the session: valid until it is disposed.
ViStatus coerceInTable(ViSession vi, const char *repCapName, const char *name,
                       ViConstString *coerced, ViInt32 *index) {
  return withSession(vi, [&](Session &s) -> ViStatus {
    if (!repCapName || !name) return IVI_ERROR_NULL_POINTER;
    const std::string key = lower(trim(repCapName));
    auto t = s.repCaps.find(key);
    if (t == s.repCaps.end()) return IVI_ERROR_UNKNOWN_CHANNEL_NAME;
    // The match ignores case and surrounding blanks; the allowUnknown setting is not consulted
    // here.
    const std::string wanted = lower(trim(name));
    for (size_t i = 0; i < t->second.names.size(); ++i) {
      if (lower(t->second.names[i]) != wanted) continue;
      // Interning in a set gives a pointer that stays valid while the session lives, however often
      // the same name is handed out.
      if (coerced) *coerced = s.interned.insert(t->second.names[i]).first->c_str();
      // Indexes are one-based: the first listed name gets 1.
      if (index) *index = static_cast<ViInt32>(i + 1);
      return VI_SUCCESS;
    }
    return IVI_ERROR_UNKNOWN_CHANNEL_NAME;
  });
}

ViStatus nthInTable(ViSession vi, const char *repCapName, ViInt32 index, ViConstString *name) {
  return withSession(vi, [&](Session &s) -> ViStatus {
    if (!repCapName || !name) return IVI_ERROR_NULL_POINTER;
    auto t = s.repCaps.find(lower(trim(repCapName)));
    // The index is checked before the table, so 0 reports one-based even for an unknown
    // capability.
    if (index < 1) return IVI_ERROR_INDEX_IS_ONE_BASED;
    if (t == s.repCaps.end() || static_cast<size_t>(index) > t->second.names.size())
      return IVI_ERROR_INDEX_IS_TOO_HIGH;
    *name = s.interned.insert(t->second.names[static_cast<size_t>(index) - 1]).first->c_str();
    return VI_SUCCESS;
  });
}

// Runs only lookup and resolve, so it reports the same errors an access would, without touching
// any slot.
ViStatus validateFor(ViSession vi, const char *name, ViAttr id) {
  return withSlot(vi, name, id,
                  [](Session &, Attribute &, const std::string &) { return VI_SUCCESS; });
}

}  // namespace

std::string lower(const std::string &text) {
  std::string out = text;
  for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Blanks are space, tab, CR and LF; an all-blank text gives "".
std::string trim(const std::string &text) {
  const size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  const size_t e = text.find_last_not_of(" \t\r\n");
  return text.substr(b, e - b + 1);
}

// Follows the same size rules as copyText: 0 asks for the size, a negative size copies everything,
// and a short buffer gets a terminated prefix along with the needed size.
ViStatus copyOut(const std::string &text, ViInt32 bufferSize, ViChar *buffer) {
  const ViInt32 needed = static_cast<ViInt32>(std::min<size_t>(text.size() + 1, 0x7FFFFFFF));
  if (bufferSize == 0) return needed;
  if (!buffer) return IVI_ERROR_NULL_POINTER;
  if (bufferSize < 0 || bufferSize >= needed) {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return VI_SUCCESS;
  }
  std::memcpy(buffer, text.data(), static_cast<size_t>(bufferSize) - 1);
  buffer[bufferSize - 1] = '\0';
  return needed;
}

// Called on a new session; every inherent attribute gets a typed default and is appended to the
// creation order.
void addInherentAttributes(Session &s) {
  for (const Inherent &i : kInherent) {
    Attribute a;
    a.id = i.id;
    a.name = i.name;
    a.type = i.type;
    a.flags = i.flags;
    a.defaultValue = defaultOf(i.type);
    s.attributes.emplace(i.id, std::move(a));
    s.order.push_back(i.id);
  }
}

const char *inherentAttributeName(ViAttr id) {
  for (const Inherent &i : kInherent)
    if (i.id == id) return i.name;
  return nullptr;
}

namespace {

// A value as the store keeps it: a text is never null, a boolean exactly VI_TRUE or VI_FALSE,
// anything else as given.
template <typename V>
V stored(V value) {
  return value;
}
// A null text is stored as an empty string.
std::string stored(ViConstString value) { return value ? value : ""; }
// Any non-zero boolean is normalized to VI_TRUE.
ViBoolean stored(ViBoolean value) { return value ? VI_TRUE : VI_FALSE; }

// Only a text can be missing.
template <typename V>
bool isMissingText(V) {
  return false;
}
// Only a null text is refused by setTyped; every other type always has a value.
bool isMissingText(ViConstString value) { return value == nullptr; }

template <typename V, typename Read, typename Write>
ViStatus addTyped(ViSession vi, ViAttr id, const char *repCapName, const char *name, V defaultValue,
                  ViInt32 flags, Read readCallback, Write writeCallback,
                  IviRangeTablePtr rangeTable) {
  // Normalizes the default first, so the stored C++ type, and with it the attribute's type code,
  // comes from stored's return type.
  auto value = stored(defaultValue);
  return addAttribute<decltype(value)>(vi, id, repCapName, name, value, flags,
                                       reinterpret_cast<const void *>(readCallback),
                                       reinterpret_cast<const void *>(writeCallback), rangeTable);
}

template <typename V>
ViStatus setTyped(ViSession vi, const char *channelName, ViAttr id, ViInt32 optionFlags, V value,
                  bool checkOnly) {
  // The null check comes before the normalization, which would otherwise turn a null text into "".
  if (isMissingText(value)) return IVI_ERROR_NULL_POINTER;
  auto kept = stored(value);
  return setAttribute<decltype(kept)>(vi, channelName, id, optionFlags, kept, checkOnly);
}

}  // namespace

namespace impl {

// Add, add repeated, set, check and get of each value type, from the engine table.
#include "ivi_standin_typed_attributes.inc"

ViStatus Ivi_GetAttributeViString(ViSession vi, ViConstString channelName, ViAttr attributeId,
                                  ViInt32, ViInt32 bufferSize, ViChar value[]) {
  return withSessionOrNull(vi, [&](Session *s) -> ViStatus {
    std::string text;
    if (ViStatus st = readValue<std::string>(s, attributeId, channelName, text)) return st;
    // The text is read whole and then cut to the caller's buffer by copyOut.
    return copyOut(text, bufferSize, value);
  });
}

ViStatus Ivi_ResetAttribute(ViSession vi, ViConstString channelName, ViAttr attributeId) {
  return withSlot(
      vi, channelName, attributeId,
      [](Session &, Attribute &a, const std::string &key) -> ViStatus {
        // A read-only attribute cannot be reset, even though no value is written through the type
        // or range checks.
        if (a.flags & IVI_VAL_NOT_WRITABLE) return IVI_ERROR_ATTR_NOT_WRITABLE;
        auto slot = a.slots.find(key);
        if (slot != a.slots.end()) {  // back to the default; whether it was ever the user's stays
          slot->second.value = a.defaultValue;
          // The slot is kept, so a later read returns the default rather than an unset value.
          slot->second.cached = false;
          slot->second.setByUser = false;
        }
        return VI_SUCCESS;
      });
}

ViStatus Ivi_InvalidateAttribute(ViSession vi, ViConstString channelName, ViAttr attributeId) {
  return withSlot(vi, channelName, attributeId,
                  [](Session &, Attribute &a, const std::string &key) {
                    auto slot = a.slots.find(key);
                    // Only the cached mark drops; the stored value is still what reads return.
                    if (slot != a.slots.end()) slot->second.cached = false;
                    return VI_SUCCESS;
                  });
}

// Clears the cached mark of every slot of every attribute.
ViStatus Ivi_InvalidateAllAttributes(ViSession vi) {
  return withSession(vi, [](Session &s) {
    for (auto &a : s.attributes)
      for (auto &slot : a.second.slots) slot.second.cached = false;
    return VI_SUCCESS;
  });
}

ViStatus Ivi_AttributeIsCached(ViSession vi, ViConstString channelName, ViAttr attributeId,
                               ViBoolean *isCached) {
  if (!isCached) return IVI_ERROR_NULL_POINTER;
  return withSlot(
      vi, channelName, attributeId, [&](Session &s, Attribute &a, const std::string &key) {
        auto slot = a.slots.find(key);
        // A slot counts as cached only if it was written since the last invalidation, the
        // attribute is not flagged never-cache, and the session's IVI_ATTR_CACHE switch is on.
        const bool cached = slot != a.slots.end() && slot->second.cached &&
                            !(a.flags & IVI_VAL_NEVER_CACHE) && flagOn(s, IVI_ATTR_CACHE);
        *isCached = cached ? VI_TRUE : VI_FALSE;
        return VI_SUCCESS;
      });
}

ViBoolean Ivi_AttributeIsAvailable(ViSession vi, ViAttr attributeId) {
  ViBoolean available = VI_FALSE;
  withSession(vi, [&](Session &s) {
    auto it = s.attributes.find(attributeId);
    // Availability ignores the channel; an unknown handle leaves the answer VI_FALSE.
    available = (it != s.attributes.end() && !(it->second.flags & IVI_VAL_NOT_SUPPORTED))
                    ? VI_TRUE
                    : VI_FALSE;
    return VI_SUCCESS;
  });
  return available;
}

ViBoolean Ivi_AttributeWasSetByUser(ViSession vi, ViConstString channelName, ViAttr attributeId) {
  return userMark(vi, channelName, attributeId, false);
}

ViBoolean Ivi_AttributeEverSetByUser(ViSession vi, ViConstString channelName, ViAttr attributeId) {
  return userMark(vi, channelName, attributeId, true);
}

ViStatus Ivi_GetAttributeFlags(ViSession vi, ViAttr attributeId, ViInt32 *flags) {
  if (!flags) return IVI_ERROR_NULL_POINTER;
  return withSession(vi, [&](Session &s) -> ViStatus {
    auto it = s.attributes.find(attributeId);
    if (it == s.attributes.end()) return IVI_ERROR_INVALID_ATTRIBUTE;
    *flags = it->second.flags;
    return VI_SUCCESS;
  });
}

// Replaces the flags outright, so IVI_VAL_NOT_SUPPORTED can be set or cleared here.
ViStatus Ivi_SetAttributeFlags(ViSession vi, ViAttr attributeId, ViInt32 flags) {
  return withSession(vi, [&](Session &s) -> ViStatus {
    auto it = s.attributes.find(attributeId);
    if (it == s.attributes.end()) return IVI_ERROR_INVALID_ATTRIBUTE;
    it->second.flags = flags;
    return VI_SUCCESS;
  });
}

ViStatus Ivi_GetAttributeName(ViSession vi, ViAttr attributeId, ViChar name[], ViInt32 bufferSize) {
  if (vi == VI_NULL) {
    // Without a session only the inherent attributes have names.
    const char *inherent = inherentAttributeName(attributeId);
    // An unknown id under VI_NULL reports an invalid handle rather than an invalid attribute.
    return inherent ? copyOut(inherent, bufferSize, name) : IVI_ERROR_INVALID_SESSION_HANDLE;
  }
  return withSession(vi, [&](Session &s) -> ViStatus {
    auto it = s.attributes.find(attributeId);
    if (it == s.attributes.end()) return IVI_ERROR_INVALID_ATTRIBUTE;
    return copyOut(it->second.name, bufferSize, name);
  });
}

ViStatus Ivi_GetAttrRangeTable(ViSession vi, ViConstString channelName, ViAttr attributeId,
                               IviRangeTablePtr *rangeTable) {
  if (!rangeTable) return IVI_ERROR_NULL_POINTER;
  // Resolving through withSlot means a bad channel name fails even though the table does not
  // depend on it.
  return withSlot(vi, channelName, attributeId, [&](Session &, Attribute &a, const std::string &) {
    *rangeTable = a.rangeTable;
    return VI_SUCCESS;
  });
}

ViStatus Ivi_ValidateAttribute(ViSession vi, ViConstString channelName, ViAttr attributeId) {
  return validateFor(vi, channelName, attributeId);
}

// Channel table: the repeated capability "Channel"; its size is IVI_ATTR_CHANNEL_COUNT.
ViStatus Ivi_BuildChannelTable(ViSession vi, ViConstString channelList,
                               ViBoolean allowUnknownChannels) {
  // A rebuild replaces the channel names and sets whether unknown names are accepted.
  return addToTable(vi, kChannel, channelList, true, allowUnknownChannels != VI_FALSE);
}
ViStatus Ivi_AddToChannelTable(ViSession vi, ViConstString channelList) {
  // Additions keep the allowUnknown setting of the last rebuild.
  return addToTable(vi, kChannel, channelList, false, false);
}
ViStatus Ivi_RestrictAttrToChannels(ViSession vi, ViAttr attributeId, ViConstString channelList) {
  return restrictTo(vi, attributeId, channelList);
}
ViStatus Ivi_ValidateAttrForChannel(ViSession vi, ViConstString channelName, ViAttr attributeId) {
  return validateFor(vi, channelName, attributeId);
}
ViStatus Ivi_CoerceChannelName(ViSession vi, ViConstString channelName,
                               ViConstString *coercedName) {
  if (!coercedName) return IVI_ERROR_NULL_POINTER;
  return coerceInTable(vi, kChannel, channelName, coercedName, nullptr);
}
ViStatus Ivi_GetChannelIndex(ViSession vi, ViConstString channelName, ViInt32 *index) {
  if (!index) return IVI_ERROR_NULL_POINTER;
  // Gives the channel's one-based position in the table.
  return coerceInTable(vi, kChannel, channelName, nullptr, index);
}
ViStatus Ivi_GetNthChannelString(ViSession vi, ViInt32 index, ViConstString *channelName) {
  return nthInTable(vi, kChannel, index, channelName);
}

ViStatus Ivi_BuildRepCapTable(ViSession vi, ViConstString repCapName, ViConstString instanceList) {
  // Other repeated capabilities never accept unknown instance names, since their rebuild always
  // passes false.
  return addToTable(vi, repCapName, instanceList, true, false);
}
ViStatus Ivi_AddToRepCapTable(ViSession vi, ViConstString repCapName, ViConstString instanceList) {
  return addToTable(vi, repCapName, instanceList, false, false);
}
ViStatus Ivi_RestrictAttrToInstances(ViSession vi, ViAttr attributeId, ViConstString instanceList) {
  return restrictTo(vi, attributeId, instanceList);
}
ViStatus Ivi_ValidateAttrForRepCapName(ViSession vi, ViConstString instanceName,
                                       ViAttr attributeId) {
  return validateFor(vi, instanceName, attributeId);
}
ViStatus Ivi_CoerceRepCapName(ViSession vi, ViConstString repCapName, ViConstString instanceName,
                              ViConstString *coercedName) {
  if (!coercedName) return IVI_ERROR_NULL_POINTER;
  return coerceInTable(vi, repCapName, instanceName, coercedName, nullptr);
}
ViStatus Ivi_GetRepCapIndex(ViSession vi, ViConstString repCapName, ViConstString instanceName,
                            ViInt32 *index) {
  if (!index) return IVI_ERROR_NULL_POINTER;
  return coerceInTable(vi, repCapName, instanceName, nullptr, index);
}
ViStatus Ivi_GetNthRepCapName(ViSession vi, ViConstString repCapName, ViInt32 index,
                              ViConstString *instanceName) {
  // Shares nthInTable with the channel form, so the same one-based and too-high errors apply.
  return nthInTable(vi, repCapName, index, instanceName);
}

}  // namespace impl
}  // namespace ivistandin
