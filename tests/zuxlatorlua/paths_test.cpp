// Path expansion and the utility module. Runs with TMPDIR="$_tempDir/x", a temporary directory
// that refers to itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/StatusCodes.h"
#include "foundation/zusysq/zusysq.h"
#include "translator_fixture.h"
#include "zuxlatorlua/utils.h"

namespace {

using testsupport::payload;
using testsupport::Translator;

// Asks zusysq for the directory that both $_zuShared32Dir and $_zuSharedDir expand to, so the
// expectations follow the machine running the tests; the status is dropped, and a failure would
// only show up as mismatched expectations.
std::string shared32() {
  zuerr::Status status;
  zuhtl::String out;
  zusysq::zuShared32Dir(out, status);
  return out.c_str();
}

// Copies the path into a zuhtl::String, expands it in place and copies it back by size, handing
// the same status to both steps so a caller can check the text and the error together.
std::string expand(const std::string& path, zuerr::Status& status) {
  zuhtl::String s;
  s.append(path.data(), path.data() + path.size(), status);
  zuxlatorlua::expandPath(s, status);
  return std::string(s.c_str(), s.size());
}

TEST(ExpandPath, Variables) {
  // The whole test rests on TMPDIR naming itself; only then do the last two cases show that an
  // expanded value is not expanded again.
  ASSERT_STREQ(std::getenv("TMPDIR"), "$_tempDir/x");
  // An unknown variable ($nope) and a differently cased one ($_ZUSHARED32DIR) both become empty,
  // so lookup is by exact name, and $_commonAppDataDir maps to a fixed path rather than to the
  // environment.
  struct Case {
    std::string path;
    std::string expected;
  } const cases[] = {
      {"$_zuShared32Dir/errors", shared32() + "/errors"},
      {"$nope/x", "/x"},
      {"a/$_zuSharedDir/$_zuShared32Dir/", "a/" + shared32() + "/" + shared32() + "/"},
      {"$_commonAppDataDir/", "/var/local/ambrel/"},
      {"$_ZUSHARED32DIR/x", "/x"},
      {"no variables", "no variables"},
      {"", ""},
      // The temporary directory refers to itself: the inner reference stays as written.
      {"$_tempDir/y", "$_tempDir/x/y"},
      {"$_tempDir/$_tempDir/", "$_tempDir/x/$_tempDir/x/"},
  };
  // Each case gets a fresh status, because expandPath reports errors only through it.
  for (const Case& c : cases) {
    zuerr::Status status;
    EXPECT_EQ(expand(c.path, status), c.expected) << c.path;
    EXPECT_EQ(status.code, 0) << c.path;
  }
}

// A variable at the end of the path with no slash after it is rejected: the text expanded before
// it is kept, the variable is dropped, and the payload names the path with the unexpanded tail as
// dllPath.
TEST(ExpandPath, VariableWithoutSlash) {
  zuerr::Status status;
  EXPECT_EQ(expand("a/$_zuSharedDir/b/$_tempDir", status), "a/" + shared32() + "/b/");
  EXPECT_EQ(status.code, zuapalerr_invalidParameter);
  EXPECT_NE(payload(status).find("\"zuxlator_debug\":{\"zuxlatordll\":\"plugin dll path "
                                 "invalid\",\"dllPath\":\"a/" +
                                 shared32() + "/b/$_tempDir\"}"),
            std::string::npos)
      << payload(status);
}

// Position 9 on "abc" appends instead of failing, and empty text leaves the string as it was.
TEST(ZuhtlString, Insert) {
  struct Case {
    const char* start;
    size_t position;
    const char* text;
    const char* expected;
  } const cases[] = {
      {"abcdef", 3, "XY", "abcXYdef"}, {"abc", 0, "XY", "XYabc"}, {"abc", 3, "XY", "abcXY"},
      {"abc", 9, "XY", "abcXY"},       {"", 0, "XY", "XY"},       {"abc", 1, "", "abc"},
  };
  for (const Case& c : cases) {
    zuerr::Status status;
    zuhtl::String s(c.start, status);
    s.insert(c.position, c.text, c.text + std::strlen(c.text), status);
    EXPECT_STREQ(s.c_str(), c.expected);
    EXPECT_EQ(s.size(), std::strlen(c.expected));
  }
  // A range inside the string itself, growing past the capacity.
  zuerr::Status status;
  // 127 'a's followed by one 'b', 128 characters in all.
  zuhtl::String s(std::string(127, 'a').append("b").c_str(), status);
  // The range [120, 128) is seven 'a's and the 'b', read from the very buffer the insert
  // reallocates; the result is 8 + 128 = 136 characters.
  s.insert(0, s.c_str() + 120, s.c_str() + 128, status);
  EXPECT_EQ(std::string(s.c_str()), "aaaaaaab" + std::string(127, 'a') + "b");
  // Nothing happens while the status holds an error.
  zuerr::Status failed;
  failed.setCode(-1);
  const char x[] = "x";
  s.insert(0, x, x + 1, failed);
  // 136 is the length from the insert above, unchanged by the failed call.
  EXPECT_EQ(s.size(), 136u);
}

// lookupVariable returns the raw value without expanding it ('_tempDir' gives "$_tempDir/x") and
// an empty string for an unknown name; mbsToUtf8 passes text through even with a nil first
// argument.
TEST_F(Translator, UtilityModule) {
  struct Case {
    const char* chunk;
    std::string expected;
  } const cases[] = {
      {"return zuxlatorluautils.expandPath('n', '$_zuShared32Dir/errors')", shared32() + "/errors"},
      {"return zuxlatorluautils.lookupVariable('n', '_zuShared32Dir')", shared32()},
      {"return zuxlatorluautils.lookupVariable('n', '_tempDir')", "$_tempDir/x"},
      {"return zuxlatorluautils.lookupVariable('n', 'nope')", ""},
      {"return zuxlatorluautils.mbsToUtf8(7, 'Grüße')", "Grüße"},
      {"return zuxlatorluautils.mbsToUtf8(nil, 'x')", "x"},
      {"return zuxlatorluautils.convertLangToDir(5)", "ChineseS"},
      {"return zuxlatorluautils.convertLangToDir(0)", "English"},
      {"local ok, m = pcall(zuxlatorluautils.expandPath, 'n', '$_tempDir') "
       "return cjson.decode(m).zuxlator_debug.dllPath",
       "$_tempDir"},
      {"local ok, m = pcall(zuxlatorluautils.expandPath, 'n', 'a/$b') return tostring(ok)",
       "false"},
  };
  // pcall turns the expansion error into its JSON payload, which cjson can decode to reach
  // zuxlator_debug.dllPath.
  for (const Case& c : cases) EXPECT_EQ(lua(c.chunk), c.expected) << c.chunk;
  for (const char* bad :
       {"zuxlatorluautils.mbsToUtf8(0)", "zuxlatorluautils.expandPath('n')",
        "zuxlatorluautils.expandPath(nil, 'x')", "zuxlatorluautils.lookupVariable('n', {})",
        "zuxlatorluautils.convertLangToDir('x')",
        "zuxlatorluautils.findErrorDescriptionFromDir('d', 'x')",
        "zuxlatorluautils.findErrorDescriptionFromErrorsDir('d', 1)"}) {
    // Each call has a missing argument or one of the wrong type, and the binding must raise Lua's
    // standard argument error, not return a value.
    EXPECT_NE(lua(std::string("return ") + bad).find("bad argument"), std::string::npos) << bad;
  }
  // 0 and 5 map to directories, but 6 raises.
  EXPECT_EQ(lua("return tostring(pcall(zuxlatorluautils.convertLangToDir, 6))"), "false");
}

}  // namespace
