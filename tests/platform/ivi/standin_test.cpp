// The stand-in IVI engine as its users meet it: sessions and options, error records, attributes,
// repeated capabilities, range tables, logical names, interchange warnings and the test controls.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ivi_standin_control.h"

namespace {

// The two statuses the error tests store: kWarning plays the warning and kDriverError the error in
// the overwrite rules, so the rule table below can tell which of the two a record keeps.
const ViStatus kWarning = 0x3FFA4004;
// The hex literal does not fit a signed 32-bit int, so the cast is what turns it into a ViStatus
// value.
const ViStatus kDriverError = static_cast<ViStatus>(0xBFFA4100);

struct Session {
  explicit Session(const char *options = "Simulate=1") {
    EXPECT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("vexa", options, &vi));
  }
  ~Session() {
    if (vi) Ivi_Dispose(vi);
  }
  ViSession vi = VI_NULL;
};

// Reads a string attribute with the engine's two-call pattern: a size query with buffer size 0
// returns the byte count including the NUL, then a read into exactly that many bytes. For "vexa"
// the query gives 5, the read fills "vexa\0", and popping the NUL leaves "vexa".
std::string readString(ViSession vi, const char *channel, ViAttr id) {
  const ViStatus needed = Ivi_GetAttributeViString(vi, channel, id, 0, 0, nullptr);
  // A non-positive size means the query failed, so the status itself is returned in angle brackets
  // and a string comparison in the caller shows that code instead of a value.
  if (needed <= 0) return "<" + std::to_string(needed) + ">";
  std::string text(static_cast<size_t>(needed), '?');
  EXPECT_EQ(VI_SUCCESS, Ivi_GetAttributeViString(vi, channel, id, 0, needed, &text[0]));
  // The last byte must be the terminator; a missing one would mean the engine wrote fewer bytes
  // than it announced.
  EXPECT_EQ('\0', text.back());
  text.pop_back();
  return text;
}

// Opens a simulated session with a DriverSetup item, reads the setup back both by size query and
// into an exact-size buffer, then checks that a disposed handle is refused by every later call, a
// second Dispose included.
TEST(IviStandinSession, OptionStringSetsFlagsAndDriverSetup) {
  ViSession vi = VI_NULL;
  ASSERT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("vexa", "Simulate=1,DriverSetup=Model:3470", &vi));
  EXPECT_NE(VI_NULL, vi);
  EXPECT_EQ(VI_TRUE, Ivi_Simulating(vi));
  // Size query first: the needed size, NUL included, and nothing written.
  char probe[4] = "abc";
  // "Model:3470" is 10 characters, so 11 bytes with the NUL; a size of 0 means nothing is written
  // even though probe is a real buffer.
  EXPECT_EQ(11, Ivi_GetAttributeViString(vi, "", IVI_ATTR_DRIVER_SETUP, 0, 0, probe));
  EXPECT_STREQ("abc", probe);
  // Eleven bytes is exactly the size just reported, so this read must succeed without truncation.
  char text[11];
  EXPECT_EQ(VI_SUCCESS, Ivi_GetAttributeViString(vi, "", IVI_ATTR_DRIVER_SETUP, 0, 11, text));
  EXPECT_STREQ("Model:3470", text);
  // The prefix read back is the driver name passed to Ivi_SpecificDriverNew, and a null channel is
  // accepted for session-wide attributes.
  EXPECT_EQ("vexa", readString(vi, nullptr, IVI_ATTR_DRIVER_PREFIX));
  EXPECT_EQ(VI_SUCCESS, Ivi_Dispose(vi));
  EXPECT_EQ(IVI_ERROR_INVALID_SESSION_HANDLE, Ivi_ValidateSession(vi));
  // Ivi_Simulating has no status to return, so a dead handle shows up as VI_FALSE.
  EXPECT_EQ(VI_FALSE, Ivi_Simulating(vi));
  EXPECT_EQ(IVI_ERROR_INVALID_SESSION_HANDLE, Ivi_Dispose(vi));
}

// Each row gives an option string and either the flags and DriverSetup it must produce or the
// status and elaboration it must fail with. The first rows fix the defaults: range checking on,
// everything else off. Names are matched case-insensitively with spaces trimmed, booleans accept
// true, 1 and VI_TRUE, a DriverSetup value runs to the next comma, and empty items are skipped.
TEST(IviStandinSession, OptionStrings) {
  struct Case {
    const char *options;
    ViStatus status;
    ViBoolean simulate, rangeCheck, queryStatus, interchange;
    const char *driverSetup;
  };
  const Case cases[] = {
      {"", VI_SUCCESS, 0, 1, 0, 0, ""},
      {nullptr, VI_SUCCESS, 0, 1, 0, 0, ""},
      {" simulate = true , RANGECHECK=0, QueryInstrStatus=VI_TRUE,InterchangeCheck=1 ", VI_SUCCESS,
       1, 0, 1, 1, ""},
      {"Simulate=1,DriverSetup=Model:3410;BoardType:PXIe,RangeCheck=0", VI_SUCCESS, 1, 0, 0, 0,
       "Model:3410;BoardType:PXIe"},
      {"DriverSetup= a:1 ", VI_SUCCESS, 0, 1, 0, 0, " a:1"},
      {"Model:3410", VI_SUCCESS, 0, 1, 0, 0, "Model:3410"},  // no "=" at all: all DriverSetup
      {"Cache=0,RecordCoercions=1,,", VI_SUCCESS, 0, 1, 0, 0, ""},
      // A refusal waits on the null session; its elaboration (in driverSetup) names the item.
      {"Simulate=maybe", IVI_ERROR_BAD_OPTION_VALUE, 0, 0, 0, 0,
       "Bad value in option \"Simulate=maybe\"."},
      {"Simulate=", IVI_ERROR_MISSING_OPTION_VALUE, 0, 0, 0, 0,
       "No value for option \"Simulate=\"."},
      {"Simulate=1,Cache", IVI_ERROR_MISSING_OPTION_VALUE, 0, 0, 0, 0,
       "No value for option \"Cache\"."},
      {"Simulate=1, Colour=blue", IVI_ERROR_BAD_OPTION_NAME, 0, 0, 0, 0,
       "Unknown option \"Colour=blue\"."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.options ? c.options : "(null)");
    // A refused option string must not leave a half-built session behind, which the unchanged open
    // count proves.
    const ViInt32 before = ivistandin_OpenSessionCount();
    // A non-null starting handle shows any write the call makes on success.
    ViSession vi = 12345;
    ASSERT_EQ(c.status, Ivi_SpecificDriverNew("vexa", c.options, &vi));
    if (c.status != VI_SUCCESS) {
      EXPECT_EQ(before, ivistandin_OpenSessionCount());
      // secondary starts at 1 so that reading 0 back proves the engine wrote it.
      ViStatus primary = 0, secondary = 1;
      char elaboration[256] = "";
      // The failed open has no session yet, so its record is read through VI_NULL on this thread.
      ASSERT_EQ(VI_SUCCESS, Ivi_GetErrorInfo(VI_NULL, &primary, &secondary, elaboration));
      EXPECT_EQ(c.status, primary);
      EXPECT_EQ(0, secondary);
      EXPECT_STREQ(c.driverSetup, elaboration);
      continue;
    }
    EXPECT_EQ(c.simulate, Ivi_Simulating(vi));
    EXPECT_EQ(c.rangeCheck, Ivi_RangeChecking(vi));
    EXPECT_EQ(c.queryStatus, Ivi_QueryInstrStatus(vi));
    EXPECT_EQ(c.interchange, Ivi_InterchangeCheck(vi));
    EXPECT_EQ(c.driverSetup, readString(vi, "", IVI_ATTR_DRIVER_SETUP));
    EXPECT_EQ(VI_SUCCESS, Ivi_Dispose(vi));
  }
}

