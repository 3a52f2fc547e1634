// Stand-in system configuration library; see zusysapi_standin.h for what it decides.
#include <pthread.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "sysapicpp/propertyTags.h"
#include "sysapicpp/zusysapi.h"
#include "zusysapi_standin.h"

namespace tag = zusysapi::tag;

namespace {

// ---- Process state ---------------------------------------------------------------------------
std::atomic<std::uint32_t> gInstantiations{0};
// Counts every call to zusysInstantiateFramework3, including those that fail; gInstantiations
// above counts only successes.
std::atomic<std::uint32_t> gInstantiationAttempts{0};
// Raised once per filter search call, whatever its result.
std::atomic<std::uint32_t> gSearches{0};
// Each Counted constructor raises this and each destructor lowers it, so it shows how many objects
// of any class here are still alive. zusysStandin_reset leaves it alone.
std::atomic<std::int64_t> gLiveObjects{0};

// Settings and armed failures shared by all threads. Every field is read and written only while
// lock is held.
struct Control {
  std::mutex lock;
  // The name of the thread that made the most recent instantiation call.
  std::string threadName;
  HRESULT instantiationFailure = S_OK;
  // How many of the next instantiation calls fail with instantiationFailure; 0 means none is
  // armed. searchFailures plays the same role for searches.
  std::uint32_t instantiationFailures = 0;
  HRESULT searchFailure = S_OK;
  std::uint32_t searchFailures = 0;
  // Separates an explicit setting from no setting. Only when no setting was made is the
  // environment variable consulted, so an explicitly empty path disables it.
  bool deviceFileSet = false;
  std::string deviceFile;
};

Control& control() {
  static Control* c = new Control;  // never destroyed: objects may outlive static destruction
  return *c;
}

// Takes one armed failure, if any: true with its result in hr.
bool takeFailure(HRESULT code, std::uint32_t& count, HRESULT& hr) {
  // The caller must hold the control lock because count is shared. With count 2, the first two
  // calls fail with code and the third goes ahead.
  if (count == 0) return false;
  --count;
  hr = code;
  return true;
}

// ---- Wide texts ------------------------------------------------------------------------------
void appendUtf8(std::string& out, std::uint32_t cp) {
  // Encodes one code point in 1 to 4 bytes. For example, 0xE9 gives C3 A9 and 0x20AC gives E2 82
  // AC.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x110000) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Code points above 0x10FFFF become a single '?'.
    out += '?';
  }
}

// Wide text in, UTF-8 out; UTF-16 surrogate pairs are joined.
std::string wideToUtf8(const wchar_t* text) {
  std::string out;
  // A null text gives an empty string.
  if (!text) return out;
  for (const wchar_t* p = text; *p; ++p) {
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a 32-bit wide character, not a char
    auto cp = static_cast<std::uint32_t>(*p);
    // Reading p[1] is in bounds because *p is nonzero, so at worst it is the terminator. For
    // example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate
    // without its partner is encoded on its own.
    if (cp >= 0xD800 && cp < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(p[1]) - 0xDC00);
      ++p;
    }
    appendUtf8(out, cp);
  }
  return out;
}

std::u32string utf8ToCodePoints(const std::string& text) {
  std::u32string out;
  // The lead byte picks the length and supplies its payload bits, and each following byte adds its
  // low six bits. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Any other byte is taken as
  // its own value.
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    std::uint32_t cp = c;
    std::size_t n = 1;
    if (c >= 0xF0 && c < 0xF8) {
      cp = c & 0x07;
      n = 4;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      n = 3;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      n = 2;
    }
    if (n > 1) {
      // A sequence cut off by the end of the text becomes '?'. Only its lead byte is consumed, so
      // the bytes after it are decoded one by one.
      if (i + n > text.size()) {
        cp = '?';
        n = 1;
      } else {
        for (std::size_t k = 1; k < n; ++k)
          cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      }
    }
    out += static_cast<char32_t>(cp);
    i += n;
  }
  return out;
}

// A counted wide text: [uint32 count][characters][0], handed out as the first character.
wchar_t* allocCounted(const std::u32string& text) {
  // wchar_t is 32 bits here, so each character takes one uint32 slot. For example, "ab" takes four
  // slots [2]['a']['b'][0], and the pointer to slot 1 is returned. Freeing must use that pointer
  // minus one uint32, as filterTexts does.
  const std::size_t n = text.size();
  auto* block = static_cast<std::uint32_t*>(std::malloc((n + 2) * sizeof(std::uint32_t)));
  // Returns null when malloc fails, which GetString reports as E_OUTOFMEMORY.
  if (!block) return nullptr;
  block[0] = static_cast<std::uint32_t>(n);
  auto* chars = reinterpret_cast<wchar_t*>(block + 1);
  for (std::size_t i = 0; i < n; ++i) chars[i] = static_cast<wchar_t>(text[i]);
  chars[n] = 0;
  return chars;
}

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  // Only the bytes A–Z are folded, so letters encoded in several UTF-8 bytes must match exactly.
  // Texts of different byte length never compare equal.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// ---- Reference-counted objects ---------------------------------------------------------------
