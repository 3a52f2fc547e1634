// Error texts from the engine's error records, and the recording of the exception in flight at an
// export, over a translator stand-in that describes each code by a fixed text.
#include "miivi/erroraccessor/ErrorAccessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "TestStatus.h"
#include "atat/translateException/translateException.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "ivi_standin_control.h"
#include "miivi/erroraccessor/FixedTextBuffer.h"
#include "miivi/erroraccessor/recordCurrentException.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "zumxl/errorCodeMapping.h"

namespace {

// The primary code used across these tests. FakeMxl renders it as "D" followed by its decimal
// value, so the expected texts are built with D(kPrimary).
constexpr ViStatus kPrimary = -1074135024;

// Describes code c as "D<c>"; a code listed in failing makes the translation fail. Records what it
// was asked.
class FakeMxl : public miivi::MxlWrapper {
 public:
  // Stores the language and flags it receives so tests can check what was passed. A code equal to
  // failing sets result to -52005 and leaves text untouched. Otherwise a non-empty longText wins
  // over "D<code>", and code 0 with no longText gets no text at all.
  void translate(const zuerr::Status& status, std::uint32_t language, std::uint32_t flags,
                 zuhtl::String& text, zuerr::Status& result) override {
    lastLanguage = language;
    lastFlags = flags;
    if (status.code == failing) {
      result.setCode(-52005);
      return;
    }
    zuerr::Status s;
    if (!longText.empty())
      text.assign(longText.c_str(), s);
    else if (status.code != 0)
      text.assign(("D" + std::to_string(status.code)).c_str(), s);
  }
  // Rewrites only the single code mapFrom into mapTo. With both left at 1, any other code comes
  // back unchanged.
  std::int32_t mapErrorCode(zuerr::Status& status) override {
    if (status.code == mapFrom) status.code = mapTo;
    return status.code;
  }
  ViStatus failing = 1;
  ViStatus mapFrom = 1, mapTo = 1;
  std::string longText;
  // The starting values differ from what the checked calls pass (language 2 or 3, flags 0x11 or
  // 0x10A). A matching check therefore shows that translate really ran.
  std::uint32_t lastLanguage = 99, lastFlags = 0;
};

// The text FakeMxl produces for a code. For example, D(-5) is "D-5".
std::string D(ViStatus code) { return "D" + std::to_string(code); }

// Reads the primary code pending for VI_NULL through an attribute read on the null session. It
// reads 0 once getError has cleared the record.
ViStatus pendingPrimary() {
  ViInt32 primary = 0;
  EXPECT_EQ(0, Ivi_GetAttributeViInt32(VI_NULL, "", 1050101, 0, &primary));
  return primary;
}

class ErrorAccessorTest : public ::testing::Test {
 protected:
  // Both ends clear the VI_NULL record, so no test sees another's pending error. TearDown also
  // drops forced engine results.
  void SetUp() override { Ivi_ClearErrorInfo(VI_NULL); }
  void TearDown() override {
    Ivi_ClearErrorInfo(VI_NULL);
    ivistandin_ResetControl();
  }
  void pend(ViStatus primary, ViStatus secondary, const char* elaboration) {
    ASSERT_EQ(0, Ivi_SetErrorInfo(VI_NULL, VI_TRUE, primary, secondary, elaboration));
  }
  FakeMxl mxl;
  // mxl is declared before accessor, so it is already constructed when the accessor takes it.
  miivi::ErrorAccessor accessor{mxl};
  miivi::IviWrapper none;  // VI_NULL
};

// With nothing pending, a size-0 query returns 0 and sets primary to 0. Once a record is pending,
// it returns the text length plus the terminator. "D-1074135024\n\nelab" is 12+2+4 = 18
// characters, so 19 is returned, and the record stays pending.
TEST_F(ErrorAccessorTest, SizeQueryMeasuresWithoutClearing) {
  ViStatus primary = 7;
  EXPECT_EQ(0, accessor.getError(0, none, true, &primary, 0, nullptr, 0));
  EXPECT_EQ(0, primary);

  pend(kPrimary, 0, "elab");
  const std::string expected = D(kPrimary) + "\n\nelab";
  EXPECT_EQ(static_cast<std::int32_t>(expected.size() + 1),
            accessor.getError(0, none, true, &primary, 0, nullptr, 0));
  EXPECT_EQ(kPrimary, primary);
  EXPECT_EQ(kPrimary, pendingPrimary());
}

// getErrorDescription passes the language through unchanged and sets bit 0x01 in the caller's
// flags, so 0x10 becomes 0x11. It leaves the record pending. getError then yields the same text
// and clears it, so pendingPrimary reads 0.
TEST_F(ErrorAccessorTest, GetErrorClearsTheRecordAndDescriptionKeepsIt) {
  pend(kPrimary, 0, "elab");
  char buffer[256];
  ViStatus primary = 0;
  EXPECT_EQ(0, accessor.getErrorDescription(3, none, true, &primary, 256, buffer, 0x10));
  EXPECT_EQ(D(kPrimary) + "\n\nelab", buffer);
  EXPECT_EQ(kPrimary, pendingPrimary());
  EXPECT_EQ(3u, mxl.lastLanguage);
  EXPECT_EQ(0x11u, mxl.lastFlags);  // the static description added

  EXPECT_EQ(0, accessor.getError(0, none, true, &primary, 256, buffer, 0));
  EXPECT_EQ(D(kPrimary) + "\n\nelab", buffer);
  EXPECT_EQ(kPrimary, primary);
  EXPECT_EQ(0, pendingPrimary());
}

// "\n\n" appears only between non-empty parts, so a zero code or an empty elaboration adds
// nothing. With skip true, a secondary of position3 is left out of the text. With skip false, it
// is included.
TEST_F(ErrorAccessorTest, PartsAreJoinedOnlyBetweenPresentTexts) {
  const ViStatus position3 = static_cast<ViStatus>(0xBFFC0003u);
  struct Case {
    ViStatus primary, secondary;
    const char* elaboration;
    bool skip;
    std::string expected;
  };
  const Case cases[] = {
      {0, 0, "E", true, "E"},
      {kPrimary, 0, "", true, D(kPrimary)},
      {0, -5, "", true, D(-5)},
      {kPrimary, -5, "E", true, D(kPrimary) + "\n\n" + D(-5) + "\n\nE"},
      {kPrimary, position3, "E", true, D(kPrimary) + "\n\nE"},
      {kPrimary, position3, "E", false, D(kPrimary) + "\n\n" + D(position3) + "\n\nE"},
  };
  // pend overwrites and getError clears, so each case sees only its own record.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    pend(c.primary, c.secondary, c.elaboration);
    char buffer[256];
    // primary starts at 1, so the check below proves getError wrote it, including the 0 of the
    // first case.
    ViStatus primary = 1;
    EXPECT_EQ(0, accessor.getError(0, none, c.skip, &primary, 256, buffer, 0));
    EXPECT_EQ(c.expected, buffer);
    EXPECT_EQ(c.primary, primary);
  }
}

