// The status of one synchronisation-library call that concerned several children. A warning is
// recorded on the parent session and every child's record is cleared; an error is thrown with the
// library's extended text as its elaboration (line 85), or without entries when the library has
// none (line 73), and every child's record is cleared as it leaves.
#pragma once

#include <cstdint>

#include "cxp/error/DispatchStatusesHandlerInterface.h"
#include "ivi_wrapper/IVILibrary.h"
#include "zumeld_wrapper/ZUMeldLibrary.h"

namespace cxp {

template <class ViIter>
class MeldStatusHandlerInterface {
 public:
  virtual ~MeldStatusHandlerInterface() = default;
  virtual void handle(int32_t status, ViIter first, ViIter last) = 0;
};

class MeldStatusHandler : public MeldStatusHandlerInterface<ViIterator> {
 public:
  MeldStatusHandler(const ivi_wrapper::IVILibraryInterface& ivi,
                    const zumeld_wrapper::ZUMeldLibraryInterface& meld, ViSession parentVi)
      : ivi_(ivi), meld_(meld), parentVi_(parentVi) {}
  void handle(int32_t status, ViIterator first, ViIterator last) override;

 private:
  const ivi_wrapper::IVILibraryInterface& ivi_;
  const zumeld_wrapper::ZUMeldLibraryInterface& meld_;
  ViSession parentVi_;
};

}  // namespace cxp
