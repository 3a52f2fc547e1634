/*
 * Boolean feature toggles read from an INI settings file. Each RuntimeToggles remembers every
 * answer in its own tree of values keyed by toggle name. The parsed file is shared through the
 * accessor, which holds the settings path, a tree of documents keyed by path, a tree of owners
 * recording which instance uses which document, and a mutex around all of it. get answers from the
 * value tree or loads the file, reads item "Value" of section product name plus toggle name, and
 * stores the result. The last owner to release a document frees it, and an error in an instance's
 * own status turns its public calls into no-ops.
 */
#include "kalpRuntimeFeatureToggles/includes/RuntimeToggles.h"

#include <cstring>
#include <new>

#include "foundation/MemoryHook.h"
#include "foundation/StatusCodes.h"
#include "kalpRuntimeFeatureToggles/cfg.h"

namespace runtime_toggles {

namespace {

constexpr const char* kUnit = "kalpRuntimeFeatureToggles/includes/RuntimeToggles";

// The line value passed travels with the code and tells the call sites apart in the recorded
// status.
void record(tStatus& status, int64_t code, uint64_t line) {
  status.setCode(code, VEXA_COMPONENT, kUnit, line);
}

// Entry allocation of the caches: null while the status holds an error, -52000 on failure.
void* allocateMemory(size_t n, tStatus& status) noexcept {
  if (status.isError()) return nullptr;
  void* block = zuerr::allocateMemory(n != 0 ? n : 1);
  if (block == nullptr)
    status.setCode(zuapalerr_memoryFull, VEXA_COMPONENT, "zuapal/quarks/memory", 393);
  return block;
}

// Stored entries keep their key inline; a probe points at the caller's text instead.
struct ValueCacheEntry {
  RbNode node;
  const char* keyPointer;
  char key[kTextSize];
  bool value;
};

// document may be null when creating it failed.
struct FileCacheEntry {
  RbNode node;
  const char* keyPointer;
  char key[kPathSize];
  cfgDocument* document;
};

// The owner's address is the key; each record points at the document that instance uses.
struct FileOwnerEntry {
  RbNode node;
  const void* owner;
  cfgDocument* document;
};

// Probes carry keyPointer, and stored entries their inline key.
template <class Entry>
const char* keyText(const RbNode* n) {
  const Entry* e = reinterpret_cast<const Entry*>(n);
  return e->keyPointer ? e->keyPointer : e->key;
}

// Orders by exact bytes with strcmp, so these caches distinguish case, unlike the lookups inside a
// cfg document.
template <class Entry>
bool lessByKeyText(const RbNode* a, const RbNode* b, void*) {
  return strcmp(keyText<Entry>(a), keyText<Entry>(b)) < 0;
}

bool lessByOwner(const RbNode* a, const RbNode* b, void*) {
  return reinterpret_cast<uintptr_t>(reinterpret_cast<const FileOwnerEntry*>(a)->owner) <
         reinterpret_cast<uintptr_t>(reinterpret_cast<const FileOwnerEntry*>(b)->owner);
}

// Only node and keyPointer of the stack probe are set; the comparison reads no other field.
template <class Entry>
Entry* findByText(RbTree& tree, const char* text) {
  Entry probe;
  probe.node = RbNode{0, nullptr, nullptr};
  probe.keyPointer = text;
  return reinterpret_cast<Entry*>(rbFind(&tree, &probe.node, &lessByKeyText<Entry>));
}

FileOwnerEntry* findOwner(RbTree& tree, const void* owner) {
  FileOwnerEntry probe{RbNode{0, nullptr, nullptr}, owner, nullptr};
  return reinterpret_cast<FileOwnerEntry*>(rbFind(&tree, &probe.node, &lessByOwner));
}

// Step, then erase and free, so the walk never touches a freed record.
template <class Entry, class Free>
void emptyTree(RbTree& tree, Free freeEntry) {
  RbNode* n = rbStep(&tree, nullptr, 1);
  while (n) {
    RbNode* next = rbStep(&tree, n, 1);
    rbErase(n);
    freeEntry(reinterpret_cast<Entry*>(n));
    n = next;
  }
}

// Destroys the entry's document, which may be null, and then the entry itself.
void freeFileEntry(FileCacheEntry* e) {
  cfgDestroyDocument(e->document);
  zuerr::freeMemory(e);
}

// The cached file of the accessor's settings path; null while there is no path or no entry.
FileCacheEntry* cachedSettingsFile(iSystemSettingsAccessor& accessor) {
  const char* path = accessor.getSettingsFilePath();
  if (path[0] == '\0') return nullptr;
  return findByText<FileCacheEntry>(accessor.getFileCache(), path);
}

// Replaces the contents of destination with at most size - 1 bytes of text.
void copyBounded(char* destination, const char* text, size_t size) {
  destination[0] = '\0';
  appendBounded(destination, text, size);
}

// Holds the mutex for the lifetime of the object; a null mutex means no locking.
class Lock {
 public:
  explicit Lock(tMutex* m) : m_(m) {
    if (m_) m_->lock();
  }
  ~Lock() {
    if (m_) m_->unlock();
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  tMutex* m_;
};

}  // namespace

// Appends after the text already in buffer and keeps the total within n bytes, including the NUL.
// For example, n = 8, buffer "abc" and text "defgh" give "abcdefg". A buffer with no NUL in its
// first n bytes is left alone.
void appendBounded(char* buffer, const char* text, size_t n) noexcept {
  if (buffer == nullptr || text == nullptr || n == 0) return;
  const void* nul = memchr(buffer, '\0', n);
  if (nul == nullptr) return;
  size_t used = static_cast<size_t>(static_cast<const char*>(nul) - buffer);
  size_t room = n - 1 - used;
  size_t length = strnlen(text, room);
  memcpy(buffer + used, text, length);
  buffer[used + length] = '\0';
}

// --- SystemSettingsAccessor ------------------------------------------------------------------

SystemSettingsAccessor::SystemSettingsAccessor(tStatus& status) noexcept {
  // The mutex is made only while status is clear. If new fails or the mutex constructor reports an
  // error, the mutex is deleted and mutex_ stays null. Any error is also copied into status_, so
  // the accessor's own status keeps it.
  if (!status.isError()) {
    mutex_ = new (std::nothrow) tMutex(status);
    if (mutex_ == nullptr)
      status.setCode(zuapalerr_softwareFaultAPALInternalUseOnly, VEXA_COMPONENT,
                     "zuapal/quarks/synchronization", 588);
    if (status.isError()) {
      delete mutex_;
      mutex_ = nullptr;
    }
  }
  if (status.isError()) record(status_, status.code, 307);
}

// Owner records hold nothing beyond themselves, so they go first; file entries then free their
// documents, and the mutex goes last.
SystemSettingsAccessor::~SystemSettingsAccessor() {
  emptyTree<FileOwnerEntry>(fileOwners_, [](FileOwnerEntry* e) { zuerr::freeMemory(e); });
  emptyTree<FileCacheEntry>(fileCache_, &freeFileEntry);
  delete mutex_;
}

// --- RuntimeToggles --------------------------------------------------------------------------

template <class V, class D, int N>
RuntimeToggles<V, D, N>::RuntimeToggles(const char* productName, iSystemSettingsAccessor& accessor,
                                        tStatus& status) noexcept
    : accessor_(accessor) {
  // The path parts are fixed here; only the product name comes from the caller. An error already
  // in status, or one in the accessor's status, lands in status_, and from then on every public
  // call returns at once.
  baseDirectory_ = "/var/local";
  appendBounded(productName_, productName, kTextSize);
  appendBounded(fileName_, "features.ini", kTextSize);
  appendBounded(vendorDirectory_, "ambrel", kTextSize);
  if (status.isError()) {
    record(status_, status.code, 660);
  } else if (accessor_.getStatus().isError()) {
    record(status, accessor_.getStatus().code, 662);
    record(status_, accessor_.getStatus().code, 663);
  }
}

template <class V, class D, int N>
RuntimeToggles<V, D, N>::~RuntimeToggles() {
  releaseSettingsFile();
  clearValues();
}

// Appends onto whatever buffer already holds, so it expects an empty buffer. Product "Cam" gives
// "/var/local/ambrel/systemsettings/Cam_features.ini"; with no product the path is
// "/var/local/ambrel/systemsettings_features.ini". Anything beyond kPathSize - 1 bytes is cut.
template <class V, class D, int N>
void RuntimeToggles<V, D, N>::buildSettingsFilePath(char* buffer, tStatus& status) noexcept {
  if (buffer == nullptr || fileName_[0] == '\0') {
    record(status, zuapalerr_invalidParameter, 1501);
    return;
  }
  appendBounded(buffer, baseDirectory_, kPathSize);
  if (vendorDirectory_[0]) {
    appendBounded(buffer, "/", kPathSize);
    appendBounded(buffer, vendorDirectory_, kPathSize);
  }
  appendBounded(buffer, "/", kPathSize);
  appendBounded(buffer, "systemsettings", kPathSize);
  if (productName_[0]) {
    appendBounded(buffer, "/", kPathSize);
    appendBounded(buffer, productName_, kPathSize);
  }
  appendBounded(buffer, "_", kPathSize);
  appendBounded(buffer, fileName_, kPathSize);
}

// The path lives in the accessor, so the first instance to load builds it from its own product
// name, and every later instance sharing the accessor reuses it. A document is read once and
// cached even if reading failed, so a bad file is not read again until reload or unload. The read
// error is recorded after caching. Each instance is then recorded once as an owner of the
// document.
template <class V, class D, int N>
void RuntimeToggles<V, D, N>::loadSettingsFile(tStatus& status) noexcept {
  char* path = accessor_.getSettingsFilePath();
  if (path[0] == '\0') {
    buildSettingsFilePath(path, status);
    if (status.isError()) return;
  }
  RbTree& files = accessor_.getFileCache();
  FileCacheEntry* entry = findByText<FileCacheEntry>(files, path);
  if (entry == nullptr) {
    cfgDocument* document = cfgCreateDocument();
    int result = document ? cfgReadFile(document, path) : 0;
    entry = static_cast<FileCacheEntry*>(allocateMemory(sizeof(FileCacheEntry), status));
    if (entry) {
      entry->node = RbNode{0, nullptr, nullptr};
      entry->keyPointer = nullptr;
      copyBounded(entry->key, path, kPathSize);
      entry->document = document;
      // If an entry with the same stored key is already present, the new entry is dropped together
      // with its document, and the existing entry is used.
      if (findByText<FileCacheEntry>(files, entry->key)) {
        freeFileEntry(entry);
        entry = findByText<FileCacheEntry>(files, path);
      } else {
        rbInsert(&files, &entry->node, &lessByKeyText<FileCacheEntry>, nullptr);
      }
    } else {
      // This branch is also reached when status already held an error, since allocateMemory then
      // gives null.
      cfgDestroyDocument(document);  // nothing holds it
    }
    if (result != 0) record(status, result, 1278);
  }
  if (entry == nullptr) return;
  RbTree& owners = accessor_.getFileOwners();
  if (findOwner(owners, this) == nullptr) {
    FileOwnerEntry* owner =
        static_cast<FileOwnerEntry*>(allocateMemory(sizeof(FileOwnerEntry), status));
    if (owner) {
      *owner = FileOwnerEntry{RbNode{0, nullptr, nullptr}, this, entry->document};
      rbInsert(&owners, &owner->node, &lessByOwner, nullptr);
    }
  }
}

// Drops the cached document for every instance: all owner records pointing at it are removed, not
// only this instance's, and then the file entry goes. Callers hold the lock.
template <class V, class D, int N>
void RuntimeToggles<V, D, N>::unloadSettingsFile() noexcept {
  FileCacheEntry* entry = cachedSettingsFile(accessor_);
  if (entry == nullptr) return;
  RbTree& owners = accessor_.getFileOwners();
  RbNode* n = rbStep(&owners, nullptr, 1);
  while (n) {
    RbNode* next = rbStep(&owners, n, 1);
    if (reinterpret_cast<FileOwnerEntry*>(n)->document == entry->document) {
      rbErase(n);
      zuerr::freeMemory(n);
    }
    n = next;
  }
  rbErase(&entry->node);
  freeFileEntry(entry);
}

// Removes only this instance's owner record. The document is freed only when no other owner record
// still points at it.
template <class V, class D, int N>
void RuntimeToggles<V, D, N>::releaseSettingsFile() noexcept {
  if (status_.isError()) return;
  Lock lock(accessor_.getMutex());
  FileCacheEntry* entry = cachedSettingsFile(accessor_);
  if (entry == nullptr) return;
  RbTree& owners = accessor_.getFileOwners();
  if (FileOwnerEntry* mine = findOwner(owners, this)) {
    rbErase(&mine->node);
    zuerr::freeMemory(mine);
  }
  for (RbNode* n = rbStep(&owners, nullptr, 1); n; n = rbStep(&owners, n, 1))
    if (reinterpret_cast<FileOwnerEntry*>(n)->document == entry->document) return;
  rbErase(&entry->node);
  freeFileEntry(entry);
}

// After this, the next get of any name looks in the document again.
template <class V, class D, int N>
void RuntimeToggles<V, D, N>::clearValues() noexcept {
  emptyTree<ValueCacheEntry>(valueCache_, [](ValueCacheEntry* e) { zuerr::freeMemory(e); });
}

// Replaces any earlier entry for name; if the new allocation fails, the name simply has no cached
// answer.
template <class V, class D, int N>
void RuntimeToggles<V, D, N>::storeValue(const char* name, const V& value,
                                         tStatus& status) noexcept {
  if (ValueCacheEntry* old = findByText<ValueCacheEntry>(valueCache_, name)) {
    rbErase(&old->node);
    zuerr::freeMemory(old);
  }
  ValueCacheEntry* entry =
      static_cast<ValueCacheEntry*>(allocateMemory(sizeof(ValueCacheEntry), status));
  if (entry == nullptr) return;
  entry->node = RbNode{0, nullptr, nullptr};
  entry->keyPointer = nullptr;
  copyBounded(entry->key, name, kTextSize);
  entry->value = value;
  rbInsert(&valueCache_, &entry->node, &lessByKeyText<ValueCacheEntry>, nullptr);
}

template <class V, class D, int N>
void RuntimeToggles<V, D, N>::get(std::string_view name, const D& defaultValue, V& out,
                                  tStatus& status) {
  // out starts as defaultValue and keeps it when the section, its Value item or the file is
  // missing, or when the value is blank.
  if (status_.isError()) return;
  out = defaultValue;
  // The name's characters up to its NUL, cut to the stored key's size.
  char key[kTextSize] = {};
  // A view without data skips the value cache and, once a file is found, is recorded as an invalid
  // parameter.
  const bool hasName = name.data() != nullptr;
  if (hasName) {
    size_t length = strnlen(name.data(), name.size() < kTextSize ? name.size() : kTextSize - 1);
    memcpy(key, name.data(), length);
  }
  Lock lock(accessor_.getMutex());
  if (hasName) {
    // A cached answer is returned before any file work, even when it is a default stored after an
    // earlier failure.
    if (ValueCacheEntry* hit = findByText<ValueCacheEntry>(valueCache_, key)) {
      out = hit->value;
      return;
    }
  }
  loadSettingsFile(status);
  FileCacheEntry* file = status.isError() ? nullptr : cachedSettingsFile(accessor_);
  if (file) {
    char section[kTextSize] = {};
    // The section name is the product name directly followed by the toggle name: product "Cam" and
    // toggle "Zoom" look for item Value in section "CamZoom".
    if (productName_[0] == '\0' || !hasName) {
      record(status, zuapalerr_invalidParameter, 1232);
    } else if (file->document == nullptr) {
      record(status, zuapalerr_softwareFaultAPALInternalUseOnly, 1229);
    } else {
      appendBounded(section, productName_, kTextSize);
      appendBounded(section, key, kTextSize);
      if (!cfgHasItem(file->document, section, "Value"))
        record(status, zuapalerr_resourceNotFound, 1226);
    }
    if (!status.isError()) {
      int v = 0;
      int result = cfgGetBoolean(file->document, section, "Value", &v);
      // A value left blank once its quotes are gone keeps the default, so the answer given now
      // and the one remembered agree.
      if (result == 0)
        record(status, zuapalerr_softwareFaultAPALInternalUseOnly, 1084);
      else
        out = (v == 1);
    }
  }
  // Whatever out holds now, the default included, is remembered so later calls with this name skip
  // the file. A separate status is used because allocateMemory refuses while its status holds an
  // error, and the caller's status may already hold one from the lookup above.
  if (hasName && findByText<ValueCacheEntry>(valueCache_, key) == nullptr) {
    tStatus own;
    storeValue(key, out, own);
    status.merge(own);
  }
}

// Only the in-memory cache changes; the file is not written. The value stays until clearValues
// runs through reload, unload or destruction.
template <class V, class D, int N>
void RuntimeToggles<V, D, N>::set(std::string_view name, const V& value, tStatus& status) {
  if (status_.isError() || name.data() == nullptr) return;
  char key[kTextSize] = {};
  memcpy(key, name.data(), strnlen(name.data(), name.size() < kTextSize ? name.size() : 511));
  Lock lock(accessor_.getMutex());
  storeValue(key, value, status);
}

// Drops all cached answers and the shared document, for every instance using it, and then reads
// the file again. The load runs under a separate status, so an error the caller already holds does
// not stop it.
template <class V, class D, int N>
void RuntimeToggles<V, D, N>::reload(tStatus& status) {
  if (status_.isError()) return;
  Lock lock(accessor_.getMutex());
  clearValues();
  unloadSettingsFile();
  tStatus fresh;
  loadSettingsFile(fresh);
  status.merge(fresh);
}

// Loads and caches the document ahead of any get; errors go to status.
template <class V, class D, int N>
void RuntimeToggles<V, D, N>::load(tStatus& status) {
  if (status_.isError()) return;
  Lock lock(accessor_.getMutex());
  loadSettingsFile(status);
}

// Like reload, but the file is not read again here; the next get loads it anew. The status
// argument is not used.
template <class V, class D, int N>
void RuntimeToggles<V, D, N>::unload(tStatus&) {
  if (status_.isError()) return;
  Lock lock(accessor_.getMutex());
  clearValues();
  unloadSettingsFile();
}

// The only instantiation made in this file: bool values with bool defaults.
template class RuntimeToggles<bool, bool, 6>;

}  // namespace runtime_toggles