// Size n keeps at most n-1 characters plus a terminator. Size 1 gives "", size 5 gives "D-10", and
// a negative size writes the whole text. The 'x' fill shows that no byte past the size is written.
TEST_F(ErrorAccessorTest, BufferSizesCutAtSizeMinusOneOrMeanNoLimit) {
  const std::string full = D(kPrimary) + "\n\nelaboration";
  struct Case {
    std::int32_t size;
    std::string expected;
  };
  const Case cases[] = {{1, ""}, {5, full.substr(0, 4)}, {-1, full}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    pend(kPrimary, 0, "elaboration");
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    ViStatus primary = 0;
    EXPECT_EQ(0, accessor.getError(0, none, true, &primary, c.size, buffer, 0));
    EXPECT_EQ(c.expected, buffer);
    if (c.size > 0) {
      EXPECT_EQ('x', buffer[c.size]);  // nothing past the size
    }
  }
}

// A null buffer with a non-zero size, or a null primary pointer, raises a null-pointer exception.
// Its payload names the accessor file and the raising location. The buffer, primary and pending
// record are all left untouched.
TEST_F(ErrorAccessorTest, NullOutputsWithASizeRaiseAndWriteNothing) {
  pend(kPrimary, 0, "E");
  char buffer[8] = "keep";
  ViStatus primary = 5;
  // Returning normally counts as a failure. The payload must contain the location fragment built
  // from the given line.
  const auto expectNull = [](const auto& call, int line) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const zuerr::Exception& e) {
      EXPECT_EQ(kNullPointer, e.status.code);
      const std::string payload = e.what();
      EXPECT_NE(std::string::npos,
                payload.find("\"error_constant\":\"(((-2147483647L-1) + 0x3FFA0000L) + 0x58)\","
                             "\"file\":\"miivi/erroraccessor/ErrorAccessor\",\"line\":" +
                             std::to_string(line) + ","))
          << payload;
      EXPECT_NE(std::string::npos, payload.find("\"comment\":\"Null parameter received.\""));
    }
  };
  expectNull([&] { accessor.getError(0, none, true, &primary, 8, nullptr, 0); }, 117);
  expectNull([&] { accessor.getError(0, none, true, nullptr, 8, buffer, 0); }, 117);
  // A size of -1 also needs a buffer: "no limit" does not excuse a null pointer.
  expectNull([&] { accessor.getErrorDescription(0, none, true, &primary, -1, nullptr, 0); }, 117);
  expectNull([&] { accessor.describeErrorCode(0, kPrimary, nullptr, 0); }, 42);
  EXPECT_STREQ("keep", buffer);
  EXPECT_EQ(5, primary);
  EXPECT_EQ(kPrimary, pendingPrimary());
}

