/*
 * Checks tStatus, a fixed-size status record holding a code, component, file, recorded line and a
 * run of extra words, and its conversion into zuerr::Status. setCode and merge share one
 * precedence: zero never replaces anything, an error replaces zero or a warning, a warning
 * replaces only zero, and an error already held is never replaced. Texts too long for the record's
 * fields are shortened, and structSize limits which fields are read or written. setFromApalStatus
 * turns a record into a JSON payload, and ThrowingApalStatus raises that payload when it leaves
 * scope holding an error.
 */
#include "foundation/zuapal/status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AllocationHook.h"
#include "foundation/Exception.h"
#include "foundation/zuapal/apalStatus.h"
#include "foundation/zuapal/memory.h"

namespace {

using VEXA_NS::nZUAPAL000::allocateArray;
using VEXA_NS::nZUAPAL000::freeArray;
using VEXA_NS::nZUAPAL000::tStatus;

TEST(TStatus, FreshRecord) {
  const tStatus s;
  // A fresh record states its full size in structSize and holds zero or empty in every other field
  // checked.
  EXPECT_EQ(216u, s.structSize);
  EXPECT_EQ(0, s.code);
  EXPECT_STREQ("", s.component);
  EXPECT_STREQ("", s.file);
  EXPECT_EQ(0u, s.line);
  EXPECT_EQ(0u, s.extra[0]);
}

TEST(TStatus, SetCodeFollowsThePrecedence) {
  struct Case {
    int64_t current, next;
    bool changes;
  };
  // Negative codes are errors and positive ones warnings: 0 becomes 5 or -5, and 5 becomes -5, but
  // 5 stays 5 when given 6, and nothing replaces -5.
  const Case cases[] = {
      {0, 0, false}, {0, 5, true},   {0, -5, true},  {5, 0, false},   {5, 6, false},
      {5, -5, true}, {-5, 0, false}, {-5, 5, false}, {-5, -6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.current << " given " << c.next);
    tStatus s;
    s.setCode(c.current, "first", "first.cpp", 1);
    s.extra[0] = 7;
    EXPECT_EQ(c.changes, s.setCode(c.next, "second", "second.cpp", 2));
    EXPECT_EQ(c.changes ? c.next : c.current, s.code);
    // A change rewrites the location and clears the extra words, so the 7 written after the first
    // setCode is gone.
    if (c.changes) {
      EXPECT_STREQ("second", s.component);
      EXPECT_STREQ("second.cpp", s.file);
      EXPECT_EQ(2u, s.line);
      EXPECT_EQ(0u, s.extra[0]);
    } else if (c.current != 0) {
      EXPECT_STREQ("first.cpp", s.file);
      EXPECT_EQ(7u, s.extra[0]);
    }
  }
}

TEST(TStatus, LongTextsAreShortened) {
  std::string file150;
  // Built from a repeating alphabet so the kept head and tail can be told apart.
  for (int i = 0; i < 150; ++i) file150 += static_cast<char>('a' + i % 26);
  const std::string file101 = std::string(50, 'a') + "M" + std::string(50, 'z');
  const struct {
    std::string file;
    std::string stored;
  } cases[] = {
      {file150, file150.substr(0, 49) + ".." + file150.substr(101)},  // first 49, "..", last 49
      {std::string(100, 'x'), std::string(100, 'x')},
      {file101, std::string(49, 'a') + ".." + std::string(49, 'z')},
  };
  for (const auto& c : cases) {
    tStatus s;
    // The 12-character component is cut to its first 9, "twelve_ch".
    ASSERT_TRUE(s.setCode(-1, "twelve_chars", c.file.c_str(), 9));
    EXPECT_EQ(c.stored, s.file);
    EXPECT_STREQ("twelve_ch", s.component);
  }
  tStatus nulls;
  // Null component and file are stored as empty texts.
  nulls.setCode(-1, nullptr, nullptr, 3);
  EXPECT_STREQ("", nulls.component);
  EXPECT_STREQ("", nulls.file);
}

TEST(TStatus, ShortRecordKeepsOnlyTheCode) {
  tStatus s;
  // With structSize 8 the record still takes the code but gets no file or line.
  s.structSize = 8;
  EXPECT_TRUE(s.setCode(-52000, "comp", "file.cpp", 12));
  EXPECT_EQ(-52000, s.code);
  EXPECT_STREQ("", s.file);
  EXPECT_EQ(0u, s.line);
}

TEST(TStatus, MergeTakesLocationAndExtraWordsOnAChange) {
  tStatus other;
  other.setCode(-52005, "loader", "zudynlib/zudynlib", 65);
  for (uint64_t i = 0; i < 10; ++i) other.extra[i] = i + 1;  // no terminating 0: at most 10
  // The 0 at index 4 ends the run of extra words that merge copies.
  other.extra[4] = 0;

  tStatus target;
  target.extra[6] = 99;
  // The target's code is 0, so merge counts as a change and copies the location plus the words
  // before the first 0; index 6 keeps its 99.
  target.merge(other);
  EXPECT_EQ(-52005, target.code);
  EXPECT_STREQ("loader", target.component);
  EXPECT_STREQ("zudynlib/zudynlib", target.file);
  EXPECT_EQ(65u, target.line);
  EXPECT_EQ(4u, target.extra[3]);
  EXPECT_EQ(0u, target.extra[4]);
  EXPECT_EQ(99u, target.extra[6]);  // nothing after the first 0 is copied

  tStatus full;
  full.setCode(1, "w", "w.cpp", 1);
  for (uint64_t i = 0; i < 10; ++i) other.extra[i] = i + 1;
  full.merge(other);
  // With no 0 among them all ten words are copied, and the warning 1 gives way to -52005.
  EXPECT_EQ(10u, full.extra[9]);

  // An unchanged code copies nothing.
  tStatus kept;
  kept.setCode(-1, "mine", "mine.cpp", 5);
  // -1 is already held, so -52005 does not replace it.
  kept.merge(other);
  EXPECT_STREQ("mine.cpp", kept.file);
  EXPECT_EQ(0u, kept.extra[0]);

  // A short other record gives an empty location and no extra words.
  tStatus shortOther = other;
  // With structSize 16 merge reads only the code from the other record.
  shortOther.structSize = 16;
  tStatus fromShort;
  fromShort.merge(shortOther);
  EXPECT_EQ(-52005, fromShort.code);
  EXPECT_STREQ("", fromShort.file);
  EXPECT_STREQ("", fromShort.component);
  EXPECT_EQ(0u, fromShort.line);
  EXPECT_EQ(0u, fromShort.extra[0]);
}

TEST(AllocateArray, ErrorsBlockAndFailuresRecordMemoryFull) {
  tStatus ok;
  void* block = allocateArray(255, ok);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(0, ok.code);
  freeArray(block);

  tStatus blocked;
  blocked.setCode(-52003, "x", "y", 1);
  // An error already in the status blocks allocation: nothing is returned and the code stays.
  EXPECT_EQ(nullptr, allocateArray(16, blocked));
  EXPECT_EQ(-52003, blocked.code);

  tStatus failed;
  failed.setCode(3, "warn", "warn.cpp", 1);
  {
    // The hook makes the next allocation fail until it leaves scope at the closing brace.
    auto none = testsupport::AllocationHook::failingAfter(0);
    EXPECT_EQ(nullptr, allocateArray(16, failed));
  }
  // The warning 3 gives way to -52000, recorded with this component, file and line.
  EXPECT_EQ(-52000, failed.code);
  EXPECT_STREQ(EXPECTED_COMPONENT, failed.component);
  EXPECT_STREQ("zuapal/memory", failed.file);
  EXPECT_EQ(329u, failed.line);
}

TEST(SetFromApalStatus, WritesFileLineAndComponentInThatOrder) {
  tStatus record;
  record.setCode(-52000, EXPECTED_COMPONENT, "zuapal/memory", 329);
  zuerr::Status status;
  // The payload lists file, then line, then component.
  EXPECT_TRUE(zuerr::setFromApalStatus(record, status));
  EXPECT_EQ(-52000, status.code);
  ASSERT_NE(nullptr, status.json);
  EXPECT_EQ(std::string("{\"file\":\"zuapal/memory\",\"line\":329,\"component\":\"") +
                EXPECTED_COMPONENT + "\"}",
            status.json);
}

TEST(SetFromApalStatus, OnlyAChangedCodeWritesAndOnlyNamedFields) {
  // Code 0: nothing.
  zuerr::Status untouched;
  // A record with code 0 changes nothing and creates no payload, yet still reports true.
  EXPECT_TRUE(zuerr::setFromApalStatus(tStatus(), untouched));
  EXPECT_EQ(0, untouched.code);
  EXPECT_EQ(nullptr, untouched.json);

  // An earlier error stays with its payload.
  tStatus record;
  record.setCode(-52006, "comp", "a/file", 224);
  zuerr::Status earlier;
  earlier.setCode(-1);
  earlier.setJson("{\"mine\":1}");
  // The earlier error and its payload survive; the call still reports true.
  EXPECT_TRUE(zuerr::setFromApalStatus(record, earlier));
  EXPECT_EQ(-1, earlier.code);
  EXPECT_STREQ("{\"mine\":1}", earlier.json);

  // No file: only the component. The line goes out as 32-bit unsigned.
  tStatus noFile;
  noFile.setCode(-52003, "comp", "", 588);
  zuerr::Status s1;
  EXPECT_TRUE(zuerr::setFromApalStatus(noFile, s1));
  // An empty file leaves out both file and line, even though the record holds 588.
  EXPECT_STREQ("{\"component\":\"comp\"}", s1.json);

  tStatus bigLine;
  bigLine.setCode(-52003, "", "f", 0x100000007ull);
  zuerr::Status s2;
  EXPECT_TRUE(zuerr::setFromApalStatus(bigLine, s2));
  // 0x100000007 keeps only its low 32 bits, 7, and the empty component is left out.
  EXPECT_STREQ("{\"file\":\"f\",\"line\":7}", s2.json);

  // A short record: the code only.
  tStatus shortRecord = record;
  shortRecord.structSize = 16;
  zuerr::Status s3;
  // With structSize 16 only the code is taken, so no payload is made.
  EXPECT_TRUE(zuerr::setFromApalStatus(shortRecord, s3));
  EXPECT_EQ(-52006, s3.code);
  EXPECT_EQ(nullptr, s3.json);
}

TEST(ThrowingApalStatus, RaisesAnErrorAtTheEndOfItsScope) {
  try {
    zuerr::ThrowingApalStatus s;
    // The exception comes from the holder's destructor at the closing brace, with the JSON payload
    // as what().
    s.setCode(-52005, "comp", "zuapal/semaphore", 67);
  } catch (const zuerr::ExceptionBase& e) {
    EXPECT_EQ(-52005, e.status.code);
    EXPECT_STREQ("{\"file\":\"zuapal/semaphore\",\"line\":67,\"component\":\"comp\"}", e.what());
    return;
  }
  ADD_FAILURE() << "nothing thrown";
}

TEST(ThrowingApalStatus, WarningsAndUnwindingRaiseNothing) {
  EXPECT_NO_THROW({
    zuerr::ThrowingApalStatus s;
    s.setCode(52, "comp", "file", 1);
  });
  try {
    zuerr::ThrowingApalStatus s;
    s.setCode(-52000, "comp", "file", 1);
    // The pending error is set before the throw, so only the holder's destructor could raise a
    // second exception.
    throw 42;  // unwinding through the holder must not raise a second exception
  } catch (int value) {
    EXPECT_EQ(42, value);
  }
}

}  // namespace

namespace {

// The check a unit makes before it uses its process-wide mutex.
TEST(ThrowingApalStatus, RaisesAUnitStatusMergedIntoIt) {
  tStatus unit;
  unit.setCode(-52003, EXPECTED_COMPONENT, "zuapal/quarks/synchronization", 588);
  try {
    // merge brings the unit's error into the holder, which raises it when check leaves scope at
    // the brace.
    zuerr::ThrowingApalStatus check;
    check.merge(unit);
  } catch (const zuerr::ExceptionBase& e) {
    EXPECT_EQ(-52003, e.status.code);
    EXPECT_EQ(
        std::string("{\"file\":\"zuapal/quarks/synchronization\",\"line\":588,\"component\":\"") +
            EXPECTED_COMPONENT + "\"}",
        e.what());
    return;
  }
  ADD_FAILURE() << "nothing thrown";
}

}  // namespace
