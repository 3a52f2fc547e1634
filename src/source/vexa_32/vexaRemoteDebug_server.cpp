// InitializeSessionForServer: a server opens the device's session in its own process. The caller's
// option string is given DriverSetup SlaveServer:1 (so that the device's own plug-in serves it and
// knows it serves a remote client), then the opening sequence runs as the server opening: untraced,
// without driver usage events.
//
// Failures besides those of the opening sequence, recorded against VI_NULL:
//   NULL option string                     0xBFFA0000 (a standard exception), language untouched
//   a DriverSetup that holds SlaveServer   0xBFFA8CF2, before anything else, language untouched
#include <stdexcept>
#include <string>

#include "foundation/Exception.h"
#include "foundation/Export.h"
#include "hedera/driverSetup/optionStringUtilities.h"
#include "source/vexa_32/sessionless/SessionlessCall.h"
#include "source/vexa_32/vexa_implementations.h"
#include "vexa.h"

namespace vexa {

ViStatus initializeSessionForServerImplementation(const char* resourceName, ViBoolean idQuery,
                                                  ViBoolean resetDevice, const char* optionString,
                                                  ViAddr /*reserved*/, ViSession* vi,
                                                  miivi::IviWrapperFactoryInterface& factory,
                                                  DuvidDriverSetupParser& setup,
                                                  PluginResolverInterface& resolver) {
  if (!optionString) throw std::invalid_argument("InitializeSessionForServer: null option string");
  const std::string serverOptionString =
      hedera::driverSetup::setTag(optionString, "SlaveServer", "1");
  const OpeningArguments arguments{resourceName, idQuery, resetDevice, serverOptionString.c_str(),
                                   vi,           0,       nullptr};
  return openSession(kServerOpening, arguments, factory, setup, resolver);
}

}  // namespace vexa

extern "C" VEXA_EXPORT ViStatus InitializeSessionForServer(ViConstString resourceName,
                                                           ViBoolean idQuery, ViBoolean resetDevice,
                                                           ViConstString optionString,
                                                           ViAddr reserved, ViSession* vi) {
  zuerr::Status status;
  ViStatus result = 0;
  try {
    miivi::IviWrapperFactory factory;
    vexa::DuvidDriverSetupParser setup;
    vexa::PluginResolverInterface& resolver = vexa::getPluginResolver();
    result = vexa::initializeSessionForServerImplementation(
        resourceName, idQuery, resetDevice, optionString, reserved, vi, factory, setup, resolver);
  } catch (...) {
    vexa::sessionless::recordFailure(status, VI_NULL);
    result = 0;
  }
  return vexa::sessionless::merge(status, result);
}
