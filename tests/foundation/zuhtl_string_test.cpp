#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AllocationHook.h"
#include "foundation/StatusCodes.h"
#include "foundation/zuhtl/BasicString.h"

// gcc -O3 follows the path on which a string's construction failed (its text then is the shared
// one-character empty constant) into the ranges these tests take inside the text, and reports them
// out of bounds; the tests that take such ranges build their strings with allocations that succeed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif

namespace {

using zuerr::Status;
using zuhtl::String;

const char kMemoryFullPayload[] =
    "{\"error_constant\":\"zuapalerr_memoryFull\",\"file\":\"zuhtl/err/Allocator\",\"line\":32,"
    "\"component\":\"" VEXA_COMPONENT "\"}";

TEST(ZuhtlString, ConstructionAndCapacityGrowth) {
  Status st;
  String empty("", st);
  EXPECT_EQ(127u, empty.capacity());
  EXPECT_STREQ("", empty.c_str());

  String s;
  EXPECT_STREQ("", s.c_str());
  EXPECT_EQ(0u, s.capacity());
  s.append("0123456789", st);
  EXPECT_EQ(127u, s.capacity());
  const std::string more(118, 'x');
  s.append(more.c_str(), st);
  EXPECT_EQ(128u, s.size());
  EXPECT_EQ(190u, s.capacity());  // 127 + 127 / 2
  EXPECT_EQ("0123456789" + more, s.c_str());

  // reserve keeps a buffer that is large enough; a string without buffer always allocates.
  s.reserve(150, st);
  EXPECT_EQ(190u, s.capacity());
  String none;
  none.reserve(0, st);
  EXPECT_EQ(127u, none.capacity());
  EXPECT_EQ(0, st.code);

  String copy(s, st);
  EXPECT_STREQ(s.c_str(), copy.c_str());
  EXPECT_NE(s.c_str(), copy.c_str());
}

TEST(ZuhtlString, AppendingItsOwnMiddleSurvivesTheMove) {
  Status st;
  const std::string text(127, 'a');
  String s((text.substr(0, 120) + "MIDDLE!").c_str(), st);
  ASSERT_EQ(127u, s.capacity());
  const char* before = s.c_str();
  s.append(s.c_str() + 120, s.c_str() + 126, st);  // reallocates
  EXPECT_NE(before, s.c_str());
  EXPECT_EQ(text.substr(0, 120) + "MIDDLE!MIDDLE", s.c_str());

  String small("abcdef", st);
  small.append(small.c_str() + 1, small.c_str() + 4, st);  // fits in place
  EXPECT_STREQ("abcdefbcd", small.c_str());
}

TEST(ZuhtlString, AssignWithLengthAndErase) {
  Status st;
  String s;
  s.assign("abc", 3, st);
  EXPECT_EQ(127u, s.capacity());
  EXPECT_STREQ("abc", s.c_str());

  const std::string big(200, 'b');
  s.assign(big.c_str(), big.size(), st);
  EXPECT_EQ(200u, s.capacity());  // no growth factor
  const char* buffer = s.c_str();
  s.assign("hello", 5, st);
  EXPECT_EQ(buffer, s.c_str());
  EXPECT_STREQ("hello", s.c_str());
  s.assign("he", st);
  EXPECT_STREQ("he", s.c_str());
  s.assign("", 0, st);
  EXPECT_EQ(buffer, s.c_str());
  EXPECT_EQ(0u, s.size());
  EXPECT_STREQ("", s.c_str());

  struct Case {
    size_t position, count;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, "abcdef"}, {0, 2, "cdef"},   {0, 100, ""},
      {2, 2, "abef"},   {4, 100, "abcd"}, {6, 1, "abcdef"},
  };
  for (const Case& c : cases) {
    String e("abcdef", st);
    e.erase(c.position, c.count);
    EXPECT_STREQ(c.expected, e.c_str()) << c.position << "," << c.count;
    EXPECT_EQ(std::strlen(c.expected), e.size());
  }
  EXPECT_EQ(0, st.code);
}

TEST(ZuhtlString, ErrorStatusMakesEveryOperationANoOp) {
  Status st;
  String s("keep", st);
  st.setCode(zuapalerr_memoryFull);
  s.append("more", st);
  s.assign("other", st);
  s.assign("other", 5, st);
  String fresh("text", st);
  EXPECT_STREQ("keep", s.c_str());
  EXPECT_STREQ("", fresh.c_str());
  EXPECT_EQ(0u, fresh.capacity());
  EXPECT_EQ(zuapalerr_memoryFull, st.code);

  // A warning does not stop anything.
  Status warned;
  warned.setCode(1);
  s.append("!", warned);
  EXPECT_STREQ("keep!", s.c_str());
}

TEST(ZuhtlString, AllocationFailureRecordsMemoryFullAndKeepsTheContent) {
  Status st;
  String s("abc", st);
  const std::string big(300, 'x');
  {
    // The string's buffer fails, the payload's buffer is granted.
    auto hook = testsupport::AllocationHook::failingAfter(0);
    struct Op {
      const char* name;
      void (*run)(String&, const std::string&, Status&);
    };
    const Op ops[] = {
        {"append",
         [](String& str, const std::string& b, Status& status) { str.append(b.c_str(), status); }},
        {"assign",
         [](String& str, const std::string& b, Status& status) { str.assign(b.c_str(), status); }},
        {"assign n", [](String& str, const std::string& b,
                        Status& status) { str.assign(b.c_str(), b.size(), status); }},
        {"reserve",
         [](String& str, const std::string& b, Status& status) { str.reserve(b.size(), status); }},
    };
    for (const Op& op : ops) {
      Status failed;
      testsupport::AllocationHook::allowOnly(0);
      const int failuresBefore = testsupport::AllocationHook::failures();
      op.run(s, big, failed);
      EXPECT_EQ(zuapalerr_memoryFull, failed.code) << op.name;
      EXPECT_STREQ("abc", s.c_str()) << op.name;
      EXPECT_EQ(127u, s.capacity()) << op.name;
      EXPECT_GT(testsupport::AllocationHook::failures(), failuresBefore);
    }
    // With memory for the payload: the allocator's record.
    Status recorded;
    testsupport::AllocationHook::allowOnly(0);
    String none;
    none.reserve(1, recorded);  // fails
    EXPECT_EQ(zuapalerr_memoryFull, recorded.code);
    EXPECT_EQ(nullptr, recorded.json);  // the payload could not be allocated either
  }
  Status withPayload;
  ASSERT_NE(nullptr, withPayload.jsonAppendPoint(2));  // payload buffer exists beforehand
  {
    auto none = testsupport::AllocationHook::failingAfter(0);
    s.append(big.c_str(), withPayload);
  }
  EXPECT_EQ(zuapalerr_memoryFull, withPayload.code);
  EXPECT_STREQ(kMemoryFullPayload, withPayload.json);

  // An earlier error is kept.
  Status earlier;
  earlier.setCode(-7);
  String t;
  t.reserve(SIZE_MAX, earlier);
  EXPECT_EQ(-7, earlier.code);
}

}  // namespace
