// Readable text: the json1 plain-text layout and the retries of translateErrorStatus, with the
// local fake translators and the installed English error-text files (share.dir points at
// platform/share through VEXA_TEST_SHARE, in a private mount namespace).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fakeXlators.h"
#include "foundation/StatusCodes.h"
#include "shareDir.h"
#include "zumxl/translateErrorStatus.h"
#include "zuxlator/Session.h"
#include "zuxlator/json1.h"

namespace {

// An empty string stands in for a missing JSON, as in the error-file tests.
std::string json(const zuerr::Status& s) { return s.json ? s.json : ""; }

// Builds a status with a code and, when given, a payload naming the translator, the json1 document
// and any nested errors.
struct Input {
  Input(int32_t code, const char* payload) {
    status.setCode(code);
    if (payload != nullptr) status.setJson(payload);
  }
  zuerr::Status status;
};

class Layout : public ::testing::Test {
 protected:
  // Runs once for the suite and asserts that VEXA_TEST_SHARE is set. share.dir must point at the
  // installed share tree before any session or default translator looks for error files.
  static void SetUpTestSuite() {
    const char* share = std::getenv("VEXA_TEST_SHARE");
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(testing_share::pointShareDirAt(share));
  }
  void SetUp() override {
    // Counters are cleared before the session is created, so each test's creation counts and call
    // logs start from zero.
    fake::reset();
    session = zuxlator::Session::create(status);
    ASSERT_NE(session, nullptr);
  }
  void TearDown() override { zuxlator::Session::destroy(session); }

  // The raw text of one layout, with the status it leaves.
  std::string raw(int32_t code, const char* payload, uint32_t flags) {
    Input in(code, payload);
    zuhtl::String text;
    // Language 0 with the caller's flags; any failure goes into the fixture's status, which
    // callers reset between cases.
    zuxlator::json1::translateErrStatusToRawText(session, in.status, 0, flags, &text, status);
    return text.c_str();
  }

  zuerr::Status status;
  zuxlator::Session* session = nullptr;
};

// A fake top level with one elaboration, one usage with a single value and one usage with a list,
// plus a nested error -9 handled by fake as well.
const char kWorkedExample[] =
    R"({"translator":"fake","json1":{"dynamic":[{"type":"elaboration","value":"E"},)"
    R"({"type":"usage","key":"K","value":"V"},{"type":"usage","key":"L","value":["A","B"]}]},)"
    R"("nested_error":{"code":-9,"translator":"fake"}})";

// As the cases show, bit 1 adds the static description, 2 the dynamic items, 4 the debug items and
// 8 the nested errors. For example, 11 is 8 + 2 + 1 and prints everything but debug, while 3 drops
// the nested "S-9". Each nested level is indented three spaces deeper and set off by a blank line.
TEST_F(Layout, PlainTextLaysOutLevelsAndItems) {
  struct Case {
    const char* what;
    int32_t code;
    const char* payload;
    uint32_t flags;
    const char* expected;
  } cases[] = {
      {"worked example", -1, kWorkedExample, 11, "S-1\nE\nK: V\nL: A, B\n\n   S-9"},
      {"without nested errors", -1, kWorkedExample, 3, "S-1\nE\nK: V\nL: A, B"},
      {"dynamic items alone", -1, kWorkedExample, 2, "E\nK: V\nL: A, B"},
      {"nested inside nested", -1,
       R"({"translator":"fake","nested_error":{"code":-2,"translator":"fake",)"
       R"("json1":{"dynamic":[{"key":"k","value":"v"}]},)"
       R"("nested_error":{"code":-3,"translator":"fake"}}})",
       9, "S-1\n\n   S-2\n   \n   k: v\n\n      S-3"},
      {"nested array, depth first", -1,
       R"({"translator":"fake","nested_error":[{"code":-2,"translator":"fake",)"
       R"("nested_error":{"code":-4,"translator":"fake"}},{"code":-3,"translator":"fake"}]})",
       9, "S-1\n\n   S-2\n\n      S-4\n\n   S-3"},
      {"elaboration runs on", -1,
       R"({"translator":"fake","json1":{"dynamic":[{"type":"usage","key":"K","value":"V"},)"
       R"({"type":"elaboration","value":"E"}]}})",
       3, "S-1\n\nK: VE"},
      {"empty key, no type", -1,
       R"({"translator":"fake","json1":{"dynamic":[{"key":"","value":"V"},{"value":[]}]}})", 3,
       "S-1\n\nV"},
      {"escapes decoded", -1,
       R"({"translator":"fake","json1":{"dynamic":[{"key":"K\"q","value":"a\nb\u00e9"}]}})", 3,
       "S-1\n\nK\"q: a\nb\xc3\xa9"},
      {"debug items", -1,
       R"({"translator":"fake","json1":{"dynamic":[{"key":"d","value":"1"}],)"
       R"("debug":[{"key":"g","value":"2"}]}})",
       5, "S-1\n\ng: 2"},
      {"debug and dynamic", -1,
       R"({"translator":"fake","json1":{"dynamic":[{"key":"d","value":"1"}],)"
       R"("debug":[{"key":"g","value":"2"}]}})",
       7, "S-1\n\nd: 1\n\ng: 2"},
      {"dynamic not an array", -1, R"({"translator":"fake","json1":{"dynamic":{"key":"d"}}})", 3,
       "S-1"},
      {"nested errors ask for nested debug items", -1,
       R"({"translator":"fake","nested_error":{"code":-2,"translator":"fake",)"
       R"("json1":{"debug":[{"key":"g","value":"2"}]}}})",
       12, "   S-2\n   \n   \n   g: 2"},
      {"flags 0", -1, kWorkedExample, 0, ""},
      {"code 0", 0, kWorkedExample, 15, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    status.code = 0;
    EXPECT_EQ(raw(c.code, c.payload, c.flags), c.expected);
    EXPECT_EQ(status.code, 0) << json(status);
  }
}

