// The graphical host's measurement operations: single-channel checks, and the array measurements'
// information split into the host's eight arrays.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "source/vexaCXP/fetch/QVHostMemory.h"
#include "source/vexaCXP/fetch/qvGenericFetchTyped.h"

namespace vexacxp {

// 0xBFFA402B when the channel string yields more than one waveform.
template <class S>
void throwIfMultipleWaveforms(S& session, ViConstString channel) {
  ViInt32 waveforms = 0;
  session.ActualNumWfms(channel, &waveforms);
  if (waveforms <= 1) return;
  static const zuerr::SourceLocation kLocation{
      "fetch/throwIfMultipleWaveforms", 20, VEXA_COMPONENT,
      "((((-2147483647L-1) + 0x3FFA0000L) + 0x4000) + 43L)"};
  zuerr::throwError(static_cast<std::int32_t>(0xBFFA402Bu), kLocation, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

// The measurement of every waveform of the channel string, its information split into the eight
// caller arrays once the measurement succeeded.
template <class S>
void qvFetchArrayMeasurementOf(S& session, ViConstString channelList, ViReal64 timeout,
                               ViInt32 arrayMeasFunction, ViInt32 measWfmSize,
                               ViInt32* actualSamples, ViReal64* absoluteInitialX,
                               ViReal64* relativeInitialX, ViReal64* xIncrement, ViReal64* offset,
                               ViReal64* gain, ViReal64* reserved1, ViReal64* reserved2,
                               ViReal64* measWfm) {
  const ViInt32 size = resolveSampleCountOf(session, measWfmSize);
  ViInt32 waveforms = 0;
  session.ActualNumWfms(channelList, &waveforms);
  std::vector<vexa_wfmInfo> records(waveforms > 0 ? static_cast<std::size_t>(waveforms) : 0,
                                    vexa_wfmInfo{});
  session.FetchArrayMeasurement(channelList, timeout, arrayMeasFunction, size, measWfm,
                                records.data());
  splitWaveformInfo(records, actualSamples, absoluteInitialX, relativeInitialX, xIncrement, offset,
                    gain, reserved1, reserved2);
}

}  // namespace vexacxp
