// The bindings against the real libvexa of the build, with the simulated digitizer.
#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "ivi_wrapper/IVILibrary.h"
#include "vexa_wrapper/VexaLibrary.h"

namespace {

const vexa_wrapper::VexaLibraryInterface* bindVexa() {
  try {
    return &vexa_wrapper::getVexaLibrary();
  } catch (const zuerr::Exception&) {
    return &vexa_wrapper::getVexaLibrary();  // a missing name is reported once
  }
}

TEST(RealVexaBinding, OpensAndClosesASimulatedDigitizer) {
  const vexa_wrapper::VexaLibraryInterface& lib = *bindVexa();
  if (!lib.isAvailable_vexa_InitWithOptions() || !lib.isAvailable_vexa_close())
    GTEST_SKIP() << "this libvexa does not export vexa_InitWithOptions and vexa_close yet";
  ViSession vi = 0;
  ASSERT_EQ(0, lib.vexa_InitWithOptions("Dev1", VI_FALSE, VI_FALSE,
                                        "Simulate=1,DriverSetup=Model:3470", &vi));
  EXPECT_NE(0, vi);
  EXPECT_EQ(0, lib.vexa_close(vi));
}

}  // namespace
