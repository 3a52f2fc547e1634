#include "foundation/flavour.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Flavour, ComponentAndNamespaceFollowTheFlavour)
{
    EXPECT_STREQ(EXPECTED_COMPONENT, VEXA_COMPONENT);
    EXPECT_STREQ(EXPECTED_COMPONENT, VEXA_NS::flavourComponent());
}
