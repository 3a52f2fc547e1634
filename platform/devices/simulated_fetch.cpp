// The simulated digitizer's waveforms and their fetch.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "simulated_internal.h"

namespace vexadevice {
namespace sim {
namespace {

// Phases in simulatedSample are whole cycles times 2 pi, so a shift of a quarter period in k adds
// exactly pi / 2.
constexpr double kPi = 3.14159265358979323846;

// The level a waveform is centred on: the offset under DC coupling, 0 under any other coupling. It
// is the same rule as d in simulatedSample, so integer codes and scaling coefficients are measured
// from the level the samples actually sit on.
double baseline(const Vertical& v) { return v.coupling == VEXA_SIM_COUPLING_DC ? v.offset : 0.0; }

// The two samples a fetch can write at sample k: the in-phase one (the formula) and the
// quadrature one (a quarter period later).
struct Period {
  // Both vectors hold VEXA_SIM_PERIOD_SAMPLES values, indexed by the sample's place in the period.
  std::vector<double> inPhase;
  std::vector<double> quadrature;
};

// One period of the formula for one record of one channel: every other sample repeats it.
Period periodOf(const Channel& c, ViInt32 record, const Vertical& v) {
  Period p;
  p.inPhase.resize(VEXA_SIM_PERIOD_SAMPLES);
  p.quadrature.resize(VEXA_SIM_PERIOD_SAMPLES);
  // A silent channel is flat at its offset in both periods, whatever its coupling.
  if (v.silent) {
    std::fill(p.inPhase.begin(), p.inPhase.end(), v.offset);
    std::fill(p.quadrature.begin(), p.quadrature.end(), v.offset);
    return p;
  }
  // Index k plus a quarter period moves the phase in simulatedSample by pi / 2, so the quadrature
  // sample is the cosine to the in-phase sine. Indices past the period need no wrapping because
  // sin repeats.
  for (int k = 0; k < VEXA_SIM_PERIOD_SAMPLES; ++k) {
    p.inPhase[static_cast<size_t>(k)] =
        simulatedSample(c.position, k, v.range, v.offset, v.coupling, record);
    p.quadrature[static_cast<size_t>(k)] = simulatedSample(
        c.position, k + VEXA_SIM_PERIOD_SAMPLES / 4, v.range, v.offset, v.coupling, record);
  }
  return p;
}

// Writes count elements from out: element j is convert(period[j mod period size]); after the
// first period the elements written so far are copied, doubling each time up to a span of whole
// periods of about 16 KB. Small copies stay in the cache, as an instrument's transfer into a
// caller's buffer would; a copy of megabytes at once bypasses it and leaves the caller's next
// pass over the data at memory speed.
template <class T, class Convert>
void repeatPeriod(T* out, long long count, const std::vector<double>& period, Convert convert) {
  // Only the first period, or all of count if that is shorter, goes through convert. Every later
  // element is a copy of values already converted.
  const long long n = std::min<long long>(count, static_cast<long long>(period.size()));
  for (long long j = 0; j < n; ++j) out[j] = convert(period[static_cast<size_t>(j)]);
  // With count 0 or an empty period nothing more is written, and the span below would divide by
  // zero.
  if (n == 0) return;
  constexpr long long kSpanBytes = 16LL * 1024;
  // Span is the largest whole number of periods within 16 KB, and at least one period. Example:
  // doubles with a 100-element period give 16384 / 800 = 20 periods, a span of 2000 elements.
  const long long span =
      std::max<long long>(1, kSpanBytes / (n * static_cast<long long>(sizeof(T)))) * n;
  for (long long done = n; done < count;) {
    // Chunk never exceeds done, so source and target never overlap. Done and span are multiples of
    // n, so each copy lands at period phase 0. Example with n 100, span 2000 and count 10000:
    // chunks of 100, 200, 400, 800, 1600, then 2000 three times, then 800.
    const long long chunk = std::min({done, span, count - done});
    std::copy(out, out + chunk, out + done);
    done += chunk;
  }
}

// Interleave factor of a fetch: 2 when interleaved data is on, or interleaved IQ data for a fetch
// of real elements; else 1.
ViStatus interleaveOf(ViSession vi, bool complex, ViInt32& factor) {
  ViBoolean data = VI_FALSE;
  ViBoolean iq = VI_FALSE;
  // The IQ attribute is read only after the first read succeeded. On a failure the factor is still
  // set from what was read, and fetchEach returns the status.
  ViStatus st = Ivi_GetAttributeViBoolean(vi, "", VEXA_ATTR_FETCH_INTERLEAVED_DATA, 0, &data);
  if (st == 0) st = Ivi_GetAttributeViBoolean(vi, "", VEXA_ATTR_FETCH_INTERLEAVED_IQ_DATA, 0, &iq);
  // Example: interleaved data off and IQ on give 2 for a real or integer fetch, but 1 for a
  // complex fetch, whose elements already carry both samples.
  factor = data != VI_FALSE || (iq != VI_FALSE && !complex) ? 2 : 1;
  return st;
}

// One waveform as a fetch writes it: its place, its channel, record and settings.
struct Block {
  long long base;  // first element
  const Channel* channel;
  ViInt32 record;
  Vertical vertical;
  ViInt32 count;   // samples
  ViInt32 factor;  // elements per sample
};

// The samples a record of a channel holds at most under the switch of its resource.
ViInt32 shortRecordOf(const SessionState& s, const std::string& channel, ViInt32 record) {
  // With no matching row the result is the largest ViInt32, which the std::min in fetchEach turns
  // into no limit.
  ViInt32 every = std::numeric_limits<ViInt32>::max();
  for (const ResourceSetup::ShortRecord& row : s.shortRecords) {
    if (row.channel != channel) continue;
    // A row for this exact record wins wherever it stands in the list. A -1 row applies to every
    // record of the channel, and a later -1 row overrides an earlier one.
    if (row.record == record) return row.samples;
    if (row.record == -1) every = row.samples;
  }
  return every;
}

// Checks what every fetch checks, then calls write(block, info) per waveform: the records of the
// first channel, then those of the next. allRecords false: the first record of each channel only.
template <class Write>
ViStatus fetchEach(SessionState& s, ViSession vi, ViConstString channelList, ViInt32 numSamples,
                   const void* waveform, vexa_wfmInfo* wfmInfo, bool allRecords, bool complex,
                   std::string& elaboration, Write write) {
  // All three pointers are checked before any channel or attribute is read, so a NULL is reported
  // even without an acquisition.
  if (channelList == nullptr) return nullPointer("channelList", elaboration);
  if (waveform == nullptr) return nullPointer("waveform", elaboration);
  if (wfmInfo == nullptr) return nullPointer("wfmInfo", elaboration);
  if (numSamples < 0) {
    elaboration = "numSamples is " + std::to_string(numSamples) + "; it must not be negative.";
    return IVI_ERROR_INVALID_VALUE;
  }
  std::vector<Channel> channels;
  Horizontal h;
  // Resolves the channel list, requires an acquisition and reads the horizontal settings, in that
  // order.
  if (const ViStatus st = acquiredRecord(s, vi, channelList, channels, h, elaboration)) return st;
  ViInt32 factor = 1;
  // Only whole-record fetches look at the interleave attributes. A single-record fetch always
  // writes one element per sample.
  if (allRecords) {
    if (const ViStatus st = interleaveOf(vi, complex, factor)) return st;
  }
  // Samples per waveform are capped by the record's point count, however large numSamples is.
  const ViInt32 count = std::min(numSamples, h.points);
  const ViInt32 records = allRecords ? h.records : 1;
  // Time of the first sample relative to the trigger, where refPosition is a percentage of the
  // record. Example: refPosition 50, with 1000 points at rate 1e6, gives -0.0005 s.
  const double relative = -(h.refPosition / 100.0) * h.points / h.rate;
  for (size_t i = 0; i < channels.size(); ++i) {
    // The block and its vertical settings are built once per channel. Count, base and record are
    // reset for each record.
    Block b{0, &channels[i], 0, Vertical{}, count, factor};
    if (const ViStatus st = readVertical(vi, channels[i], b.vertical)) return st;
    for (ViInt32 r = 0; r < records; ++r) {
      // Waveforms are numbered channel by channel: with 3 records, channel 1 record 2 is waveform
      // 5.
      const long long w = static_cast<long long>(i) * records + r;
      // Record r starts r whole records later. In the example above, record 2 starts at -0.0005 +
      // 2 * 0.001 = 0.0015 s.
      const double absolute = relative + static_cast<double>(r) * h.points / h.rate;
      // A short-record row lowers only the count written and reported; the waveform's slot in the
      // buffer keeps its full size.
      b.count = std::min(count, shortRecordOf(s, channels[i].name, r));
      // For integer elements, codedFor replaces this info's offset and gain when write converts
      // the period.
      wfmInfo[w] = vexa_wfmInfo{absolute, relative, 1.0 / h.rate, b.count, 0.0, 1.0, 0.0, 0.0};
      // The buffer is laid out in strides of numSamples * factor elements, not count, so elements
      // past count in a slot are left untouched. Example: numSamples 1000, factor 2 and waveform 5
      // start at element 10000.
      b.base = w * numSamples * factor;
      b.record = r;
      write(b, wfmInfo[w]);
    }
  }
  return 0;
}

// Integer codes of bits bits: round((x - D) * 2^bits / R), clamped; offset D and gain R / 2^bits.
template <class T>
struct Coded {
  double d;
  double scale;
  // The value is rounded to the nearest code, then clamped in double to the range of T, and only
  // then cast, so an out-of-range value saturates. Example for ViInt8 with range 2 and d 0: scale
  // is 128, x 0.5 gives 64, and x 1.0 gives 128, clamped to 127.
  T operator()(double x) const {
    const double code = std::round((x - d) * scale);
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    const double high = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::max(low, std::min(high, code)));
  }
};

// Steps is 2^(8 * sizeof(T)), e.g. 256 codes for ViInt8, spread over the full range. Offset plus
// code times the gain written into info gives the value back: 64 * (2 / 256) = 0.5 in the example
// above.
template <class T>
Coded<T> codedFor(const Vertical& v, vexa_wfmInfo& info) {
  const double steps = std::ldexp(1.0, 8 * static_cast<int>(sizeof(T)));
  info.offset = baseline(v);
  info.gain = v.range / steps;
  return Coded<T>{baseline(v), steps / v.range};
}

// A fetch of real or integer elements: with factor 2, in-phase and quadrature samples alternate.
template <class T, class Make>
ViStatus fetchScalar(SessionState& s, ViSession vi, ViConstString channelList, ViInt32 numSamples,
                     T waveform[], vexa_wfmInfo wfmInfo[], bool allRecords, bool fill,
                     std::string& elaboration, Make make) {
  // The resource setup is read once per fetch, before any waveform is written.
  const ResourceSetup setup = resourceSetup(s.resource);
  return fetchEach(
      s, vi, channelList, numSamples, waveform, wfmInfo, allRecords, false, elaboration,
      [&](const Block& b, vexa_wfmInfo& info) {
        T* out = waveform + b.base;
        // Fill mode needs both the caller's flag, which only real fetches pass, and the resource's
        // switch. It writes count * factor fill values numbered by element and skips both the
        // formula and the conversion.
        if (fill && setup.fill) {
          for (ViInt32 k = 0; k < b.count * b.factor; ++k) {
            // Example: fill factor 2, channel position 1, record 3 and element 5 give 2,013,005.
            out[k] = static_cast<T>(fillSample(setup.fillFactor, b.channel->position, b.record, k));
          }
          return;
        }
        const Period p = periodOf(*b.channel, b.record, b.vertical);
        const auto convert = make(b.vertical, info);
        if (b.factor == 1) {
          repeatPeriod(out, b.count, p.inPhase, convert);
          return;
        }
        // With factor 2 the period is rebuilt as I0, Q0, I1, Q1 and so on, so repeating 2 * count
        // elements of it alternates the two samples.
        std::vector<double> pairs(2 * p.inPhase.size());
        for (size_t k = 0; k < p.inPhase.size(); ++k) {
          pairs[2 * k] = p.inPhase[k];
          pairs[2 * k + 1] = p.quadrature[k];
        }
        repeatPeriod(out, 2LL * b.count, pairs, convert);
      });
}

// A fetch of complex elements (factor * count of them per waveform): element j holds the
// in-phase and the quadrature sample j.
template <class T, class Make>
ViStatus fetchComplex(SessionState& s, ViSession vi, ViConstString channelList, ViInt32 numSamples,
                      T waveform[], vexa_wfmInfo wfmInfo[], std::string& elaboration, Make make) {
  // Complex fetches always take every record and pass complex, so interleaved IQ alone does not
  // double the element count.
  return fetchEach(s, vi, channelList, numSamples, waveform, wfmInfo, true, true, elaboration,
                   [&](const Block& b, vexa_wfmInfo& info) {
                     const Period p = periodOf(*b.channel, b.record, b.vertical);
                     const auto convert = make(b.vertical, info);
                     // The period is converted once into complex elements and then repeated.
                     // Unlike repeatPeriod, the copies keep doubling to the end with no span
                     // limit.
                     std::vector<T> period(p.inPhase.size());
                     for (size_t k = 0; k < period.size(); ++k) {
                       period[k].real = convert(p.inPhase[k]);
                       period[k].imaginary = convert(p.quadrature[k]);
                     }
                     T* out = waveform + b.base;
                     const long long count = static_cast<long long>(b.count) * b.factor;
                     const long long n =
                         std::min<long long>(count, static_cast<long long>(period.size()));
                     std::copy(period.begin(), period.begin() + n, out);
                     for (long long done = n; done < count;) {
                       // Chunk is at most done, so each copy reads only elements already written
                       // and never overlaps its target. Done stays a multiple of the period until
                       // the last chunk.
                       const long long chunk = std::min(done, count - done);
                       std::copy(out, out + chunk, out + done);
                       done += chunk;
                     }
                   });
}

// Converter factory for real elements: values pass through unchanged, and the info keeps the
// offset and gain set by fetchEach.
const auto kReal = [](const Vertical&, vexa_wfmInfo&) { return [](double x) { return x; }; };

// Converter factory for integer elements of type T. Each waveform gets its own Coded, built from
// its channel's vertical settings.
template <class T>
auto codes() {
  return [](const Vertical& v, vexa_wfmInfo& info) { return codedFor<T>(v, info); };
}

}  // namespace

// Channels are resolved before the acquisition check, so a bad channel name is reported even
// before any acquisition.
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
  // The channel is resolved here only to insist on exactly one channel. fetchEach resolves it
  // again and, with allRecords false, writes one waveform, so a single info structure is enough.
  if (channel == nullptr) return nullPointer("channel", elaboration);
  std::vector<Channel> channels;
  if (const ViStatus st = channelsOf(vi, channel, channels, elaboration)) return st;
  if (channels.size() != 1) {
    elaboration = "channel \"" + std::string(channel) + "\" names more than one channel.";
    return IVI_ERROR_INVALID_PARAMETER;
  }
  return fetchScalar(s, vi, channel, numSamples, waveform, &info, false, true, elaboration, kReal);
}

