/*
 * Finds, creates and keeps the translators of a session, and calls them with the session's search
 * memo made current. getXlator looks in the cache, then the local registrations, then the manager
 * library that askManager binds on first use. cache stores each translator with the releaser that
 * must free it, growing the entries through reserve. The destructor releases every cached
 * translator before unloadManager tears down the manager, because exported translators go back
 * through its functions.
 */
#include "zuxlator/Session.h"

#include <dlfcn.h>

#include <cstring>
#include <new>

#include "foundation/MemoryHook.h"
#include "foundation/SourceLocation.h"
#include "foundation/StatusCodes.h"
#include "foundation/zudynlib/zudynlib.h"
#include "jsonz/jsonz.h"
#include "zuxlator/registrations.h"

namespace zuxlator {
namespace {

const char kFile[] = "zuxlator/zuxlator";
const zuerr::SourceLocation kNoSessionMemory =
    ZUERR_SOURCE_LOCATION(kFile, 151, zuapalerr_memoryFull);
const zuerr::SourceLocation kNoCacheMemory =
    ZUERR_SOURCE_LOCATION(kFile, 163, zuapalerr_memoryFull);
const zuerr::SourceLocation kCacheFull = ZUERR_SOURCE_LOCATION(kFile, 236, zuapalerr_memoryFull);
const zuerr::SourceLocation kNoStaticDesc =
    ZUERR_SOURCE_LOCATION(kFile, 318, zuapalerr_resourceNotFound);
const zuerr::SourceLocation kNoTranslatorKey =
    ZUERR_SOURCE_LOCATION(kFile, 342, zuapalerr_resourceNotFound);
const zuerr::SourceLocation kNoDynamicDesc =
    ZUERR_SOURCE_LOCATION(kFile, 352, zuapalerr_resourceNotFound);
const zuerr::SourceLocation kNoXlator =
    ZUERR_SOURCE_LOCATION(kFile, 262, zuapalerr_resourceNotFound);

const char kManagerLibrary[] = "libzuxlator.so.1";

// Defaults to true, so a thread outside any DebugItemsReadScope gets the whole document.
thread_local bool tDebugItemsRead = true;

// Records code at location and, when the status took it, "zuxlator_debug":{debug, key: value}.
void recordDebug(zuerr::Status& status, int32_t code, const zuerr::SourceLocation& location,
                 const char* debug, const char* key, const char* value) noexcept {
  // When the status does not take the code, no debug object is appended either.
  if (!status.setCodeWithLocation(code, location)) return;
  const jsonz_Grower grower = status.grower();
  char* cursor = jsonz_beginObject(status.jsonAppendPoint(2), "zuxlator_debug", grower);
  cursor = jsonz_addString(cursor, "debug", debug, grower);
  // A null key leaves the object with only its debug string.
  if (key != nullptr) jsonz_addString(cursor, key, value, grower);
}

// A factory or manager that answers neither a translator nor an error: refused, so that nothing
// calls through a translator that does not exist.
void recordNoXlator(zuerr::Status& status, const char* name) noexcept {
  recordDebug(status, zuapalerr_resourceNotFound, kNoXlator, "no xlator was created", "name", name);
}

}  // namespace

void DestroyLocalXlator::destroy(Xlator* xlator) noexcept {
  if (xlator != nullptr && xlator->destroy != nullptr) xlator->destroy(xlator);
}

void DestroyExportedXlator::destroy(Xlator* xlator) noexcept {
  // Once unloadManager has cleared destroyXlator_, or when the manager was never bound, the
  // translator is not handed back.
  if (session_->destroyXlator_ != nullptr) session_->destroyXlator_(session_->handle_, xlator);
}

Session::Session() noexcept : exportReleaser_(this) {}

Session::~Session() {
  for (size_t i = 0; i < count_; ++i) {
    // Translators are released first, because exported ones go back through destroyXlator_ and
    // handle_, which unloadManager below clears and unloads.
    entries_[i].releaser->destroy(entries_[i].xlator);
    // Entries were built with placement new in raw memory, so each one is destroyed by hand before
    // the block is freed.
    entries_[i].~CacheEntry();
  }
  zuerr::freeMemory(entries_);
  unloadManager();
}

Session* Session::create(zuerr::Status& status) noexcept {
  if (status.isError()) return nullptr;
  void* memory = zuerr::allocateMemory(sizeof(Session));
  if (memory == nullptr) {
    recordDebug(status, zuapalerr_memoryFull, kNoSessionMemory, "failed to allocate Session memory",
                nullptr, nullptr);
    return nullptr;
  }
  Session* session = new (memory) Session();
  // Starts with raw room for four entries; none is constructed until cache places one there.
  void* entries = zuerr::allocateMemory(4 * sizeof(CacheEntry));
  if (entries == nullptr) {
    zuerr::recordError(status, zuapalerr_memoryFull, kNoCacheMemory);
    // With count_ still zero, the destructor releases no translator.
    destroy(session);
    return nullptr;
  }
  session->entries_ = static_cast<CacheEntry*>(entries);
  session->capacity_ = 4;
  return session;
}

void Session::destroy(Session* session) noexcept {
  if (session == nullptr) return;
  session->~Session();
  zuerr::freeMemory(session);
}

void Session::unloadManager() noexcept {
  if (library_ == nullptr) return;
  // The manager session is ended only when both of its functions were bound, and before the
  // library that holds them is unloaded.
  if (createSession_ != nullptr && destroySession_ != nullptr) destroySession_(handle_);
  createSession_ = nullptr;
  destroySession_ = nullptr;
  createXlator_ = nullptr;
  destroyXlator_ = nullptr;
  handle_ = nullptr;
  zudynlib_unload(library_);
  library_ = nullptr;
}

Xlator* Session::findCached(const char* name, size_t length) const noexcept {
  for (size_t i = 0; i < count_; ++i) {
    const CacheEntry& e = entries_[i];
    if (e.xlator != nullptr && e.name.size() == length &&
        std::memcmp(e.name.c_str(), name, length) == 0)
      return e.xlator;
  }
  return nullptr;
}

bool Session::reserve(size_t needed, zuerr::Status& status) noexcept {
  if (needed <= capacity_) return true;
  // Grows by half, at least to 8 and at least to needed: capacity 4 with needed 5 gives 6, which
  // is raised to 8; capacity 8 with needed 9 gives 12.
  size_t capacity = capacity_ + capacity_ / 2;
  if (capacity < 8) capacity = 8;
  if (capacity < needed) capacity = needed;
  // A size whose byte count would overflow size_t is refused and reported like a failed
  // allocation.
  void* memory = capacity <= SIZE_MAX / sizeof(CacheEntry)
                     ? zuerr::allocateMemory(capacity * sizeof(CacheEntry))
                     : nullptr;
  if (memory == nullptr) {
    zuerr::recordError(status, zuapalerr_memoryFull, kCacheFull);
    return false;
  }
  CacheEntry* entries = static_cast<CacheEntry*>(memory);
  for (size_t i = 0; i < count_; ++i) {
    // Each entry is rebuilt in the new block with its name moved, then the old entry is destroyed
    // before the old block is freed.
    new (&entries[i]) CacheEntry{static_cast<zuhtl::String&&>(entries_[i].name), entries_[i].xlator,
                                 entries_[i].releaser};
    entries_[i].~CacheEntry();
  }
  zuerr::freeMemory(entries_);
  entries_ = entries;
  capacity_ = capacity;
  return true;
}

Xlator* Session::cache(const char* name, size_t length, Xlator* xlator, DestroyXlator* releaser,
                       zuerr::Status& status) noexcept {
  // A fresh status catches a failure of reserve or of assign on its own, so the translator is
  // released only for a failure in this call.
  zuerr::Status local;
  zuhtl::String copy;
  if (reserve(count_ + 1, local)) copy.assign(name, length, local);
  if (local.isError()) {
    releaser->destroy(xlator);
    status.merge(local);
    return nullptr;
  }
  new (&entries_[count_]) CacheEntry{static_cast<zuhtl::String&&>(copy), xlator, releaser};
  ++count_;
  return xlator;
}

Xlator* Session::getXlator(const char* name, zuerr::Status& status) noexcept {
  if (status.isError()) return nullptr;
  if (name == nullptr) name = "";
  const size_t length = std::strlen(name);
  if (Xlator* cached = findCached(name, length)) return cached;

  LocalRegistration& head = localRegistrations();
  // The registrations form a ring around head; a null next is treated as an empty ring.
  if (head.next != nullptr) {
    for (LocalRegistration* e = head.next; e != &head; e = e->next) {
      // Only the first registration with exactly this name is tried, and a factory error ends the
      // lookup without asking the manager.
      if (e->name == nullptr || std::strcmp(e->name, name) != 0) continue;
      Xlator* xlator = e->factory(e->name, e->registrationInfo, &status);
      if (status.isError()) return nullptr;
      // A null answer without an error is reported and not cached, so a later call asks the
      // factory again.
      if (xlator == nullptr) {
        recordNoXlator(status, name);
        return nullptr;
      }
      return cache(name, length, xlator, &localReleaser_, status);
    }
  }
  return askManager(name, status);
}

Xlator* Session::askManager(const char* name, zuerr::Status& status) noexcept {
  if (library_ == nullptr) {
    // A session tries to bind the manager once.
    if (loadStatus_.isError()) {
      // The kept failure is merged into the caller's status, so every later name gets it without
      // another load.
      status.merge(loadStatus_);
      return nullptr;
    }
    library_ = zudynlib_load(kManagerLibrary, RTLD_NOW, status);
    createSession_ = reinterpret_cast<MgrCreateSession>(
        zudynlib_getSymbol(library_, "zuxlatormgr_createSession", status));
    destroySession_ = reinterpret_cast<MgrDestroySession>(
        zudynlib_getSymbol(library_, "zuxlatormgr_destroySession", status));
    createXlator_ = reinterpret_cast<MgrCreateXlator>(
        zudynlib_getSymbol(library_, "zuxlatormgr_createXlator", status));
    destroyXlator_ = reinterpret_cast<MgrDestroyXlator>(
        zudynlib_getSymbol(library_, "zuxlatormgr_destroyXlator", status));
    // The manager session is created only when the load and all four lookups left the status free
    // of error.
    if (!status.isError()) handle_ = createSession_(&status);
    if (status.isError()) {
      unloadManager();
      // unloadManager keeps a null library as it is; the functions may be bound without one.
      createSession_ = nullptr;
      destroySession_ = nullptr;
      createXlator_ = nullptr;
      destroyXlator_ = nullptr;
      handle_ = nullptr;
      loadStatus_.merge(status);
      return nullptr;
    }
  }
  // Each name not found locally is created by the manager; once cached, the next call finds it
  // through findCached.
  Xlator* xlator = createXlator_(handle_, name, &status, nullptr);
  if (status.isError()) return nullptr;
  if (xlator == nullptr) {
    recordNoXlator(status, name);
    return nullptr;
  }
  return cache(name, std::strlen(name), xlator, &exportReleaser_, status);
}

char* Session::getStaticDesc(int32_t code, const char* xlatorName, uint32_t language,
                             Allocator allocator, void* context, zuerr::Status& status) noexcept {
  Xlator* xlator = getXlator(xlatorName, status);
  if (xlator == nullptr) return nullptr;
  if (xlator->getStaticDesc == nullptr) {
    recordDebug(status, zuapalerr_resourceNotFound, kNoStaticDesc,
                "xlator doesn't support getStaticDesc", "xlatorName", xlatorName);
    return nullptr;
  }
  // The memo is current only for the translator call; the scope restores the thread's previous
  // memo on return.
  SearchMemo::Scope scope(memo_);
  return xlator->getStaticDesc(xlator, code, language, allocator, context, &status);
}

bool debugItemsRead() noexcept { return tDebugItemsRead; }

DebugItemsReadScope::DebugItemsReadScope(bool read) noexcept : previous_(tDebugItemsRead) {
  tDebugItemsRead = read;
}

DebugItemsReadScope::~DebugItemsReadScope() { tDebugItemsRead = previous_; }

char* Session::getDynamicDesc(const char* statusJson, uint32_t language, const char* format,
                              Allocator allocator, void* context, zuerr::Status& status) noexcept {
  if (status.isError()) return nullptr;
  // The name is the raw body of the member, escapes not decoded.
  const char* member = statusJson ? jsonz_findMember(statusJson, "translator") : nullptr;
  jsonz_Value value;
  size_t length = 0;
  const char* body = nullptr;
  if (member != nullptr && jsonz_parseValue(member, &value) != nullptr &&
      value.kind == jsonz_string) {
    body = value.position;
    length = value.length;
  }
  if (body == nullptr || length == 0) {
    recordDebug(status, zuapalerr_resourceNotFound, kNoTranslatorKey,
                "could not find translator key in json", "json", statusJson);
    return nullptr;
  }
  zuhtl::String name;
  // Gives getXlator a NUL-terminated copy of the body's length bytes; if assign fails,
  // getDynamicDescBy returns null at its own status check.
  name.assign(body, length, status);
  // True here, because this path cannot know whether its caller reads the debug items, so
  // translators build the whole document.
  return getDynamicDescBy(name.c_str(), statusJson, language, format, allocator, context, status,
                          true);
}

char* Session::getDynamicDescBy(const char* xlatorName, const char* statusJson, uint32_t language,
                                const char* format, Allocator allocator, void* context,
                                zuerr::Status& status, bool debugItemsRead) noexcept {
  if (status.isError()) return nullptr;
  Xlator* xlator = getXlator(xlatorName, status);
  if (xlator == nullptr) return nullptr;
  if (xlator->getDynamicDesc == nullptr) {
    recordDebug(status, zuapalerr_resourceNotFound, kNoDynamicDesc,
                "xlator doesn't support getDynamicDesc", "xlatorName", xlatorName);
    return nullptr;
  }
  SearchMemo::Scope scope(memo_);
  // Both scopes end in reverse order after the call, restoring the memo and the debug-item flag
  // the thread had before.
  DebugItemsReadScope read(debugItemsRead);
  return xlator->getDynamicDesc(xlator, statusJson, language, format, allocator, context, &status);
}

}  // namespace zuxlator
