/*
 * Stores the handle, resource and library texts as given and derives the three server-control
 * names by prefixing them; prefix "vexa_" yields "vexa_AllocateServer", "vexa_FreeServer" and
 * "vexa_RevokeControl".
 */
#include "source/vexaCXP/sessionManagement/RemoteSessionManager.h"

namespace nZUMIRemote100 {

RemoteSessionManager::RemoteSessionManager(ViSession vi, const std::string& resource,
                                           const std::string& library, const std::string& prefix)
    : vi(vi),
      resource(resource),
      library(library),
      allocateServer(prefix + "AllocateServer"),
      freeServer(prefix + "FreeServer"),
      revokeControl(prefix + "RevokeControl") {}

}  // namespace nZUMIRemote100
