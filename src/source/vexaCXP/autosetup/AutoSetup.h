// Auto-setup over the session's own handle: every instrument call goes through libvexa's public
// functions with that handle, so it comes back into the plug-in and is dispatched like a caller's.
// The model's tables and switches are copied in from its record when run starts.
#pragma once

#include "ivi_engine.h"
#include "ivi_wrapper/IVILibrary.h"
#include "source/vexaCXP/autosetup/AutoSetupInterface.h"
#include "vexa_wrapper/VexaLibrary.h"

namespace vexaautosetup {

class AutoSetup : public AutoSetupInterface {
 public:
  AutoSetup(ViSession vi, ViInt32 channelCount, const vexa_wrapper::VexaLibraryInterface& library,
            const ivi_wrapper::IVILibraryInterface& iviLibrary) noexcept;
  ~AutoSetup() override {}

  ViStatus run() override;

 private:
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
};

}  // namespace vexaautosetup
