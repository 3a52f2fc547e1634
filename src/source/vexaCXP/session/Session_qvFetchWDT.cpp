// The graphical host's fetches and reads into its waveform objects.
#include <string>
#include <vector>

#include "cxp/utilities/channelListUtilities.h"
#include "source/vexaCXP/fetch/qvGenericFetchWDT.h"
#include "source/vexaCXP/fetch/qvMeasurements.h"
#include "source/vexaCXP/session/Session.h"
#include "zusstutf8/mbsToUtf8.h"

namespace vexacxp {

ViInt32 Session::QVGenericFetchWDT_Info(ViConstString channelList, ViReal64 timeout,
                                        ViInt32 numSamples, ViInt32 dataType, ViInt32 timestampType,
                                        ViAddr wfmInfo, ViAddr wfm) {
  // The check comes first, so a string naming more than one waveform throws before any conversion
  // or selection.
  throwIfMultipleWaveforms(*this, channelList);
  // A null list is treated as the empty string, and the conversion to UTF-8 throws on failure.
  const std::string channels = zusstutf8::mbsToUtf8OrThrow(channelList ? channelList : "", 0);
  const std::vector<cxp::DispatchTarget> targets = selectors.discreteChannel->select(
      childSessionManager->begin(), childSessionManager->end(), channels);
  // The caller's names as written: a channel given in another form than its fully qualified
  // name is not found.
  const cxp::RepeatedCapabilityPositionCalculator positions(
      cxp::splitCommaSeparatedList(channels.c_str()));
  // The manager is a local, so the manager object itself ends when this call returns.
  QVWaveformDataTypeMemoryManager manager;
  const WDTCollaborators<vexa_wrapper::VexaLibraryInterface, cxp::StatusesHandlerInterface> with{
      library, *statusesHandler, manager, positions, targets};
  qvGenericFetchWDTInfoOf(*this, with, channelList, timeout, numSamples, dataType, timestampType,
                          wfmInfo, wfm);
  return 0;
}

ViInt32 Session::QVGenericMultiFetchWDT_Info(ViConstString channelList, ViReal64 timeout,
                                             ViInt32 numSamples, ViInt32 dataType,
                                             ViInt32 timestampType, ViAddr wfmInfo, ViAddr wfm) {
  // Unlike the single form, there is no multiple-waveform check, and the positions are computed
  // from the resolver's fully qualified list.
  const std::string channels = zusstutf8::mbsToUtf8OrThrow(channelList ? channelList : "", 0);
  const std::vector<cxp::DispatchTarget> targets = selectors.discreteChannel->select(
      childSessionManager->begin(), childSessionManager->end(), channels);
  // The parse comes first because the fully qualified list read on the next line is taken from the
  // resolver after this parse, so a channel written in another form still finds its position.
  channelResolver->parse(channels.c_str());
  const cxp::RepeatedCapabilityPositionCalculator positions(
      cxp::splitCommaSeparatedList(channelResolver->getFullyQualifiedChannelList().c_str()));
  QVWaveformDataTypeMemoryManager manager;
  const WDTCollaborators<vexa_wrapper::VexaLibraryInterface, cxp::StatusesHandlerInterface> with{
      library, *statusesHandler, manager, positions, targets};
  qvGenericMultiFetchWDTInfoOf(*this, with, channelList, timeout, numSamples, dataType,
                               timestampType, wfmInfo, wfm);
  return 0;
}

ViInt32 Session::QVGenericReadWDT_TS(ViConstString channel, ViReal64 timeout, ViInt32 numSamples,
                                     ViInt32 dataType, ViInt32 timestampType,
                                     ViInt32* actualSamples, ViReal64* absInitialX,
                                     ViReal64* relInitialX, ViReal64* xIncrement, ViReal64* offset,
                                     ViReal64* gain, ViReal64* reserved1, ViReal64* reserved2,
                                     ViAddr wfm) {
  // The eight info pointers are grouped, in the order given, into one QVInfoOutputs for the shared
  // read helper. The method itself makes no check and always returns 0.
  qvGenericReadWDTOf(*this, channel, timeout, numSamples, dataType, timestampType,
                     QVInfoOutputs{actualSamples, absInitialX, relInitialX, xIncrement, offset,
                                   gain, reserved1, reserved2},
                     wfm);
  return 0;
}

ViInt32 Session::QVGenericMultiReadWDT_TS(ViConstString channelList, ViReal64 timeout,
                                          ViInt32 numSamples, ViInt32 dataType,
                                          ViInt32 timestampType, ViInt32* actualSamples,
                                          ViReal64* absInitialX, ViReal64* relInitialX,
                                          ViReal64* xIncrement, ViReal64* offset, ViReal64* gain,
                                          ViReal64* reserved1, ViReal64* reserved2, ViAddr wfm) {
  // As QVGenericReadWDT_TS, but a channel list goes to the multi-channel read helper.
  qvGenericMultiReadWDTOf(*this, channelList, timeout, numSamples, dataType, timestampType,
                          QVInfoOutputs{actualSamples, absInitialX, relInitialX, xIncrement, offset,
                                        gain, reserved1, reserved2},
                          wfm);
  return 0;
}

}  // namespace vexacxp
