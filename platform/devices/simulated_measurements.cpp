// The simulated digitizer's measurements over an acquired record.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "simulated_internal.h"

namespace vexadevice {
namespace {

using namespace sim;

// The measurements of simulated_digitizer.h over one record.
ViStatus measure(ViInt32 function, const std::vector<double>& v, double rate, double& result,
                 std::string& elaboration) {
  // The sum and the sum of squares are gathered in one pass, so every case below can use the mean
  // or the RMS without walking the record again.
  const double n = static_cast<double>(v.size());
  double sum = 0.0;
  double squares = 0.0;
  for (double x : v) {
    sum += x;
    squares += x * x;
  }
  const double mean = sum / n;
  switch (function) {
    case VEXA_SIM_MEAS_FREQUENCY:
    case VEXA_SIM_MEAS_SIGNAL_FREQUENCY:
    case VEXA_SIM_MEAS_PERIOD: {
      double first = 0.0;
      double last = 0.0;
      long long crossings = 0;
      // Writing k + 1 < v.size() instead of k < v.size() - 1 keeps the unsigned bound from
      // wrapping on an empty record. Only rising crossings of the record's own mean count, so a DC
      // level does not move them.
      for (size_t k = 0; k + 1 < v.size(); ++k) {
        if (v[k] < mean && v[k + 1] >= mean) {
          // Interpolates the crossing to a fractional sample index. Because v[k] < mean <= v[k +
          // 1], the denominator is always positive. For example, with v[k] = -1, v[k + 1] = 1 and
          // a mean of 0, the crossing lands at k + 0.5.
          const double at = static_cast<double>(k) + (mean - v[k]) / (v[k + 1] - v[k]);
          if (crossings == 0) first = at;
          last = at;
          ++crossings;
        }
      }
      // At least two crossings are needed to span one whole period, so a flat record or a record
      // shorter than a cycle is refused here.
      if (crossings < 2) {
        elaboration = "The record of " + std::to_string(v.size()) + " samples holds " +
                      std::to_string(crossings) + " rising crossing(s) of its mean.";
        return VEXA_SIM_ERROR_NO_PERIOD;
      }
      // Two rising crossings can never sit on neighbouring samples, so last is always greater than
      // first. For example, 5 crossings at 2.5 and 42.5 at 1e6 samples per second give 4 periods
      // in 40 samples, which is 4 * 1e6 / 40 = 100000 Hz.
      const double frequency = static_cast<double>(crossings - 1) * rate / (last - first);
      // Both frequency codes return the frequency. The period is its reciprocal, 1e-5 s in the
      // example above.
      result = function == VEXA_SIM_MEAS_PERIOD ? 1.0 / frequency : frequency;
      return 0;
    }
    // This is the RMS of the raw samples with the mean left in, so a DC offset raises it.
    case VEXA_SIM_MEAS_VRMS: result = std::sqrt(squares / n); return 0;
    case VEXA_SIM_MEAS_VPP:
      result = *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
      return 0;
    case VEXA_SIM_MEAS_MAX: result = *std::max_element(v.begin(), v.end()); return 0;
    case VEXA_SIM_MEAS_MIN: result = *std::min_element(v.begin(), v.end()); return 0;
    case VEXA_SIM_MEAS_AVERAGE: result = mean; return 0;
    case VEXA_SIM_MEAS_SIGNAL_AMPLITUDE:
      // The amplitude is half the peak-to-peak value. For example, a record from -0.4 to 0.6 gives
      // 0.5.
      result =
          (*std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end())) / 2.0;
      return 0;
    default:
      // An unknown function code ends here with IVI_ERROR_INVALID_VALUE, and the message lists the
      // codes the switch accepts.
      elaboration = "scalarMeasFunction " + std::to_string(function) +
                    " is not one of 2, 3, 4, 5, 6, 7, 10, 1008, 1009.";
      return IVI_ERROR_INVALID_VALUE;
  }
}

// The results of one measurement, one per waveform in the order of a fetch (the records of the
// first channel, then those of the next), all computed before any is written.
ViStatus measureAll(SessionState& s, ViSession vi, ViConstString channelList, ViInt32 function,
                    std::vector<double>& results, std::string& elaboration) {
  std::vector<Channel> channels;
  Horizontal h;
  // acquiredRecord fills both the channel list and the horizontal settings. Its failure returns
  // before any sample is built.
  if (const ViStatus st = acquiredRecord(s, vi, channelList, channels, h, elaboration)) return st;
  // One buffer of h.points samples is refilled for every record of every channel.
  std::vector<double> samples(static_cast<size_t>(h.points));
  for (size_t i = 0; i < channels.size(); ++i) {
    Vertical v;
    // The vertical settings are read once per channel and shared by all of that channel's records.
    if (const ViStatus st = readVertical(vi, channels[i], v)) return st;
    for (ViInt32 r = 0; r < h.records; ++r) {
      for (size_t k = 0; k < samples.size(); ++k) {
        // A silenced channel is a flat line at its offset. Otherwise each sample depends on the
        // channel's position, the sample index, the range, the offset, the coupling and the record
        // number r, so the records differ from one another.
        samples[k] = v.silent ? v.offset
                              : simulatedSample(channels[i].position, static_cast<long long>(k),
                                                v.range, v.offset, v.coupling, r);
      }
      double result = 0.0;
      if (const ViStatus st = measure(function, samples, h.rate, result, elaboration)) {
        std::string where = "Channel \"";
        where += channels[i].name;
        where += "\": ";
        // The channel goes in front of the measurement's message, for example: Channel "0": The
        // record of 1000 samples holds 1 rising crossing(s) of its mean.
        elaboration.insert(0, where);
        return st;
      }
      results.push_back(result);
    }
  }
  return 0;
}

// The caller's result array must hold one value per channel per record. It is written only after
// every measurement has succeeded.
ViStatus fetchMeasurement(SessionState& s, ViSession vi, ViConstString channelList,
                          ViInt32 function, ViReal64 result[], std::string& elaboration) {
  if (channelList == nullptr) return nullPointer("channelList", elaboration);
  if (result == nullptr) return nullPointer("result", elaboration);
  std::vector<double> results;
  if (const ViStatus st = measureAll(s, vi, channelList, function, results, elaboration)) {
    return st;
  }
  std::copy(results.begin(), results.end(), result);
  return 0;
}

}  // namespace

