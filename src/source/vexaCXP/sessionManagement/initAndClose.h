// Opening and closing a multi-instrument session: the core that the six opening and closing
// exports run (initAndCloseExports.cpp).
//
// initSession checks the arguments, creates the engine record that becomes the new handle (driver
// prefix "vexa", the caller's option string), checks the DriverSetup part and, for real
// instruments only, the instruments, stores VEXA_ATTR_DRIVER_SETUP and
// VEXA_ATTR_RESOURCE_DESCRIPTOR on the record, binds the three run-time libraries and hands
// everything to the session factory. Every failure is thrown; the record is disposed again and
// *newVi stays 0. closeSession asks the factory to close the session of the wrapper's handle.
#pragma once

#include <cstdint>

#include "miSysAPIAccessor/sysAPIPropertyBagRetriever/SysAPIPropertyBagRetriever.h"
#include "miivi/iviwrapper/IviWrapperFactory.h"
#include "source/vexaCXP/sessionManagement/SessionFactory.h"
#include "zuslid/DriverSetupParserInterface.h"

namespace vexacxp {

// Owns an engine record while an open runs: disposed again unless released.
class ScopedEngineSession {
 public:
  // Ivi_SpecificDriverNew(prefix, optionString) through a wrapper on the null handle; a negative
  // engine status is thrown.
  ScopedEngineSession(const char* prefix, const char* optionString,
                      miivi::IviWrapperFactoryInterface& factory);
  ~ScopedEngineSession();
  ScopedEngineSession(const ScopedEngineSession&) = delete;
  ScopedEngineSession& operator=(const ScopedEngineSession&) = delete;

  ViSession get() const noexcept { return vi_; }
  // The handle, no longer owned.
  ViSession release() noexcept;
  // Disposes the owned record (result ignored) and owns vi instead.
  void reset(ViSession vi = 0);

 private:
  miivi::IviWrapperFactoryInterface& factory_;
  ViSession vi_ = 0;
};

// resourceName and optionString in the locale's multibyte encoding; optionString not null.
// A null resourceName or newVi raises 0xBFFA0058 (ParameterName "resourceNameMBCS" / "newVi");
// a byte of 0x80 or more in either text 0xBFFA9061, before any engine record exists.
void initSession(const char* resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                 const char* optionString, std::uint32_t language, bool openedThroughQuivera,
                 miivi::IviWrapperFactoryInterface& wrappers, SessionFactoryInterface& factory,
                 zuslid::DriverSetupParserInterface& parser,
                 misysapiaccessor::SysAPIPropertyBagRetriever& retriever, ViSession* newVi);

void closeSession(miivi::IviWrapperInterface& wrapper, SessionFactoryInterface& factory);

}  // namespace vexacxp
