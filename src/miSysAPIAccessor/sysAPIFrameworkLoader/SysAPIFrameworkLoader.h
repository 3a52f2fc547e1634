// Creates the process's framework handle once, on first use, under a lock.
#pragma once

#include <boost/thread/mutex.hpp>
#include <string>

#include "sysapicpp/framework/FrameworkHandle.h"

namespace misysapiaccessor {

using FrameworkHandle = sysapicpp::FrameworkHandle<sysapicpp::BagHandle>;

class SysAPIFrameworkLoaderInterface {
 public:
  virtual ~SysAPIFrameworkLoaderInterface() = default;
  virtual FrameworkHandle* getFramework() = 0;
};

class SysAPIFrameworkLoader : public SysAPIFrameworkLoaderInterface {
 public:
  // expertList: the comma-separated experts handed to the framework.
  explicit SysAPIFrameworkLoader(std::string expertList);
  // The handle is not destroyed: it lives until the process ends.
  ~SysAPIFrameworkLoader() override;

  // The handle, instantiating the framework on the first successful call. A failed
  // instantiation raises sysapicpp::HResultException (line 59) and leaves nothing behind; the
  // next call tries again.
  FrameworkHandle* getFramework() override;

 private:
  std::string expertList_;
  FrameworkHandle* framework_ = nullptr;
  boost::mutex lock_;
};

}  // namespace misysapiaccessor