// Each engine read in turn is forced to fail with -7. getError then returns that status instead of
// raising, and writes neither the buffer nor primary.
TEST_F(ErrorAccessorTest, FailedEngineReadIsReturnedWithNothingWritten) {
  pend(kPrimary, 0, "E");
  for (const char* fn : {"Ivi_GetAttributeViString", "Ivi_GetErrorInfo"}) {
    SCOPED_TRACE(fn);
    ASSERT_EQ(0, ivistandin_ForceNextResult(fn, -7));
    char buffer[16] = "keep";
    ViStatus primary = 5;
    EXPECT_EQ(-7, accessor.getError(0, none, true, &primary, 16, buffer, 0));
    EXPECT_STREQ("keep", buffer);
    EXPECT_EQ(5, primary);
  }
}

// Code 0 leaves the text as it was. A failed translation writes the fixed text. A 400-character
// translation is cut to 255 characters, so the 'x' put in the last byte becomes the terminator.
TEST_F(ErrorAccessorTest, DescribeErrorCode) {
  char description[256] = "previous";
  accessor.describeErrorCode(0, 0, description, 0);
  EXPECT_STREQ("previous", description);
  accessor.describeErrorCode(0, -5, description, 0);
  EXPECT_EQ(D(-5), description);
  mxl.failing = -6;
  accessor.describeErrorCode(0, -6, description, 0);
  EXPECT_STREQ("Could not retrieve error description", description);
  mxl.failing = 1;
  mxl.longText = std::string(400, 'a');
  description[255] = 'x';
  accessor.describeErrorCode(0, -5, description, 0);
  EXPECT_EQ(std::string(255, 'a'), description);
}

// The buffer is written only when the given code matches the pending primary. Code 0 leaves the
// buffer alone, and another code writes an empty string. The matching code writes its text and
// clears the record.
TEST_F(ErrorAccessorTest, NullSessionMessageOnlyForTheGivenCode) {
  miivi::IviWrapperFactory factory;
  char buffer[64] = "previous";
  accessor.getErrorMessageForNullSession(0, factory, 0, 64, buffer, 0);
  EXPECT_STREQ("previous", buffer);

  pend(kPrimary, 0, "");
  accessor.getErrorMessageForNullSession(0, factory, -5, 64, buffer, 0);
  EXPECT_STREQ("", buffer);

  pend(kPrimary, 0, "");
  accessor.getErrorMessageForNullSession(0, factory, kPrimary, 64, buffer, 0);
  EXPECT_EQ(D(kPrimary), buffer);
  EXPECT_EQ(0, pendingPrimary());
}

// Capacity counts the terminator, so "abc" fits in 4 but is cut to "ab" in 3. Capacity 0 or 1
// writes nothing at all. Empty text also writes nothing, yet counts as fitted.
TEST(FixedTextBuffer, NeverWritesPastItsCapacity) {
  struct Case {
    std::uint64_t capacity;
    const char* text;
    bool fitted;
    const char* expected;
  };
  const Case cases[] = {
      {8, "", true, "xxxxxxxx"}, {0, "abc", false, "xxxxxxxx"}, {1, "abc", false, "xxxxxxxx"},
      {4, "abc", true, "abc"},   {3, "abc", false, "ab"},
  };
  for (const Case& c : cases) {
    char area[9] = "xxxxxxxx";
    miivi::FixedTextBuffer b(area, c.capacity);
    EXPECT_EQ(c.fitted, b.append(c.text)) << c.capacity << c.text;
    EXPECT_STREQ(c.expected, area);
  }
  // Appends accumulate. "ab" then "cdef" in capacity 5 leave "abcd" and report false. Once full,
  // further appends report false and the length stays 4.
  char area[6] = "xxxxx";
  miivi::FixedTextBuffer b(area, 5);
  EXPECT_TRUE(b.append("ab"));
  EXPECT_FALSE(b.append("cdef"));
  EXPECT_FALSE(b.append("g"));
  EXPECT_STREQ("abcd", area);
  EXPECT_EQ(4u, b.length());
}

