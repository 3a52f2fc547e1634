/*
 * Finds the sample rate and record length once the vertical search has chosen a trigger channel
 * and level. searchHorizontal reads the rate and length bounds from the record's tables, then
 * acquires 16384 points on the trigger channel at falling rates until the measured frequency and
 * amplitude pass its tests, and derives the final rate and length from that frequency. With no
 * trigger channel or no usable measurement, or when the final acquisition above the real-time rate
 * needed a forced trigger, it ends with a plain configuration: the real-time rate, an immediate
 * trigger and every channel enabled.
 */
#include <algorithm>
#include <cmath>

#include "source/vexaCXP/autosetup/AutoSetup.h"
#include "source/vexaCXP/autosetup/AutoSetupCodes.h"
#include "source/vexaCXP/autosetup/Conversions.h"

namespace vexaautosetup {
namespace {

constexpr ViInt32 kMeasureFrequency = 1008;
constexpr ViInt32 kMeasureAmplitude = 1009;
constexpr ViReal64 kFetchTimeout = 2.0;
constexpr ViReal64 kReferencePosition = 50.0;
constexpr ViInt32 kSearchPoints = 16384;

// The wait for an acquisition of points at rate; beyond the real-time rate the acquisition takes
// many triggers, so the wait is much longer.
ViInt32 timeoutFor(ViReal64 points, ViReal64 rate, bool beyondRealTime) {
  // x is the record's duration in seconds and the wait is in milliseconds: 16384 points at 1e8 S/s
  // give x = 0.00016384, so 1000.8 truncates to 1000, and beyond real time 65.5 + 5000 truncates
  // to 5065.
  const double x = points / rate;
  const double wait = beyondRealTime ? x * 1000 * 5 * 4 * 20 + 5000 : x * 1000 * 5 + 1000;
  return truncateToInt32(wait);
}

}  // namespace

ViStatus AutoSetup::searchHorizontal(ViInt32 triggerChannel,
                                     const std::vector<ViReal64>& peakToPeak, ViReal64 level) {
  StepStatus kept;
  ViBoolean ris = VI_FALSE;
  ViReal64 maxRealTime = 0;
  if (ViStatus error = kept.take(library.vexa_GetAttributeViBoolean(
          vi, nullptr, VEXA_ATTR_ENABLE_RIS_IN_AUTO_SETUP, &ris))) {
    return error;
  }
  if (ViStatus error = kept.take(library.vexa_GetAttributeViReal64(
          vi, nullptr, VEXA_ATTR_MAXIMUM_REAL_TIME_SAMPLE_RATE, &maxRealTime))) {
    return error;
  }
  ViInt32 rates = 0;
  ViInt32 lengths = 0;
  ViReal64 minRate = 0;
  ViReal64 maxRate = 0;
  ViInt32 minPts = 0;
  ViInt32 maxPts = 0;
  if (ViStatus error = kept.take(entryCount(sampleRates, rates))) return error;
  if (ViStatus error = kept.take(coercedAt(sampleRates, 0, minRate))) return error;
  // Entry 0 is read as the lowest rate and the last entry as the highest.
  if (ViStatus error = kept.take(coercedAt(sampleRates, rates - 1, maxRate))) return error;
  if (ViStatus error = kept.take(entryCount(recordLengths, lengths))) return error;
  // Record lengths are whole numbers, so their bounds come through the ViInt32 accessor rather
  // than coercedAt.
  if (ViStatus error = kept.take(iviLibrary.Ivi_GetViInt32EntryFromIndex(
          0, recordLengths, nullptr, nullptr, &minPts, nullptr, nullptr))) {
    return error;
  }
  if (ViStatus error = kept.take(iviLibrary.Ivi_GetViInt32EntryFromIndex(
          lengths - 1, recordLengths, nullptr, nullptr, &maxPts, nullptr, nullptr))) {
    return error;
  }
  // With RIS the search may go above the real-time rate up to the table's top; without it the top
  // is cut to the real-time rate and every timing call enforces real time.
  if (ris) {
    if (ViStatus error =
            kept.take(library.vexa_SetAttributeViInt32(vi, nullptr, VEXA_ATTR_RIS_NUM_AVG, 4))) {
      return error;
    }
    if (ViStatus error =
            kept.take(library.vexa_SetAttributeViInt32(vi, nullptr, VEXA_ATTR_RIS_METHOD, 1))) {
      return error;
    }
  } else {
    maxRate = maxRealTime;
  }
  const ViBoolean enforceRealTime = ris ? VI_FALSE : VI_TRUE;

  // A negative trigger channel means the vertical search found none, so the frequency search is
  // skipped.
  bool useFallback = triggerChannel < 0;
  std::string name;
  ViReal64 rate = maxRate;
  ViReal64 frequency = 0;
  if (!useFallback) {
    if (ViStatus error = kept.take(getChannelName(triggerChannel + 1, name))) return error;
    const ViReal64 triggerPeakToPeak = peakToPeak[static_cast<std::size_t>(triggerChannel)];
    const ViInt32 points = kSearchPoints;
    ViReal64 bestAmplitude = 0;
    ViReal64 bestFrequency = 0;
    for (;;) {
      if (ViStatus error = kept.take(library.vexa_ConfigureHorizontalTiming(
              vi, rate, points, kReferencePosition, 1, enforceRealTime))) {
        return error;
      }
      const bool beyond = rate > maxRealTime;
      // Above the real-time rate the acquisition is built from many triggers, so the record's
      // trigger is set on the channel before starting.
      if (beyond) {
        if (ViStatus error = kept.take(configureTrigger(name, level))) return error;
      }
      const ViInt32 timeout = timeoutFor(points, rate, beyond);
      if (ViStatus error = kept.take(library.vexa_InitiateAcquisition(vi))) return error;
      ViBoolean done = VI_FALSE;
      if (ViStatus error = recordWait(kept, waitForAcquisition(timeout, done, points))) {
        return error;
      }
      ViReal64 amplitude = 0;
      frequency = 0;
      // An acquisition that does not finish in time is ended by a forced trigger and measures
      // nothing: amplitude and frequency stay 0, which fails the test below.
      if (done) {
        if (ViStatus error = kept.take(library.vexa_FetchMeasurement(
                vi, name.c_str(), kFetchTimeout, kMeasureFrequency, &frequency))) {
          return error;
        }
        if (ViStatus error = kept.take(library.vexa_FetchMeasurement(
                vi, name.c_str(), kFetchTimeout, kMeasureAmplitude, &amplitude))) {
          return error;
        }
      } else if (ViStatus error = kept.take(forceTriggerAndWait(points))) {
        return error;
      }
      // Accepted when the amplitude is at least a fifth of the trigger channel's peak-to-peak and
      // the record spans at least 1.5 periods, as rate / points is one over its duration. The new
      // rate gives 250 samples per period: 1 MHz gives 2.5e8 S/s.
      if (amplitude >= 0.2 * triggerPeakToPeak && frequency >= 1.5 * rate / points) {
        rate = 1000 * frequency * 0.25;
        break;
      }
      // A later round replaces the best only with more than twice its amplitude; the first
      // positive amplitude always replaces the initial 0.
      if (amplitude > 2 * bestAmplitude) {
        bestAmplitude = amplitude;
        bestFrequency = frequency;
      }
      // The rate falls a hundredfold per round: 1e9, 1e7, 1e5 and so on, until it drops below
      // minRate.
      rate = rate * 0.01;
      if (minRate > rate) {
        // Below the lowest rate the search falls back when even the best amplitude stayed under 5
        // % of the peak-to-peak, and otherwise uses the best frequency seen.
        if (0.05 * triggerPeakToPeak > bestAmplitude) {
          useFallback = true;
        } else {
          frequency = bestFrequency;
          rate = 1000 * bestFrequency * 0.25;
        }
        break;
      }
    }
  }

  if (!useFallback) {
    // A frequency below 1 Hz, or none at all, counts as 1 Hz.
    if (std::isnan(frequency) || frequency < 1.0) frequency = 1.0;
    // Clamped before coercion so the table lookup sees a value within its range: NaN or too low
    // becomes minRate, too high becomes maxRate.
    if (std::isnan(rate) || rate < minRate) rate = minRate;
    if (rate > maxRate) rate = maxRate;
    if (ViStatus error = kept.take(coercedOf(sampleRates, rate, rate))) return error;
    // Four periods at the chosen rate: 2.5e8 S/s at 1 MHz ask for 1000 points, clamped to the
    // table's bounds and then coerced to a listed length.
    const ViInt32 wanted =
        static_cast<ViInt32>(truncateClamped(4 * rate / frequency, minPts, maxPts));
    ViInt32 points = 0;
    if (ViStatus error = kept.take(iviLibrary.Ivi_GetViInt32EntryFromValue(
            wanted, recordLengths, nullptr, nullptr, &points, nullptr, nullptr, nullptr))) {
      return error;
    }
    if (ViStatus error = kept.take(library.vexa_ConfigureHorizontalTiming(
            vi, rate, points, kReferencePosition, 1, enforceRealTime))) {
      return error;
    }
    if (ViStatus error = kept.take(configureTrigger(name, level))) return error;
    const ViInt32 timeout = timeoutFor(points, rate, rate > maxRealTime);
    if (ViStatus error = kept.take(library.vexa_InitiateAcquisition(vi))) return error;
    ViBoolean done = VI_FALSE;
    if (ViStatus error = recordWait(kept, waitForAcquisition(timeout, done, points))) return error;
    if (done) {
      if (ViStatus error = kept.take(configureTrigger(name, level))) return error;
      return kept.result();
    }
    // Without a trigger the acquisition is forced to end and the trigger becomes immediate; at or
    // below the real-time rate that ends the search, above it the plain configuration follows.
    if (ViStatus error = kept.take(forceTriggerAndWait(points))) return error;
    if (ViStatus error = kept.take(library.vexa_ConfigureTriggerImmediate(vi))) return error;
    if (rate <= maxRealTime) return kept.result();
  }

  // The plain configuration: every channel enabled, an immediate trigger at the real-time rate.
  if (ViStatus error = kept.take(library.vexa_ConfigureHorizontalTiming(
          vi, maxRealTime, 1000, kReferencePosition, 1, VI_TRUE))) {
    return error;
  }
  if (ViStatus error = kept.take(library.vexa_ConfigureTriggerImmediate(vi))) return error;
  for (ViInt32 i = channelCount; i >= 1; --i) {
    if (ViStatus error = kept.take(getChannelName(i, name))) return error;
    if (ViStatus error = kept.take(library.vexa_SetAttributeViBoolean(
            vi, name.c_str(), VEXA_ATTR_CHANNEL_ENABLED, VI_TRUE))) {
      return error;
    }
  }
  // A kept warning is returned in place of kNoTriggerSignal; otherwise kNoTriggerSignal goes into
  // the engine's error info and is returned.
  if (kept.hasWarning()) return kept.result();
  iviLibrary.Ivi_SetErrorInfo(vi, VI_FALSE, codes::kNoTriggerSignal, 0, nullptr);
  return codes::kNoTriggerSignal;
}

}  // namespace vexaautosetup