// The lengths straddle the 511-character cap: 510 is kept whole, 511 fills it exactly and 600 is
// cut to 511. Letters cycling a to z make a cut at the wrong place show as a different string.
TEST(IviStandinSession, DriverSetupKeepsItsFirst511Characters) {
  for (size_t length : {510u, 511u, 600u}) {
    SCOPED_TRACE(length);
    std::string setup;
    for (size_t i = 0; i < length; ++i) setup += static_cast<char>('a' + i % 26);
    const std::string options = "Simulate=1,DriverSetup=" + setup;
    Session s(options.c_str());
    EXPECT_EQ(setup.substr(0, 511), readString(s.vi, "", IVI_ATTR_DRIVER_SETUP));
    // The attribute holds no more when it is written directly either.
    ASSERT_EQ(VI_SUCCESS,
              Ivi_SetAttributeViString(s.vi, "", IVI_ATTR_DRIVER_SETUP, 4, setup.c_str()));
    // The direct write passes all of setup, so this read proves the cap lives in the attribute
    // itself and not only in the option parser.
    EXPECT_EQ(setup.substr(0, 511), readString(s.vi, "", IVI_ATTR_DRIVER_SETUP));
  }
}

// Each Session is disposed at the end of its loop pass before the next opens, so five distinct
// handles show that a closed handle is not handed out again.
TEST(IviStandinSession, HandlesAreDistinctNonZeroAndNotReused) {
  std::vector<ViSession> seen;
  for (int i = 0; i < 5; ++i) {
    Session s;
    ASSERT_NE(VI_NULL, s.vi);
    for (ViSession other : seen) EXPECT_NE(other, s.vi);
    seen.push_back(s.vi);
  }
  // The out-pointer for the handle is required; a null one is refused before any session is made.
  EXPECT_EQ(IVI_ERROR_NULL_POINTER, Ivi_SpecificDriverNew("vexa", "", nullptr));
  EXPECT_EQ(IVI_ERROR_INVALID_SESSION_HANDLE, Ivi_ValidateSession(VI_NULL));
}

// The overwrite = VI_FALSE rule: an empty record takes anything, an error replaces a warning, a
// pending error stays.
TEST(IviStandinErrors, OverwriteFalseKeepsAPendingError) {
  // Three writes in a row with overwrite off: a warning into an empty record, an error over it,
  // then a second error that must be ignored together with its secondary code 7 and its text
  // "later".
  Session s;
  ViInt32 primary = 0;
  ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(s.vi, VI_FALSE, kWarning, 0, nullptr));
  ASSERT_EQ(VI_SUCCESS,
            Ivi_GetAttributeViInt32(s.vi, nullptr, IVI_ATTR_PRIMARY_ERROR, 0, &primary));
  EXPECT_EQ(kWarning, primary);
  ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(s.vi, VI_FALSE, kDriverError, 0, "x"));
  ASSERT_EQ(VI_SUCCESS,
            Ivi_GetAttributeViInt32(s.vi, nullptr, IVI_ATTR_PRIMARY_ERROR, 0, &primary));
  EXPECT_EQ(kDriverError, primary);
  ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(s.vi, VI_FALSE, IVI_ERROR_INTERNAL, 7, "later"));
  ASSERT_EQ(VI_SUCCESS,
            Ivi_GetAttributeViInt32(s.vi, nullptr, IVI_ATTR_PRIMARY_ERROR, 0, &primary));
  EXPECT_EQ(kDriverError, primary);
  EXPECT_EQ("x", readString(s.vi, nullptr, IVI_ATTR_ERROR_ELABORATION));

  // q starts at 1 and the buffer at "junk" so that the zero and the copied text are proven
  // written.
  ViStatus p = 0, q = 1;
  char elaboration[1024] = "junk";
  ASSERT_EQ(VI_SUCCESS, Ivi_GetErrorInfo(s.vi, &p, &q, elaboration));
  EXPECT_EQ(kDriverError, p);
  EXPECT_EQ(0, q);
  EXPECT_STREQ("x", elaboration);
  // Ivi_GetErrorInfo reads and then clears the record, so an immediate second read finds it empty.
  ASSERT_EQ(VI_SUCCESS, Ivi_GetErrorInfo(s.vi, &p, &q, elaboration));
  EXPECT_EQ(0, p);
  EXPECT_STREQ("", elaboration);
}

// Each row stores pending with overwrite off (skipped when pending is 0), then stores next with
// the row's overwrite flag and reads back the primary code. For example {warn1, VI_FALSE, warn2,
// warn1}: a pending warning holds against another warning; with overwrite VI_TRUE any next value
// wins, even 0, which empties the record.
TEST(IviStandinErrors, RuleTable) {
  struct Case {
    ViStatus pending;
    ViBoolean overwrite;
    ViStatus next;
    ViStatus after;
  };
  const ViStatus error1 = kDriverError, error2 = IVI_ERROR_INTERNAL, warn1 = kWarning,
                 warn2 = 0x3FFA0001;
  const Case cases[] = {
      {0, VI_FALSE, warn1, warn1},        {0, VI_FALSE, error1, error1},
      {warn1, VI_FALSE, warn2, warn1},    {warn1, VI_FALSE, error1, error1},
      {error1, VI_FALSE, error2, error1}, {error1, VI_FALSE, warn1, error1},
      {error1, VI_TRUE, warn1, warn1},    {warn1, VI_TRUE, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << std::hex << c.pending << " then " << c.next << " overwrite " << c.overwrite);
    // A fresh session per row keeps one row's record from leaking into the next.
    Session s;
    if (c.pending) {
      ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(s.vi, VI_FALSE, c.pending, 0, nullptr));
    }
    ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(s.vi, c.overwrite, c.next, 0, nullptr));
    ViInt32 primary = -1;
    ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(s.vi, "", IVI_ATTR_PRIMARY_ERROR, 0, &primary));
    EXPECT_EQ(c.after, primary);
  }
}