// Real elements of every record of every listed channel, with fill mode allowed.
ViStatus fetchWaveforms(SessionState& s, ViSession vi, ViConstString channelList,
                        ViInt32 numSamples, ViReal64 waveform[], vexa_wfmInfo wfmInfo[],
                        std::string& elaboration) {
  return fetchScalar(s, vi, channelList, numSamples, waveform, wfmInfo, true, true, elaboration,
                     kReal);
}

}  // namespace sim

using namespace sim;

double fillSample(double m, int channel, int record, long long k) {
  return m * 1e6 + channel * 1e4 + record * 1e3 + static_cast<double>(k);
}

// A sine of amplitude range / 4 around the DC baseline, so it spans half the range. Each channel
// is a quarter period ahead and each record a sixteenth. Example: channel 1, record 0 and k 0 give
// phase pi / 2 and the value d + range / 4.
double simulatedSample(int channel, long long k, double range, double offset, int coupling,
                       int record) {
  const double d = coupling == VEXA_SIM_COUPLING_DC ? offset : 0.0;
  const double phase =
      2.0 * kPi *
      (static_cast<double>(k) / VEXA_SIM_PERIOD_SAMPLES + channel / 4.0 + record / 16.0);
  return d + (range / 4.0) * std::sin(phase);
}