class Counted {
 public:
  Counted() { ++gLiveObjects; }
  virtual ~Counted() { --gLiveObjects; }
  std::uint32_t addRef() { return ++refs_; }
  // The count starts at 1, so a new object already carries its creator's reference. Dropping the
  // last reference deletes through the virtual destructor, which also lowers gLiveObjects.
  std::uint32_t release() {
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<std::uint32_t> refs_{1};
};

// Forwards an interface's AddRef and Release to Counted. It is used by classes with a single
// interface base, while Framework writes the two methods out.
#define STANDIN_REFCOUNT                               \
  std::uint32_t AddRef() override { return addRef(); } \
  std::uint32_t Release() override { return release(); }

// Adds the reference the caller of QueryInterface will own. The conversion of this to I* happens
// at the call, which adjusts the pointer to that base before it is stored as void*.
template <class I>
HRESULT answer(I* self, void** object) {
  self->AddRef();
  *object = self;
  return S_OK;
}

// ---- Property values -------------------------------------------------------------------------
struct Value {
  // type decides which of the members below holds the value; the rest keep their defaults.
  std::int32_t type = 0;
  std::int64_t integer = 0;  // bool, int32, uint32
  double real = 0;
  _GUID guid{};
  // false only for a string property given as null in the device file; GetString then answers
  // S_FALSE.
  bool hasText = true;
  std::u32string text;
  mxSysAttrTimestampUTC timestamp{};
};

using Properties = std::map<std::uint32_t, Value>;
using Failures = std::map<std::uint32_t, HRESULT>;

// Skip of both enumerators: past the end stops at the end and answers S_FALSE.
HRESULT skipOver(std::size_t& position, std::size_t size, std::uint32_t count) {
  // Comparing against the remaining distance keeps position + count from overflowing. With size 5
  // and position 3, Skip(2) reaches 5 with S_OK, and Skip(3) stops at 5 with S_FALSE.
  if (count > size - position) {
    position = size;
    return S_FALSE;
  }
  position += count;
  return S_OK;
}

// ---- Tag enumerator --------------------------------------------------------------------------
class TagEnumerator final : public ImxSysEnumPropertyTag, Counted {
 public:
  // The tag list is shared with clones and never changed; each enumerator keeps its own position.
  TagEnumerator(std::shared_ptr<const std::vector<std::uint32_t>> tags, std::size_t position)
      : tags_(std::move(tags)), position_(position) {}
  STANDIN_REFCOUNT
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_ImxSysEnumPropertyTag)
      return answer<ImxSysEnumPropertyTag>(this, object);
    return E_NOINTERFACE;
  }
  HRESULT Next(std::uint32_t count, std::uint32_t* tags, std::uint32_t* fetched) override {
    // fetched may be null only when exactly one tag is asked for.
    if (!tags || (!fetched && count != 1)) return E_POINTER;
    std::uint32_t n = 0;
    while (n < count && position_ < tags_->size()) tags[n++] = (*tags_)[position_++];
    if (fetched) *fetched = n;
    // With one tag left, Next(4) delivers that one, sets fetched to 1 and answers S_FALSE.
    return n < count ? S_FALSE : S_OK;
  }
  HRESULT Skip(std::uint32_t count) override { return skipOver(position_, tags_->size(), count); }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(ImxSysEnumPropertyTag** copy) override {
    if (!copy) return E_POINTER;
    *copy = new (std::nothrow) TagEnumerator(tags_, position_);
    return *copy ? S_OK : E_OUTOFMEMORY;
  }

 private:
  std::shared_ptr<const std::vector<std::uint32_t>> tags_;
  std::size_t position_;
};

