/*
 * Defines the auto-setup constructor: it keeps the handle, the channel count, both library
 * interfaces and the clock, and starts all six model tables as null until run copies in the model
 * record.
 */
#include "source/vexaCXP/autosetup/AutoSetup.h"

namespace vexaautosetup {

// The library interfaces and the clock are held by reference, so they must outlive this object.
AutoSetup::AutoSetup(ViSession vi, ViInt32 channelCount,
                     const vexa_wrapper::VexaLibraryInterface& library,
                     const ivi_wrapper::IVILibraryInterface& iviLibrary,
                     const Clock& clock) noexcept
    : vi(vi),
      library(library),
      iviLibrary(iviLibrary),
      referenceRanges(nullptr),
      otherRanges(nullptr),
      sampleRates(nullptr),
      recordLengths(nullptr),
      referenceFractions(nullptr),
      otherFractions(nullptr),
      useEdgeTrigger(VI_TRUE),
      impedanceVariant(VI_FALSE),
      resetTimeInterleavedSampling(VI_FALSE),
      resetMinSampleRate(VI_FALSE),
      resetMinNumPts(VI_FALSE),
      resetTimePerRecord(VI_FALSE),
      productCode(-1),
      channelCount(channelCount),
      referenceImpedance(0),
      clock(clock) {}

}  // namespace vexaautosetup