ViStatus Digitizer::Read(const Switch& sw, ViSession vi, ViConstString channelList, ViReal64,
                         ViInt32 numSamples, ViReal64 waveform[], vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    // Read marks the session acquired before fetching, so it never fails for lack of an
    // acquisition, and a later Fetch finds the flag set.
    s.acquired = true;
    return fetchWaveforms(s, vi, channelList, numSamples, waveform, wfmInfo, elaboration);
  });
}

ViStatus Digitizer::Fetch(const Switch& sw, ViSession vi, ViConstString channelList, ViReal64,
                          ViInt32 numSamples, ViReal64 waveform[], vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    // Fetch relies on an earlier acquisition; without one, fetchEach returns
    // VEXA_SIM_ERROR_NO_ACQUISITION.
    return fetchWaveforms(s, vi, channelList, numSamples, waveform, wfmInfo, elaboration);
  });
}

ViStatus Digitizer::FetchBinary8(const Switch& sw, ViSession vi, ViConstString channelList,
                                 ViReal64, ViInt32 numSamples, ViInt8 waveform[],
                                 vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    // Integer fetches never use fill mode, and each waveform reports the offset and gain of its
    // codes.
    return fetchScalar(s, vi, channelList, numSamples, waveform, wfmInfo, true, false, elaboration,
                       codes<ViInt8>());
  });
}

