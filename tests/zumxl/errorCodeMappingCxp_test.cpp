// The channel expansion plug-in has no tables: every code leaves mapping unchanged.
#include <gtest/gtest.h>

#include "zumxl/errorCodeMapping.h"

namespace {

TEST(ErrorCodeMappingCxp, MappingIsTheIdentity) {
  for (int32_t code : {0, 1, -1, -52000, 52000, -89100, -200000, 223800, -309799}) {
    int32_t inPlace = code;
    EXPECT_EQ(zumxl::mapErrorCode(code), code);
    EXPECT_EQ(zumxl::mapErrorCodeInPlace(&inPlace), code);
    EXPECT_EQ(inPlace, code);
  }
}

}  // namespace
