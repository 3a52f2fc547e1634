/*
 * Waits for a started acquisition to finish, or forces one to end with a software trigger.
 * waitForAcquisition polls the acquisition status and the points done, sleeping between polls for
 * an estimate of the time still needed, and reports through done whether it finished before the
 * timeout; a timeout alone is not an error. forceTriggerAndWait sends the trigger and waits
 * through waitForAcquisition, turning a timeout into kMaxTimeExceeded.
 */
#include <algorithm>
#include <cmath>

#include "source/vexaCXP/autosetup/AutoSetup.h"
#include "source/vexaCXP/autosetup/AutoSetupCodes.h"
#include "source/vexaCXP/autosetup/Conversions.h"

namespace vexaautosetup {
namespace {

constexpr ViInt32 kComplete = 1;
constexpr ViInt32 kWaitForever = -1;

}  // namespace

ViStatus AutoSetup::waitForAcquisition(ViInt32 timeoutMs, ViBoolean& done, ViReal64 points) {
  done = VI_FALSE;
  StepStatus kept;
  ViInt32 minPts = 0;
  ViReal64 minRate = 0;
  ViReal64 maxRealTime = 0;
  ViInt32 pollInterval = 0;
  ViInt32 numRecords = 0;
  if (ViStatus error = kept.take(
          library.vexa_GetAttributeViInt32(vi, nullptr, VEXA_ATTR_HORZ_MIN_NUM_PTS, &minPts))) {
    return error;
  }
  if (ViStatus error = kept.take(
          library.vexa_GetAttributeViReal64(vi, nullptr, VEXA_ATTR_MIN_SAMPLE_RATE, &minRate))) {
    return error;
  }
  if (ViStatus error = kept.take(library.vexa_GetAttributeViReal64(
          vi, nullptr, VEXA_ATTR_MAXIMUM_REAL_TIME_SAMPLE_RATE, &maxRealTime))) {
    return error;
  }
  // The poll interval is read only when even the lowest rate is above the real-time rate;
  // otherwise it stays 0 and the naps rest on the estimate.
  if (minRate > maxRealTime) {
    if (ViStatus error = kept.take(library.vexa_GetAttributeViInt32(
            vi, nullptr, VEXA_ATTR_POLL_INTERVAL, &pollInterval))) {
      return error;
    }
  }
  if (ViStatus error = kept.take(
          library.vexa_GetAttributeViInt32(vi, nullptr, VEXA_ATTR_HORZ_NUM_RECORDS, &numRecords))) {
    return error;
  }
  // A zero timeout returns before any status is read, with done still false.
  if (timeoutMs == 0) return kept.result();

  const std::int64_t start = clock.milliseconds();
  ViInt32 status = 0;
  if (ViStatus error = kept.take(library.vexa_AcquisitionStatus(vi, &status))) return error;
  // A count of 0 would count as done with no points acquired; 1 asks for at least one.
  if (points == 0) points = 1;
  if (status == kComplete) {
    done = VI_TRUE;
    return kept.result();
  }
  ViReal64 pointsDone = 0;
  if (ViStatus error = kept.take(
          library.vexa_GetAttributeViReal64(vi, nullptr, VEXA_ATTR_POINTS_DONE, &pointsDone))) {
    return error;
  }
  std::int64_t elapsed = 0;
  for (;;) {
    if (status == kComplete || pointsDone >= points) {
      done = VI_TRUE;
      return kept.result();
    }
    if (timeoutMs != kWaitForever && elapsed >= timeoutMs) return kept.result();
    const std::int64_t left = timeoutMs == kWaitForever ? 0 : timeoutMs - elapsed;
    std::int64_t estimate = 0;
    if (!(minRate > 0) || !std::isfinite(minRate)) {
      // No usable rate to estimate with: poll at the instruments' interval.
      estimate = std::max<std::int64_t>(pollInterval, 1);
    } else {
      // Milliseconds still needed, 90 % of them: 16384 points to go plus 1 record of 1000 minimum
      // points at 1e6 S/s give 17384 / 1e6 * 1000 * 0.9 = 15.6, truncated to 15 and clamped to the
      // time left.
      const double remaining =
          (points - pointsDone) + static_cast<double>(numRecords) * static_cast<double>(minPts);
      estimate =
          truncateClamped(remaining / minRate * 1000 * 0.9, 0, std::max<std::int64_t>(left, 0));
    }
    std::int64_t nap = 0;
    // Waiting for ever polls every millisecond, as left is 0 there and a rate-based estimate
    // clamps to 0.
    if (timeoutMs == kWaitForever) {
      nap = 1;
    } else if (left < estimate) {
      nap = left;
    } else {
      // At least 1 ms: an estimate that truncates to 0 with no poll interval would poll at once.
      nap = std::max<std::int64_t>({estimate, pollInterval, 1});
    }
    clock.sleep(nap);
    elapsed = clock.milliseconds() - start;
    if (ViStatus error = kept.take(library.vexa_AcquisitionStatus(vi, &status))) return error;
    if (ViStatus error = kept.take(
            library.vexa_GetAttributeViReal64(vi, nullptr, VEXA_ATTR_POINTS_DONE, &pointsDone))) {
      return error;
    }
  }
}

ViStatus AutoSetup::forceTriggerAndWait(ViReal64 points) {
  StepStatus kept;
  ViInt32 sampleMode = 0;
  if (ViStatus error = kept.take(
          library.vexa_GetAttributeViInt32(vi, nullptr, VEXA_ATTR_SAMPLE_MODE, &sampleMode))) {
    return error;
  }
  // In a sample mode other than 0 the acquisition is aborted instead of triggered, and no wait
  // follows.
  if (sampleMode != 0) {
    if (ViStatus error = kept.take(library.vexa_Abort(vi))) return error;
    return kept.result();
  }
  if (ViStatus error = kept.take(library.vexa_SendSoftwareTriggerEdge(vi, 2))) return error;
  ViReal64 rate = 0;
  ViInt32 length = 0;
  if (ViStatus error = kept.take(
          library.vexa_GetAttributeViReal64(vi, nullptr, VEXA_ATTR_ACTUAL_SAMPLE_RATE, &rate))) {
    return error;
  }
  if (ViStatus error = kept.take(
          library.vexa_GetAttributeViInt32(vi, nullptr, VEXA_ATTR_ACTUAL_RECORD_LENGTH, &length))) {
    return error;
  }
  // The wait is 10 * length / rate, never below 5000: 1000000 points at 1000 S/s give 10000, while
  // 16384 points at 1e6 S/s give 0, so 5000 is used.
  const ViInt32 timeout = std::max<ViInt32>(5000, truncateToInt32(10.0 * length / rate));
  ViBoolean done = VI_FALSE;
  if (ViStatus error = recordWait(kept, waitForAcquisition(timeout, done, points))) return error;
  if (!done) return recordError(codes::kMaxTimeExceeded);
  return kept.result();
}

}  // namespace vexaautosetup