ViStatus Digitizer::FetchBinary16(const Switch& sw, ViSession vi, ViConstString channelList,
                                  ViReal64, ViInt32 numSamples, ViInt16 waveform[],
                                  vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    return fetchScalar(s, vi, channelList, numSamples, waveform, wfmInfo, true, false, elaboration,
                       codes<ViInt16>());
  });
}

ViStatus Digitizer::FetchBinary32(const Switch& sw, ViSession vi, ViConstString channelList,
                                  ViReal64, ViInt32 numSamples, ViInt32 waveform[],
                                  vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    return fetchScalar(s, vi, channelList, numSamples, waveform, wfmInfo, true, false, elaboration,
                       codes<ViInt32>());
  });
}

ViStatus Digitizer::FetchComplex(const Switch& sw, ViSession vi, ViConstString channelList,
                                 ViReal64, ViInt32 numSamples, ZUComplexNumber_struct waveform[],
                                 vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    return fetchComplex(s, vi, channelList, numSamples, waveform, wfmInfo, elaboration, kReal);
  });
}

ViStatus Digitizer::FetchComplexBinary16(const Switch& sw, ViSession vi, ViConstString channelList,
                                         ViReal64, ViInt32 numSamples,
                                         ZUComplexI16_struct waveform[], vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    return fetchComplex(s, vi, channelList, numSamples, waveform, wfmInfo, elaboration,
                        codes<ViInt16>());
  });
}