// Captures what reaches Ivi_SetErrorInfo and passes it on.
class CapturingWrapper : public miivi::IviWrapper {
 public:
  // A null elaboration is stored as "(null)" so it can be compared as a string. The call is then
  // forwarded, so the engine still holds the record that pendingPrimary reads.
  ViStatus setErrorInfo(ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                        ViConstString elaboration, ViInt32 noThrow) override {
    ++calls;
    lastOverwrite = overwrite;
    lastPrimary = primary;
    lastSecondary = secondary;
    lastElaboration = elaboration ? elaboration : "(null)";
    lastNoThrow = noThrow;
    return IviWrapper::setErrorInfo(overwrite, primary, secondary, elaboration, noThrow);
  }
  int calls = 0;
  // The starting values differ from VI_FALSE and 0, so the checks prove that the call set them.
  ViBoolean lastOverwrite = 9;
  ViStatus lastPrimary = 0, lastSecondary = 9;
  std::string lastElaboration;
  ViInt32 lastNoThrow = 0;
};

class RecordCurrentException : public ErrorAccessorTest {
 protected:
  // recordCurrentException is called inside the catch while the exception is still current, with
  // language 2 and flags 0x100. The fixture's status is returned for checks.
  template <class Thrower>
  zuerr::Status& record(Thrower thrower) {
    try {
      thrower();
    } catch (...) {
      miivi::recordCurrentException(status, wrapper, mxl, 2, 0x100);
    }
    return status;
  }
  zuerr::Status status;
  CapturingWrapper wrapper;
};

// A 1500-character translation reaches the engine whole, except that characters 1020 to 1022
// become "...". The translator sees language 2 and flags 0x10A, which is the caller's 0x100 with
// 0x0A added.
TEST_F(RecordCurrentException, LongTextReachesTheEngineWholeWithThreeDots) {
  mxl.longText = std::string(1500, 'a');
  record([] { zuerr::throwError(kPrimary, ZUERR_SOURCE_LOCATION("x", 1, kPrimary)); });
  EXPECT_EQ(kPrimary, status.code);
  ASSERT_EQ(1, wrapper.calls);
  EXPECT_EQ(VI_FALSE, wrapper.lastOverwrite);
  EXPECT_EQ(kPrimary, wrapper.lastPrimary);
  EXPECT_EQ(0, wrapper.lastSecondary);
  EXPECT_NE(0, wrapper.lastNoThrow);
  std::string expected(1500, 'a');
  expected.replace(1020, 3, "...");
  EXPECT_EQ(expected, wrapper.lastElaboration);
  EXPECT_EQ(2u, mxl.lastLanguage);
  EXPECT_EQ(0x10Au, mxl.lastFlags);
}

// 1022 characters pass unchanged, while 1023 already gets "..." at 1020 to 1022. Each pass uses
// its own wrapper and status, so the first capture cannot satisfy the second.
TEST_F(RecordCurrentException, TextLengthsAroundTheMark) {
  for (std::size_t length : {1022u, 1023u}) {
    CapturingWrapper w;
    zuerr::Status s;
    mxl.longText = std::string(length, 'b');
    try {
      throw std::runtime_error("x");
    } catch (...) {
      miivi::recordCurrentException(s, w, mxl, 0, 0);
    }
    std::string expected(length, 'b');
    if (length == 1023) expected.replace(1020, 3, "...");
    EXPECT_EQ(expected, w.lastElaboration);
  }
}

