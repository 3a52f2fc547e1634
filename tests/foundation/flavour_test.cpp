#include "foundation/flavour.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/Status.h"
#include "foundation/StatusCodes.h"

TEST(Flavour, ComponentAndNamespaceFollowTheFlavour) {
  EXPECT_STREQ(EXPECTED_COMPONENT, VEXA_COMPONENT);
  EXPECT_STREQ(EXPECTED_COMPONENT, VEXA_NS::flavourComponent());
}

TEST(Flavour, SourceLocationsCarryTheFlavourComponent) {
  static const zuerr::SourceLocation loc =
      ZUERR_SOURCE_LOCATION("zuhtl/err/Allocator", 32, zuapalerr_memoryFull);
  EXPECT_STREQ(EXPECTED_COMPONENT, loc.component);
  zuerr::Status status;
  status.setCodeWithLocation(zuapalerr_memoryFull, loc);
  EXPECT_EQ(std::string("{\"error_constant\":\"zuapalerr_memoryFull\",\"file\":\"zuhtl/err/"
                        "Allocator\",\"line\":32,"
                        "\"component\":\"") +
                EXPECTED_COMPONENT + "\"}",
            status.json);
}
