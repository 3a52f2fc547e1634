/*
 * Drives one auto setup run of a session and supplies the helpers that the vertical and horizontal
 * searches share. run reads the product code and reference impedance, copies the matching model
 * record's tables and flags into the object, and only then locks the session around runLocked.
 * runLocked aborts, reads the probe attenuations, applies the baseline and the model resets, and
 * runs the vertical search and then the horizontal one, which uses the trigger channel, level and
 * peak-to-peak values the vertical search leaves. The remaining methods wrap engine range-table
 * lookups and error reporting.
 */
#include <new>

#include "source/vexaCXP/autosetup/AutoSetup.h"
#include "source/vexaCXP/autosetup/AutoSetupCodes.h"
#include "source/vexaCXP/autosetup/ModelRecords.h"

namespace vexaautosetup {

ViStatus AutoSetup::run() {
  // A negative status ends the run at once; any other is kept for the result.
  ViStatus status = library.vexa_GetAttributeViInt32(vi, "", VEXA_ATTR_PRODUCT_CODE, &productCode);
  if (status < 0) return status;
  StepStatus kept;
  kept.take(status);
  // referenceImpedance is what fillChannelSetups compares each channel's impedance with to choose
  // between the reference and the other tables.
  status = library.vexa_GetAttributeWithOptionsViReal64(vi, nullptr, VEXA_ATTR_INPUT_IMPEDANCE, 2,
                                                        &referenceImpedance);
  if (ViStatus error = kept.take(status)) return error;
  // A code of no record ends the run before anything is locked or configured.
  if (ViStatus error = kept.take(selectRecord())) return error;

  // Locking follows the record selection, so a product code of no record never locks the session.
  if (ViStatus error = kept.take(library.vexa_LockSession(vi, nullptr))) return error;
  status = runLocked();
  // Once another thread has begun to close the session, libvexa no longer knows its handle and
  // the unlock would not reach the plug-in: the engine's lock is then released directly, or the
  // close would wait for it for ever.
  if (library.vexa_UnlockSession(vi, nullptr) == IVI_ERROR_INVALID_SESSION_HANDLE) {
    iviLibrary.Ivi_UnlockSession(vi, nullptr);
  }
  // An error from the locked run wins over anything kept; otherwise its status joins the ones kept
  // so far.
  if (status < 0) return status;
  kept.take(status);
  return kept.result();
}

ViStatus AutoSetup::selectRecord() noexcept {
  // On failure the fields of this object are left as they were; they are overwritten only after a
  // successful selection.
  ModelRecord record{};
  const ViStatus status = selectModelRecord(productCode, record);
  if (status < 0) return status;
  // Only pointers are copied; the tables stay owned by the records built at start-up.
  referenceRanges = record.referenceRanges;
  otherRanges = record.otherRanges;
  sampleRates = record.sampleRates;
  recordLengths = record.recordLengths;
  referenceFractions = record.referenceFractions;
  otherFractions = record.otherFractions;
  useEdgeTrigger = record.useEdgeTrigger;
  impedanceVariant = record.impedanceVariant;
  resetTimeInterleavedSampling = record.resetTimeInterleavedSampling;
  resetMinSampleRate = record.resetMinSampleRate;
  resetMinNumPts = record.resetMinNumPts;
  resetTimePerRecord = record.resetTimePerRecord;
  return status;
}

ViStatus AutoSetup::runLocked() {
  StepStatus kept;
  if (ViStatus error = kept.take(library.vexa_Abort(vi))) return error;
  std::vector<ViReal64> attenuation;
  std::vector<ViReal64> peakToPeak;
  try {
    // A negative channel count gives empty vectors rather than a huge size from the conversion.
    attenuation.resize(static_cast<std::size_t>(channelCount > 0 ? channelCount : 0));
    peakToPeak.resize(attenuation.size());
  } catch (const std::bad_alloc&) {
    return recordError(codes::kAllocationFailure);
  }
  std::string name;
  for (ViInt32 i = 1; i <= channelCount; ++i) {
    if (ViStatus error = kept.take(getChannelName(i, name))) return error;
    // Index i - 1 holds channel i, as channel names are 1-based; peakToPeak uses the same
    // indexing.
    ViReal64& value = attenuation[static_cast<std::size_t>(i - 1)];
    const ViStatus status =
        library.vexa_GetAttributeViReal64(vi, name.c_str(), VEXA_ATTR_PROBE_ATTENUATION, &value);
    if (ViStatus error = kept.take(status)) return error;
  }
  if (ViStatus error = kept.take(applyBaseline())) return error;
  if (ViStatus error = kept.take(resetModelAttributes())) return error;
  ViInt32 triggerChannel = -1;
  ViReal64 level = 0;
  const ViStatus searched =
      impedanceVariant
          ? searchVerticalWithImpedanceRetry(triggerChannel, level, peakToPeak, attenuation)
          : searchVertical(triggerChannel, level, peakToPeak, attenuation);
  if (ViStatus error = kept.take(searched)) return error;
  if (ViStatus error = kept.take(searchHorizontal(triggerChannel, peakToPeak, level))) {
    return error;
  }
  // Runs after both searches, whose acquisitions fed the statistics, from the last channel to the
  // first.
  for (ViInt32 i = channelCount; i >= 1; --i) {
    if (ViStatus error = kept.take(getChannelName(i, name))) return error;
    if (ViStatus error =
            kept.take(library.vexa_ClearWaveformMeasurementStats(vi, name.c_str(), 10000))) {
      return error;
    }
  }
  return kept.result();
}

ViStatus AutoSetup::getChannelName(ViInt32 index, std::string& name) {
  ViChar empty[1] = {'\0'};
  // A first call with size 0 asks only for the needed size; the second call fills a buffer of that
  // size.
  const ViStatus needed = library.vexa_GetChannelName(vi, index, 0, empty);
  if (needed < 0) return needed;
  std::vector<ViChar> buffer;
  try {
    // At least one element, so back() and data() stay valid when the needed size is 0.
    buffer.assign(static_cast<std::size_t>(needed > 0 ? needed : 1), '\0');
    const ViStatus status =
        library.vexa_GetChannelName(vi, index, static_cast<ViInt32>(buffer.size()), buffer.data());
    // The last element is set to the terminator, so assign stops within the buffer even if the
    // second call filled it to the end.
    buffer.back() = '\0';
    name.assign(buffer.data());
    return status;
  } catch (const std::bad_alloc&) {
    return recordError(codes::kAllocationFailure);
  }
}

ViStatus AutoSetup::applyBaseline() {
  StepStatus kept;
  if (ViStatus error = kept.take(library.vexa_ConfigureAcquisition(vi, 0))) return error;
  if (ViStatus error = kept.take(library.vexa_SetAttributeViString(
          vi, nullptr, VEXA_ATTR_EXPORTED_REF_TRIGGER_OUTPUT_TERMINAL, "VAL_NO_SOURCE"))) {
    return error;
  }
  // A multi-instrument session refuses the clock; that refusal counts as success.
  const ViStatus clock =
      library.vexa_ConfigureClock(vi, "VAL_NO_SOURCE", "VAL_NO_SOURCE", "VAL_NO_SOURCE", VI_FALSE);
  // The refusal's status is not kept, and the engine's error info it left is cleared.
  if (clock == codes::kNotSupportedInMultiInstrumentSession) {
    iviLibrary.Ivi_ClearErrorInfo(vi);
  } else if (ViStatus error = kept.take(clock)) {
    return error;
  }
  if (ViStatus error = kept.take(library.vexa_ConfigureTriggerImmediate(vi))) return error;
  if (ViStatus error =
          kept.take(library.vexa_ResetAttribute(vi, nullptr, VEXA_ATTR_HORZ_NUM_RECORDS))) {
    return error;
  }
  if (ViStatus error =
          kept.take(library.vexa_SetAttributeViInt32(vi, nullptr, VEXA_ATTR_HORZ_NUM_RECORDS, 1))) {
    return error;
  }
  return kept.result();
}

ViStatus AutoSetup::resetModelAttributes() {
  // Each reset is guarded by its record flag, except the maximum input frequency, which is reset
  // for every product code but the two retry codes; resets run in the listed order.
  const struct {
    bool reset;
    ViAttr attribute;
  } resets[] = {
      {resetMinSampleRate != VI_FALSE, VEXA_ATTR_MIN_SAMPLE_RATE},
      {resetMinNumPts != VI_FALSE, VEXA_ATTR_HORZ_MIN_NUM_PTS},
      {resetTimePerRecord != VI_FALSE, VEXA_ATTR_HORZ_TIME_PER_RECORD},
      {!isHighImpedanceRetryCode(productCode), VEXA_ATTR_MAX_INPUT_FREQUENCY},
      {resetTimeInterleavedSampling != VI_FALSE, VEXA_ATTR_ENABLE_TIME_INTERLEAVED_SAMPLING},
  };
  StepStatus kept;
  for (const auto& r : resets) {
    if (!r.reset) continue;
    if (ViStatus error = kept.take(library.vexa_ResetAttribute(vi, "", r.attribute))) return error;
  }
  return kept.result();
}

ViStatus AutoSetup::configureTrigger(const std::string& channelName, ViReal64 level) {
  // Edge trigger on the named channel at level, the other arguments fixed; records without the
  // flag get an immediate trigger.
  if (useEdgeTrigger) {
    return library.vexa_ConfigureTriggerEdge(vi, channelName.c_str(), level, 1, 1, 0.0, 0.0);
  }
  return library.vexa_ConfigureTriggerImmediate(vi);
}

ViStatus AutoSetup::recordWait(StepStatus& status, ViStatus waited) {
  // A negative wait status goes into the error info and is returned; a positive one is recorded
  // and kept only when no warning is kept yet, so the first warning stands. Otherwise 0 lets the
  // caller go on.
  if (waited < 0) return recordError(waited);
  if (waited > 0 && !status.hasWarning()) {
    iviLibrary.Ivi_SetErrorInfo(vi, VI_FALSE, waited, 0, nullptr);
    status.take(waited);
  }
  return 0;
}

ViStatus AutoSetup::recordError(ViStatus code) {
  iviLibrary.Ivi_SetErrorInfo(vi, VI_FALSE, code, 0, nullptr);
  return code;
}

ViStatus AutoSetup::entryCount(IviRangeTablePtr table, ViInt32& count) {
  return iviLibrary.Ivi_GetRangeTableNumEntries(table, &count);
}

ViStatus AutoSetup::coercedAt(IviRangeTablePtr table, ViInt32 index, ViReal64& value) {
  return iviLibrary.Ivi_GetViReal64EntryFromIndex(index, table, nullptr, nullptr, &value, nullptr,
                                                  nullptr);
}

// Gives the index of the entry whose range holds value; coercedAt at that index in a parallel
// table then gives the matching entry, as the vertical search does with the fraction table.
ViStatus AutoSetup::indexOf(IviRangeTablePtr table, ViReal64 value, ViInt32& index) {
  return iviLibrary.Ivi_GetViReal64EntryFromValue(value, table, nullptr, nullptr, nullptr, &index,
                                                  nullptr, nullptr);
}

// value and coerced may be the same variable, as in searchHorizontal.
ViStatus AutoSetup::coercedOf(IviRangeTablePtr table, ViReal64 value, ViReal64& coerced) {
  return iviLibrary.Ivi_GetViReal64EntryFromValue(value, table, nullptr, nullptr, &coerced, nullptr,
                                                  nullptr, nullptr);
}

}  // namespace vexaautosetup
