// The simulated digitizer's waveforms and their fetch.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "simulated_internal.h"

namespace vexadevice {
namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;

double baseline(const Vertical& v) { return v.coupling == VEXA_SIM_COUPLING_DC ? v.offset : 0.0; }

// Checks what every fetch checks, then calls write(base, channel, record, vertical, count, info)
// per waveform: the records of the first channel, then those of the next. allRecords false: the
// first record of each channel only.
template <class Write>
ViStatus fetchEach(SessionState& s, ViSession vi, ViConstString channelList, ViInt32 numSamples,
                   const void* waveform, vexa_wfmInfo* wfmInfo, bool allRecords,
                   std::string& elaboration, Write write) {
  if (channelList == nullptr) return nullPointer("channelList", elaboration);
  if (waveform == nullptr) return nullPointer("waveform", elaboration);
  if (wfmInfo == nullptr) return nullPointer("wfmInfo", elaboration);
  if (numSamples < 0) {
    elaboration = "numSamples is " + std::to_string(numSamples) + "; it must not be negative.";
    return IVI_ERROR_INVALID_VALUE;
  }
  std::vector<Channel> channels;
  Horizontal h;
  if (const ViStatus st = acquiredRecord(s, vi, channelList, channels, h, elaboration)) return st;
  const ViInt32 count = std::min(numSamples, h.points);
  const ViInt32 records = allRecords ? h.records : 1;
  for (size_t i = 0; i < channels.size(); ++i) {
    Vertical v;
    if (const ViStatus st = readVertical(vi, channels[i], v)) return st;
    const double relative = -(h.refPosition / 100.0) * h.points / h.rate;
    for (ViInt32 r = 0; r < records; ++r) {
      const long long w = static_cast<long long>(i) * records + r;
      wfmInfo[w] = vexa_wfmInfo{relative, relative, 1.0 / h.rate, count, 0.0, 1.0, 0.0, 0.0};
      write(w * numSamples, channels[i], r, v, count, wfmInfo[w]);
    }
  }
  return 0;
}

ViStatus fetchReal(SessionState& s, ViSession vi, ViConstString channelList, ViInt32 numSamples,
                   ViReal64 waveform[], vexa_wfmInfo wfmInfo[], bool allRecords,
                   std::string& elaboration) {
  const ResourceSetup setup = resourceSetup(s.resource);
  return fetchEach(s, vi, channelList, numSamples, waveform, wfmInfo, allRecords, elaboration,
                   [&](long long base, const Channel& c, ViInt32 r, const Vertical& v,
                       ViInt32 count, vexa_wfmInfo&) {
                     for (ViInt32 k = 0; k < count; ++k) {
                       waveform[base + k] =
                           setup.fill
                               ? fillSample(setup.fillFactor, c.position, r, k)
                               : simulatedSample(c.position, k, v.range, v.offset, v.coupling);
                     }
                   });
}

}  // namespace

ViStatus acquiredRecord(const SessionState& s, ViSession vi, ViConstString channelList,
                        std::vector<Channel>& channels, Horizontal& h, std::string& elaboration) {
  if (const ViStatus st = channelsOf(vi, channelList, channels, elaboration)) return st;
  if (!s.acquired) {
    elaboration = "Call vexa_InitiateAcquisition before fetching.";
    return VEXA_SIM_ERROR_NO_ACQUISITION;
  }
  return readHorizontal(vi, h);
}

ViStatus fetchOne(SessionState& s, ViSession vi, ViConstString channel, ViInt32 numSamples,
                  ViReal64 waveform[], vexa_wfmInfo& info, std::string& elaboration) {
  if (channel == nullptr) return nullPointer("channel", elaboration);
  std::vector<Channel> channels;
  if (const ViStatus st = channelsOf(vi, channel, channels, elaboration)) return st;
  if (channels.size() != 1) {
    elaboration = "channel \"" + std::string(channel) + "\" names more than one channel.";
    return IVI_ERROR_INVALID_PARAMETER;
  }
  return fetchReal(s, vi, channel, numSamples, waveform, &info, false, elaboration);
}

}  // namespace sim

using namespace sim;

double fillSample(double m, int channel, int record, long long k) {
  return m * 1e6 + channel * 1e4 + record * 1e3 + static_cast<double>(k);
}