// ---- Property bag ----------------------------------------------------------------------------
class Bag final : public ImxSysPropertyBag2, Counted {
 public:
  Bag() = default;
  // failures maps tags to results that the typed getters return in place of a value.
  Bag(Properties properties, Failures failures)
      : properties_(std::move(properties)), failures_(std::move(failures)) {}
  STANDIN_REFCOUNT

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_ImxSysPropertyBag || iid == IID_ImxSysPropertyBag2)
      return answer<ImxSysPropertyBag2>(this, object);
    return E_NOINTERFACE;
  }

  // The enumerator gets a snapshot of the tags in ascending order, taken from the map, so later
  // Set or Remove calls do not change it. An empty bag answers S_FALSE with *tags null.
  HRESULT EnumPropertyTags(ImxSysEnumPropertyTag** tags) override {
    if (!tags) return E_POINTER;
    *tags = nullptr;
    std::lock_guard<std::mutex> g(lock_);
    if (properties_.empty()) return S_FALSE;
    auto list = std::make_shared<std::vector<std::uint32_t>>();
    for (const auto& entry : properties_) list->push_back(entry.first);
    *tags = new (std::nothrow) TagEnumerator(std::move(list), 0);
    return *tags ? S_OK : E_OUTOFMEMORY;
  }
  // Absence is S_FALSE, not an error, and armed failures are not consulted here.
  HRESULT HasProperty(std::uint32_t tag) override {
    std::lock_guard<std::mutex> g(lock_);
    return properties_.count(tag) ? S_OK : S_FALSE;
  }
  HRESULT GetPropertyType(std::uint32_t tag, std::int32_t* type) override {
    if (!type) return E_POINTER;
    std::lock_guard<std::mutex> g(lock_);
    auto it = properties_.find(tag);
    if (it == properties_.end()) return kPropertyNotFound;
    *type = it->second.type;
    return S_OK;
  }
  HRESULT RemoveProperty(std::uint32_t tag) override {
    std::lock_guard<std::mutex> g(lock_);
    return properties_.erase(tag) ? S_OK : kPropertyNotFound;
  }
  HRESULT RemoveAllProperties() override {
    std::lock_guard<std::mutex> g(lock_);
    properties_.clear();
    return S_OK;
  }
  HRESULT SetBool(std::uint32_t tag, std::int32_t value) override {
    // Any nonzero value is stored as 1.
    return set(tag, kmxSysTypeBool, [&](Value& v) { v.integer = value != 0; });
  }
  HRESULT SetInt32(std::uint32_t tag, std::int32_t value) override {
    return set(tag, kmxSysTypeInt32, [&](Value& v) { v.integer = value; });
  }
  HRESULT SetUInt32(std::uint32_t tag, std::uint32_t value) override {
    return set(tag, kmxSysTypeUInt32, [&](Value& v) { v.integer = value; });
  }
  HRESULT SetDouble(std::uint32_t tag, double value) override {
    return set(tag, kmxSysTypeDouble, [&](Value& v) { v.real = value; });
  }
  HRESULT SetGuid(std::uint32_t tag, _GUID value) override {
    return set(tag, kmxSysTypeGuid, [&](Value& v) { v.guid = value; });
  }
  HRESULT SetString(std::uint32_t tag, const wchar_t* value) override {
    if (!value) return E_POINTER;
    // The round trip through UTF-8 joins surrogate pairs into single code points before the text
    // is stored.
    const std::u32string text = utf8ToCodePoints(wideToUtf8(value));
    return set(tag, kmxSysTypeString, [&](Value& v) {
      v.text = text;
      v.hasText = true;
    });
  }
  HRESULT UnsupportedOperation() override { return E_NOTIMPL; }
  HRESULT GetBool(std::uint32_t tag, std::int32_t* value) override {
    if (!value) return E_POINTER;
    *value = 0;
    return get(tag, kmxSysTypeBool,
               [&](const Value& v) { *value = static_cast<std::int32_t>(v.integer); });
  }
  HRESULT GetInt32(std::uint32_t tag, std::int32_t* value) override {
    if (!value) return E_POINTER;
    return get(tag, kmxSysTypeInt32,
               [&](const Value& v) { *value = static_cast<std::int32_t>(v.integer); });
  }
  HRESULT GetUInt32(std::uint32_t tag, std::uint32_t* value) override {
    if (!value) return E_POINTER;
    return get(tag, kmxSysTypeUInt32,
               [&](const Value& v) { *value = static_cast<std::uint32_t>(v.integer); });
  }
  HRESULT GetDouble(std::uint32_t tag, double* value) override {
    if (!value) return E_POINTER;
    return get(tag, kmxSysTypeDouble, [&](const Value& v) { *value = v.real; });
  }
  HRESULT GetGuid(std::uint32_t tag, _GUID* value) override {
    if (!value) return E_POINTER;
    return get(tag, kmxSysTypeGuid, [&](const Value& v) { *value = v.guid; });
  }
  HRESULT GetString(std::uint32_t tag, wchar_t** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    HRESULT result = S_OK;
    // A string property without text answers S_FALSE with *value null. An error from get takes
    // precedence over result.
    HRESULT hr = get(tag, kmxSysTypeString, [&](const Value& v) {
      if (!v.hasText) {
        result = S_FALSE;
        return;
      }
      *value = allocCounted(v.text);
      if (!*value) result = E_OUTOFMEMORY;
    });
    return hr != S_OK ? hr : result;
  }
  HRESULT GetTimestampAsLocalTime(std::uint32_t, std::int32_t*, std::int32_t*, std::int32_t*,
                                  std::int32_t*, std::int32_t*, std::int32_t*) override {
    return E_NOTIMPL;
  }
  HRESULT Clone(ImxSysPropertyBag** copy) override {
    if (!copy) return E_POINTER;
    std::lock_guard<std::mutex> g(lock_);
    *copy = new (std::nothrow) Bag(properties_, failures_);
    return *copy ? S_OK : E_OUTOFMEMORY;
  }
  // The stand-in keeps no modified marks.
  HRESULT ClearModified() override { return S_FALSE; }
  // No modified tags are kept, so there is never an enumerator to return.
  HRESULT EnumModifiedTags(ImxSysEnumPropertyTag** tags) override {
    if (!tags) return E_POINTER;
    *tags = nullptr;
    return S_FALSE;
  }
  HRESULT GetTimestamp(std::uint32_t tag, mxSysAttrTimestampUTC* value) override {
    if (!value) return E_POINTER;
    return get(tag, kmxSysTypeTimestamp, [&](const Value& v) { *value = v.timestamp; });
  }
  HRESULT SetTimestamp(std::uint32_t tag, const mxSysAttrTimestampUTC* value) override {
    if (!value) return E_POINTER;
    return set(tag, kmxSysTypeTimestamp, [&](Value& v) { v.timestamp = *value; });
  }

 private:
  template <class F>
  HRESULT set(std::uint32_t tag, std::int32_t type, F&& store) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = properties_.find(tag);
    if (it != properties_.end() && it->second.type != type) return kPropertyTypeMismatch;
    Value& v = properties_[tag];
    v.type = type;
    store(v);
    return S_OK;
  }
  template <class F>
  HRESULT get(std::uint32_t tag, std::int32_t type, F&& load) {
    std::lock_guard<std::mutex> g(lock_);
    auto failure = failures_.find(tag);
    if (failure != failures_.end()) return failure->second;
    auto it = properties_.find(tag);
    if (it == properties_.end()) return kPropertyNotFound;
    if (it->second.type != type) return kPropertyTypeMismatch;
    load(it->second);
    return S_OK;
  }

  // Guards properties_ and failures_. failures_ is only set by the constructor.
  std::mutex lock_;
  Properties properties_;
  Failures failures_;
};