// A 1500-character elaboration survives storage and a full read, and a short buffer gets a
// truncated copy while the return value still reports the whole size.
TEST(IviStandinErrors, LongElaborationIsKeptWhole) {
  Session s;
  const std::string text(1500, 'e');
  ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(s.vi, VI_FALSE, kDriverError, 0, text.c_str()));
  EXPECT_EQ(text, readString(s.vi, nullptr, IVI_ATTR_ERROR_ELABORATION));
  // A 1024-byte read gets 1023 characters and the size of the whole.
  char buffer[1024];
  // 1500 characters plus the NUL need 1501 bytes, so the call returns that and fills 1023
  // characters and a terminator.
  EXPECT_EQ(1501,
            Ivi_GetAttributeViString(s.vi, nullptr, IVI_ATTR_ERROR_ELABORATION, 0, 1024, buffer));
  EXPECT_EQ(std::string(1023, 'e'), buffer);
  ViStatus secondary = 0;
  // The primary pointer may be null, and the elaboration is cut to 1023 characters the same way;
  // the read also clears the record, as the next line checks.
  ASSERT_EQ(VI_SUCCESS, Ivi_GetErrorInfo(s.vi, nullptr, &secondary, buffer));
  EXPECT_EQ(std::string(1023, 'e'), buffer);
  EXPECT_EQ("", readString(s.vi, nullptr, IVI_ATTR_ERROR_ELABORATION));
}

// The VI_NULL record keeps secondary code and elaboration as a real session's does, and its error
// attributes can be read through VI_NULL.
TEST(IviStandinErrors, ClearAndTheNullSessionRecord) {
  ASSERT_EQ(VI_SUCCESS, Ivi_ClearErrorInfo(VI_NULL));  // nothing an earlier test left pending
  ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(VI_NULL, VI_FALSE, kDriverError, 3, "none"));
  ViInt32 secondary = 0;
  ASSERT_EQ(VI_SUCCESS,
            Ivi_GetAttributeViInt32(VI_NULL, nullptr, IVI_ATTR_SECONDARY_ERROR, 0, &secondary));
  EXPECT_EQ(3, secondary);
  EXPECT_EQ("none", readString(VI_NULL, nullptr, IVI_ATTR_ERROR_ELABORATION));
  ASSERT_EQ(VI_SUCCESS, Ivi_ClearErrorInfo(VI_NULL));
  ViInt32 primary = 1;
  ASSERT_EQ(VI_SUCCESS,
            Ivi_GetAttributeViInt32(VI_NULL, nullptr, IVI_ATTR_PRIMARY_ERROR, 0, &primary));
  EXPECT_EQ(0, primary);
  // VI_NULL has no other attributes.
  ViBoolean simulate = 0;
  // Only the error attributes exist on VI_NULL; asking for another one fails with the
  // invalid-handle status.
  EXPECT_EQ(IVI_ERROR_INVALID_SESSION_HANDLE,
            Ivi_GetAttributeViBoolean(VI_NULL, nullptr, IVI_ATTR_SIMULATE, 0, &simulate));
}

TEST(IviStandinErrors, UnknownAndDisposedHandlesUseTheThreadsNullRecord) {
  ASSERT_EQ(VI_SUCCESS, Ivi_ClearErrorInfo(VI_NULL));
  // Never opened: the error lands in this thread's VI_NULL record.
  ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(0x7FFFFFF0, VI_FALSE, kDriverError, 0, "stale"));
  // Reading through VI_NULL shows where the set through the unknown handle landed.
  ViStatus primary = 0, secondary = 0;
  ViChar text[1024] = "";
  ASSERT_EQ(VI_SUCCESS, Ivi_GetErrorInfo(VI_NULL, &primary, &secondary, text));
  EXPECT_EQ(kDriverError, primary);
  EXPECT_STREQ("stale", text);
  // Disposed: the same, and reading through the stale handle reads and clears that record.
  ViSession vi = VI_NULL;
  ASSERT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("vexa", "", &vi));
  ASSERT_EQ(VI_SUCCESS, Ivi_Dispose(vi));
  // Storing through a disposed handle still succeeds, because it falls back to the thread's
  // VI_NULL record.
  ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(vi, VI_FALSE, kDriverError, 7, "gone"));
  ASSERT_EQ(VI_SUCCESS, Ivi_GetErrorInfo(vi, &primary, &secondary, text));
  EXPECT_EQ(kDriverError, primary);
  EXPECT_EQ(7, secondary);
  EXPECT_STREQ("gone", text);
  // The read through the stale handle cleared the shared record, so VI_NULL now reads empty.
  ASSERT_EQ(VI_SUCCESS, Ivi_GetErrorInfo(VI_NULL, &primary, &secondary, text));
  EXPECT_EQ(0, primary);
  // Another thread's VI_NULL record is not touched.
  std::thread([] {
    // This thread's record is per-thread, so the overwrite here must not reach the main thread.
    EXPECT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(0x7FFFFFF1, VI_TRUE, -1, 0, "x"));
  }).join();
  ASSERT_EQ(VI_SUCCESS, Ivi_GetErrorInfo(VI_NULL, &primary, &secondary, text));
  EXPECT_EQ(0, primary);
}

// Positions 1 to 9 map to IVI_ERROR_PARAMETER_BASE plus the position, each negative and distinct;
// position 3, for example, gives the base plus 3. Positions outside that range, such as 0 and 10,
// give the generic invalid-parameter status.
TEST(IviStandinErrors, ParameterPositionCodes) {
  std::vector<ViStatus> codes;
  for (ViInt32 n = 1; n <= 9; ++n) {
    const ViStatus code = Ivi_ParamPositionError(n);
    EXPECT_LT(code, 0);
    EXPECT_EQ(IVI_ERROR_PARAMETER_BASE + n, code);
    for (ViStatus other : codes) EXPECT_NE(other, code);
    codes.push_back(code);
  }
  EXPECT_EQ(IVI_ERROR_INVALID_PARAMETER, Ivi_ParamPositionError(0));
  EXPECT_EQ(IVI_ERROR_INVALID_PARAMETER, Ivi_ParamPositionError(10));
}