double simulatedSample(int channel, long long k, double range, double offset, int coupling) {
  const double d = coupling == VEXA_SIM_COUPLING_DC ? offset : 0.0;
  const double phase =
      2.0 * kPi * (static_cast<double>(k) / VEXA_SIM_PERIOD_SAMPLES + channel / 4.0);
  return d + (range / 4.0) * std::sin(phase);
}

ViStatus Digitizer::Read(const Switch& sw, ViSession vi, ViConstString channelList, ViReal64,
                         ViInt32 numSamples, ViReal64 waveform[], vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    s.acquired = true;
    return fetchReal(s, vi, channelList, numSamples, waveform, wfmInfo, true, elaboration);
  });
}

ViStatus Digitizer::Fetch(const Switch& sw, ViSession vi, ViConstString channelList, ViReal64,
                          ViInt32 numSamples, ViReal64 waveform[], vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    return fetchReal(s, vi, channelList, numSamples, waveform, wfmInfo, true, elaboration);
  });
}

ViStatus Digitizer::FetchBinary16(const Switch& sw, ViSession vi, ViConstString channelList,
                                  ViReal64, ViInt32 numSamples, ViInt16 waveform[],
                                  vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    return fetchEach(
        s, vi, channelList, numSamples, waveform, wfmInfo, true, elaboration,
        [&](long long base, const Channel& c, ViInt32, const Vertical& v, ViInt32 count,
            vexa_wfmInfo& info) {
          const double d = baseline(v);
          for (ViInt32 k = 0; k < count; ++k) {
            const double x = simulatedSample(c.position, k, v.range, v.offset, v.coupling);
            const long code = std::lround((x - d) * 65536.0 / v.range);
            waveform[base + k] = static_cast<ViInt16>(std::max(-32768L, std::min(32767L, code)));
          }
          info.offset = d;
          info.gain = v.range / 65536.0;
        });
  });
}

ViStatus Digitizer::ActualNumWfms(const Switch& sw, ViSession vi, ViConstString channelList,
                                  ViInt32* numWfms) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    if (numWfms == nullptr) return nullPointer("numWfms", elaboration);
    std::vector<Channel> channels;
    if (const ViStatus st = channelsOrAll(s, vi, channelList, channels, elaboration)) return st;
    Horizontal h;
    if (const ViStatus st = readHorizontal(vi, h)) return st;
    *numWfms = static_cast<ViInt32>(channels.size()) * h.records;
    return 0;
  });
}

ViStatus Digitizer::GetSessionState(const Switch& sw, ViSession vi, ViConstString channelList,
                                    ViInt32* sessionState) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    if (sessionState == nullptr) return nullPointer("sessionState", elaboration);
    std::vector<Channel> channels;
    if (const ViStatus st = channelsOrAll(s, vi, channelList, channels, elaboration)) return st;
    *sessionState = s.state;
    return 0;
  });
}

ViStatus Digitizer::GetScalingCoefficients(const Switch& sw, ViSession vi,
                                           ViConstString channelList, ViInt32 bufferSize,
                                           vexa_coefficientInfo coefficientInfo[],
                                           ViInt32* numberOfCoefficientSets) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    if (bufferSize < 0) {
      elaboration = "bufferSize is " + std::to_string(bufferSize) + "; it must not be negative.";
      return IVI_ERROR_INVALID_VALUE;
    }
    if (bufferSize > 0 && coefficientInfo == nullptr) {
      return nullPointer("coefficientInfo", elaboration);
    }
    std::vector<Channel> channels;
    if (const ViStatus st = channelsOrAll(s, vi, channelList, channels, elaboration)) return st;
    // Every record is read before any is written.
    std::vector<vexa_coefficientInfo> info;
    for (const Channel& c : channels) {
      Vertical v;
      if (const ViStatus st = readVertical(vi, c, v)) return st;
      info.push_back(vexa_coefficientInfo{baseline(v), v.range / 65536.0, 0.0, 0.0});
    }
    const size_t written = std::min(info.size(), static_cast<size_t>(bufferSize));
    for (size_t i = 0; i < written; ++i) coefficientInfo[i] = info[i];
    if (numberOfCoefficientSets != nullptr) {
      *numberOfCoefficientSets = static_cast<ViInt32>(info.size());
    }
    return 0;
  });
}

}  // namespace vexadevice