// ---- Object enumerator -----------------------------------------------------------------------
class ObjectEnumerator final : public ImxSysEnumObjects, Counted {
 public:
  // Takes over one reference on each object.
  explicit ObjectEnumerator(std::vector<IUnknown*> objects)
      : objects_(std::make_shared<Holder>(std::move(objects))) {}
  STANDIN_REFCOUNT
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_ImxSysEnumObjects)
      return answer<ImxSysEnumObjects>(this, object);
    return E_NOINTERFACE;
  }
  HRESULT Next(std::uint32_t count, IUnknown** objects, std::uint32_t* fetched) override {
    if (!objects || (!fetched && count != 1)) return E_POINTER;
    std::uint32_t n = 0;
    // Each object handed out gets its own AddRef, so the caller owns one reference per element
    // while the holder keeps its own.
    while (n < count && position_ < objects_->items.size()) {
      IUnknown* item = objects_->items[position_++];
      item->AddRef();
      objects[n++] = item;
    }
    if (fetched) *fetched = n;
    return n < count ? S_FALSE : S_OK;
  }
  HRESULT Skip(std::uint32_t count) override {
    return skipOver(position_, objects_->items.size(), count);
  }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(ImxSysEnumObjects** copy) override {
    if (!copy) return E_POINTER;
    // The clone shares the same holder and starts from this enumerator's position.
    auto* clone = new (std::nothrow) ObjectEnumerator(objects_, position_);
    *copy = clone;
    return clone ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // Owns one reference on each item and releases them all when the last enumerator sharing it goes
  // away.
  struct Holder {
    explicit Holder(std::vector<IUnknown*> objects) : items(std::move(objects)) {}
    ~Holder() {
      for (IUnknown* item : items) item->Release();
    }
    std::vector<IUnknown*> items;
  };
  ObjectEnumerator(std::shared_ptr<Holder> objects, std::size_t position)
      : objects_(std::move(objects)), position_(position) {}

  std::shared_ptr<Holder> objects_;
  std::size_t position_ = 0;
};

// ---- Collection ------------------------------------------------------------------------------
class Collection final : public ImxSysPropertyBagCollection, Counted {
 public:
  // Drops the reference that Add took for each bag.
  ~Collection() override {
    for (ImxSysPropertyBag* bag : bags_) bag->Release();
  }
  STANDIN_REFCOUNT
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_ImxSysPropertyBagCollection)
      return answer<ImxSysPropertyBagCollection>(this, object);
    return E_NOINTERFACE;
  }
  // The same bag may be added more than once, and each addition holds its own reference.
  HRESULT Add(ImxSysPropertyBag* bag) override {
    if (!bag) return E_POINTER;
    std::lock_guard<std::mutex> g(lock_);
    bag->AddRef();
    bags_.push_back(bag);
    return S_OK;
  }
  HRESULT GetCount(std::uint32_t* count) override {
    if (!count) return E_POINTER;
    std::lock_guard<std::mutex> g(lock_);
    *count = static_cast<std::uint32_t>(bags_.size());
    return S_OK;
  }
  HRESULT GetItem(std::uint32_t index, ImxSysPropertyBag** bag) override {
    if (!bag) return E_POINTER;
    *bag = nullptr;
    std::lock_guard<std::mutex> g(lock_);
    // An index past the end gives E_INVALIDARG with *bag left null.
    if (index >= bags_.size()) return E_INVALIDARG;
    bags_[index]->AddRef();
    *bag = bags_[index];
    return S_OK;
  }

 private:
  std::mutex lock_;
  std::vector<ImxSysPropertyBag*> bags_;
};

