// Auto-setup over the session's own handle: every instrument call goes through libvexa's public
// functions with that handle, so it comes back into the plug-in and is dispatched like a caller's.
// The model's tables and switches are copied in from its record when run starts.
//
// Status rule of every step: the calls run in order; a negative status ends the step at once and
// is its result; the first warning is kept and later ones are dropped; the step's result is then
// the kept warning, or 0. Callers of a step treat its result the same way.
#pragma once

#include <string>
#include <vector>

#include "ivi_engine.h"
#include "ivi_wrapper/IVILibrary.h"
#include "source/vexaCXP/autosetup/AutoSetupInterface.h"
#include "source/vexaCXP/autosetup/Clock.h"
#include "vexa_wrapper/VexaLibrary.h"

namespace vexaautosetup {

// The working record of the vertical search, one per channel.
struct ChannelSetup {
  ViReal64 minRange;          // probe attenuation times the smallest range of its table
  ViReal64 maxRange;          // probe attenuation times the largest range of its table
  ViReal64 probeAttenuation;  //
  ViReal64 range;             // the range under test, attenuation included
  ViBoolean settled;
  ViBoolean signalFound;
  ViReal64 measuredMin;
  ViReal64 measuredMax;
  ViReal64 offset;  // the middle of the signal
  ViReal64 impedance;
  ViInt32 coupling;
  IviRangeTablePtr rangeTable;
  IviRangeTablePtr fractionTable;
  ViBoolean enabled;
};

// Keeps a step's result by the status rule: take() answers the status that ends the step (a
// negative one), or 0 to go on.
class StepStatus {
 public:
  ViStatus take(ViStatus status) noexcept {
    if (status > 0 && warning == 0) warning = status;
    return status < 0 ? status : 0;
  }
  ViStatus result() const noexcept { return warning; }
  bool hasWarning() const noexcept { return warning != 0; }

 private:
  ViStatus warning = 0;
};

class AutoSetup : public AutoSetupInterface {
 public:
  AutoSetup(ViSession vi, ViInt32 channelCount, const vexa_wrapper::VexaLibraryInterface& library,
            const ivi_wrapper::IVILibraryInterface& iviLibrary,
            const Clock& clock = systemClock()) noexcept;
  ~AutoSetup() override {}

  ViStatus run() override;

 private:
  friend class AutoSetupTestAccess;

  ViStatus selectRecord() noexcept;
  ViStatus runLocked();
  ViStatus getChannelName(ViInt32 index, std::string& name);
  ViStatus applyBaseline();
  ViStatus resetModelAttributes();
  ViStatus configureTrigger(const std::string& channelName, ViReal64 level);
  ViStatus waitForAcquisition(ViInt32 timeoutMs, ViBoolean& done, ViReal64 points);
  ViStatus forceTriggerAndWait(ViReal64 points);
  ViStatus fillChannelSetups(std::vector<ChannelSetup>& setups);
  ViStatus fillChannelSetupsByImpedance(std::vector<ChannelSetup>& setups);
  ViStatus searchVertical(ViInt32& triggerChannel, ViReal64& level,
                          std::vector<ViReal64>& peakToPeak,
                          const std::vector<ViReal64>& attenuation);
  ViStatus searchVerticalWithImpedanceRetry(ViInt32& triggerChannel, ViReal64& level,
                                            std::vector<ViReal64>& peakToPeak,
                                            const std::vector<ViReal64>& attenuation);
  ViStatus searchHorizontal(ViInt32 triggerChannel, const std::vector<ViReal64>& peakToPeak,
                            ViReal64 level);
  // A wait's status, recorded on the session when it is an error or the step's first warning.
  ViStatus recordWait(StepStatus& status, ViStatus waited);
  ViStatus recordError(ViStatus code);

  // The engine's range-table reads.
  ViStatus entryCount(IviRangeTablePtr table, ViInt32& count);
  ViStatus coercedAt(IviRangeTablePtr table, ViInt32 index, ViReal64& value);
  ViStatus indexOf(IviRangeTablePtr table, ViReal64 value, ViInt32& index);
  ViStatus coercedOf(IviRangeTablePtr table, ViReal64 value, ViReal64& coerced);

  ViSession vi;
  const vexa_wrapper::VexaLibraryInterface& library;
  const ivi_wrapper::IVILibraryInterface& iviLibrary;
  IviRangeTablePtr referenceRanges;
  IviRangeTablePtr otherRanges;
  IviRangeTablePtr sampleRates;
  IviRangeTablePtr recordLengths;
  IviRangeTablePtr referenceFractions;
  IviRangeTablePtr otherFractions;
  ViBoolean useEdgeTrigger;
  ViBoolean impedanceVariant;
  ViBoolean resetTimeInterleavedSampling;
  ViBoolean resetMinSampleRate;
  ViBoolean resetMinNumPts;
  ViBoolean resetTimePerRecord;
  ViInt32 productCode;
  ViInt32 channelCount;
  ViReal64 referenceImpedance;
  const Clock& clock;
};

}  // namespace vexaautosetup
