// Creates engine wrappers for handles. Code that needs a wrapper on a handle of its own choosing
// takes the factory by reference, so that a test can hand out wrappers with other answers.
#pragma once

#include <memory>

#include "miivi/iviwrapper/IviWrapper.h"

namespace miivi {

class IviWrapperFactoryInterface {
 public:
  virtual ~IviWrapperFactoryInterface() = default;
  virtual std::unique_ptr<IviWrapperInterface> create(ViSession vi) = 0;
};

class IviWrapperFactory : public IviWrapperFactoryInterface {
 public:
  std::unique_ptr<IviWrapperInterface> create(ViSession vi) override;
};

}  // namespace miivi
