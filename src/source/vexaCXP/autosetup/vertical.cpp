/*
 * Finds a vertical range and offset for each channel and picks the trigger channel and level.
 * searchVertical fills one ChannelSetup per channel and starts each at its largest range; each
 * round takes three short acquisitions, measures each unsettled channel's lowest and highest
 * values, and either accepts a range fitted to the signal or shrinks the range twentyfold until it
 * would pass the smallest. Settled ranges are coerced through each channel's table and configured,
 * and the lowest-numbered channel with a large enough signal becomes the trigger channel.
 * searchVerticalWithImpedanceRetry repeats the search at 1 MOhm when the first finds no trigger
 * channel.
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "source/vexaCXP/autosetup/AutoSetup.h"
#include "source/vexaCXP/autosetup/AutoSetupCodes.h"
#include "source/vexaCXP/autosetup/ModelRecords.h"

namespace vexaautosetup {
namespace {

constexpr ViReal64 kHighImpedance = 1e6;
constexpr ViInt32 kMeasureLowest = 7;
constexpr ViInt32 kMeasureHighest = 6;
constexpr ViReal64 kFetchTimeout = 2.0;
constexpr ViInt32 kProbeWaitMs = 2000;
constexpr std::int64_t kSettleMs = 150;

// The three short acquisitions of a round: (points, sample rate).
constexpr struct {
  ViInt32 points;
  ViReal64 rate;
} kPasses[] = {{150, 10000}, {165, 11000}, {165000, 11000000}};

}  // namespace

// Pairs each channel with the reference tables when its impedance equals the session's reference
// impedance, and with the other tables otherwise.
ViStatus AutoSetup::fillChannelSetups(std::vector<ChannelSetup>& setups) {
  StepStatus kept;
  std::string name;
  for (std::size_t i = 0; i < setups.size(); ++i) {
    ChannelSetup& s = setups[i];
    if (ViStatus error = kept.take(getChannelName(static_cast<ViInt32>(i + 1), name))) return error;
    if (ViStatus error = kept.take(library.vexa_GetAttributeViReal64(
            vi, name.c_str(), VEXA_ATTR_INPUT_IMPEDANCE, &s.impedance))) {
      return error;
    }
    if (ViStatus error = kept.take(library.vexa_GetAttributeViInt32(
            vi, name.c_str(), VEXA_ATTR_VERTICAL_COUPLING, &s.coupling))) {
      return error;
    }
    if (ViStatus error = kept.take(library.vexa_GetAttributeViBoolean(
            vi, name.c_str(), VEXA_ATTR_CHANNEL_ENABLED, &s.enabled))) {
      return error;
    }
    if (s.impedance != referenceImpedance) {
      // A record without tables for other impedances cannot serve such a channel, so the search
      // stops with kNoTablesForImpedance.
      if (!otherRanges || !otherFractions) return recordError(codes::kNoTablesForImpedance);
      s.rangeTable = otherRanges;
      s.fractionTable = otherFractions;
    } else {
      s.rangeTable = referenceRanges;
      s.fractionTable = referenceFractions;
    }
  }
  return kept.result();
}

// Reads only the impedance: 1 MOhm selects the other tables and coupling 0, any other value the
// reference tables and coupling 1; enabled keeps the value ChannelSetup{} gave it.
ViStatus AutoSetup::fillChannelSetupsByImpedance(std::vector<ChannelSetup>& setups) {
  StepStatus kept;
  std::string name;
  for (std::size_t i = 0; i < setups.size(); ++i) {
    ChannelSetup& s = setups[i];
    if (ViStatus error = kept.take(getChannelName(static_cast<ViInt32>(i + 1), name))) return error;
    if (ViStatus error = kept.take(library.vexa_GetAttributeViReal64(
            vi, name.c_str(), VEXA_ATTR_INPUT_IMPEDANCE, &s.impedance))) {
      return error;
    }
    const bool high = s.impedance == kHighImpedance;
    s.rangeTable = high ? otherRanges : referenceRanges;
    s.fractionTable = high ? otherFractions : referenceFractions;
    s.coupling = high ? 0 : 1;
  }
  return kept.result();
}

ViStatus AutoSetup::searchVertical(ViInt32& triggerChannel, ViReal64& level,
                                   std::vector<ViReal64>& peakToPeak,
                                   const std::vector<ViReal64>& attenuation) {
  StepStatus kept;
  std::vector<ChannelSetup> setups;
  try {
    setups.assign(static_cast<std::size_t>(channelCount > 0 ? channelCount : 0), ChannelSetup{});
  } catch (const std::bad_alloc&) {
    return recordError(codes::kAllocationFailure);
  }
  const ViStatus filled =
      impedanceVariant ? fillChannelSetupsByImpedance(setups) : fillChannelSetups(setups);
  if (ViStatus error = kept.take(filled)) return error;
  ViBoolean ris = VI_FALSE;
  if (ViStatus error = kept.take(library.vexa_GetAttributeViBoolean(
          vi, nullptr, VEXA_ATTR_ENABLE_RIS_IN_AUTO_SETUP, &ris))) {
    return error;
  }

  std::string name;
  for (std::size_t i = 0; i < setups.size(); ++i) {
    ChannelSetup& s = setups[i];
    ViInt32 n = 0;
    ViReal64 smallest = 0;
    ViReal64 largest = 0;
    if (ViStatus error = kept.take(entryCount(s.rangeTable, n))) return error;
    if (ViStatus error = kept.take(coercedAt(s.rangeTable, 0, smallest))) return error;
    // Entry 0 is read as the smallest range and the last as the largest, both scaled by the probe:
    // with attenuation 10 and table ends 0.05 and 10, the channel spans 0.5 to 100.
    if (ViStatus error = kept.take(coercedAt(s.rangeTable, n - 1, largest))) return error;
    s.probeAttenuation = attenuation[i];
    s.maxRange = s.probeAttenuation * largest;
    s.minRange = s.probeAttenuation * smallest;
    s.range = s.maxRange;
    if (ViStatus error = kept.take(getChannelName(static_cast<ViInt32>(i + 1), name))) return error;
    // A disabled channel is enabled for the search; unless it is at 1 MOhm, its impedance is first
    // reset and the setup takes the reference impedance and tables.
    if (!s.enabled) {
      if (s.impedance != kHighImpedance) {
        if (ViStatus error = kept.take(
                library.vexa_ResetAttribute(vi, name.c_str(), VEXA_ATTR_INPUT_IMPEDANCE))) {
          return error;
        }
        s.impedance = referenceImpedance;
        s.rangeTable = referenceRanges;
        s.fractionTable = referenceFractions;
      }
      s.enabled = VI_TRUE;
    }
    if (ViStatus error = kept.take(library.vexa_ConfigureVertical(
            vi, name.c_str(), s.range, 0.0, s.coupling, s.probeAttenuation, s.enabled))) {
      return error;
    }
    if (ViStatus error = kept.take(library.vexa_SetAttributeViReal64(
            vi, name.c_str(), VEXA_ATTR_MAX_INPUT_FREQUENCY, ris ? -1.0 : 0.0))) {
      return error;
    }
    if (ViStatus error = kept.take(library.vexa_ClearWaveformProcessing(vi, name.c_str()))) {
      return error;
    }
    s.settled = VI_FALSE;
  }
  // One pause after every channel is configured, before the first acquisition.
  clock.sleep(kSettleMs);

  // Each round reapplies the current range of each unsettled channel before acquiring.
  for (;;) {
    for (std::size_t i = 0; i < setups.size(); ++i) {
      const ChannelSetup& s = setups[i];
      if (s.settled) continue;
      if (ViStatus error = kept.take(getChannelName(static_cast<ViInt32>(i + 1), name))) {
        return error;
      }
      if (ViStatus error = kept.take(library.vexa_ConfigureVertical(
              vi, name.c_str(), s.range, 0.0, s.coupling, s.probeAttenuation, s.enabled))) {
        return error;
      }
    }
    bool firstPass = true;
    for (const auto& pass : kPasses) {
      if (ViStatus error = kept.take(library.vexa_ConfigureHorizontalTiming(
              vi, pass.rate, pass.points, 0.0, 1, ris ? VI_FALSE : VI_TRUE))) {
        return error;
      }
      if (ViStatus error = kept.take(library.vexa_InitiateAcquisition(vi))) return error;
      ViBoolean done = VI_FALSE;
      if (ViStatus error = recordWait(kept, waitForAcquisition(kProbeWaitMs, done, pass.points))) {
        return error;
      }
      // Each of the three acquisitions must finish within kProbeWaitMs, or the search ends with
      // kMaxTimeExceeded.
      if (!done) return recordError(codes::kMaxTimeExceeded);
      for (std::size_t i = 0; i < setups.size(); ++i) {
        ChannelSetup& s = setups[i];
        if (s.settled) continue;
        if (ViStatus error = kept.take(getChannelName(static_cast<ViInt32>(i + 1), name))) {
          return error;
        }
        ViReal64 low = 0;
        ViReal64 high = 0;
        if (ViStatus error = kept.take(library.vexa_FetchMeasurement(
                vi, name.c_str(), kFetchTimeout, kMeasureLowest, &low))) {
          return error;
        }
        if (ViStatus error = kept.take(library.vexa_FetchMeasurement(
                vi, name.c_str(), kFetchTimeout, kMeasureHighest, &high))) {
          return error;
        }
        // The first pass of a round replaces the previous round's values and the later passes
        // widen them, so a round's extremes span all three acquisitions.
        s.measuredMin = firstPass ? low : std::min(s.measuredMin, low);
        s.measuredMax = firstPass ? high : std::max(s.measuredMax, high);
      }
      firstPass = false;
    }
    // The loop ends only at this test, after a round's acquisitions: once every channel has
    // settled, one more round acquires, measures nothing and then ends.
    if (std::all_of(setups.begin(), setups.end(),
                    [](const ChannelSetup& s) { return s.settled != VI_FALSE; })) {
      break;
    }
    for (ChannelSetup& s : setups) {
      if (s.settled) continue;
      // Twice the larger magnitude gives the range needed around a zero offset: max 0.3 and min
      // -0.5 give 1.0.
      const ViReal64 pk = 2 * std::max(std::fabs(s.measuredMax), std::fabs(s.measuredMin));
      ViInt32 index = 0;
      ViReal64 fraction = 0;
      // The fraction entry is taken at the index of the range entry that holds pk, so fraction
      // tables run parallel to range tables.
      if (ViStatus error = kept.take(indexOf(s.rangeTable, pk, index))) return error;
      if (ViStatus error = kept.take(coercedAt(s.fractionTable, index, fraction))) return error;
      // At range 10 with fraction 0.08 the threshold is 0.8; a pk of 1.0 passes, the range becomes
      // 1.1 and the offset the midpoint -0.1.
      if (pk >= fraction * s.range) {
        s.settled = VI_TRUE;
        s.signalFound = VI_TRUE;
        s.offset = (s.measuredMax + s.measuredMin) * 0.5;
        s.range = 1.1 * pk;
        continue;
      }
      // Otherwise the range shrinks twentyfold, 10 to 0.5 to 0.025, until the next step would fall
      // below the smallest range; the channel then settles with no signal at its largest range.
      const ViReal64 next = s.range * 0.05;
      // A range that is no longer a finite positive number (a probe attenuation that is not
      // finite, or nothing left to shrink) could never fall below the smallest range: it settles.
      if (s.minRange > next || !std::isfinite(next) || !(next > 0)) {
        s.settled = VI_TRUE;
        s.signalFound = VI_FALSE;
        s.offset = 0;
        s.range = s.maxRange;
      } else {
        s.range = next;
      }
    }
  }

  const auto found = std::find_if(setups.begin(), setups.end(),
                                  [](const ChannelSetup& s) { return s.signalFound != VI_FALSE; });
  // Channels with no signal take the range of the lowest-numbered channel that found one.
  if (found != setups.end()) {
    const ViReal64 shared = found->range;
    for (ChannelSetup& s : setups) {
      if (!s.signalFound) s.range = shared;
    }
  }
  for (std::size_t i = 0; i < setups.size(); ++i) {
    ChannelSetup& s = setups[i];
    // Reported for every channel, from the extremes measured up to the round in which it settled.
    peakToPeak[i] = s.measuredMax - s.measuredMin;
    ViReal64 coerced = 0;
    // Table entries are ranges without the probe, so the range is divided by the attenuation,
    // coerced and scaled back: 1.1 with attenuation 10 looks up 0.11.
    if (ViStatus error =
            kept.take(coercedOf(s.rangeTable, s.range / s.probeAttenuation, coerced))) {
      return error;
    }
    s.range = coerced * s.probeAttenuation;
    if (ViStatus error = kept.take(getChannelName(static_cast<ViInt32>(i + 1), name))) return error;
    if (ViStatus error = kept.take(library.vexa_ConfigureVertical(
            vi, name.c_str(), s.range, 0.0, s.coupling, s.probeAttenuation, s.enabled))) {
      return error;
    }
  }
  triggerChannel = -1;
  // Walks from the last channel to the first, so the lowest index that qualifies is the one left;
  // a channel qualifies with a found signal whose peak-to-peak is at least a tenth of its final
  // range.
  for (std::size_t i = setups.size(); i-- > 0;) {
    ChannelSetup& s = setups[i];
    if (s.signalFound && s.measuredMax - s.measuredMin >= 0.1 * s.range) {
      s.offset = (s.measuredMax + s.measuredMin) * 0.5;
      triggerChannel = static_cast<ViInt32>(i);
    }
  }
  // The level is the midpoint of the trigger channel's extremes; with no trigger channel the
  // caller's level is left as it was.
  if (triggerChannel >= 0) level = setups[static_cast<std::size_t>(triggerChannel)].offset;
  return kept.result();
}

ViStatus AutoSetup::searchVerticalWithImpedanceRetry(ViInt32& triggerChannel, ViReal64& level,
                                                     std::vector<ViReal64>& peakToPeak,
                                                     const std::vector<ViReal64>& attenuation) {
  StepStatus kept;
  if (ViStatus error = kept.take(searchVertical(triggerChannel, level, peakToPeak, attenuation))) {
    return error;
  }
  std::string name;
  bool userSet = false;
  for (ViInt32 i = 1; i <= channelCount; ++i) {
    if (ViStatus error = kept.take(getChannelName(i, name))) return error;
    ViBoolean set = VI_FALSE;
    if (ViStatus error = kept.take(library.vexa_AttributeWasSetByUser(
            vi, name.c_str(), VEXA_ATTR_PROBE_ATTENUATION, &set))) {
      return error;
    }
    if (set == VI_TRUE) userSet = true;
  }
  // The retry runs only for the two retry codes, only when no trigger channel was found and only
  // when no channel's probe attenuation was set by the user.
  if (!isHighImpedanceRetryCode(productCode) || triggerChannel >= 0 || userSet) {
    return kept.result();
  }
  // Every channel is set to 1 MOhm before the second search reads the impedances again.
  for (ViInt32 i = 1; i <= channelCount; ++i) {
    if (ViStatus error = kept.take(getChannelName(i, name))) return error;
    if (ViStatus error = kept.take(library.vexa_SetAttributeViReal64(
            vi, name.c_str(), VEXA_ATTR_INPUT_IMPEDANCE, kHighImpedance))) {
      return error;
    }
  }
  if (ViStatus error = kept.take(searchVertical(triggerChannel, level, peakToPeak, attenuation))) {
    return error;
  }
  // Still no trigger channel: coupling, range and impedance are reset with an empty channel name.
  if (triggerChannel < 0) {
    for (ViAttr attribute :
         {VEXA_ATTR_VERTICAL_COUPLING, VEXA_ATTR_VERTICAL_RANGE, VEXA_ATTR_INPUT_IMPEDANCE}) {
      if (ViStatus error = kept.take(library.vexa_ResetAttribute(vi, "", attribute))) return error;
    }
  }
  return kept.result();
}

}  // namespace vexaautosetup