// Each case checks only that the level failed with invalidParameter and that the JSON names the
// reason. setJson("{}") clears the previous case's JSON, so find cannot match text left over from
// it.
TEST_F(Layout, BadDocumentsAndNestedErrorsFailTheLevel) {
  struct Case {
    const char* what;
    const char* payload;
    const char* expected;
  } cases[] = {
      {"item not an object", R"({"translator":"fake","json1":{"dynamic":["x"]}})",
       R"("formatDynamicReportItems":"json1 dynamic object invalid. each array item must be an object","json1DynamicObjectBegin":"[\"x\"]}")"},
      {"numeric value", R"({"translator":"fake","json1":{"dynamic":[{"key":"k","value":5}]}})",
       R"("formatDynamicReportItems":"json1 dynamic object invalid. value can only be string","value type":3)"},
      {"numeric element",
       R"({"translator":"fake","json1":{"dynamic":[{"key":"k","value":["a",{}]}]}})",
       R"(value can only be string","value type":6)"},
      {"nested error string", R"({"translator":"fake","nested_error":"x"})",
       R"("translateErrStatusToFormattedText":"nested_error contains invalid json type","json":"{\"translator\":\"fake\",\"nested_error\":\"x\"}","jsonz_type":4)"},
      {"nested array element",
       R"({"translator":"fake","nested_error":[{"code":-2,"translator":"fake"},3]})",
       R"("nested_error contains invalid json type on one of the element","json":"{\"translator\":\"fake\",\"nested_error\":[{\"code\":-2,\"translator\":\"fake\"},3]}","invalid json_type":3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    status.code = 0;
    status.setJson("{}");
    raw(-1, c.payload, 11);
    EXPECT_EQ(status.code, zuapalerr_invalidParameter) << json(status);
    if (c.expected != nullptr) {
      EXPECT_NE(json(status).find(c.expected), std::string::npos) << json(status);
    }
  }
}

// Every level tells the translator whether its debug items are read: only for debug text; any
// other caller of a dynamic description is told they are.
TEST_F(Layout, TranslatorsLearnWhetherTheDebugItemsAreRead) {
  // With 11 the debug bit is off, so the top level and the nested -9 level are both told false;
  // with 15 both are told true, giving two entries each time.
  for (const uint32_t flags : {11u, 15u}) {
    SCOPED_TRACE(flags);
    fake::reset();
    status.code = 0;
    raw(-1, kWorkedExample, flags);
    EXPECT_EQ(status.code, 0) << json(status);
    EXPECT_EQ(fake::counters().debugItemsRead, std::vector<bool>(2, flags == 15u));
  }
  // Once the layouts have finished the flag reads true again, so a later caller is not left with a
  // level's false.
  EXPECT_TRUE(zuxlator::debugItemsRead());
  fake::reset();
  // A direct session call, outside any layout, is told that the debug items are read; its text
  // goes back to defaultAllocator with size 0.
  zuxlator::defaultAllocator(session->getDynamicDesc(kWorkedExample, 0, "json1",
                                                     &zuxlator::defaultAllocator, nullptr, status),
                             0, nullptr, nullptr);
  EXPECT_EQ(fake::counters().debugItemsRead, std::vector<bool>{true});
}

// Wraps depth objects of code -2 around a final -3 object. The outermost object becomes the top
// level's payload, so its own code is never shown.
std::string chain(int depth) {
  std::string payload;
  for (int i = 0; i < depth; ++i) payload += R"({"code":-2,"translator":"fake","nested_error":)";
  payload += R"({"code":-3,"translator":"fake"})";
  for (int i = 0; i < depth; ++i) payload += "}";
  return payload;
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Searching again from at + 1 would count overlapping matches; "S-2" cannot overlap itself, so n
  // is the number of -2 lines.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(Layout, DeepNestingIsCappedWithoutExhaustingTheStack) {
  // The payload is the first link: 199 more links and the last error, 200 levels below the top.
  std::string text = raw(-1, chain(200).c_str(), 9);
  EXPECT_EQ(status.code, 0) << json(status);
  EXPECT_EQ(count(text, "S-2"), 199u);
  EXPECT_NE(text.find(std::string(3 * 200, ' ') + "S-3"), std::string::npos);
  // Far deeper than any reader goes: the top level stands, nothing recurses past the cap.
  status.code = 0;
  status.setJson("{}");
  text = raw(-1, chain(5000).c_str(), 9);
  // rfind from position 0 only tests whether the text starts with "S-1".
  EXPECT_EQ(text.rfind("S-1", 0), 0u);
  // No run of 3 * (kMaxNesting + 1) spaces means that no line is indented past the capped depth.
  EXPECT_EQ(text.find(std::string(3 * (zuxlator::json1::kMaxNesting + 1), ' ')), std::string::npos);
}

// The indent is applied after every newline, including one inside a value, so "x\r\ny" becomes
// "x\r\n   y". The blank separator line inside the level gets the indent too.
TEST_F(Layout, FormatterIndentsEveryLineOfANestedLevel) {
  EXPECT_EQ(raw(-1,
                R"({"translator":"fake","nested_error":{"code":-2,"translator":"fake",)"
                R"("json1":{"dynamic":[{"key":"a","value":"1"},{"key":"b","value":"x\r\ny"}]}}})",
                9),
            "S-1\n\n   S-2\n   \n   a: 1\n   b: x\r\n   y");
}

// The retries of translateErrorStatus.
class Retries : public Layout {
 protected:
  // before is the caller's text already in out; the tests below show it is kept, and a final
  // failure is appended after it. scratch only serves the String constructor.
  std::string translate(int32_t code, const char* payload, uint32_t flags,
                        const char* before = "") {
    Input in(code, payload);
    zuerr::Status scratch;
    zuhtl::String out(before, scratch);
    zumxl::translateErrorStatus(in.status, 0, flags, out, status);
    return out.c_str();
  }
};

TEST_F(Retries, FailingTranslatorFallsBackToTheDefaultTranslator) {
  // Flags 11, then 3, then 1 ask "fake"; the bare code goes to the default translator.
  const std::string text =
      translate(fake::kFailingCode, R"({"translator":"fake","nested_error":{"code":-2}})", 11);
  EXPECT_EQ(status.code, 0) << json(status);
  EXPECT_EQ(text,
            "An invalid parameter was passed, or a library or one of its functions could not be "
            "loaded.");
  // Only the three fake attempts are logged; the default translator, which supplies the final
  // text, logs nothing.
  EXPECT_EQ(fake::counters().calls, (std::vector<std::string>{"S-52005", "S-52005", "S-52005"}));
}

TEST_F(Retries, FailingNestedErrorIsLeftOut) {
  const std::string text =
      translate(-1,
                R"({"translator":"fake","json1":{"dynamic":[{"key":"K","value":"V"}]},)"
                R"("nested_error":{"code":-52005,"translator":"fake"}})",
                11);
  EXPECT_EQ(status.code, 0) << json(status);
  EXPECT_EQ(text, "S-1\n\nK: V");
  // The pass with flags 11 logs S-1, D and the failing nested S-52005. The retry with 3 logs S-1
  // and D again, and its text without the nested level is the one kept.
  EXPECT_EQ(fake::counters().calls, (std::vector<std::string>{"S-1", "D", "S-52005", "S-1", "D"}));
}

// The numeric value fails the dynamic items, yet the retry keeps "S-1" and leaves status at 0.
TEST_F(Retries, NumericValueLeavesTheStaticDescriptionAlone) {
  EXPECT_EQ(
      translate(-1, R"({"translator":"fake","json1":{"dynamic":[{"key":"k","value":1}]}})", 3),
      "S-1");
  EXPECT_EQ(status.code, 0) << json(status);
}

TEST_F(Retries, WithoutStaticFlagTheFailureIsTheText) {
  // Flags 2 has no static bit, so there is no retry: the failure stays in status and its JSON
  // becomes the whole text.
  const std::string text = translate(-1, R"({"translator":"fake","fail_dynamic":1})", 2);
  EXPECT_EQ(status.code, zuapalerr_invalidParameter);
  EXPECT_EQ(text, json(status));
  EXPECT_EQ(fake::counters().calls, (std::vector<std::string>{"D"}));
}

TEST_F(Retries, FinalFailureIsAppendedAfterTheCallersText) {
  // No translator and no description anywhere: every attempt fails in the default translator.
  const std::string text = translate(-123, nullptr, 15, "before");
  EXPECT_EQ(status.code, zuapalerr_resourceNotFound);
  EXPECT_NE(
      json(status).find(
          R"("zuxlator_defaultTranslator":"couldn't find description for code","code":-123,"lang":0,"ade":0)"),
      std::string::npos)
      << json(status);
  // The caller's text stays first, then a blank line, then the failure JSON.
  EXPECT_EQ(text, "before\n\n" + json(status));
}

TEST_F(Retries, NothingForCodeZeroOrAFailedStatus) {
  // Code 0 leaves the caller's text alone and calls no translator.
  EXPECT_EQ(translate(0, R"({"translator":"fake"})", 15, "kept"), "kept");
  EXPECT_EQ(status.code, 0);
  // An error already in status is kept and nothing is translated; the call log stays empty across
  // both calls.
  status.setCode(-9);
  EXPECT_EQ(translate(-1, R"({"translator":"fake"})", 15, "kept"), "kept");
  EXPECT_EQ(status.code, -9);
  EXPECT_TRUE(fake::counters().calls.empty());
}

// Every code of the installed English files is described by the default translator, in any
// language (the other languages fall back to English).
TEST_F(Retries, InstalledFilesDescribeEveryDriverCode) {
  const int32_t codes[] = {-52000,      -52002,      -52003,      -52005,      -52006,
                           -52008,      -52029,      -1074135040, -1074134966, -1074134964,
                           -1074134954, -1074134952, -1074130544, -1074098960, -1074098958,
                           -1074098957, -1074098093, -1074098082, -1074098081, -1074098080,
                           -1074098079, -1074098043, -1074097806, -1074097803, -1074097760};
  for (int32_t code : codes) {
    // Languages 0 and 2 are both checked; each text must be longer than ten bytes and end with a
    // full stop.
    for (uint32_t language : {0u, 2u}) {
      SCOPED_TRACE(code);
      Input in(code, nullptr);
      zuhtl::String out;
      zumxl::translateErrorStatus(in.status, language, 15, out, status);
      EXPECT_EQ(status.code, 0) << json(status);
      EXPECT_GT(out.size(), 10u);
      EXPECT_EQ(out.c_str()[out.size() - 1], '.');
    }
  }
}

}  // namespace