// Adds one attribute of each of the seven value types with a default, writes each, reads each
// back, then checks how checks, resets and cache invalidation treat the stored value and the
// set-by-user marks.
TEST(IviStandinAttributes, TypedValuesSetCheckResetAndUserMarks) {
  Session s;
  const ViAttr i32 = 1150001, i64 = 1150002, r64 = 1150003, str = 1150004, b = 1150005,
               ses = 1150006, addr = 1150007;
  ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViInt32(s.vi, i32, "I32", 7, 0, nullptr, nullptr, nullptr));
  ASSERT_EQ(VI_SUCCESS,
            Ivi_AddAttributeViInt64(s.vi, i64, "I64", -1, 0, nullptr, nullptr, nullptr));
  ASSERT_EQ(VI_SUCCESS,
            Ivi_AddAttributeViReal64(s.vi, r64, "R64", 0.5, 0, nullptr, nullptr, nullptr));
  ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViString(s.vi, str, "Str", "start", 0, nullptr, nullptr));
  ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViBoolean(s.vi, b, "Bool", VI_TRUE, 0, nullptr, nullptr));
  ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViSession(s.vi, ses, "Ses", 0, 0, nullptr, nullptr));
  ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViAddr(s.vi, addr, "Addr", nullptr, 0, nullptr, nullptr));
  // An id can be added only once per session; the second add fails whatever its type.
  EXPECT_EQ(IVI_ERROR_ATTRIBUTE_EXISTS,
            Ivi_AddAttributeViInt32(s.vi, i32, "again", 0, 0, nullptr, nullptr, nullptr));

  ViInt32 v32 = 0;
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(s.vi, "", i32, 0, &v32));
  EXPECT_EQ(7, v32);
  // Reading a default does not count as a user set.
  EXPECT_EQ(VI_FALSE, Ivi_AttributeWasSetByUser(s.vi, "", i32));

  int marker = 0;
  ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViInt32(s.vi, "", i32, 0, 42));
  ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViInt64(s.vi, "", i64, 0, 1LL << 40));
  ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViReal64(s.vi, "", r64, 0, 2.25));
  ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViString(s.vi, "", str, 0, "changed"));
  ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViBoolean(s.vi, "", b, 0, VI_FALSE));
  ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViSession(s.vi, "", ses, 0, 77));
  // The address is stored but this flag keeps the user mark off, which the check for addr further
  // down relies on.
  ASSERT_EQ(VI_SUCCESS,
            Ivi_SetAttributeViAddr(s.vi, "", addr, IVI_VAL_DONT_MARK_AS_SET_BY_USER, &marker));

  ViInt64 v64 = 0;
  ViReal64 vr = 0;
  ViBoolean vb = 1;
  ViSession vs = 0;
  ViAddr va = nullptr;
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(s.vi, "", i32, 0, &v32));
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt64(s.vi, "", i64, 0, &v64));
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViReal64(s.vi, "", r64, 0, &vr));
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViBoolean(s.vi, "", b, 0, &vb));
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViSession(s.vi, "", ses, 0, &vs));
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViAddr(s.vi, "", addr, 0, &va));
  EXPECT_EQ(42, v32);
  EXPECT_EQ(1LL << 40, v64);
  EXPECT_EQ(2.25, vr);
  EXPECT_EQ(VI_FALSE, vb);
  EXPECT_EQ(77u, vs);
  EXPECT_EQ(&marker, va);
  EXPECT_EQ("changed", readString(s.vi, "", str));
  EXPECT_EQ(VI_TRUE, Ivi_AttributeWasSetByUser(s.vi, "", i32));
  EXPECT_EQ(VI_FALSE, Ivi_AttributeWasSetByUser(s.vi, "", addr));

  // A check leaves the value; a reset restores the default and clears the user's mark.
  ASSERT_EQ(VI_SUCCESS, Ivi_CheckAttributeViInt32(s.vi, "", i32, 0, 5));
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(s.vi, "", i32, 0, &v32));
  EXPECT_EQ(42, v32);
  ASSERT_EQ(VI_SUCCESS, Ivi_ResetAttribute(s.vi, "", i32));
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(s.vi, "", i32, 0, &v32));
  EXPECT_EQ(7, v32);
  EXPECT_EQ(VI_FALSE, Ivi_AttributeWasSetByUser(s.vi, "", i32));
  // A reset clears the current mark but not the record that a user set it once.
  EXPECT_EQ(VI_TRUE, Ivi_AttributeEverSetByUser(s.vi, "", i32));

  // Caching follows sets and invalidation.
  ViBoolean cached = VI_TRUE;
  // r64 was written above, so its value is cached until invalidated.
  ASSERT_EQ(VI_SUCCESS, Ivi_AttributeIsCached(s.vi, "", r64, &cached));
  EXPECT_EQ(VI_TRUE, cached);
  ASSERT_EQ(VI_SUCCESS, Ivi_InvalidateAttribute(s.vi, "", r64));
  ASSERT_EQ(VI_SUCCESS, Ivi_AttributeIsCached(s.vi, "", r64, &cached));
  EXPECT_EQ(VI_FALSE, cached);
}

// One attribute per flag, each refused in its own way, followed by the lookup, type, channel and
// null-pointer errors of the get and set calls.
TEST(IviStandinAttributes, Failures) {
  Session s;
  const ViAttr id = 1150010;
  ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViInt32(s.vi, id, "Guarded", 0, IVI_VAL_NOT_WRITABLE,
                                                nullptr, nullptr, nullptr));
  ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViReal64(s.vi, id + 1, "Hidden", 0, IVI_VAL_NOT_READABLE,
                                                 nullptr, nullptr, nullptr));
  ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViBoolean(s.vi, id + 2, "Absent", 0, IVI_VAL_NOT_SUPPORTED,
                                                  nullptr, nullptr));
  ViInt32 v = 0;
  ViReal64 r = 0;
  ViBoolean b = 0;
  char text[8];
  EXPECT_EQ(IVI_ERROR_ATTR_NOT_WRITABLE, Ivi_SetAttributeViInt32(s.vi, "", id, 0, 1));
  EXPECT_EQ(IVI_ERROR_ATTR_NOT_READABLE, Ivi_GetAttributeViReal64(s.vi, "", id + 1, 0, &r));
  EXPECT_EQ(IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED, Ivi_GetAttributeViBoolean(s.vi, "", id + 2, 0, &b));
  EXPECT_EQ(VI_FALSE, Ivi_AttributeIsAvailable(s.vi, id + 2));
  EXPECT_EQ(VI_TRUE, Ivi_AttributeIsAvailable(s.vi, id));
  EXPECT_EQ(VI_FALSE, Ivi_AttributeIsAvailable(s.vi, 1159999));
  EXPECT_EQ(IVI_ERROR_INVALID_ATTRIBUTE, Ivi_GetAttributeViInt32(s.vi, "", 1159999, 0, &v));
  // The attribute is readable, so the read gets past the access check and fails on reading an
  // Int32 attribute as a Real64.
  EXPECT_EQ(IVI_ERROR_TYPES_DO_NOT_MATCH, Ivi_GetAttributeViReal64(s.vi, "", id, 0, &r));
  // The attribute is not multi-channel, so any channel name is refused, not just an unknown one.
  EXPECT_EQ(IVI_ERROR_CHANNEL_NAME_NOT_ALLOWED, Ivi_GetAttributeViInt32(s.vi, "0", id, 0, &v));
  EXPECT_EQ(IVI_ERROR_NULL_POINTER, Ivi_GetAttributeViInt32(s.vi, "", id, 0, nullptr));
  // A null buffer with a nonzero size is an error; only size 0 turns a null buffer into a size
  // query.
  EXPECT_EQ(IVI_ERROR_NULL_POINTER,
            Ivi_GetAttributeViString(s.vi, "", IVI_ATTR_DRIVER_PREFIX, 0, 8, nullptr));
  EXPECT_EQ(IVI_ERROR_NULL_POINTER,
            Ivi_SetAttributeViString(s.vi, "", IVI_ATTR_DRIVER_PREFIX, 0, nullptr));
  // The error attributes are read-only; Ivi_SetErrorInfo is the way to write them.
  EXPECT_EQ(IVI_ERROR_ATTR_NOT_WRITABLE,
            Ivi_SetAttributeViInt32(s.vi, "", IVI_ATTR_PRIMARY_ERROR, 0, 1));
  // Flags can change after the add.
  ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeFlags(s.vi, id, 0));
  // Clearing the flags made the attribute writable, so the same write now succeeds.
  EXPECT_EQ(VI_SUCCESS, Ivi_SetAttributeViInt32(s.vi, "", id, 0, 1));
  ViInt32 flags = -1;
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeFlags(s.vi, id + 1, &flags));
  // The flags read back are exactly those given at the add.
  EXPECT_EQ(IVI_VAL_NOT_READABLE, flags);
  // Callbacks are not supported by the stand-in.
  auto write = [](ViSession, ViSession, ViConstString, ViAttr, ViInt32) -> ViStatus { return 0; };
  EXPECT_EQ(IVI_ERROR_FUNCTION_NOT_SUPPORTED,
            Ivi_AddAttributeViInt32(s.vi, id + 3, "Cb", 0, 0, nullptr, write, nullptr));
  (void)text;
}

