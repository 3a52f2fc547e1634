/*
 * Tests zuerr::Status, a signed code plus an optional JSON payload held in a heap buffer that a
 * replaceable reallocJson function manages. setCode keeps the first error, and lets a warning give
 * way only to an error. Buffers come in powers of two from 512, with a 'J' sentinel in the last
 * byte, and double as jsonz writers append through grower(). Copying is tested through assign,
 * merge and mergeMove. AllocationHook makes allocations fail so the tests can check what stays
 * intact, and layoutHolds checks the buffer after each write.
 */
#include "foundation/Status.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "AllocationHook.h"
#include "StatusText.h"

namespace {

using zuerr::Status;

// Turns an unsigned hex literal into the int32_t with the same bits, so error codes can be written
// as in the codes table.
constexpr int32_t E(uint32_t code) { return static_cast<int32_t>(code); }

// The buffer layout after the text: zero bytes up to the sentinel in the last byte.
bool layoutHolds(const Status& s) {
  // With no buffer, the capacity must be 0.
  if (!s.json) return s.capacity == 0;
  const size_t len = std::strlen(s.json);
  // The text needs at least one zero byte and the sentinel after it, so len + 2 may not exceed
  // capacity; for example, "{}" needs 4 bytes.
  if (len + 2 > s.capacity || s.json[s.capacity - 1] != 'J') return false;
  // Every byte from the terminator up to the sentinel must be zero.
  for (size_t i = len; i + 1 < s.capacity; ++i)
    if (s.json[i] != '\0') return false;
  return true;
}

// Adds a member that a code change must wipe out.
void addMarker(Status& s) { jsonz_addString(s.jsonAppendPoint(2), "marker", "x", s.grower()); }

TEST(StatusPrecedence, FirstErrorWinsAndWarningsYieldOnlyToErrors) {
  struct Step {
    int32_t code;
    bool changes;
    int32_t after;
  };
  // Each step gives the code passed, whether setCode must report a change, and the code expected
  // after it. Positive values are warnings and negative ones errors. A warning replaces 0, but a
  // second warning doesn't replace the first. The first error replaces a warning, and after that
  // no later error, warning or 0 replaces it.
  const Step steps[] = {
      {0, false, 0},
      {0x3FFA0001, true, 0x3FFA0001},
      {0x3FFA0002, false, 0x3FFA0001},
      {0, false, 0x3FFA0001},
      {E(0xBFFA0000), true, E(0xBFFA0000)},
      {E(0xBFFA1190), false, E(0xBFFA0000)},
      {0x3FFA0003, false, E(0xBFFA0000)},
      {0, false, E(0xBFFA0000)},
  };
  Status s;
  for (const Step& step : steps) {
    // A marker member is added before each call, so the check below can tell a reset payload from
    // an untouched one.
    addMarker(s);
    EXPECT_EQ(step.changes, s.setCode(step.code)) << std::hex << step.code;
    EXPECT_EQ(step.after, s.code);
    // A change resets the payload (the buffer is kept); no change leaves it alone.
    EXPECT_EQ(step.changes ? "{}" : "{\"marker\":\"x\"}", text(s)) << std::hex << step.code;
    // Clears the payload, so the next step's marker is its only member.
    s.setJson(nullptr);
  }
}

TEST(StatusPrecedence, ZeroOnFreshStatusCreatesNoPayload) {
  Status s;
  // Zero on a fresh status is no change, and with no payload there is nothing to reset.
  EXPECT_FALSE(s.setCode(0));
  EXPECT_EQ(0, s.code);
  EXPECT_EQ(nullptr, s.json);
  EXPECT_TRUE(s.setCode(-1));
  EXPECT_EQ(nullptr, s.json);  // setCode never allocates
}

TEST(StatusBuffer, FirstAppendPointCreatesEmptyObjectIn512Bytes) {
  Status s;
  // The first append point allocates the 512-byte minimum, writes "{}", and returns a cursor on
  // the closing brace, one past the opening one.
  char* cursor = s.jsonAppendPoint(2);
  ASSERT_NE(nullptr, cursor);
  EXPECT_EQ(512u, s.capacity);
  EXPECT_EQ("{}", text(s));
  EXPECT_EQ(s.json + 1, cursor);
  // The sentinel occupies the last byte, at index capacity - 1.
  EXPECT_EQ('J', s.json[511]);
  EXPECT_TRUE(layoutHolds(s));
}

TEST(StatusBuffer, RequestsRoundToPowersOfTwoFrom512) {
  struct Case {
    uint32_t request;
    uint32_t capacity;
  };
  // The request is rounded up to a power of two but never below 512; for example, 513 gives 1024
  // and 4097 gives 8192.
  const Case cases[] = {{1, 512}, {512, 512}, {513, 1024}, {1024, 1024}, {4097, 8192}};
  for (const Case& c : cases) {
    Status s;
    ASSERT_TRUE(Status::defaultReallocJson(&s, c.request));
    EXPECT_EQ(c.capacity, s.capacity) << c.request;
    EXPECT_EQ("{}", text(s));
    EXPECT_TRUE(layoutHolds(s));
  }
  Status s;
  // A request of 0x80000000 is refused, and no buffer is made.
  EXPECT_FALSE(Status::defaultReallocJson(&s, 0x80000000u));
  EXPECT_EQ(nullptr, s.jsonAppendPoint(0x7FFFFFFEu));
  EXPECT_EQ(nullptr, s.json);
  // A smaller request keeps the buffer; size 0 releases it.
  ASSERT_NE(nullptr, s.jsonAppendPoint(2000));
  const char* buffer = s.json;
  EXPECT_NE(nullptr, s.jsonAppendPoint(2));
  EXPECT_EQ(buffer, s.json);
  EXPECT_TRUE(Status::defaultReallocJson(&s, 0));
  EXPECT_EQ(nullptr, s.json);
  EXPECT_EQ(0u, s.capacity);
}

TEST(StatusBuffer, WritersGrowThePayloadByDoubling) {
  Status s;
  char* cursor = s.jsonAppendPoint(2);
  const std::string value(300, 'v');
  // The first member, {"first":"..."} with 300 characters, takes 312 characters; plus terminator
  // and sentinel, this fits in 512, so nothing grows.
  cursor = jsonz_addString(cursor, "first", value.c_str(), s.grower());
  EXPECT_EQ(512u, s.capacity);
  // The second member brings the text to 624 characters, which needs 626 bytes with terminator and
  // sentinel; that is past 512, so the grower doubles the buffer to 1024.
  cursor = jsonz_addString(cursor, "second", value.c_str(), s.grower());
  ASSERT_NE(nullptr, cursor);
  EXPECT_EQ(1024u, s.capacity);
  // Writers return a cursor on the closing brace, ready for the next member.
  EXPECT_EQ('}', *cursor);
  EXPECT_EQ("{\"first\":\"" + value + "\",\"second\":\"" + value + "\"}", text(s));
  EXPECT_TRUE(layoutHolds(s));

  // growJson keeps the cursor's offset.
  const ptrdiff_t offset = cursor - s.json;
  // Doubles again, from 1024 to 2048; the returned cursor points into the new buffer, since the
  // old pointer may no longer be valid.
  char* grown = s.growJson(cursor);
  ASSERT_NE(nullptr, grown);
  EXPECT_EQ(2048u, s.capacity);
  EXPECT_EQ(offset, grown - s.json);

  Status empty;
  // With no buffer there is nothing to grow, and null comes back.
  EXPECT_EQ(nullptr, empty.growJson(nullptr));
}

TEST(StatusCopy, AssignCopiesCodeWithoutPrecedence) {
  Status source;
  source.setCode(5);
  source.setJson("{\"w\":1}");
  Status target;
  target.setCode(-3);
  target.setJson("{\"e\":1}");
  // Unlike setCode, assign lets a warning replace an error, and it copies the payload text as
  // well.
  EXPECT_TRUE(target.assign(source));
  EXPECT_EQ(5, target.code);
  EXPECT_EQ("{\"w\":1}", text(target));

  // From a status without payload: the target's payload goes, even a code of 0 is copied.
  Status nothing;
  EXPECT_TRUE(target.assign(nothing));
  EXPECT_EQ(0, target.code);
  EXPECT_EQ(nullptr, target.json);
  EXPECT_EQ(0u, target.capacity);
}

TEST(StatusCopy, AssignFailsWithoutTouchingTheCodeWhenTheCopyCannotBeMade) {
  Status source;
  source.setCode(-1);
  source.setJson("{\"a\":1}");
  // From here allocations fail, so the payload copy cannot be made.
  auto none = testsupport::AllocationHook::failingAfter(0);
  Status target;
  target.setCode(7);
  // assign reports failure and keeps the target's previous code of 7.
  EXPECT_FALSE(target.assign(source));
  EXPECT_EQ(7, target.code);
}

TEST(StatusMerge, MergeCopiesThePayloadOnlyWhenTheCodeChanges) {
  Status child;
  child.setCode(-10);
  child.setJson("{\"child\":1}");

  Status parent;
  bool copied = false;
  // An empty parent takes the child's error and its own separate copy of the payload; copied
  // reports that the payload came along.
  EXPECT_TRUE(parent.merge(child, &copied));
  EXPECT_TRUE(copied);
  EXPECT_EQ(-10, parent.code);
  EXPECT_EQ("{\"child\":1}", text(parent));
  EXPECT_NE(parent.json, child.json);

  Status other;
  other.setCode(-20);
  other.setJson("{\"other\":1}");
  copied = false;
  // The parent already holds an error, so merge reports no change and keeps its own payload.
  EXPECT_FALSE(parent.merge(other, &copied));
  EXPECT_TRUE(copied);
  EXPECT_EQ("{\"child\":1}", text(parent));

  // A failed copy still takes the code.
  auto none = testsupport::AllocationHook::failingAfter(0);
  Status fresh;
  EXPECT_TRUE(fresh.merge(child, &copied));
  // copied is false because the payload could not be allocated.
  EXPECT_FALSE(copied);
  EXPECT_EQ(-10, fresh.code);
}

TEST(StatusMerge, MergeMoveTakesTheBufferOverWithTheSameManager) {
  Status source;
  source.setCode(-4);
  ASSERT_NE(nullptr, source.setJson("{\"s\":1}"));
  char* buffer = source.json;

  Status target;
  target.setCode(3);
  target.jsonAppendPoint(2);
  bool copied = false;
  // Both sides use the default manager, so the buffer pointer itself moves over, leaving the
  // source with no buffer.
  EXPECT_TRUE(target.mergeMove(source, &copied));
  EXPECT_TRUE(copied);
  EXPECT_EQ(-4, target.code);
  EXPECT_EQ(buffer, target.json);
  // The capacity moves with the buffer; {"s":1} fitted in the 512-byte minimum.
  EXPECT_EQ(512u, target.capacity);
  EXPECT_EQ(nullptr, source.json);
  EXPECT_EQ(0u, source.capacity);

  // A target that already holds an error: both keep their own.
  Status late;
  late.setCode(-9);
  late.setJson("{\"late\":1}");
  EXPECT_FALSE(target.mergeMove(late));
  EXPECT_EQ(buffer, target.json);
  EXPECT_EQ("{\"late\":1}", text(late));
}

// A manager other than the default one: plain malloc/free, counted.
int g_customCalls = 0;
// Counts every call. Size 0 frees the buffer, and a size not above the capacity keeps it.
// Otherwise jsonz_initBuffer fills a new block from the old text, or from "{}" when there is none.
bool customRealloc(Status* s, uint32_t size) {
  ++g_customCalls;
  if (size == 0) {
    std::free(s->json);
    s->json = nullptr;
    s->capacity = 0;
    return true;
  }
  if (size <= s->capacity) return true;
  char* b = static_cast<char*>(std::malloc(size));
  jsonz_initBuffer(b, size, s->json ? s->json : "{}");
  std::free(s->json);
  s->json = b;
  s->capacity = size;
  return true;
}

TEST(StatusMerge, MergeMoveCopiesBetweenDifferentManagers) {
  Status source;
  // Because the source has its own manager, mergeMove must copy rather than take the buffer.
  source.reallocJson = &customRealloc;
  source.setCode(-4);
  source.setJson("{\"s\":1}");
  Status target;
  EXPECT_TRUE(target.mergeMove(source));
  EXPECT_EQ("{\"s\":1}", text(target));
  EXPECT_EQ("{\"s\":1}", text(source));  // the source keeps its buffer
  EXPECT_NE(source.json, target.json);

  Status noText;
  noText.reallocJson = &customRealloc;
  noText.setCode(-1);
  Status other;
  // mergeMove from a source with no payload leaves the target reading "{}".
  EXPECT_TRUE(other.mergeMove(noText));
  EXPECT_EQ("{}", text(other));

  g_customCalls = 0;
  {
    Status owned;
    owned.reallocJson = &customRealloc;
    owned.setJson("{}");
  }
  EXPECT_EQ(2, g_customCalls);  // one allocation, one release at destruction
}

TEST(StatusAllocation, FailureKeepsTheCodeAndReportsNullCursors) {
  auto none = testsupport::AllocationHook::failingAfter(0);
  Status s;
  // setCode needs no allocation, so it succeeds even while allocations fail.
  EXPECT_TRUE(s.setCode(-52000));
  EXPECT_EQ(nullptr, s.jsonAppendPoint(2));
  EXPECT_EQ(nullptr, s.setJson("{\"a\":1}"));
  EXPECT_EQ(-52000, s.code);
  EXPECT_EQ(nullptr, s.json);
}

TEST(StatusAllocation, FailedGrowthLeavesAPartlyWrittenValidPayload) {
  // Only the first allocation succeeds, and that is the initial 512-byte buffer.
  auto one = testsupport::AllocationHook::failingAfter(1);
  Status s;
  s.setCode(-1);
  char* cursor = s.jsonAppendPoint(2);
  const std::string value(300, 'v');
  cursor = jsonz_addString(cursor, "a", value.c_str(), s.grower());
  ASSERT_NE(nullptr, cursor);
  cursor = jsonz_addString(cursor, "b", value.c_str(), s.grower());
  // The second member needs growth to 1024, which fails, so the writer returns null instead of a
  // cursor.
  EXPECT_EQ(nullptr, cursor);
  EXPECT_EQ(-1, s.code);
  EXPECT_EQ(512u, s.capacity);
  // The failed member leaves no trace: the payload still ends after the first member and passes
  // the layout check.
  EXPECT_EQ("{\"a\":\"" + value + "\"}", text(s));
  EXPECT_TRUE(layoutHolds(s));
}

}  // namespace