// ---- Device file -----------------------------------------------------------------------------
struct Device {
  std::vector<std::string> names;  // name first, then aliases
  Properties properties;
  // Per-tag results copied into each found bag, which its getters return instead of values.
  Failures failures;
};

// Thrown by the parsing helpers and caught only in loadDevices, where it becomes one line on
// standard error.
struct FileError {
  std::string message;
};

// Accepts unsigned or signed integers, bools, or strings parsed with base 0, so "0x1F" gives 31
// and "017" gives 15. A negative string such as "-1" passes through strtoll and becomes all ones,
// and narrowing it to int32 later gives -1 again. Fractional JSON numbers are rejected.
std::uint64_t number(const rapidjson::Value& v, const char* what) {
  if (v.IsUint64()) return v.GetUint64();
  if (v.IsInt64()) return static_cast<std::uint64_t>(v.GetInt64());
  if (v.IsBool()) return v.GetBool() ? 1 : 0;
  if (v.IsString()) {
    const char* s = v.GetString();
    char* end = nullptr;
    errno = 0;
    const bool negative = *s == '-';
    std::uint64_t n =
        negative ? static_cast<std::uint64_t>(std::strtoll(s, &end, 0)) : std::strtoull(s, &end, 0);
    // The string must be nonempty, fully consumed and within range.
    if (*s && end && *end == 0 && errno == 0) return n;
  }
  throw FileError{std::string("not a number: ") + what};
}

// The 16 bytes are copied into the structure in text order, so its multi-byte fields take the
// platform's byte order.
_GUID guidFrom(const rapidjson::Value& v) {
  if (!v.IsString() || v.GetStringLength() != 32)
    throw FileError{"a 16-byte value is 32 hex digits"};
  std::uint8_t bytes[16];
  for (std::size_t i = 0; i < 16; ++i) {
    char pair[3] = {v.GetString()[2 * i], v.GetString()[2 * i + 1], 0};
    char* end = nullptr;
    bytes[i] = static_cast<std::uint8_t>(std::strtoul(pair, &end, 16));
    // Each two-character pair must be consumed completely as hex.
    if (*end) throw FileError{"a 16-byte value is 32 hex digits"};
  }
  _GUID g;
  std::memcpy(&g, bytes, sizeof g);
  return g;
}

// Maps a type name from the device file to a typed Value. For int32 and uint32 only the low 32
// bits are kept, so 4294967295 as int32 becomes -1. double takes only a JSON number, not a string.
Value typed(const std::string& type, const rapidjson::Value& v) {
  Value out;
  if (type == "bool") {
    out.type = kmxSysTypeBool;
    out.integer = number(v, "bool") != 0;
  } else if (type == "int32") {
    out.type = kmxSysTypeInt32;
    out.integer = static_cast<std::int32_t>(number(v, "int32"));
  } else if (type == "uint32") {
    out.type = kmxSysTypeUInt32;
    out.integer = static_cast<std::uint32_t>(number(v, "uint32"));
  } else if (type == "double") {
    if (!v.IsNumber()) throw FileError{"double needs a number"};
    out.type = kmxSysTypeDouble;
    out.real = v.GetDouble();
  } else if (type == "guid") {
    out.type = kmxSysTypeGuid;
    out.guid = guidFrom(v);
  } else if (type == "string") {
    out.type = kmxSysTypeString;
    if (v.IsNull()) {
      out.hasText = false;
    } else if (v.IsString()) {
      out.text = utf8ToCodePoints(std::string(v.GetString(), v.GetStringLength()));
    } else {
      throw FileError{"string needs a text or null"};
    }
  } else if (type == "timestamp") {
    if (!v.IsArray() || v.Size() != 2) throw FileError{"timestamp needs [fraction, seconds]"};
    out.type = kmxSysTypeTimestamp;
    out.timestamp.fraction = number(v[0], "fraction");
    // The seconds value is reinterpreted as signed, so a negative string comes back negative.
    out.timestamp.seconds = static_cast<std::int64_t>(number(v[1], "seconds"));
  } else {
    throw FileError{"unknown type " + type};
  }
  return out;
}