// bad_alloc becomes 0xBFFA0056 with its what text and the translateException location. logic_error
// becomes 0xBFFA0000 carrying "broken". A thrown int also becomes 0xBFFA0000, is recorded once,
// and does not escape.
TEST_F(RecordCurrentException, ExceptionKindsBecomeStatuses) {
  record([] { throw std::bad_alloc(); });
  EXPECT_EQ(static_cast<ViStatus>(0xBFFA0056u), status.code);
  ASSERT_NE(nullptr, status.json);
  EXPECT_NE(nullptr, std::strstr(status.json, "\"std_exception_what\":\"std::bad_alloc\""))
      << status.json;
  EXPECT_NE(nullptr, std::strstr(status.json,
                                 "\"error_constant\":\"Errors::outOfMemoryError\",\"file\":"
                                 "\"atat/translateException/translateException\",\"line\":48"));
  EXPECT_EQ(static_cast<ViStatus>(0xBFFA0056u), wrapper.lastPrimary);

  zuerr::Status other;
  try {
    throw std::logic_error("broken");
  } catch (...) {
    atat::translateException(other);
  }
  EXPECT_EQ(static_cast<ViStatus>(0xBFFA0000u), other.code);
  EXPECT_NE(nullptr, std::strstr(other.json, "\"line\":57"));
  EXPECT_NE(nullptr, std::strstr(other.json, "\"std_exception_what\":\"broken\""));

  zuerr::Status foreign;
  CapturingWrapper w;
  EXPECT_NO_THROW({
    try {
      throw 42;
    } catch (...) {
      miivi::recordCurrentException(foreign, w, mxl, 0, 0);
    }
  });
  EXPECT_EQ(static_cast<ViStatus>(0xBFFA0000u), foreign.code);
  EXPECT_EQ(1, w.calls);
}

// The thrown code is passed through mapErrorCode before it is stored and recorded. The payload
// keeps the throw site's file and line.
TEST_F(RecordCurrentException, StatusExceptionKeepsItsPayloadAndCodeIsMapped) {
  mxl.mapFrom = -52000;
  mxl.mapTo = static_cast<ViStatus>(0xBFFA9400u);
  record([] {
    zuerr::throwError(-52000, ZUERR_SOURCE_LOCATION("somewhere/file", 12, zuapalerr_memoryFull));
  });
  EXPECT_EQ(static_cast<ViStatus>(0xBFFA9400u), status.code);
  EXPECT_NE(nullptr, std::strstr(status.json, "\"file\":\"somewhere/file\",\"line\":12"));
  EXPECT_EQ(static_cast<ViStatus>(0xBFFA9400u), wrapper.lastPrimary);
  // The engine holds it for VI_NULL.
  EXPECT_EQ(static_cast<ViStatus>(0xBFFA9400u), pendingPrimary());
}

// When translation fails, the recorded text ends with a period, unlike the text that
// describeErrorCode writes.
TEST_F(RecordCurrentException, FailedTranslationRecordsTheFixedText) {
  mxl.failing = kPrimary;
  record([] { zuerr::throwError(kPrimary, ZUERR_SOURCE_LOCATION("x", 1, kPrimary)); });
  EXPECT_EQ("Could not retrieve error description.", wrapper.lastElaboration);
}

}  // namespace

namespace {

// The translator of the library behind the wrapper (without error-text files here, so only the
// code mapping and the hand-over to the engine are checked).
TEST(ErrorTextsWithTheTranslator, RecordedStatusCarriesTheMappedCode) {
  // There is no fixture here, so the VI_NULL record is cleared by hand before recording.
  Ivi_ClearErrorInfo(VI_NULL);
  miivi::MxlWrapper mxl;
  miivi::IviWrapper none;
  zuerr::Status status;
  try {
    zuerr::throwError(-52000,
                      ZUERR_SOURCE_LOCATION("zuapal/quarks/memory", 393, zuapalerr_memoryFull),
                      [](zuerr::Status& s) { zuerr::openOrderedData(zuerr::kTranslatorName, s); });
  } catch (...) {
    miivi::recordCurrentException(status, none, mxl, 0, 0);
  }
  // The code is checked against the library mapping and against -52000, so the mapping must really
  // have changed it.
  EXPECT_EQ(zumxl::mapErrorCode(-52000), status.code);
  EXPECT_NE(-52000, status.code);

  miivi::ErrorAccessor accessor(mxl);
  char text[4096];
  ViStatus primary = 0;
  EXPECT_EQ(0, accessor.getError(0, none, true, &primary, sizeof text, text, 0));
  EXPECT_EQ(status.code, primary);
  EXPECT_STRNE("", text);
  EXPECT_EQ(0, pendingPrimary());
}

}  // namespace
