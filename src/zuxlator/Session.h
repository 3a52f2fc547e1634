// A translator session: finds translators by name, first among this library's local
// registrations, then through the translator manager library "libzuxlator.so.1", and keeps every
// translator it created until it ends. The manager library is bound at most once per session (a
// failure to bind is kept and reported again for every later name) and unloaded when the session
// ends. A session belongs to the thread that created it.
//
// Failures ("zuxlator_debug" members, added only when the status takes the code):
//   -52000 "debug":"failed to allocate Session memory"; -52000 without members when the cache
//   cannot grow; -52005 with the dynamic-library payload when the manager or one of its functions
//   is missing; -52006 "debug":"xlator doesn't support getStaticDesc"/"...getDynamicDesc",
//   "xlatorName"; -52006 "debug":"could not find translator key in json","json"; -52006
//   "debug":"no xlator was created","name" when a factory or the manager returns no translator
//   without reporting an error (that answer is never cached or called).
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"
#include "zuxlator/SearchMemo.h"
#include "zuxlator/Xlator.h"

namespace zuxlator {

class Session;

// While a session asks a translator for a dynamic description: whether the caller reads the
// document's "debug" items. The layout reads them only for debug text, and building them is most
// of a nested level's work, so translators of this library may leave them out when they are not
// read. True outside such a call: any other caller gets the whole document.
bool debugItemsRead() noexcept;

// Sets what debugItemsRead answers on this thread for its lifetime.
class DebugItemsReadScope {
 public:
  explicit DebugItemsReadScope(bool read) noexcept;
  ~DebugItemsReadScope();
  DebugItemsReadScope(const DebugItemsReadScope&) = delete;
  DebugItemsReadScope& operator=(const DebugItemsReadScope&) = delete;

 private:
  bool previous_;
};

// Knows how a translator is released.
class DestroyXlator {
 public:
  virtual ~DestroyXlator() = default;
  virtual void destroy(Xlator* xlator) noexcept = 0;
};

// Calls the translator's own destroy.
class DestroyLocalXlator : public DestroyXlator {
 public:
  void destroy(Xlator* xlator) noexcept override;
};

// Hands the translator back to the manager library of the session.
class DestroyExportedXlator : public DestroyXlator {
 public:
  explicit DestroyExportedXlator(Session* session) noexcept : session_(session) {}
  void destroy(Xlator* xlator) noexcept override;

 private:
  Session* session_;
};

// The functions of the translator manager library.
using MgrCreateSession = void* (*)(zuerr::Status* status);
using MgrDestroySession = void (*)(void* handle);
using MgrCreateXlator = Xlator* (*)(void* handle, const char* name, zuerr::Status* status,
                                    void* reserved);
using MgrDestroyXlator = void (*)(void* handle, Xlator* xlator);

class Session {
 public:
  struct CacheEntry {
    zuhtl::String name;
    Xlator* xlator;
    DestroyXlator* releaser;
  };

  // Null on failure (-52000).
  static Session* create(zuerr::Status& status) noexcept;
  // Releases every cached translator, then the manager library. Null is ignored.
  static void destroy(Session* session) noexcept;

  // The session keeps the translator; callers do not release it.
  Xlator* getXlator(const char* name, zuerr::Status& status) noexcept;
  // The named translator's static description; the caller frees it with the allocator.
  char* getStaticDesc(int32_t code, const char* xlatorName, uint32_t language, Allocator allocator,
                      void* context, zuerr::Status& status) noexcept;
  // The dynamic description by the translator that the status JSON names in "translator".
  char* getDynamicDesc(const char* statusJson, uint32_t language, const char* format,
                       Allocator allocator, void* context, zuerr::Status& status) noexcept;
  // The same by the named translator, for a caller that has read the name from the JSON already;
  // debugItemsRead false: the caller never reads the document's "debug" items (see above).
  char* getDynamicDescBy(const char* xlatorName, const char* statusJson, uint32_t language,
                         const char* format, Allocator allocator, void* context,
                         zuerr::Status& status, bool debugItemsRead) noexcept;

  // How many translators the session holds (for diagnostics and tests).
  size_t cachedCount() const noexcept { return count_; }

 private:
  friend class DestroyExportedXlator;

  Session() noexcept;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Xlator* findCached(const char* name, size_t length) const noexcept;
  // Appends {name, xlator, releaser}; on failure the translator is released and -52000 recorded.
  Xlator* cache(const char* name, size_t length, Xlator* xlator, DestroyXlator* releaser,
                zuerr::Status& status) noexcept;
  bool reserve(size_t needed, zuerr::Status& status) noexcept;
  Xlator* askManager(const char* name, zuerr::Status& status) noexcept;
  void unloadManager() noexcept;

  void* library_ = nullptr;
  zuerr::Status loadStatus_;
  MgrCreateSession createSession_ = nullptr;
  MgrDestroySession destroySession_ = nullptr;
  MgrCreateXlator createXlator_ = nullptr;
  MgrDestroyXlator destroyXlator_ = nullptr;
  void* handle_ = nullptr;
  DestroyLocalXlator localReleaser_;
  DestroyExportedXlator exportReleaser_;
  // What this translation learnt about error-text files, for its nested levels.
  SearchMemo memo_;
  size_t capacity_ = 0;
  size_t count_ = 0;
  CacheEntry* entries_ = nullptr;
};

}  // namespace zuxlator