// Sections are read in a fixed order: the named fields, locationNumbers, debugSession, then the
// properties list. A later section overwrites an earlier one for the same tag, so the properties
// list can replace "serial". Keys that are not known are ignored.
Device deviceFrom(const rapidjson::Value& d) {
  if (!d.IsObject()) throw FileError{"a device is an object"};
  Device dev;
  auto text = [&](const char* key) -> const rapidjson::Value* {
    auto it = d.FindMember(key);
    return it == d.MemberEnd() ? nullptr : &it->value;
  };
  // The name is optional. A device with neither name nor aliases never matches a resource-name
  // filter, but it can still match on other text tags.
  if (auto* v = text("name")) {
    if (!v->IsString()) throw FileError{"name is a text"};
    dev.names.emplace_back(v->GetString(), v->GetStringLength());
  }
  if (auto* v = text("aliases")) {
    if (!v->IsArray()) throw FileError{"aliases is a list of texts"};
    for (const auto& a : v->GetArray()) {
      if (!a.IsString()) throw FileError{"aliases is a list of texts"};
      dev.names.emplace_back(a.GetString(), a.GetStringLength());
    }
  }
  struct Field {
    const char* key;
    std::uint32_t tag;
    const char* type;
  };
  static const Field fields[] = {
      {"present", tag::kPresent, "int32"},          {"productId", tag::kProductId, "uint32"},
      {"productCode", tag::kProductCode, "uint32"}, {"simulated", tag::kSimulated, "bool"},
      {"serial", tag::kSerialNumber, "string"},     {"chassis", tag::kAccessory, "string"},
      {"location", tag::kLocation, "guid"},         {"bus", tag::kBus, "uint32"},
      {"tieBreak", tag::kTieBreak, "bool"},
  };
  for (const Field& f : fields)
    if (auto* v = text(f.key)) dev.properties[f.tag] = typed(f.type, *v);
  if (auto* v = text("locationNumbers")) {
    if (!v->IsArray() || v->Size() != 3) throw FileError{"locationNumbers is three numbers"};
    const std::uint32_t tags[] = {tag::kLocationNumber0, tag::kLocationNumber1,
                                  tag::kLocationNumber2};
    // Each of the three entries becomes a uint32 under its own tag, so all three must be numbers.
    for (rapidjson::SizeType i = 0; i < 3; ++i) dev.properties[tags[i]] = typed("uint32", (*v)[i]);
  }
  if (auto* v = text("debugSession")) {
    if (!v->IsArray() || v->Size() != 3) throw FileError{"debugSession is three values"};
    dev.properties[tag::kDebugSession0] = typed("bool", (*v)[0]);
    dev.properties[tag::kDebugSession1] = typed("uint32", (*v)[1]);
    dev.properties[tag::kDebugSession2] = typed("bool", (*v)[2]);
  }
  if (auto* v = text("properties")) {
    if (!v->IsArray()) throw FileError{"properties is a list"};
    for (const auto& p : v->GetArray()) {
      if (!p.IsObject() || !p.HasMember("tag") || !p.HasMember("type") || !p["type"].IsString() ||
          !p.HasMember("value"))
        throw FileError{"a property is {tag, type, value}"};
      // The tag may be in any form that number accepts, and only its low 32 bits are kept.
      dev.properties[static_cast<std::uint32_t>(number(p["tag"], "tag"))] =
          typed(p["type"].GetString(), p["value"]);
    }
  }
  if (auto* v = text("failures")) {
    if (!v->IsArray()) throw FileError{"failures is a list"};
    for (const auto& f : v->GetArray()) {
      if (!f.IsObject() || !f.HasMember("tag") || !f.HasMember("hresult"))
        throw FileError{"a failure is {tag, hresult}"};
      // The result may also be written as a hex string; only its low 32 bits are kept.
      dev.failures[static_cast<std::uint32_t>(number(f["tag"], "tag"))] =
          static_cast<HRESULT>(number(f["hresult"], "hresult"));
    }
  }
  return dev;
}

// Reads the device file; false (with a line on standard error) when it is not valid.
bool loadDevices(std::vector<Device>& devices) {
  // A path set through zusysStandin_setDeviceFile takes precedence over the environment variable.
  std::string path;
  {
    Control& c = control();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.deviceFileSet) {
      path = c.deviceFile;
    } else if (const char* env = std::getenv(ZUSYSAPI_STANDIN_DEVICES_ENV)) {
      path = env;
    }
  }
  // With no path, or a file that cannot be opened, the result is success with no devices, so
  // searches answer S_FALSE.
  if (path.empty()) return true;
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string content = buffer.str();
  rapidjson::Document doc;
  doc.Parse(content.c_str(), content.size());
  try {
    if (doc.HasParseError())
      throw FileError{std::string("JSON: ") + rapidjson::GetParseError_En(doc.GetParseError())};
    if (!doc.IsObject() || !doc.HasMember("devices") || !doc["devices"].IsArray())
      throw FileError{"the file is {\"devices\": [...]}"};
    // A single invalid device rejects the whole file. devices may already be partly filled at that
    // point, but the caller drops it when the result is false.
    for (const auto& d : doc["devices"].GetArray()) devices.push_back(deviceFrom(d));
  } catch (const FileError& e) {
    std::fprintf(stderr, "zusysapi stand-in: %s: %s\n", path.c_str(), e.message.c_str());
    return false;
  }
  return true;
}