ViStatus Digitizer::ReadMeasurement(const Switch& sw, ViSession vi, ViConstString channelList,
                                    ViReal64, ViInt32 scalarMeasFunction, ViReal64 result[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    // The session is marked acquired before the fetch, and the mark stays set even when the
    // measurement then fails.
    s.acquired = true;
    return fetchMeasurement(s, vi, channelList, scalarMeasFunction, result, elaboration);
  });
}

// Unlike ReadMeasurement, this leaves s.acquired as it is.
ViStatus Digitizer::FetchMeasurement(const Switch& sw, ViSession vi, ViConstString channelList,
                                     ViReal64, ViInt32 scalarMeasFunction, ViReal64 result[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    return fetchMeasurement(s, vi, channelList, scalarMeasFunction, result, elaboration);
  });
}

ViStatus Digitizer::FetchMeasurementStats(const Switch& sw, ViSession vi, ViConstString channelList,
                                          ViReal64, ViInt32 scalarMeasFunction, ViReal64 result[],
                                          ViReal64 mean[], ViReal64 stdev[], ViReal64 min[],
                                          ViReal64 max[], ViInt32 numInStats[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    // The channel list is checked first, then the six outputs in order, so a failure names the
    // first NULL found.
    if (channelList == nullptr) return nullPointer("channelList", elaboration);
    const std::pair<const char*, const void*> outputs[] = {
        {"result", result}, {"mean", mean}, {"stdev", stdev},
        {"min", min},       {"max", max},   {"numInStats", numInStats}};
    for (const auto& o : outputs) {
      if (o.second == nullptr) return nullPointer(o.first, elaboration);
    }
    std::vector<double> results;
    if (const ViStatus st =
            measureAll(s, vi, channelList, scalarMeasFunction, results, elaboration)) {
      return st;
    }
    // Each waveform's statistics hold that one result.
    for (size_t i = 0; i < results.size(); ++i) {
      // Each output array needs one slot per channel per record, as many as measureAll returned.
      result[i] = mean[i] = min[i] = max[i] = results[i];
      stdev[i] = 0.0;
      numInStats[i] = 1;
    }
    return 0;
  });
}

// Nothing is kept between fetches, so clearing only checks the session and the channel list. An
// empty list stands for every channel.
ViStatus Digitizer::ClearWaveformMeasurementStats(const Switch& sw, ViSession vi,
                                                  ViConstString channelList, ViInt32) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    std::vector<Channel> channels;
    return channelsOrAll(s, vi, channelList, channels, elaboration);
  });
}

ViStatus Digitizer::ClearWaveformProcessing(const Switch& sw, ViSession vi,
                                            ViConstString channelList) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    std::vector<Channel> channels;
    return channelsOrAll(s, vi, channelList, channels, elaboration);
  });
}

ViStatus Digitizer::FetchArrayMeasurement(const Switch& sw, ViSession vi, ViConstString channelList,
                                          ViReal64, ViInt32, ViInt32 measWfmSize,
                                          ViReal64 measWfm[], vexa_wfmInfo wfmInfo[]) {
  // Every array measurement is the acquired waveform itself, as Fetch writes it.
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    // The measurement function argument is ignored.
    return fetchWaveforms(s, vi, channelList, measWfmSize, measWfm, wfmInfo, elaboration);
  });
}

}  // namespace vexadevice