// Rows trace the buffer rule for "abc", which needs 4 bytes: size 0 returns 4 and writes nothing;
// size 2 returns 4 and writes "a" plus NUL; sizes 4 and 10 return 0 with the whole string; size -1
// is taken as no limit.
TEST(IviStandinAttributes, StringBufferRule) {
  Session s;
  ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViString(s.vi, "", IVI_ATTR_RESOURCE_DESCRIPTOR, 4, "abc"));
  struct Case {
    ViInt32 size;
    ViStatus result;
    const char *text;
  };
  const Case cases[] = {
      {0, 4, "zzzzzzz"}, {2, 4, "a"}, {4, 0, "abc"}, {10, 0, "abc"}, {-1, 0, "abc"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    // Seven z's and a NUL make any untouched buffer visible as "zzzzzzz".
    char buffer[8] = "zzzzzzz";
    EXPECT_EQ(c.result,
              Ivi_GetAttributeViString(s.vi, "", IVI_ATTR_RESOURCE_DESCRIPTOR, 0, c.size, buffer));
    EXPECT_STREQ(c.text, buffer);
  }
}

// Names come back for added and inherent attributes; a size-0 call returns the needed size, and
// without a session only the inherent names resolve.
TEST(IviStandinAttributes, NamesOfAttributes) {
  Session s;
  ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViInt32(s.vi, 1150020, "Acquisition Type", 0, 0, nullptr,
                                                nullptr, nullptr));
  char name[256] = {0};
  EXPECT_EQ(VI_SUCCESS, Ivi_GetAttributeName(s.vi, 1150020, name, 256));
  EXPECT_STREQ("Acquisition Type", name);
  EXPECT_EQ(VI_SUCCESS, Ivi_GetAttributeName(s.vi, IVI_ATTR_RANGE_CHECK, name, 256));
  EXPECT_STREQ("Range Check", name);
  // "Acquisition Type" is 16 characters, so 17 bytes with the NUL.
  EXPECT_EQ(17, Ivi_GetAttributeName(s.vi, 1150020, name, 0));
  EXPECT_EQ(IVI_ERROR_INVALID_ATTRIBUTE, Ivi_GetAttributeName(s.vi, 1159999, name, 256));
  // Without a session only the inherent attributes have names.
  EXPECT_EQ(VI_SUCCESS, Ivi_GetAttributeName(VI_NULL, IVI_ATTR_CHANNEL_COUNT, name, 256));
  EXPECT_STREQ("Channel Count", name);
  EXPECT_EQ(IVI_ERROR_INVALID_SESSION_HANDLE, Ivi_GetAttributeName(VI_NULL, 1150020, name, 256));
}

