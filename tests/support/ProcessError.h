// The error the engine keeps for no session (VI_NULL) on the calling thread, read and so cleared.
#pragma once

#include <gtest/gtest.h>

#include "ivi_engine.h"

inline ViStatus takeProcessError() {
  ViStatus primary = 0;
  ViStatus secondary = 0;
  ViChar elaboration[256] = {};
  EXPECT_EQ(Ivi_GetErrorInfo(VI_NULL, &primary, &secondary, elaboration), 0);
  return primary;
}
