// The process-wide table from session handle to the library's session record.
//
// The registry holds one reference to each registered session; lookups hand out another, so a
// session stays alive for whoever holds it after its removal. Lookups are reader sections,
// add and remove writer sections (ReaderSections.h). get of an unknown handle raises
// ivierrors::ERR_INVALID_SESSION_HANDLE (0xBFFA1190) at miivi/session/SessionRegistry line 64.
#pragma once

#include <map>
#include <new>
#include <utility>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "foundation/zuapal/apalStatus.h"
#include "foundation/zuapal/synchronization.h"
#include "foundation/zuhtl/NonCopyable.h"
#include "foundation/zuhtl/SharedPtr.h"
#include "ivi_engine.h"
#include "miivi/session/ReaderSections.h"
#include "miivi/session/singleton.h"

namespace miivi {

template <class T>
class SessionRegistryInterface {
 public:
  virtual ~SessionRegistryInterface() = default;
  // Registers session under handle unless the handle is present already: an existing entry is
  // never replaced, and the registry then holds no reference to the new session.
  virtual void add(ViSession handle, zuhtl::SharedPtr<T> session) = 0;
  // Drops the registry's reference to the handle's session; nothing when absent.
  virtual void remove(ViSession handle) = 0;
  // The registered session; raises 0xBFFA1190 when absent.
  virtual zuhtl::SharedPtr<T> get(ViSession handle) = 0;
  // The registered session, or an empty pointer.
  virtual zuhtl::SharedPtr<T> find(ViSession handle) = 0;
};

template <class T>
class SessionRegistry : public SessionRegistryInterface<T>,
                        private zuhtl::NonCopyableT<SessionRegistry<T> > {
 public:
  // The lock's creation failures land in status (the object is then unusable).
  explicit SessionRegistry(VEXA_NS::nZUAPAL000::tStatus& status) noexcept : lock(status) {}

  void add(ViSession handle, zuhtl::SharedPtr<T> session) override {
    WriterSection writer(lock);
    sessions.emplace(handle, std::move(session));
  }

  void remove(ViSession handle) override {
    WriterSection writer(lock);
    const auto it = sessions.find(handle);
    if (it != sessions.end()) sessions.erase(it);
  }

  zuhtl::SharedPtr<T> get(ViSession handle) override {
    {
      ReaderSection outer(lock);
      zuhtl::SharedPtr<T> found = find(handle);
      if (found) return found;
    }
    static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
        "miivi/session/SessionRegistry", 64, ivierrors::ERR_INVALID_SESSION_HANDLE);
    zuerr::throwError(ivierrors::ERR_INVALID_SESSION_HANDLE, kLocation, [](zuerr::Status& status) {
      zuerr::openOrderedData(zuerr::kTranslatorName, status);
    });
  }

  zuhtl::SharedPtr<T> find(ViSession handle) override {
    ReaderSection reader(lock);
    const auto it = sessions.lower_bound(handle);
    if (it == sessions.end() || it->first != handle) return zuhtl::SharedPtr<T>();
    return it->second;
  }

  // use(T*) on the registered session, or on nullptr, inside a reader section; returns its result.
  // No reference is taken: the record cannot be destroyed while use runs, since remove, which
  // drops the registry's reference, is a writer and waits for the section. For callers that need
  // only what the record points to and what outlives it (such as its plug-in).
  template <class Use>
  auto withSession(ViSession handle, Use use) -> decltype(use(static_cast<T*>(nullptr))) {
    ReaderSection reader(lock);
    const auto it = sessions.lower_bound(handle);
    return use(it == sessions.end() || it->first != handle ? nullptr : it->second.get());
  }

  // The process-wide registry of this session type, built on first use under its own unit mutex;
  // a failed build raises and the next call tries again.
  static SessionRegistry& instance() { return Singleton<SessionRegistry>::instance(); }

  // The lock fields, for callers that keep a reader section open around code of their own.
  ReaderSections& sections() noexcept { return lock; }

 private:
  std::map<ViSession, zuhtl::SharedPtr<T> > sessions;
  ReaderSections lock;
};

}  // namespace miivi
