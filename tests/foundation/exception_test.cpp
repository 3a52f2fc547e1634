/*
 * Checks how a status stamps its source location and how exceptions carry that status.
 * setCodeWithLocation writes a JSON head (error constant, file, line, optional component) into the
 * status buffer, and the cases cover field order, the line's 32-bit form, which code wins, buffer
 * growth and allocation failure. Exception moves its payload when copied. throwError runs a
 * callback on the stamped status before it throws. ThrowingStatus raises its error when its scope
 * ends. AllocationHook makes the status core's allocations fail after a given count.
 */
#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "AllocationHook.h"
#include "StatusText.h"
#include "foundation/StatusCodes.h"

namespace {

using zuerr::SourceLocation;
using zuerr::Status;

// Most cases use this location; kRegistryHead is the exact head it produces, fields in member
// order, closed with no further fields.
const SourceLocation kRegistry = {"miivi/session/SessionRegistry", 64, "vexa",
                                  "ivierrors::ERR_INVALID_SESSION_HANDLE"};
const char kRegistryHead[] =
    "{\"error_constant\":\"ivierrors::ERR_INVALID_SESSION_HANDLE\",\"file\":\"miivi/session/"
    "SessionRegistry\","
    "\"line\":64,\"component\":\"vexa\"}";

TEST(SourceLocationStamp, WritesTheHeadInItsMemberOrder) {
  Status s;
  bool written = false;
  EXPECT_TRUE(s.setCodeWithLocation(ivierrors::ERR_INVALID_SESSION_HANDLE, kRegistry, &written));
  EXPECT_TRUE(written);
  EXPECT_EQ(static_cast<int32_t>(0xBFFA1190u), s.code);
  EXPECT_EQ(kRegistryHead, text(s));
}

TEST(SourceLocationStamp, LineAndComponentForms) {
  struct Case {
    uint64_t line;
    const char* component;
    const char* expected;
  };
  // line is 64-bit but is written as a signed 32-bit number: 2147483648 becomes -2147483648 and
  // 0x100000005 keeps only its low part, 5. A null component leaves the component field out.
  const Case cases[] = {
      {7, nullptr, "{\"error_constant\":\"c\",\"file\":\"f\",\"line\":7}"},
      {2147483647, "vexacxp",
       "{\"error_constant\":\"c\",\"file\":\"f\",\"line\":2147483647,\"component\":\"vexacxp\"}"},
      {2147483648u, nullptr, "{\"error_constant\":\"c\",\"file\":\"f\",\"line\":-2147483648}"},
      {0x100000005ull, nullptr, "{\"error_constant\":\"c\",\"file\":\"f\",\"line\":5}"},
  };
  for (const Case& c : cases) {
    Status s;
    EXPECT_TRUE(s.setCodeWithLocation(-1, SourceLocation{"f", c.line, c.component, "c"}));
    EXPECT_EQ(c.expected, text(s));
  }
}

TEST(SourceLocationStamp, FirstErrorKeepsItsSiteAndWarningsAreReplaced) {
  Status s;
  const SourceLocation warning = {"w", 1, "vexa", "warn"};
  // 0x3FFA0001 is positive, a warning, so the later error replaces both its code and its head.
  EXPECT_TRUE(s.setCodeWithLocation(0x3FFA0001, warning));
  EXPECT_TRUE(s.setCodeWithLocation(ivierrors::ERR_INVALID_SESSION_HANDLE, kRegistry));
  EXPECT_EQ(kRegistryHead, text(s));

  bool written = false;
  const SourceLocation other = {"other", 2, "vexa", "zumxl::kErrorNameTooLong"};
  // A second error is refused (false) and the first error keeps its code and head, even though
  // written reports true.
  EXPECT_FALSE(s.setCodeWithLocation(zumxl::kErrorNameTooLong, other, &written));
  EXPECT_TRUE(written);
  EXPECT_EQ(static_cast<int32_t>(0xBFFA1190u), s.code);
  EXPECT_EQ(kRegistryHead, text(s));
}

TEST(SourceLocationStamp, LongFieldsGrowTheBuffer) {
  const std::string file(700, 'f');
  Status s;
  EXPECT_TRUE(s.setCodeWithLocation(-1, SourceLocation{file.c_str(), 3, "vexa", "e"}));
  // A 700-character file name does not fit the first buffer, so the buffer grows and the capacity
  // ends at 1024.
  EXPECT_EQ(1024u, s.capacity);
  EXPECT_EQ(
      "{\"error_constant\":\"e\",\"file\":\"" + file + "\",\"line\":3,\"component\":\"vexa\"}",
      text(s));
}

TEST(SourceLocationStamp, NoMemoryStillSetsTheCode) {
  {
    auto none = testsupport::AllocationHook::failingAfter(0);
    Status s;
    bool written = true;
    // With no allocation allowed the code is still set (-52000 is zuapalerr_memoryFull); json
    // stays null and written reports false.
    EXPECT_TRUE(s.setCodeWithLocation(zuapalerr_memoryFull, kRegistry, &written));
    EXPECT_FALSE(written);
    EXPECT_EQ(-52000, s.code);
    EXPECT_EQ(nullptr, s.json);
  }
  {
    // The first buffer is granted, the growth for a long file name is not.
    auto one = testsupport::AllocationHook::failingAfter(1);
    const std::string file(700, 'f');
    Status s;
    bool written = true;
    EXPECT_TRUE(s.setCodeWithLocation(-1, SourceLocation{file.c_str(), 3, "vexa", "e"}, &written));
    EXPECT_FALSE(written);
    EXPECT_EQ(-1, s.code);
    // Once growth fails, only what was written before it stays in the payload, closed: here just
    // the error constant.
    EXPECT_EQ("{\"error_constant\":\"e\"}", text(s));
  }
}

TEST(SourceLocationStamp, MacroNamesTheConstantAndTheComponent) {
  // The macro spells its constant argument as errorConstant and takes the component from
  // VEXA_COMPONENT.
  static const SourceLocation loc = ZUERR_SOURCE_LOCATION("miivi/session/SessionRegistry", 64,
                                                          ivierrors::ERR_INVALID_SESSION_HANDLE);
  EXPECT_STREQ("ivierrors::ERR_INVALID_SESSION_HANDLE", loc.errorConstant);
  EXPECT_STREQ(VEXA_COMPONENT, loc.component);
  EXPECT_EQ(64u, loc.line);
}

TEST(StatusException, CopyTakesThePayloadAndWhatIsNeverNull) {
  zuerr::Exception empty;
  EXPECT_STREQ("", empty.what());
  EXPECT_STREQ("", static_cast<const zuerr::ExceptionBase&>(empty).what());

  zuerr::Exception original;
  original.status.setCodeWithLocation(ivierrors::ERR_INVALID_SESSION_HANDLE, kRegistry);
  const char* buffer = original.status.json;
  // The copy takes over the original's buffer pointer instead of duplicating it, which leaves the
  // original with a null json; what() then returns "" rather than null.
  zuerr::Exception copy(original);
  EXPECT_EQ(original.status.code, copy.status.code);
  EXPECT_EQ(buffer, copy.status.json);
  EXPECT_STREQ(kRegistryHead, copy.what());
  EXPECT_STREQ("", original.what());
  EXPECT_EQ(nullptr, original.status.json);

  // Both what() entries are the same override.
  const std::exception& asStd = copy;
  const zuerr::ExceptionBase& asBase = copy;
  EXPECT_EQ(asStd.what(), asBase.what());
}

TEST(StatusException, ThrowErrorRunsTheRaiseSequence) {
  try {
    // The callback runs after the head is written; its field lands before the closing brace, at
    // index sizeof kRegistryHead - 2, because sizeof also counts the terminating nul.
    zuerr::throwError(ivierrors::ERR_INVALID_SESSION_HANDLE, kRegistry, [](Status& s) {
      jsonz_addInt(s.jsonAppendPoint(2), "extra", 1, s.grower());
    });
    FAIL() << "nothing thrown";
  } catch (const zuerr::ExceptionBase& e) {
    EXPECT_EQ(static_cast<int32_t>(0xBFFA1190u), e.status.code);
    EXPECT_EQ(std::string(kRegistryHead).insert(sizeof kRegistryHead - 2, ",\"extra\":1"),
              e.what());
  }
  try {
    // This call reuses kRegistry, so the head names ERR_INVALID_SESSION_HANDLE whatever code is
    // raised; only that part of the text is checked.
    zuerr::throwError(zumxl::kErrorNameTooLong, kRegistry);
  } catch (const std::exception& e) {
    EXPECT_NE(nullptr, std::strstr(e.what(),
                                   "\"error_constant\":\"ivierrors::ERR_INVALID_SESSION_HANDLE\""));
  }
}

// Raises the holder's status at the end of a scope.
void leaveScopeWith(int32_t code) {
  // The holder's destructor throws zuerr::Exception when it holds an error code.
  zuerr::ThrowingStatus status;
  status.setCodeWithLocation(code, kRegistry);
}

TEST(ThrowingStatus, ThrowsItsErrorAtTheEndOfTheScope) {
  try {
    leaveScopeWith(static_cast<int32_t>(0xBFFF0011u));
    FAIL() << "nothing thrown";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(static_cast<int32_t>(0xBFFF0011u), e.status.code);
    EXPECT_STREQ(kRegistryHead, e.what());
  }
}

TEST(ThrowingStatus, WarningsSuccessAndUnwindingThrowNothing) {
  // A positive warning code and success both leave the scope without a throw.
  EXPECT_NO_THROW(leaveScopeWith(0x3FFA0001));
  EXPECT_NO_THROW(leaveScopeWith(0));

  // Destroyed while another exception propagates: only the original arrives.
  try {
    zuerr::ThrowingStatus status;
    status.setCodeWithLocation(-1, kRegistry);
    throw std::runtime_error("first");
  } catch (const zuerr::ExceptionBase&) {
    FAIL() << "the holder threw during unwinding";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ("first", e.what());
  }
}

}  // namespace
