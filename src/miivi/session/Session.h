// What every driver session record shares: the session's engine wrapper (owned), its error-text
// language and whether the graphical environment's functions opened it. All fixed at construction.
#pragma once

#include <cstdint>

#include "foundation/zuhtl/NonCopyable.h"
#include "miivi/iviwrapper/IviWrapperInterface.h"

namespace miivi {

class SessionInterface {
 public:
  virtual ~SessionInterface() = default;
  virtual std::uint32_t getLanguage() const = 0;
  virtual bool isOpenedThroughQuivera() const = 0;
  // The wrapper stays owned by the session.
  virtual IviWrapperInterface* getIviWrapper() const = 0;
};

class Session : public SessionInterface, private zuhtl::NonCopyableT<Session> {
 public:
  // Takes ownership of wrapper (may be null).
  Session(IviWrapperInterface* wrapper, std::uint32_t language, bool openedThroughQuivera) noexcept
      : iviWrapper(wrapper), language(language), openedThroughQuivera(openedThroughQuivera) {}
  ~Session() override { delete iviWrapper; }

  std::uint32_t getLanguage() const override { return language; }
  bool isOpenedThroughQuivera() const override { return openedThroughQuivera; }
  IviWrapperInterface* getIviWrapper() const override { return iviWrapper; }

 private:
  IviWrapperInterface* iviWrapper;
  const std::uint32_t language;
  const bool openedThroughQuivera;
};

}  // namespace miivi
