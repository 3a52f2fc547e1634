// The graphical host's self-allocating fetches.
#include "source/vexaCXP/fetch/qvGenericFetchCluster.h"
#include "source/vexaCXP/fetch/qvGenericFetchTyped.h"
#include "source/vexaCXP/fetch/qvMeasurements.h"
#include "source/vexaCXP/session/Session.h"

namespace vexacxp {

ViInt32 Session::QVGenericFetchSelfAlloc(ViConstString channelList, ViReal64 timeout,
                                         ViInt32 numSamples, ViInt32 dataType, ViAddr wfmInfo,
                                         ViAddr wfmHandle) {
  // The single and multi forms differ only in the template argument, 1 here and 2 in the multi
  // form; both always return 0.
  qvGenericFetchSelfAllocOf<1>(*this, channelList, timeout, numSamples, dataType, wfmInfo,
                               wfmHandle);
  return 0;
}

ViInt32 Session::QVGenericMultiFetchSelfAlloc(ViConstString channelList, ViReal64 timeout,
                                              ViInt32 numSamples, ViInt32 dataType, ViAddr wfmInfo,
                                              ViAddr wfmHandle) {
  // As QVGenericFetchSelfAlloc, with template argument 2.
  qvGenericFetchSelfAllocOf<2>(*this, channelList, timeout, numSamples, dataType, wfmInfo,
                               wfmHandle);
  return 0;
}

// The interleaved argument has no effect on these.
ViInt32 Session::QVGenericFetchCluster(ViConstString channel, ViReal64 timeout, ViInt32 numSamples,
                                       ViInt32 dataType, ViInt8, ViAddr wfmInfo,
                                       ViAddr wfmCluster) {
  // The unnamed ViInt8 parameter is the interleaved flag, which is dropped here. The bool template
  // argument is false for this single-channel form and true for the multi form.
  qvGenericFetchClusterOf<false>(*this, channel, timeout, numSamples, dataType, wfmInfo,
                                 wfmCluster);
  return 0;
}

ViInt32 Session::QVGenericMultiFetchCluster(ViConstString channelList, ViReal64 timeout,
                                            ViInt32 numSamples, ViInt32 dataType, ViInt8,
                                            ViAddr wfmInfo, ViAddr wfmCluster) {
  // As QVGenericFetchCluster, with the template argument true and a channel list in place of one
  // channel.
  qvGenericFetchClusterOf<true>(*this, channelList, timeout, numSamples, dataType, wfmInfo,
                                wfmCluster);
  return 0;
}

// A read is an initiate and then the session's own cluster fetch.
ViInt32 Session::QVGenericReadCluster(ViConstString channel, ViReal64 timeout, ViInt32 numSamples,
                                      ViInt32 dataType, ViInt8 interleaved, ViAddr wfmInfo,
                                      ViAddr wfmCluster) {
  // Unlike Read, no refusal of an empty list comes first, so the acquisition starts before the
  // fetch sees the channel. The interleaved flag is passed on to the fetch, which ignores it.
  InitiateAcquisition();
  return QVGenericFetchCluster(channel, timeout, numSamples, dataType, interleaved, wfmInfo,
                               wfmCluster);
}

ViInt32 Session::QVGenericMultiReadCluster(ViConstString channelList, ViReal64 timeout,
                                           ViInt32 numSamples, ViInt32 dataType, ViInt8 interleaved,
                                           ViAddr wfmInfo, ViAddr wfmCluster) {
  // As QVGenericReadCluster, but the multi cluster fetch follows the initiate.
  InitiateAcquisition();
  return QVGenericMultiFetchCluster(channelList, timeout, numSamples, dataType, interleaved,
                                    wfmInfo, wfmCluster);
}

ViInt32 Session::QVSingleReadMeasurement(ViConstString channel, ViReal64 timeout,
                                         ViInt32 scalarMeasFunction, ViReal64* result) {
  // The check comes first, so a channel string giving more than one waveform throws before
  // ReadMeasurement refuses, initiates or fetches anything.
  throwIfMultipleWaveforms(*this, channel);
  return ReadMeasurement(channel, timeout, scalarMeasFunction, result);
}

ViInt32 Session::QVSingleFetchMeasurement(ViConstString channel, ViReal64 timeout,
                                          ViInt32 scalarMeasFunction, ViReal64* result) {
  // As QVSingleReadMeasurement, but nothing is initiated; the session's own FetchMeasurement does
  // the work once the check passes.
  throwIfMultipleWaveforms(*this, channel);
  return FetchMeasurement(channel, timeout, scalarMeasFunction, result);
}

ViInt32 Session::QVSingleFetchMeasurementStats(ViConstString channel, ViReal64 timeout,
                                               ViInt32 scalarMeasFunction, ViReal64* result,
                                               ViReal64* mean, ViReal64* stdev, ViReal64* min,
                                               ViReal64* max, ViInt32* numInStats) {
  // The single-value pointers go to the array-based FetchMeasurementStats, which writes all six
  // results after the check passes.
  throwIfMultipleWaveforms(*this, channel);
  return FetchMeasurementStats(channel, timeout, scalarMeasFunction, result, mean, stdev, min, max,
                               numInStats);
}

ViInt32 Session::QVGenericFetchArrayMeasurement(ViConstString channel, ViReal64 timeout,
                                                ViInt32 arrayMeasFunction, ViInt32 measWfmSize,
                                                ViInt32* actualSamples, ViReal64* absoluteInitialX,
                                                ViReal64* relativeInitialX, ViReal64* xIncrement,
                                                ViReal64* offset, ViReal64* gain,
                                                ViReal64* reserved1, ViReal64* reserved2,
                                                ViReal64* measWfm) {
  // The single and multi array measurements share one helper; this one differs only in this check
  // before it.
  throwIfMultipleWaveforms(*this, channel);
  qvFetchArrayMeasurementOf(*this, channel, timeout, arrayMeasFunction, measWfmSize, actualSamples,
                            absoluteInitialX, relativeInitialX, xIncrement, offset, gain, reserved1,
                            reserved2, measWfm);
  return 0;
}

ViInt32 Session::QVGenericMultiFetchArrayMeasurement(
    ViConstString channelList, ViReal64 timeout, ViInt32 arrayMeasFunction, ViInt32 measWfmSize,
    ViInt32* actualSamples, ViReal64* absoluteInitialX, ViReal64* relativeInitialX,
    ViReal64* xIncrement, ViReal64* offset, ViReal64* gain, ViReal64* reserved1,
    ViReal64* reserved2, ViReal64* measWfm) {
  // No multiple-waveform check is made here, so a list naming several channels goes straight to
  // the shared helper.
  qvFetchArrayMeasurementOf(*this, channelList, timeout, arrayMeasFunction, measWfmSize,
                            actualSamples, absoluteInitialX, relativeInitialX, xIncrement, offset,
                            gain, reserved1, reserved2, measWfm);
  return 0;
}

}  // namespace vexacxp
