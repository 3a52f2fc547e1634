// Each flavour of the shared objects is compiled with its own namespace and component text: what
// the library itself reports must be the flavour this test was built against (EXPECTED_COMPONENT
// comes from the build loop, not from the flavour header).
#include "foundation/flavour.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/Status.h"
#include "foundation/StatusCodes.h"
#include "foundation/zuhtl/err/Allocator.h"

TEST(Flavour, TheLibrarysNamespaceAnswersItsComponent) {
  // flavourComponent is compiled inside the object library, in the flavour's namespace.
  EXPECT_STREQ(EXPECTED_COMPONENT, VEXA_NS::flavourComponent());
}

TEST(Flavour, PayloadsRaisedInsideTheLibraryCarryItsComponent) {
  // The allocator's record is built by the library's own code, not by this test's unit.
  zuerr::Status status;
  ASSERT_NE(nullptr, status.jsonAppendPoint(2));
  zuhtl::err::recordMemoryFull(status);
  EXPECT_EQ(zuapalerr_memoryFull, status.code);
  EXPECT_EQ(std::string("{\"error_constant\":\"zuapalerr_memoryFull\",\"file\":\"zuhtl/err/"
                        "Allocator\",\"line\":32,\"component\":\"") +
                EXPECTED_COMPONENT + "\"}",
            status.json);
}
