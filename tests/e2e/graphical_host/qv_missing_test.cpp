// A device plug-in without the graphical host's functions (set "three": only
// SetCloseFunctionPointer, InitWithOptions and close): every graphical-host export answers
// 0xBFFA0011 without calling it, and leaves the session as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "TestStatus.h"
#include "vexa.h"

namespace {

TEST(MissingHostFunctions, EveryExportAnswersNotSupported) {
  char err[256] = {};
  ViSession vi = 0x4321;
  EXPECT_EQ(vexa_QVInit("Scope1", VI_TRUE, VI_FALSE, &vi, sizeof err, err), kNotSupported);
  EXPECT_GT(std::strlen(err), 0u);
  EXPECT_EQ(vi, 0x4321u);

  ASSERT_EQ(vexa_InitWithOptions("Scope1", VI_FALSE, VI_FALSE, nullptr, &vi), 0);
  std::memset(err, 0, sizeof err);
  EXPECT_EQ(vexa_QVClose(vi, sizeof err, err), kNotSupported);
  EXPECT_EQ(vexa_QVDetachGrpcSession(vi, sizeof err, err), kNotSupported);
  ViStatus code = 0;
  char text[64];
  EXPECT_EQ(vexa_QVGetError(vi, &code, sizeof text, text), kNotSupported);
  EXPECT_EQ(vexa_QVGetErrorMessage(vi, 0, sizeof text, text), kNotSupported);
  // Still registered: the plain close ends it.
  EXPECT_EQ(vexa_close(vi), 0);
}

}  // namespace
