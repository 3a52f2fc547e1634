// The reads of the session: waveform fetches, measurements and the processing controls.
#include <functional>

#include "source/vexaCXP/fetch/dispatchFetch.h"
#include "source/vexaCXP/fetch/fetchShape.h"
#include "source/vexaCXP/fetch/throwIfTwoChannelMeasurement.h"
#include "source/vexaCXP/session/Session.h"

namespace vexacxp {
namespace {
using Library = vexa_wrapper::VexaLibraryInterface;
}  // namespace

// The collaborators are gathered anew on each call, so the children's begin and end are taken as
// they stand at that moment. Every fetch here gets the discrete-channel selector this way, while
// the processing controls at the end pass the pin-or-channel selector separately.
FetchCollaborators<Library, cxp::StatusesHandlerInterface> Session::fetchCollaborators() {
  return FetchCollaborators<Library, cxp::StatusesHandlerInterface>{
      library,          childSessionManager->begin(), childSessionManager->end(),
      *channelResolver, *selectors.discreteChannel,   *statusesHandler};
}

// Both attributes are read session-wide through the empty channel string, and each ViBoolean
// becomes a bool by comparing it with VI_FALSE, so any nonzero value counts as set.
// interleaveFactor then combines the two flags with the caller's data type.
ViInt32 Session::getFetchInterleaveFactor(ViInt32 dataType) {
  ViBoolean interleaved = VI_FALSE;
  ViBoolean interleavedIq = VI_FALSE;
  GetAttributeWithOptionsViBoolean("", kAttrFetchInterleavedData, 0, &interleaved);
  GetAttributeWithOptionsViBoolean("", kAttrFetchInterleavedIqData, 0, &interleavedIq);
  return interleaveFactor(dataType, interleaved != VI_FALSE, interleavedIq != VI_FALSE);
}

// Both record counts are read session-wide through the empty channel string and start at 0;
// recordCount decides what the session's count is from the pair.
ViInt32 Session::getFetchRecordCount() {
  ViInt32 fetchNumRecords = 0;
  ViInt32 horzNumRecords = 0;
  GetAttributeViInt32("", kAttrFetchNumRecords, &fetchNumRecords);
  GetAttributeViInt32("", kAttrHorzNumRecords, &horzNumRecords);
  return recordCount(fetchNumRecords, horzNumRecords);
}

ViInt32 Session::Read(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                      ViReal64 waveform[], vexa_wfmInfo wfmInfo[]) {
  // The refusal comes before the initiate, so a list naming no channel throws without starting an
  // acquisition on any instrument.
  refuseListNamingNoChannel(channelList);
  InitiateAcquisition();
  // The read returns whatever the fetch returns, which is 0 when the fetch comes back at all.
  return Fetch(channelList, timeout, numSamples, waveform, wfmInfo);
}

ViInt32 Session::Fetch(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                       ViReal64 waveform[], vexa_wfmInfo wfmInfo[]) {
  // numSamples is passed twice: once beside the waveform buffer and its parameter name, and once
  // among the trailing arguments after timeout. The method always returns 0, so any other outcome
  // has to leave through dispatchFetch.
  dispatchFetch(*this, fetchCollaborators(), std::mem_fn(&Library::vexa_Fetch), channelList,
                kFetchTypeReal64, numSamples, waveform, "waveform", wfmInfo, timeout, numSamples);
  return 0;
}

ViInt32 Session::FetchBinary8(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                              ViInt8 waveform[], vexa_wfmInfo wfmInfo[]) {
  // The binary fetches repeat Fetch's flow; only the child function, the fetch-type constant and
  // the waveform's element type change, here 8-bit integers with kFetchTypeInt8.
  dispatchFetch(*this, fetchCollaborators(), std::mem_fn(&Library::vexa_FetchBinary8), channelList,
                kFetchTypeInt8, numSamples, waveform, "waveform", wfmInfo, timeout, numSamples);
  return 0;
}

ViInt32 Session::FetchBinary16(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                               ViInt16 waveform[], vexa_wfmInfo wfmInfo[]) {
  // As FetchBinary8, with 16-bit integers and kFetchTypeInt16.
  dispatchFetch(*this, fetchCollaborators(), std::mem_fn(&Library::vexa_FetchBinary16), channelList,
                kFetchTypeInt16, numSamples, waveform, "waveform", wfmInfo, timeout, numSamples);
  return 0;
}

ViInt32 Session::FetchBinary32(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                               ViInt32 waveform[], vexa_wfmInfo wfmInfo[]) {
  // As FetchBinary8, with 32-bit integers and kFetchTypeInt32.
  dispatchFetch(*this, fetchCollaborators(), std::mem_fn(&Library::vexa_FetchBinary32), channelList,
                kFetchTypeInt32, numSamples, waveform, "waveform", wfmInfo, timeout, numSamples);
  return 0;
}

ViInt32 Session::FetchComplex(ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                              ZUComplexNumber_struct waveform[], vexa_wfmInfo wfmInfo[]) {
  // Complex samples use the complex-real64 fetch type, with the same trailing timeout and
  // numSamples as the real fetches.
  dispatchFetch(*this, fetchCollaborators(), std::mem_fn(&Library::vexa_FetchComplex), channelList,
                kFetchTypeComplexReal64, numSamples, waveform, "waveform", wfmInfo, timeout,
                numSamples);
  return 0;
}

ViInt32 Session::FetchComplexBinary16(ViConstString channelList, ViReal64 timeout,
                                      ViInt32 numSamples, ZUComplexI16_struct waveform[],
                                      vexa_wfmInfo wfmInfo[]) {
  // As FetchComplex, with 16-bit integer complex pairs and kFetchTypeComplexInt16.
  dispatchFetch(*this, fetchCollaborators(), std::mem_fn(&Library::vexa_FetchComplexBinary16),
                channelList, kFetchTypeComplexInt16, numSamples, waveform, "waveform", wfmInfo,
                timeout, numSamples);
  return 0;
}

ViInt32 Session::CachedFetch(ViConstString channelList, ViInt32 numSamples, ViInt32 dataType,
                             ViAddr waveform, vexa_wfmInfo wfmInfo[]) {
  // Unlike the typed fetches, the waveform is an untyped address and the caller's dataType names
  // its element type; no timeout is passed, and a separate dispatcher handles it.
  dispatchCachedFetch(*this, fetchCollaborators(), std::mem_fn(&Library::vexa_CachedFetch),
                      channelList, numSamples, dataType, waveform, wfmInfo);
  return 0;
}

ViInt32 Session::ReadMeasurement(ViConstString channelList, ViReal64 timeout,
                                 ViInt32 scalarMeasFunction, ViReal64 result[]) {
  // The same order as Read: refusal, initiate, then the fetch, whose result is returned.
  refuseListNamingNoChannel(channelList);
  InitiateAcquisition();
  return FetchMeasurement(channelList, timeout, scalarMeasFunction, result);
}

ViInt32 Session::FetchMeasurement(ViConstString channelList, ViReal64 timeout,
                                  ViInt32 scalarMeasFunction, ViReal64 result[]) {
  // The result array is paired with its parameter name, and the function code follows timeout to
  // the children's call.
  dispatchScalarMeasurement(*this, fetchCollaborators(),
                            std::mem_fn(&Library::vexa_FetchMeasurement), channelList, timeout,
                            scalarMeasFunction, NamedResults<ViReal64>{result, "result"});
  return 0;
}

ViInt32 Session::FetchMeasurementStats(ViConstString channelList, ViReal64 timeout,
                                       ViInt32 scalarMeasFunction, ViReal64 result[],
                                       ViReal64 mean[], ViReal64 stdev[], ViReal64 min[],
                                       ViReal64 max[], ViInt32 numInStats[]) {
  // Six named arrays follow timeout and scalarMeasFunction in this order; numInStats is the only
  // ViInt32 one, the others are ViReal64.
  dispatchScalarMeasurement(
      *this, fetchCollaborators(), std::mem_fn(&Library::vexa_FetchMeasurementStats), channelList,
      timeout, scalarMeasFunction, NamedResults<ViReal64>{result, "result"},
      NamedResults<ViReal64>{mean, "mean"}, NamedResults<ViReal64>{stdev, "stdev"},
      NamedResults<ViReal64>{min, "min"}, NamedResults<ViReal64>{max, "max"},
      NamedResults<ViInt32>{numInStats, "numInStats"});
  return 0;
}

ViInt32 Session::FetchArrayMeasurement(ViConstString channelList, ViReal64 timeout,
                                       ViInt32 arrayMeasFunction, ViInt32 measWfmSize,
                                       ViReal64 measWfm[], vexa_wfmInfo wfmInfo[]) {
  // The check runs before any dispatch, so a function it refuses reaches no instrument.
  throwIfTwoChannelMeasurement(arrayMeasFunction);
  // measWfmSize appears both as the size beside measWfm and at the end of the trailing arguments,
  // after arrayMeasFunction.
  dispatchFetch(*this, fetchCollaborators(), std::mem_fn(&Library::vexa_FetchArrayMeasurement),
                channelList, kFetchTypeReal64, measWfmSize, measWfm, "measWfm", wfmInfo, timeout,
                arrayMeasFunction, measWfmSize);
  return 0;
}

ViInt32 Session::AddWaveformProcessing(ViConstString channelList, ViInt32 measFunction) {
  // No session object or output is involved: the call is only passed to the instruments that the
  // pin-or-channel selector picks, with the function code.
  dispatchToInstruments(fetchCollaborators(), *selectors.pinOrChannel,
                        std::mem_fn(&Library::vexa_AddWaveformProcessing), channelList,
                        measFunction);
  return 0;
}

ViInt32 Session::ClearWaveformProcessing(ViConstString channelList) {
  // As AddWaveformProcessing, with the channel list as the only argument passed on.
  dispatchToInstruments(fetchCollaborators(), *selectors.pinOrChannel,
                        std::mem_fn(&Library::vexa_ClearWaveformProcessing), channelList);
  return 0;
}

ViInt32 Session::ClearWaveformMeasurementStats(ViConstString channelList,
                                               ViInt32 clearableMeasurementFunction) {
  // As AddWaveformProcessing, with the clearable function code passed on.
  dispatchToInstruments(fetchCollaborators(), *selectors.pinOrChannel,
                        std::mem_fn(&Library::vexa_ClearWaveformMeasurementStats), channelList,
                        clearableMeasurementFunction);
  return 0;
}

}  // namespace vexacxp