bool matches(const Device& dev, const std::vector<std::pair<std::uint32_t, std::string>>& filter) {
  // Every filter entry must match, and an empty filter matches every device. For example,
  // {kResourceName: "DEV1"} matches a device aliased "dev1".
  for (const auto& [tag, wanted] : filter) {
    bool ok = false;
    // Both resource-name tags are compared against the name and every alias instead of against a
    // stored property.
    if (tag == tag::kResourceName || tag == tag::kExpertResourceName) {
      for (const std::string& name : dev.names) ok = ok || equalsIgnoringAsciiCase(name, wanted);
    } else {
      auto it = dev.properties.find(tag);
      // Any other tag must be a string property with text. It is re-encoded to UTF-8 so that it
      // can be compared with the filter's text.
      if (it != dev.properties.end() && it->second.type == kmxSysTypeString && it->second.hasText) {
        std::string utf8;
        for (char32_t c : it->second.text) appendUtf8(utf8, c);
        ok = equalsIgnoringAsciiCase(utf8, wanted);
      }
    }
    if (!ok) return false;
  }
  return true;
}

// The filter's properties, read through its interface; each must be a text.
std::vector<std::pair<std::uint32_t, std::string>> filterTexts(ImxSysPropertyBag* filter,
                                                               HRESULT& hr) {
  // Pairs collected before an error are returned along with hr, and the caller drops them.
  std::vector<std::pair<std::uint32_t, std::string>> out;
  ImxSysEnumPropertyTag* tags = nullptr;
  hr = filter->EnumPropertyTags(&tags);
  // An empty filter becomes S_OK with no entries, so it matches all devices.
  if (hr == S_FALSE) {
    hr = S_OK;
    return out;
  }
  if (hr != S_OK) return out;
  std::uint32_t tag = 0, fetched = 0;
  while (hr == S_OK && tags->Next(1, &tag, &fetched) == S_OK && fetched == 1) {
    std::int32_t type = 0;
    wchar_t* text = nullptr;
    hr = filter->GetPropertyType(tag, &type);
    if (hr == S_OK && type != kmxSysTypeString) hr = E_INVALIDARG;
    if (hr == S_OK) hr = filter->GetString(tag, &text);
    if (hr == S_OK) out.emplace_back(tag, wideToUtf8(text));
    // Steps back over the count word that allocCounted placed before the first character.
    if (text) std::free(reinterpret_cast<std::uint32_t*>(text) - 1);
    // A text property holding no text rejects the search, and the error also ends the loop.
    if (hr == S_FALSE) hr = E_INVALIDARG;
  }
  tags->Release();
  return out;
}

