// A two-instrument session ready to fetch: DevA and DevB opened through libvexa's public C
// interface with the digitizer's switches a test set, every channel a DC sine around an offset of
// its own (so that each block shows its channel and record in its first sample), one acquisition
// initiated. The formula is the simulated digitizer's (simulated_digitizer.h).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "SimSessions.h"
#include "simulated_digitizer.h"

namespace fetche2e {

constexpr ViStatus kChildFailure = static_cast<ViStatus>(0xBFFA4100u);
constexpr ViStatus kCountsDiffer = static_cast<ViStatus>(0xBFFA4028u);
constexpr ViStatus kInvalidFetchDataType = static_cast<ViStatus>(0xBFFA4027u);
constexpr ViStatus kTwoChannelMeasurement = static_cast<ViStatus>(0xBFFA8BF9u);
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kInvalidValue = static_cast<ViStatus>(0xBFFA0010u);
constexpr ViStatus kUnknownChannel = static_cast<ViStatus>(0xBFFA0020u);
// Not a whole number of periods: the measurements of the records differ.
constexpr ViInt32 kRecordLength = 1050;
constexpr double kRange = 1.0;
// What nothing writes: marks the elements no child touched.
constexpr double kUntouched = -999.0;

// A channel of sim2: its name, its position in its instrument's channel table and its offset.
struct Channel {
  const char* name;
  int position;
  double offset;
};
constexpr Channel kA0{"DevA/0", 0, 1.0};
constexpr Channel kA1{"DevA/1", 1, 2.0};
constexpr Channel kB0{"DevB/0", 0, 3.0};
constexpr Channel kB3{"DevB/3", 3, 4.0};

// Sample k of record r of a channel, and its quadrature sample.
inline double sample(const Channel& c, int record, long long k) {
  return c.offset + kRange / 4 *
                        std::sin(2 * M_PI * static_cast<double>(k) / VEXA_SIM_PERIOD_SAMPLES +
                                 c.position * M_PI / 2 + record * M_PI / 8);
}
inline double quadrature(const Channel& c, int record, long long k) {
  return sample(c, record, k + VEXA_SIM_PERIOD_SAMPLES / 4);
}
// The 16-bit code of a sample, as the binary fetches write it.
inline ViInt16 code16(const Channel& c, double value) {
  return static_cast<ViInt16>(std::lround((value - c.offset) * 65536.0 / kRange));
}

template <class F>
F digitizerControl(const char* name) {
  static const sim::Digitizer digitizer;
  return digitizer.control<F>(name);
}

// The digitizer's switches are read when a session opens: a test sets them, then opens.
class Sim2Fetch : public sim::SessionTest<> {
 protected:
  // records 0 leaves each instrument's record count as it opened.
  void open(ViInt32 records = 1) {
    ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions(sim::kSim2, VI_FALSE, VI_FALSE, sim::kOptions, &vi));
    ASSERT_EQ(VI_SUCCESS,
              vexa_SetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_MIN_NUM_PTS, kRecordLength));
    if (records > 0) {
      ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_NUM_RECORDS, records));
    }
    for (const Channel& c : {kA0, kA1, kB0, kB3}) {
      ASSERT_EQ(VI_SUCCESS, vexa_ConfigureVertical(vi, c.name, kRange, c.offset,
                                                   VEXA_SIM_COUPLING_DC, 1.0, VI_TRUE))
          << c.name;
    }
    ASSERT_EQ(VI_SUCCESS, vexa_InitiateAcquisition(vi)) << errorText();
    mark = digitizer.callCount();
  }

  // A switch of one resource, before open().
  void preset(const char* resource, ViAttr attribute, const char* value) const {
    ASSERT_EQ(0, digitizerControl<vexa_device_setResourcePreset_fn>("setResourcePreset")(
                     resource, nullptr, attribute, value));
  }
  void actualSamples(const char* resource, const char* channel, ViInt32 samples) const {
    ASSERT_EQ(0, digitizerControl<vexa_device_setResourceActualSamples_fn>(
                     "setResourceActualSamples")(resource, channel, -1, samples));
  }

  // The calls made since open() (or since the last mark).
  std::vector<DigitizerCall> callsSinceMark() const {
    std::vector<DigitizerCall> all = digitizer.calls();
    return std::vector<DigitizerCall>(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
  }
  std::vector<DigitizerCall> callsSinceMark(const std::string& function) const {
    std::vector<DigitizerCall> out;
    for (const DigitizerCall& c : callsSinceMark())
      if (c.function == function) out.push_back(c);
    return out;
  }

  std::size_t mark = 0;
};

}  // namespace fetche2e