// Builds three channels and a multi-channel attribute, then covers case-insensitive channel
// lookup, per-channel values and marks, one-based indexing, restriction to some channels and a
// second repeated capability.
TEST(IviStandinAttributes, ChannelsAndRepeatedCapabilities) {
  Session s;
  ASSERT_EQ(VI_SUCCESS, Ivi_BuildChannelTable(s.vi, "0, 1,VAL_EXTERNAL", VI_FALSE));
  ViInt32 count = 0;
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(s.vi, "", IVI_ATTR_CHANNEL_COUNT, 0, &count));
  EXPECT_EQ(3, count);
  const ViAttr range = 1250001;
  ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViReal64(s.vi, range, "Vertical Range", 1.0,
                                                 IVI_VAL_MULTI_CHANNEL, nullptr, nullptr, nullptr));
  // Channel names match case-insensitively; this write and the read through "VAL_EXTERNAL" reach
  // the same per-channel value.
  ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViReal64(s.vi, "val_external", range, 0, 5.0));
  ViReal64 value = 0;
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViReal64(s.vi, "VAL_EXTERNAL", range, 0, &value));
  EXPECT_EQ(5.0, value);
  // Channels not written keep the default given at the add.
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViReal64(s.vi, "1", range, 0, &value));
  EXPECT_EQ(1.0, value);
  EXPECT_EQ(VI_TRUE, Ivi_AttributeWasSetByUser(s.vi, "Val_External", range));
  EXPECT_EQ(VI_FALSE, Ivi_AttributeWasSetByUser(s.vi, "0", range));
  EXPECT_EQ(IVI_ERROR_UNKNOWN_CHANNEL_NAME, Ivi_GetAttributeViReal64(s.vi, "7", range, 0, &value));
  // A multi-channel attribute needs a channel; an empty name is not a default.
  EXPECT_EQ(IVI_ERROR_CHANNEL_NAME_REQUIRED, Ivi_GetAttributeViReal64(s.vi, "", range, 0, &value));
  // The duplicate check is case-insensitive too.
  EXPECT_EQ(IVI_ERROR_DUPLICATE_CHANNEL_STRING, Ivi_AddToChannelTable(s.vi, "val_external"));

  ViConstString coerced = nullptr;
  ViInt32 index = 0;
  // Coercion trims the spaces and returns the spelling given to the table.
  ASSERT_EQ(VI_SUCCESS, Ivi_CoerceChannelName(s.vi, " val_EXTERNAL ", &coerced));
  EXPECT_STREQ("VAL_EXTERNAL", coerced);
  ASSERT_EQ(VI_SUCCESS, Ivi_GetChannelIndex(s.vi, "1", &index));
  // Indices are one-based in table order: "0" is 1 and "1" is 2.
  EXPECT_EQ(2, index);
  ASSERT_EQ(VI_SUCCESS, Ivi_GetNthChannelString(s.vi, 3, &coerced));
  EXPECT_STREQ("VAL_EXTERNAL", coerced);
  EXPECT_EQ(IVI_ERROR_INDEX_IS_ONE_BASED, Ivi_GetNthChannelString(s.vi, 0, &coerced));
  EXPECT_EQ(IVI_ERROR_INDEX_IS_TOO_HIGH, Ivi_GetNthChannelString(s.vi, 4, &coerced));

  // Restricted to some channels; another repeated capability with a single instance.
  ASSERT_EQ(VI_SUCCESS, Ivi_RestrictAttrToChannels(s.vi, range, "0,1"));
  EXPECT_EQ(IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED,
            Ivi_ValidateAttrForChannel(s.vi, "VAL_EXTERNAL", range));
  EXPECT_EQ(VI_SUCCESS, Ivi_ValidateAttrForChannel(s.vi, "0", range));
  // A repeated capability with one instance lets an empty selector mean that instance, as the read
  // below shows.
  ASSERT_EQ(VI_SUCCESS, Ivi_BuildRepCapTable(s.vi, "Trigger", "TriggerA"));
  ASSERT_EQ(VI_SUCCESS, Ivi_AddRepeatedAttributeViInt32(s.vi, 1150030, "Trigger", "Level", 3, 0,
                                                        nullptr, nullptr, nullptr));
  ViInt32 level = 0;
  ASSERT_EQ(VI_SUCCESS,
            Ivi_GetAttributeViInt32(s.vi, "", 1150030, 0, &level));  // the only instance
  EXPECT_EQ(3, level);
  ASSERT_EQ(VI_SUCCESS, Ivi_CoerceRepCapName(s.vi, "trigger", "triggera", &coerced));
  EXPECT_STREQ("TriggerA", coerced);
}

// A coerced vertical-range table: 0-0.2 -> 0.2, 0.2-1 -> 1, 1-1e8 -> 1 (catch-all).
TEST(IviStandinRangeTables, CoercedTableLookups) {
  // Builds a three-entry coerced table, checks value, index and coerced-value lookups against it,
  // then attaches it to an attribute so that writes are coerced and bad values refused.
  Session s;
  IviRangeTablePtr table = nullptr;
  ASSERT_EQ(VI_SUCCESS, Ivi_RangeTableNew(s.vi, 3, IVI_VAL_COERCED, VI_TRUE, VI_TRUE, &table));
  ASSERT_EQ(VI_SUCCESS, Ivi_SetRangeTableEntry(table, 0, 0.0, 0.2, 0.2, "low", 10));
  ASSERT_EQ(VI_SUCCESS, Ivi_SetRangeTableEntry(table, 1, 0.2, 1.0, 1.0, nullptr, 20));
  ASSERT_EQ(VI_SUCCESS, Ivi_SetRangeTableEntry(table, 2, 1.0, 1e8, 1.0, nullptr, 30));
  // The table was created with room for 3 entries, so index 3 is past its end.
  EXPECT_EQ(IVI_ERROR_INDEX_IS_TOO_HIGH, Ivi_SetRangeTableEntry(table, 3, 0, 0, 0, nullptr, 0));
  ViInt32 n = 0;
  ASSERT_EQ(VI_SUCCESS, Ivi_GetRangeTableNumEntries(table, &n));
  EXPECT_EQ(3, n);

  struct Case {
    ViReal64 value;
    ViStatus status;
    ViInt32 index;
    ViReal64 coerced;
  };
  // Each row traces a lookup: 0.1 falls in 0 to 0.2 and coerces to 0.2; 0.2 sits on the first
  // boundary and still takes entry 0; 500 takes the catch-all entry 2. Values outside every entry
  // fail and leave index and coerced as they were.
  const Case cases[] = {{0.1, VI_SUCCESS, 0, 0.2},
                        {0.2, VI_SUCCESS, 0, 0.2},
                        {0.5, VI_SUCCESS, 1, 1.0},
                        {500, VI_SUCCESS, 2, 1.0},
                        {-1, IVI_ERROR_INVALID_VALUE, -1, 0},
                        {2e8, IVI_ERROR_INVALID_VALUE, -1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    ViInt32 index = -1;
    ViReal64 coerced = 0;
    EXPECT_EQ(c.status, Ivi_GetViReal64EntryFromValue(c.value, table, nullptr, nullptr, &coerced,
                                                      &index, nullptr, nullptr));
    EXPECT_EQ(c.index, index);
    EXPECT_EQ(c.coerced, coerced);
  }
  ViReal64 minimum = -1, coerced = 0;
  ViConstString command = nullptr;
  ViInt32 commandValue = 0, index = -1;
  ASSERT_EQ(VI_SUCCESS, Ivi_GetViReal64EntryFromIndex(0, table, &minimum, nullptr, &coerced,
                                                      &command, &commandValue));
  EXPECT_EQ(0.0, minimum);
  EXPECT_EQ(0.2, coerced);
  EXPECT_STREQ("low", command);
  EXPECT_EQ(10, commandValue);
  EXPECT_EQ(IVI_ERROR_INDEX_IS_TOO_HIGH,
            Ivi_GetViReal64EntryFromIndex(3, table, nullptr, nullptr, nullptr, nullptr, nullptr));
  // Coerced value 1.0 appears in entries 1 and 2; the lookup returns entry 1, whose minimum is
  // 0.2.
  ASSERT_EQ(VI_SUCCESS, Ivi_GetViReal64EntryFromCoercedVal(1.0, table, &minimum, nullptr, &index,
                                                           nullptr, nullptr));
  EXPECT_EQ(1, index);  // the first entry in table order with that coerced value
  EXPECT_EQ(0.2, minimum);
  EXPECT_EQ(IVI_ERROR_INVALID_RANGE_TABLE, Ivi_GetRangeTableNumEntries(nullptr, &n));

  // The table coerces and checks the values of an attribute.
  ASSERT_EQ(VI_SUCCESS,
            Ivi_AddAttributeViReal64(s.vi, 1150040, "Range", 1.0, 0, nullptr, nullptr, table));
  // The table coerces on write, so 0.05 is stored as 0.2.
  ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViReal64(s.vi, "", 1150040, 0, 0.05));
  ViReal64 value = 0;
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViReal64(s.vi, "", 1150040, 0, &value));
  EXPECT_EQ(0.2, value);
  EXPECT_EQ(IVI_ERROR_INVALID_VALUE, Ivi_SetAttributeViReal64(s.vi, "", 1150040, 0, -3.0));
  // A check applies the same table as a write, so -3.0 is refused here too.
  EXPECT_EQ(IVI_ERROR_INVALID_VALUE, Ivi_CheckAttributeViReal64(s.vi, "", 1150040, 0, -3.0));
  EXPECT_EQ(VI_SUCCESS, Ivi_RangeTableFree(s.vi, table, VI_TRUE));
}

