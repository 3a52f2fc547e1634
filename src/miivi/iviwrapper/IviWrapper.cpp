// The engine wrapper's methods are generated (IviWrapperMethods.cpp in the build tree) from the
// engine table; their raise sites name this file. Here: what those methods share, and the factory.
#include "miivi/iviwrapper/IviWrapper.h"

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "miivi/iviwrapper/IviWrapperFactory.h"
#include "miivi/iviwrapper/raise.h"

namespace miivi {

void raiseEngineError(ViStatus error, const zuerr::SourceLocation& location) {
  zuerr::throwError(error, location, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

void recordEngineWarning(ViSession vi, ViStatus warning) noexcept {
  (void)Ivi_SetErrorInfo(vi, VI_FALSE, warning, 0, nullptr);
}

std::unique_ptr<IviWrapperInterface> IviWrapperFactory::create(ViSession vi) {
  return std::unique_ptr<IviWrapperInterface>(new IviWrapper(vi));
}

}  // namespace miivi
