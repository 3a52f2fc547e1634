// Which error-text language applies to a handle: the registered session's own, else the
// process-wide ("global") one. The global language is guarded by reader and writer sections of
// the accessor's own (ReaderSections.h); the sessions are looked up in a registry.
#pragma once

#include <cstdint>

#include "foundation/zuhtl/NonCopyable.h"
#include "miivi/iviwrapper/IviWrapperInterface.h"
#include "miivi/session/ReaderSections.h"
#include "miivi/session/SessionRegistry.h"
#include "miivi/session/singleton.h"

namespace miivi {

// Defined by the translator's code maps: the language the accessor instance starts with.
std::uint32_t initialGlobalLanguage();

class LanguageAccessorInterface {
 public:
  virtual ~LanguageAccessorInterface() = default;
  virtual std::uint32_t getLanguage(IviWrapperInterface& wrapper) = 0;
  // Not checked: any value is kept.
  virtual void setGlobalLanguage(std::uint32_t language) = 0;
};

template <class T>
class LanguageAccessor : public LanguageAccessorInterface,
                         private zuhtl::NonCopyableT<LanguageAccessor<T> > {
 public:
  LanguageAccessor(SessionRegistryInterface<T>& sessions, std::uint32_t global,
                   VEXA_NS::nZUAPAL000::tStatus& status) noexcept
      : registry(sessions), globalLanguage(global), lock(status) {}

  // The instance's constructor: the registry instance (built first when needed, so the accessor's
  // unit mutex is always taken before the registry's) and the host's language.
  explicit LanguageAccessor(VEXA_NS::nZUAPAL000::tStatus& status)
      : LanguageAccessor(SessionRegistry<T>::instance(), initialGlobalLanguage(), status) {}

  std::uint32_t getLanguage(IviWrapperInterface& wrapper) override {
    const ViSession handle = wrapper.getViSession();
    if (handle != 0) {
      const zuhtl::SharedPtr<T> session = registry.find(handle);
      if (session) return session->getLanguage();
    }
    ReaderSection reader(lock);
    return globalLanguage;
  }

  void setGlobalLanguage(std::uint32_t language) override {
    WriterSection writer(lock);
    globalLanguage = language;
  }

  static LanguageAccessor& instance() { return Singleton<LanguageAccessor>::instance(); }

  // The language of an error description for wrapper's handle. Error paths must describe even
  // when the instance cannot be made (a lock of it or of the registry failed): the language the
  // instance would have started with then.
  static std::uint32_t describingLanguage(IviWrapperInterface& wrapper) noexcept {
    try {
      return instance().getLanguage(wrapper);
    } catch (...) {  // NOLINT(bugprone-empty-catch): the fallback below
    }
    try {
      return initialGlobalLanguage();
    } catch (...) {
      return 0;
    }
  }

 private:
  SessionRegistryInterface<T>& registry;
  std::uint32_t globalLanguage;
  ReaderSections lock;
};

}  // namespace miivi
