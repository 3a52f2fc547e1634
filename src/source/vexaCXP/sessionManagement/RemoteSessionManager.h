// The remote-session manager that every multi-instrument session owns: the session's handle, its
// resource text, the driver library's file name and the names of that library's three
// server-control functions, with the three hooks the session runs when it has been created,
// before each call and before it closes. In this plug-in the hooks do nothing: the manager is
// inert data that keeps the session's call points in place. Nothing looks the functions up.
#pragma once

#include <string>

#include "ivi_engine.h"

namespace nZUMIRemote100 {

class RemoteSessionManagerInterface {
 public:
  virtual ~RemoteSessionManagerInterface() = default;
  virtual void sessionCreated(bool first, bool second) = 0;
  virtual void beforeCall() = 0;
  virtual void beforeClose() = 0;
};

class RemoteSessionManager : public RemoteSessionManagerInterface {
 public:
  // The three names are prefix + "AllocateServer", "FreeServer" and "RevokeControl".
  RemoteSessionManager(ViSession vi, const std::string& resource, const std::string& library,
                       const std::string& prefix);
  ~RemoteSessionManager() override = default;

  void sessionCreated(bool /*first*/, bool /*second*/) override {}
  void beforeCall() override {}
  void beforeClose() override {}

  ViSession getVi() const noexcept { return vi; }
  bool isFlagSet() const noexcept { return flag; }
  const std::string& getResource() const noexcept { return resource; }
  const std::string& getLibrary() const noexcept { return library; }
  const std::string& getAllocateServerName() const noexcept { return allocateServer; }
  const std::string& getFreeServerName() const noexcept { return freeServer; }
  const std::string& getRevokeControlName() const noexcept { return revokeControl; }

 private:
  ViSession vi;
  bool flag = false;  // never set in this plug-in
  std::string resource;
  std::string library;
  std::string allocateServer;
  std::string freeServer;
  std::string revokeControl;
};

}  // namespace nZUMIRemote100

namespace vexacxp {

class RemoteSessionManager : public nZUMIRemote100::RemoteSessionManager {
 public:
  using nZUMIRemote100::RemoteSessionManager::RemoteSessionManager;
  ~RemoteSessionManager() override = default;
};

}  // namespace vexacxp