// ---- Framework -------------------------------------------------------------------------------
class Framework final : public ImxSysFramework5, public ImxSysFrameworkQuery, Counted {
 public:
  std::uint32_t AddRef() override { return addRef(); }
  std::uint32_t Release() override { return release(); }
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Every framework version is answered through the ImxSysFramework5 base, so that pointer
    // differs from the ImxSysFrameworkQuery one.
    if (iid == IID_IUnknown || iid == IID_ImxSysFramework || iid == IID_ImxSysFramework2 ||
        iid == IID_ImxSysFramework3 || iid == IID_ImxSysFramework4 || iid == IID_ImxSysFramework5)
      return answer<ImxSysFramework5>(this, object);
    if (iid == IID_ImxSysFrameworkQuery) return answer<ImxSysFrameworkQuery>(this, object);
    return E_NOINTERFACE;
  }

  HRESULT CreatePropertyBag(IUnknown** bag) override {
    if (!bag) return E_POINTER;
    *bag = static_cast<ImxSysPropertyBag2*>(new (std::nothrow) Bag);
    return *bag ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT FindPropertyBagsByFilter(const wchar_t* target, std::int32_t mode,
                                   ImxSysPropertyBag* filter, ImxSysEnumObjects** found) override {
    // Counted before any check, including the null-output check.
    ++gSearches;
    if (!found) return E_POINTER;
    *found = nullptr;
    {
      Control& c = control();
      std::lock_guard<std::mutex> g(c.lock);
      HRESULT hr = S_OK;
      // An armed failure is used up before arguments are checked.
      if (takeFailure(c.searchFailure, c.searchFailures, hr)) return hr;
    }
    static const std::wstring prefix = ZUSYSAPI_STANDIN_LOCAL_PREFIX;
    if (!target || !filter) return E_POINTER;
    // The target must begin with the local prefix and the mode must be 2.
    if (std::wcsncmp(target, prefix.c_str(), prefix.size()) != 0 || mode != 2) return E_INVALIDARG;
    HRESULT hr = S_OK;
    const std::vector<std::pair<std::uint32_t, std::string>> wanted = filterTexts(filter, hr);
    if (hr != S_OK) return hr;

    std::vector<Device> devices;
    // The file is reread on every search, and an invalid file fails the search with E_FAIL.
    if (!loadDevices(devices)) return E_FAIL;
    std::vector<IUnknown*> bags;
    for (const Device& dev : devices) {
      if (!matches(dev, wanted)) continue;
      // Each found bag copies the device's properties and armed failures, so reading an armed tag
      // from it returns the configured result.
      auto* bag = new (std::nothrow) Bag(dev.properties, dev.failures);
      if (!bag) {
        // Each bag made so far still holds only its creation reference, so releasing it frees it.
        for (IUnknown* b : bags) b->Release();
        return E_OUTOFMEMORY;
      }
      bags.push_back(static_cast<ImxSysPropertyBag2*>(bag));
    }
    // With no match the answer is S_FALSE and *found stays null.
    if (bags.empty()) return S_FALSE;
    // The enumerator takes over the one reference on each bag, and the caller owns the
    // enumerator's initial reference.
    auto* list = new (std::nothrow) ObjectEnumerator(bags);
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

// ---- Exports ---------------------------------------------------------------------------------
extern "C" {

HRESULT zusysInstantiateFramework3(std::int32_t major, std::int32_t minor, std::int32_t mode,
                                   const wchar_t* experts, ImxSysFramework** framework) {
  ++gInstantiationAttempts;
  // The buffer starts zeroed, so the recorded name is empty if the name cannot be read.
  char name[32] = {0};
  pthread_getname_np(pthread_self(), name, sizeof name);
  {
    Control& c = control();
    std::lock_guard<std::mutex> g(c.lock);
    // The thread name is recorded on every call, before an armed failure or bad arguments can end
    // it.
    c.threadName = name;
    // The output is cleared first, so every failing return leaves it null when it was given.
    if (framework) *framework = nullptr;
    HRESULT hr = S_OK;
    // An armed failure fires before the arguments are checked and is not counted in
    // gInstantiations.
    if (takeFailure(c.instantiationFailure, c.instantiationFailures, hr)) return hr;
  }
  if (!framework || !experts) return E_POINTER;
  // Only version 1.0 with mode 2 is accepted.
  if (major != 1 || minor != 0 || mode != 2) return E_INVALIDARG;
  auto* f = new (std::nothrow) Framework;
  if (!f) return E_OUTOFMEMORY;
  *framework = static_cast<ImxSysFramework5*>(f);
  ++gInstantiations;
  return S_OK;
}

HRESULT zusysCreatePropertyBagCollection(ImxSysPropertyBagCollection** collection) {
  if (!collection) return E_POINTER;
  *collection = new (std::nothrow) Collection;
  return *collection ? S_OK : E_OUTOFMEMORY;
}

std::uint32_t zusysStandin_instantiationCount(void) { return gInstantiations.load(); }
std::uint32_t zusysStandin_instantiationAttempts(void) { return gInstantiationAttempts.load(); }
std::uint32_t zusysStandin_searchCount(void) { return gSearches.load(); }

std::size_t zusysStandin_instantiatingThreadName(char* buffer, std::size_t size) {
  Control& c = control();
  std::lock_guard<std::mutex> g(c.lock);
  if (buffer && size > 0) {
    // Copies at most size - 1 bytes plus a terminator but returns the full length. For example,
    // "worker-1" with size 5 gives "work" and returns 8.
    const std::size_t n = c.threadName.size() < size - 1 ? c.threadName.size() : size - 1;
    std::memcpy(buffer, c.threadName.data(), n);
    buffer[n] = 0;
  }
  return c.threadName.size();
}

void zusysStandin_failInstantiations(std::int32_t hresult, std::uint32_t count) {
  Control& c = control();
  std::lock_guard<std::mutex> g(c.lock);
  // Replaces any earlier arming. A count of 0 disarms.
  c.instantiationFailure = hresult;
  c.instantiationFailures = count;
}

void zusysStandin_failSearches(std::int32_t hresult, std::uint32_t count) {
  Control& c = control();
  std::lock_guard<std::mutex> g(c.lock);
  c.searchFailure = hresult;
  c.searchFailures = count;
}

void zusysStandin_setDeviceFile(const char* path) {
  Control& c = control();
  std::lock_guard<std::mutex> g(c.lock);
  // A null path removes the explicit setting so the environment variable is used again, while ""
  // keeps an explicit empty path that loads no devices.
  c.deviceFileSet = path != nullptr;
  c.deviceFile = path ? path : "";
}

std::int64_t zusysStandin_liveObjects(void) { return gLiveObjects.load(); }

void zusysStandin_reset(void) {
  Control& c = control();
  std::lock_guard<std::mutex> g(c.lock);
  // The failure codes are kept, but zero counts disarm them. The live-object count is left alone
  // because it tracks objects that still exist.
  gInstantiations = 0;
  gInstantiationAttempts = 0;
  gSearches = 0;
  c.threadName.clear();
  c.instantiationFailures = 0;
  c.searchFailures = 0;
  c.deviceFileSet = false;
  c.deviceFile.clear();
}

}  // extern "C"
