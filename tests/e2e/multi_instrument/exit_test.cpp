// A process that ends with a multi-instrument session still open: the session is released at
// exit and the process exits 0 (and, in the sanitizer build, cleanly).
#include <gtest/gtest.h>

#include "vexa.h"

namespace {

TEST(MultiInstrumentExit, ASessionLeftOpenEndsWithTheProcess) {
  ViSession vi = VI_NULL;
  ASSERT_EQ(0, vexa_InitWithOptions("DuvidA,DuvidB", VI_FALSE, VI_FALSE,
                                    "Simulate=1,DriverSetup=Model:3470", &vi));
  ASSERT_NE(VI_NULL, vi);
  char name[256] = {};
  EXPECT_EQ(0, vexa_GetChannelName(vi, 8, sizeof name, name));
  EXPECT_STREQ("DuvidB/3", name);
}

}  // namespace