ViStatus Digitizer::CachedFetch(const Switch& sw, ViSession vi, ViConstString channelList,
                                ViInt32 numSamples, ViInt32 dataType, ViAddr waveform,
                                vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    // The data type picks the element type, and the caller's untyped buffer is used as an array of
    // it. Any other value is rejected before anything is read.
    switch (dataType) {
      case VEXA_SIM_CACHED_INT8:
        return fetchScalar(s, vi, channelList, numSamples, static_cast<ViInt8*>(waveform), wfmInfo,
                           true, false, elaboration, codes<ViInt8>());
      case VEXA_SIM_CACHED_INT16:
        return fetchScalar(s, vi, channelList, numSamples, static_cast<ViInt16*>(waveform), wfmInfo,
                           true, false, elaboration, codes<ViInt16>());
      case VEXA_SIM_CACHED_INT32:
        return fetchScalar(s, vi, channelList, numSamples, static_cast<ViInt32*>(waveform), wfmInfo,
                           true, false, elaboration, codes<ViInt32>());
      case VEXA_SIM_CACHED_REAL64:
        return fetchWaveforms(s, vi, channelList, numSamples, static_cast<ViReal64*>(waveform),
                              wfmInfo, elaboration);
      default:
        elaboration = "dataType " + std::to_string(dataType) + " is not 1, 2, 4 or 8.";
        return IVI_ERROR_INVALID_VALUE;
    }
  });
}

