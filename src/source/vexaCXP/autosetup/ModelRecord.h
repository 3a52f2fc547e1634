// The static auto-setup record of one instrument model: the tables it chooses from and the
// switches of its search. Records do not own their tables.
#pragma once

#include "ivi_engine.h"

namespace vexaautosetup {

struct ModelRecord {
  IviRangeTablePtr referenceRanges;
  IviRangeTablePtr otherRanges;  // may be null
  IviRangeTablePtr sampleRates;
  IviRangeTablePtr recordLengths;
  IviRangeTablePtr referenceFractions;
  IviRangeTablePtr otherFractions;  // may be null
  ViBoolean useEdgeTrigger;
  ViBoolean impedanceVariant;
  ViBoolean resetTimeInterleavedSampling;
  ViBoolean resetMinSampleRate;
  ViBoolean resetMinNumPts;
  ViBoolean resetTimePerRecord;
};

}  // namespace vexaautosetup
