#include "zuxlator/SearchMemo.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zuxlator {
namespace {

thread_local SearchMemo* tCurrent = nullptr;

// Whether translations check the path variables' values before listing directories below them. A
// missing shared directory is the usual case without a platform installation, and then the check
// saves every listing below it; with an installation it would only cost a call. Set from what the
// last check found, and again by a translation that skipped the check and listed nothing.
std::atomic<bool> gCheckRoots{true};

// The states of a value's check, as a root entry's error.
enum RootState { kRootUnchecked = -1, kRootDirectory = 0, kRootMissing = 1 };

// Whether a path names no directory that a listing below it could go through.
RootState checkRoot(const char* path) noexcept {
  struct stat info;
  if (stat(path, &info) == 0) return S_ISDIR(info.st_mode) ? kRootDirectory : kRootMissing;
  // Each of these fails every path below the value as well; anything else may be passing.
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case ELOOP:
    case ENAMETOOLONG: return kRootMissing;
    default: return kRootDirectory;
  }
}

// A static description's key: the translator object and the language word, as bytes.
struct StaticKey {
  char bytes[sizeof(const void*) + sizeof(uint32_t)];
  StaticKey(const void* xlator, uint32_t language) noexcept : bytes() {
    std::memcpy(bytes, &xlator, sizeof xlator);
    std::memcpy(bytes + sizeof xlator, &language, sizeof language);
  }
};

}  // namespace

SearchMemo::~SearchMemo() {
  if (rootCheckSkipped_ && !listedAny_) gCheckRoots.store(true, std::memory_order_relaxed);
  for (Entry* list : entries_) {
    while (list) {
      Entry* next = list->next;
      std::free(list);
      list = next;
    }
  }
}

SearchMemo* SearchMemo::current() noexcept { return tCurrent; }

SearchMemo::Scope::Scope(SearchMemo& memo) noexcept : previous_(tCurrent) { tCurrent = &memo; }

SearchMemo::Scope::~Scope() { tCurrent = previous_; }

const SearchMemo::Entry* SearchMemo::find(Kind kind, const char* key, size_t length,
                                          int32_t code) const noexcept {
  for (const Entry* e = entries_[kind]; e; e = e->next)
    if (e->code == code && e->keyLength == length && std::memcmp(e->key, key, length) == 0)
      return e;
  return nullptr;
}

void SearchMemo::add(Kind kind, const char* key, size_t length, int32_t code, int error,
                     const char* value, size_t valueLength) noexcept {
  if (counts_[kind] >= kMaxEntries) return;
  Entry* e = static_cast<Entry*>(std::malloc(sizeof(Entry) + length + valueLength + 2));
  if (!e) return;
  e->key = reinterpret_cast<char*>(e + 1);
  e->value = e->key + length + 1;
  std::memcpy(e->key, key, length);
  e->key[length] = '\0';
  if (valueLength) std::memcpy(e->value, value, valueLength);
  e->value[valueLength] = '\0';
  e->keyLength = length;
  e->valueLength = valueLength;
  e->code = code;
  e->error = error;
  e->next = entries_[kind];
  entries_[kind] = e;
  ++counts_[kind];
}

bool SearchMemo::unlisted(const char* directory, int* error) noexcept {
  const Entry* e = find(kUnlisted, directory, std::strlen(directory), 0);
  if (e) {
    *error = e->error;
    return true;
  }
  if (!belowMissingRoot(directory)) return false;
  *error = ENOENT;
  return true;
}

bool SearchMemo::belowMissingRoot(const char* directory) noexcept {
  for (const Entry* v = entries_[kVariable]; v; v = v->next) {
    const size_t n = v->valueLength;
    if (n == 0 || std::strncmp(directory, v->value, n) != 0) continue;
    if (v->value[n - 1] != '/' && directory[n] != '/') continue;
    const Entry* root = find(kRoot, v->value, n, 0);
    int state = root ? root->error : kRootUnchecked;
    if (!root) {
      if (gCheckRoots.load(std::memory_order_relaxed)) {
        state = checkRoot(v->value);
        gCheckRoots.store(state == kRootMissing, std::memory_order_relaxed);
      } else {
        rootCheckSkipped_ = true;
      }
      add(kRoot, v->value, n, 0, state, nullptr, 0);
    }
    if (state == kRootMissing) return true;
  }
  return false;
}

void SearchMemo::rememberUnlisted(const char* directory, int error) noexcept {
  add(kUnlisted, directory, std::strlen(directory), 0, error, nullptr, 0);
}

bool SearchMemo::searched(const char* directory, int32_t code, zuhtl::String& text,
                          zuerr::Status& status) const noexcept {
  const Entry* e = find(kSearched, directory, std::strlen(directory), code);
  if (!e) return false;
  text.assign(e->value, e->valueLength, status);
  return true;
}

void SearchMemo::rememberSearch(const char* directory, int32_t code,
                                const zuhtl::String& text) noexcept {
  listedAny_ = true;
  add(kSearched, directory, std::strlen(directory), code, 0, text.c_str(), text.size());
}

const char* SearchMemo::expanded(const char* path, size_t length,
                                 size_t* valueLength) const noexcept {
  const Entry* e = find(kExpanded, path, length, 0);
  if (!e) return nullptr;
  *valueLength = e->valueLength;
  return e->value;
}

void SearchMemo::rememberExpansion(const char* path, size_t length, const char* value,
                                   size_t valueLength) noexcept {
  add(kExpanded, path, length, 0, 0, value, valueLength);
}

const char* SearchMemo::variable(const char* name, size_t* valueLength) const noexcept {
  const Entry* e = find(kVariable, name, std::strlen(name), 0);
  if (!e) return nullptr;
  *valueLength = e->valueLength;
  return e->value;
}

void SearchMemo::rememberVariable(const char* name, const char* value,
                                  size_t valueLength) noexcept {
  add(kVariable, name, std::strlen(name), 0, 0, value, valueLength);
}

const char* SearchMemo::staticDesc(const void* xlator, int32_t code, uint32_t language,
                                   size_t* length) const noexcept {
  const StaticKey key(xlator, language);
  const Entry* e = find(kStatic, key.bytes, sizeof key.bytes, code);
  if (!e) return nullptr;
  *length = e->valueLength;
  return e->value;
}

void SearchMemo::rememberStaticDesc(const void* xlator, int32_t code, uint32_t language,
                                    const char* text, size_t length) noexcept {
  const StaticKey key(xlator, language);
  add(kStatic, key.bytes, sizeof key.bytes, code, 0, text, length);
}

}  // namespace zuxlator