ViStatus Digitizer::ActualNumWfms(const Switch& sw, ViSession vi, ViConstString channelList,
                                  ViInt32* numWfms) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    if (numWfms == nullptr) return nullPointer("numWfms", elaboration);
    std::vector<Channel> channels;
    // Counts from the channel list and the record count only: no acquisition is needed, and
    // interleaving and short records are not considered.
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
    // The channel list is only validated; the state returned belongs to the session and is the
    // same for every channel.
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
    // A bufferSize of 0 with a NULL array is accepted, so a caller can first ask how many sets
    // there are.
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
      // Gain is range / 65536, the step of a 16-bit code, whatever element type a fetch uses.
      info.push_back(vexa_coefficientInfo{baseline(v), v.range / 65536.0, 0.0, 0.0});
    }
    // At most bufferSize sets are written, but the full count is always reported: 3 channels with
    // bufferSize 2 write 2 and report 3.
    const size_t written = std::min(info.size(), static_cast<size_t>(bufferSize));
    for (size_t i = 0; i < written; ++i) coefficientInfo[i] = info[i];
    if (numberOfCoefficientSets != nullptr) {
      *numberOfCoefficientSets = static_cast<ViInt32>(info.size());
    }
    return 0;
  });
}

ViStatus Digitizer::GetStartTimestampInformation(const Switch& sw, ViSession vi,
                                                 ViUInt32* timestampWord0, ViUInt32* timestampWord1,
                                                 ViUInt32* timestampWord2, ViUInt32* timestampWord3,
                                                 ViReal64* timeOffset) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    // All five outputs are checked before any is written.
    ViUInt32* words[4] = {timestampWord0, timestampWord1, timestampWord2, timestampWord3};
    for (int i = 0; i < 4; ++i) {
      if (words[i] == nullptr) {
        return nullPointer(("timestampWord" + std::to_string(i)).c_str(), elaboration);
      }
    }
    if (timeOffset == nullptr) return nullPointer("timeOffset", elaboration);
    double referenceX = s.referenceX;
    if (!s.hasStartTimestamp) {
      // By default the timestamp is 0 at the first sample of record 0.
      Horizontal h;
      if (const ViStatus st = readHorizontal(vi, h)) return st;
      // Same formula as the relative X of a fetch, so the default timestamp matches where fetched
      // waveforms start.
      referenceX = -(h.refPosition / 100.0) * h.points / h.rate;
    }
    for (int i = 0; i < 4; ++i) *words[i] = s.startTimestamp[i];
    *timeOffset = referenceX;
    return 0;
  });
}

}  // namespace vexadevice