// A caller's own constant table, as built at load time: the engine only reads it.
TEST(IviStandinRangeTables, CallerTablesWithInt32Lookups) {
  // Entries are minimum, maximum, coerced value, command string and command value; the count is
  // found by walking to IVI_RANGE_TABLE_LAST_ENTRY, which gives 3 here.
  IviRangeTableEntry entries[] = {{0, 75, 50, nullptr, 0},
                                  {75, 150, 100, nullptr, 0},
                                  {150, 250, 200, nullptr, 0},
                                  IVI_RANGE_TABLE_LAST_ENTRY};
  IviRangeTable table = {IVI_VAL_COERCED, VI_TRUE, VI_TRUE, nullptr, entries};
  ViInt32 n = 0, coerced = 0, index = -1;
  ASSERT_EQ(VI_SUCCESS, Ivi_GetRangeTableNumEntries(&table, &n));
  EXPECT_EQ(3, n);
  // 120 lies in 75 to 150, so it coerces to 100 at index 1.
  ASSERT_EQ(VI_SUCCESS, Ivi_GetViInt32EntryFromValue(120, &table, nullptr, nullptr, &coerced,
                                                     &index, nullptr, nullptr));
  EXPECT_EQ(100, coerced);
  EXPECT_EQ(1, index);
  ASSERT_EQ(VI_SUCCESS,
            Ivi_GetViInt32EntryFromIndex(2, &table, nullptr, nullptr, &coerced, nullptr, nullptr));
  EXPECT_EQ(200, coerced);
  ASSERT_EQ(VI_SUCCESS, Ivi_GetViInt32EntryFromCoercedVal(50, &table, nullptr, nullptr, &index,
                                                          nullptr, nullptr));
  EXPECT_EQ(0, index);
  // 300 is above the last maximum of 250, so no entry takes it.
  EXPECT_EQ(IVI_ERROR_INVALID_VALUE,
            Ivi_GetViInt32EntryFromValue(300, &table, nullptr, nullptr, &coerced, nullptr, nullptr,
                                         nullptr));
  // Ending the table early shortens it.
  ASSERT_EQ(VI_SUCCESS, Ivi_SetRangeTableEnd(&table, 1));
  // Ivi_SetRangeTableEnd wrote a terminator at index 1 of the caller's array, so only the first
  // entry remains.
  ASSERT_EQ(VI_SUCCESS, Ivi_GetRangeTableNumEntries(&table, &n));
  EXPECT_EQ(1, n);
}

