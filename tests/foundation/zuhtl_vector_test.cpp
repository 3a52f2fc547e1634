/*
 * Exercises zuhtl::Vector's growth rule, the moving of owning elements, failed growth under the
 * test allocation hook, and the Status gate that every growing call takes. Each growing call takes
 * a zuerr::Status. A negative code in it makes the call do nothing, while a positive code is only
 * a warning. A refused allocation records memoryFull and leaves the vector and its argument
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AllocationHook.h"
#include "foundation/StatusCodes.h"
#include "foundation/zuhtl/BasicString.h"
#include "foundation/zuhtl/Vector.h"

namespace {

using zuerr::Status;

// The memory-full record names the allocator's file, not the vector's, and VEXA_COMPONENT is
// spliced in at compile time.
const char kVectorMemoryFullPayload[] =
    "{\"error_constant\":\"zuapalerr_memoryFull\",\"file\":\"zuhtl/err/Allocator\",\"line\":32,"
    "\"component\":\"" VEXA_COMPONENT "\"}";

TEST(ZuhtlVector, CapacityGrowsToTheLargestOfNeededEightAndHalfAgain) {
  Status st;
  zuhtl::Vector<std::uint32_t> v;
  EXPECT_EQ(0u, v.capacity());
  std::vector<size_t> capacities;
  for (std::uint32_t i = 0; i < 30; ++i) {
    ASSERT_TRUE(v.push_back(i, st));
    if (capacities.empty() || capacities.back() != v.capacity()) capacities.push_back(v.capacity());
  }
  // Trace of max(needed, 8, capacity + capacity / 2): the first push gives 8, the 9th gives 12,
  // the 13th gives 18, the 19th gives 27, and the 28th gives 27 + 13 = 40.
  EXPECT_EQ((std::vector<size_t>{8, 12, 18, 27, 40}), capacities);
  for (std::uint32_t i = 0; i < 30; ++i) EXPECT_EQ(i, v[i]);

  // A reservation beyond half again takes exactly what it needs; a smaller one changes nothing.
  v.reserve(100, st);
  // Half again of 40 is 60, which is below the 100 asked for, so exactly 100 is taken.
  EXPECT_EQ(100u, v.capacity());
  v.reserve(10, st);
  EXPECT_EQ(100u, v.capacity());
  // clear keeps the buffer.
  v.clear();
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(100u, v.capacity());
  EXPECT_EQ(0, st.code);
}

// Twenty pushes force several reallocations, so each String's owned buffer has to survive being
// moved to the new storage.
TEST(ZuhtlVector, GrowthMovesOwningElementsIntact) {
  Status st;
  zuhtl::Vector<zuhtl::String> v;
  for (int i = 0; i < 20; ++i) {
    zuhtl::String s(std::to_string(i).c_str(), st);
    ASSERT_TRUE(v.push_back(std::move(s), st));
  }
  ASSERT_EQ(20u, v.size());
  for (int i = 0; i < 20; ++i) EXPECT_STREQ(std::to_string(i).c_str(), v[i].c_str());
  v.pop_back();
  EXPECT_STREQ("18", v.back().c_str());

  zuhtl::Vector<zuhtl::String> moved(std::move(v));
  // The move constructor leaves the source empty.
  EXPECT_EQ(0u, v.size());
  EXPECT_EQ(19u, moved.size());
  EXPECT_STREQ("0", moved[0].c_str());
  EXPECT_EQ(0, st.code);
}

TEST(ZuhtlVector, FailedGrowthRecordsMemoryFullAndLeavesTheVectorAsItWas) {
  Status st;
  zuhtl::Vector<zuhtl::String> v;
  // Exactly eight elements fill the first capacity, so the ninth push has to grow.
  for (int i = 0; i < 8; ++i) {
    zuhtl::String s("kept", st);
    ASSERT_TRUE(v.push_back(std::move(s), st));
  }
  zuhtl::String extra("extra", st);
  Status failed;
  // Creating the payload buffer now lets the memoryFull record be written while the hook refuses
  // the growth allocation.
  ASSERT_NE(nullptr, failed.jsonAppendPoint(2));  // the payload's buffer exists beforehand
  {
    auto hook = testsupport::AllocationHook::failingAfter(0);
    EXPECT_FALSE(v.push_back(std::move(extra), failed));
  }
  EXPECT_EQ(zuapalerr_memoryFull, failed.code);
  EXPECT_STREQ(kVectorMemoryFullPayload, failed.json);
  EXPECT_EQ(8u, v.size());
  EXPECT_EQ(8u, v.capacity());
  for (const zuhtl::String& s : v) EXPECT_STREQ("kept", s.c_str());
  // A failed push_back does not consume its rvalue argument.
  EXPECT_STREQ("extra", extra.c_str());  // not moved from

  // A count whose bytes overflow is refused in the same way.
  zuhtl::Vector<std::uint64_t> huge;
  Status overflow;
  // SIZE_MAX / 4 elements of 8 bytes each exceed SIZE_MAX, so the request is refused as memoryFull
  // before any buffer exists.
  huge.reserve(SIZE_MAX / 4, overflow);
  EXPECT_EQ(zuapalerr_memoryFull, overflow.code);
  EXPECT_EQ(0u, huge.capacity());
}

TEST(ZuhtlVector, NothingHappensWhileTheStatusHoldsAnError) {
  Status earlier;
  earlier.setCode(-7);
  zuhtl::Vector<std::uint32_t> v;
  EXPECT_FALSE(v.push_back(1u, earlier));
  v.reserve(50, earlier);
  EXPECT_EQ(0u, v.size());
  EXPECT_EQ(0u, v.capacity());
  EXPECT_EQ(-7, earlier.code);

  // A warning is not an error.
  Status warning;
  // A positive code lets push_back go ahead.
  warning.setCode(5);
  EXPECT_TRUE(v.push_back(1u, warning));
  EXPECT_EQ(1u, v.size());
}

}  // namespace
