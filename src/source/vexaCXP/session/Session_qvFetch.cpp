// The graphical host's self-allocating fetches.
#include "source/vexaCXP/fetch/qvGenericFetchTyped.h"
#include "source/vexaCXP/session/Session.h"

namespace vexacxp {

ViInt32 Session::QVGenericFetchSelfAlloc(ViConstString channelList, ViReal64 timeout,
                                         ViInt32 numSamples, ViInt32 dataType, ViAddr wfmInfo,
                                         ViAddr wfmHandle) {
  qvGenericFetchSelfAllocOf<1>(*this, channelList, timeout, numSamples, dataType, wfmInfo,
                               wfmHandle);
  return 0;
}

ViInt32 Session::QVGenericMultiFetchSelfAlloc(ViConstString channelList, ViReal64 timeout,
                                              ViInt32 numSamples, ViInt32 dataType, ViAddr wfmInfo,
                                              ViAddr wfmHandle) {
  qvGenericFetchSelfAllocOf<2>(*this, channelList, timeout, numSamples, dataType, wfmInfo,
                               wfmHandle);
  return 0;
}

}  // namespace vexacxp