// Writes a logical-name file and points VEXA_IVI_LOGICAL_NAMES at it. Each line holds name,
// resource and optional options separated by "|"; lines starting with "#" and blank lines are
// skipped and fields are trimmed.
TEST(IviStandinLogicalNames, ResolvedFromTheNamedFile) {
  char path[] = "/tmp/ivi_logical_names_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string content =
      "# logical names\n\nScope1 | PXI1Slot2 | Simulate=1,DriverSetup=Model:3470\nbare|PXI1Slot3\n";
  ASSERT_EQ(static_cast<ssize_t>(content.size()), write(fd, content.data(), content.size()));
  close(fd);
  ASSERT_EQ(0, setenv("VEXA_IVI_LOGICAL_NAMES", path, 1));

  struct Case {
    const char *name, *options;
    ViBoolean logical;
    const char *resource, *resolvedOptions;
  };
  // Names match case-insensitively; the file's options come first and the caller's are joined
  // after a comma. An entry without options gives only the caller's, and a name not in the file
  // passes through unchanged with logical VI_FALSE.
  const Case cases[] = {
      {"scope1", "", VI_TRUE, "PXI1Slot2", "Simulate=1,DriverSetup=Model:3470"},
      {"Scope1", "RangeCheck=0", VI_TRUE, "PXI1Slot2",
       "Simulate=1,DriverSetup=Model:3470,RangeCheck=0"},
      {"BARE", "Cache=0", VI_TRUE, "PXI1Slot3", "Cache=0"},
      {"PXI1Slot4", "Simulate=1", VI_FALSE, "PXI1Slot4", "Simulate=1"},
      {"PXI1Slot4", nullptr, VI_FALSE, "PXI1Slot4", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    char resource[256], options[256];
    // logical starts at 7 so each row proves it was written.
    ViBoolean logical = 7;
    ASSERT_EQ(VI_SUCCESS,
              Ivi_GetInfoFromResourceName(c.name, c.options, resource, options, &logical));
    EXPECT_EQ(c.logical, logical);
    EXPECT_STREQ(c.resource, resource);
    EXPECT_STREQ(c.resolvedOptions, options);
  }
  // A long resource name is cut to 255 characters.
  const std::string longName(300, 'r');
  char resource[256], options[256];
  ViBoolean logical = 0;
  ASSERT_EQ(VI_SUCCESS,
            Ivi_GetInfoFromResourceName(longName.c_str(), "", resource, options, &logical));
  EXPECT_EQ(longName.substr(0, 255), resource);
  EXPECT_EQ(IVI_ERROR_NULL_POINTER,
            Ivi_GetInfoFromResourceName(nullptr, "", resource, options, &logical));

  // With the variable unset no file is read, so the same name now resolves as a plain resource.
  ASSERT_EQ(0, unsetenv("VEXA_IVI_LOGICAL_NAMES"));
  ASSERT_EQ(VI_SUCCESS, Ivi_GetInfoFromResourceName("Scope1", "", resource, options, &logical));
  EXPECT_EQ(VI_FALSE, logical);
  std::remove(path);
}

// The loop a traced export runs: size query, read, next size query, until nothing is pending.
TEST(IviStandinInterchange, WarningsAreReadOneByOne) {
  // "A" is logged normally and "Bee" through the test control into the same queue, oldest first.
  Session s;
  ASSERT_EQ(VI_SUCCESS, Ivi_LogInterchangeWarning(s.vi, "A"));
  ASSERT_EQ(VI_SUCCESS, ivistandin_QueueInterchangeWarning(s.vi, "Bee"));
  // A size query reports the head's size: "A" needs 2 bytes.
  EXPECT_EQ(2, Ivi_GetNextInterchangeCheckString(s.vi, 0, nullptr));
  char buffer[8];
  ASSERT_EQ(VI_SUCCESS, Ivi_GetNextInterchangeCheckString(s.vi, 2, buffer));
  EXPECT_STREQ("A", buffer);
  // "Bee" needs 4 bytes; a 2-byte buffer gets "B" and the size, and the warning stays at the head.
  EXPECT_EQ(4, Ivi_GetNextInterchangeCheckString(s.vi, 2, buffer));  // too small: it stays queued
  EXPECT_STREQ("B", buffer);
  ASSERT_EQ(VI_SUCCESS, Ivi_GetNextInterchangeCheckString(s.vi, 8, buffer));
  EXPECT_STREQ("Bee", buffer);
  EXPECT_EQ(1, Ivi_GetNextInterchangeCheckString(s.vi, 0, nullptr));  // nothing pending: ""
  ASSERT_EQ(VI_SUCCESS, Ivi_LogInterchangeWarning(s.vi, "C"));
  // Resetting the interchange check keeps queued warnings, so "C" is still reported; only
  // Ivi_ClearInterchangeWarnings empties the queue.
  ASSERT_EQ(VI_SUCCESS, Ivi_ResetInterchangeCheck(s.vi));
  EXPECT_EQ(2, Ivi_GetNextInterchangeCheckString(s.vi, 0, nullptr));
  ASSERT_EQ(VI_SUCCESS, Ivi_ClearInterchangeWarnings(s.vi));
  EXPECT_EQ(1, Ivi_GetNextInterchangeCheckString(s.vi, 0, nullptr));
  EXPECT_EQ(IVI_ERROR_NULL_POINTER, Ivi_LogInterchangeWarning(s.vi, nullptr));
  EXPECT_EQ(IVI_ERROR_INVALID_SESSION_HANDLE,
            Ivi_GetNextInterchangeCheckString(VI_NULL, 0, nullptr));
}

// The caller flag makes lock and unlock idempotent for one caller. Levels go 1, 2, 2 on the three
// locks, then 1, 1, 0 on the three unlocks, so a fourth unlock finds the session unlocked.
TEST(IviStandinLocks, RecursiveLockWithCallerFlag) {
  Session s;
  ASSERT_EQ(VI_SUCCESS, Ivi_LockSession(s.vi, nullptr));
  ViBoolean has = VI_FALSE;
  ASSERT_EQ(VI_SUCCESS, Ivi_LockSession(s.vi, &has));
  EXPECT_EQ(VI_TRUE, has);
  ASSERT_EQ(VI_SUCCESS, Ivi_LockSession(s.vi, &has));  // already VI_TRUE: nothing more taken
  ASSERT_EQ(VI_SUCCESS, Ivi_UnlockSession(s.vi, &has));
  EXPECT_EQ(VI_FALSE, has);
  ASSERT_EQ(VI_SUCCESS, Ivi_UnlockSession(s.vi, &has));  // already VI_FALSE: nothing released
  ASSERT_EQ(VI_SUCCESS, Ivi_UnlockSession(s.vi, nullptr));
  EXPECT_EQ(IVI_ERROR_SESSION_NOT_LOCKED, Ivi_UnlockSession(s.vi, nullptr));
  EXPECT_EQ(IVI_ERROR_INVALID_SESSION_HANDLE, Ivi_LockSession(VI_NULL, nullptr));
}

// Call counts start from the reset, and a forced result replaces the return of just the next call
// to the named function.
TEST(IviStandinControl, ForcedResultsAndCallCounts) {
  ivistandin_ResetControl();
  Session s;
  // Opening the Session is the only Ivi_SpecificDriverNew call since the reset.
  EXPECT_EQ(1, ivistandin_CallCount("Ivi_SpecificDriverNew"));
  // -1 marks a function the counters do not know, unlike 0 for a known one not yet called.
  EXPECT_EQ(-1, ivistandin_CallCount("Ivi_NoSuchFunction"));
  ASSERT_EQ(VI_SUCCESS, ivistandin_ForceNextResult("Ivi_ValidateSession", kDriverError));
  ASSERT_EQ(VI_SUCCESS, ivistandin_ForceNextResult("Ivi_Simulating", 0));
  EXPECT_EQ(kDriverError, Ivi_ValidateSession(s.vi));
  EXPECT_EQ(VI_SUCCESS, Ivi_ValidateSession(s.vi));  // only the next call
  EXPECT_EQ(VI_FALSE, Ivi_Simulating(s.vi));
  EXPECT_EQ(VI_TRUE, Ivi_Simulating(s.vi));
  // The forced call counts too, so two calls were made.
  EXPECT_EQ(2, ivistandin_CallCount("Ivi_ValidateSession"));
  EXPECT_EQ(IVI_ERROR_INVALID_PARAMETER, ivistandin_ForceNextResult("Ivi_Nothing", 0));
  ASSERT_EQ(VI_SUCCESS, ivistandin_ForceNextResult("Ivi_Dispose", 0));
  // Without this reset the forced result would answer the Session destructor's Ivi_Dispose.
  ivistandin_ResetControl();  // forgets the forced result
  EXPECT_EQ(0, ivistandin_CallCount("Ivi_ValidateSession"));
  // A function no caller relies on answers "not supported".
  EXPECT_EQ(IVI_ERROR_FUNCTION_NOT_SUPPORTED, Ivi_ApplyDefaultSetup(s.vi));
  EXPECT_EQ(IVI_ERROR_FUNCTION_NOT_SUPPORTED,
            Ivi_GetViInt64EntryFromValue(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr));
}

// dlopen("libivi.so") in a process that linked libivi.so.2 finds the same object and its state.
TEST(IviStandinLibrary, OpenedByNameIsTheLinkedEngine) {
  // RTLD_NOLOAD returns a handle only if the library is already in the process, which proves the
  // test linked libivi.so.2.
  void *self = dlopen("libivi.so.2", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(nullptr, self);
  void *byName = dlopen("libivi.so", RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(nullptr, byName) << dlerror();
  // The dynamic loader returns the same handle when the unversioned name resolves to the object
  // already loaded.
  EXPECT_EQ(self, byName);
  auto simulating = reinterpret_cast<ViBoolean (*)(ViSession)>(dlsym(byName, "Ivi_Simulating"));
  ASSERT_NE(nullptr, simulating);
  Session s("Simulate=1");
  // The session was opened through the linked symbols, so a true answer through dlsym shows the
  // two names share one session table.
  EXPECT_EQ(VI_TRUE, simulating(s.vi));
  // Each successful dlopen raised the library's reference count, so each is matched by its own
  // dlclose.
  dlclose(byName);
  dlclose(self);
}

}  // namespace
