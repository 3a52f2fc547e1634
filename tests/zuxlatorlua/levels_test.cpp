// The later levels of one translation reuse the earlier ones: a payload is decoded once and each
// nested level gets its table, its "rest of input" text comes out exactly as a separate decoding
// and encoding gives it, and the quiet searches answer like the protected utility functions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/StatusCodes.h"
#include "jsonz/jsonz.h"
#include "translator_fixture.h"
#include "zuxlator/SearchMemo.h"
#include "zuxlator/Session.h"

namespace {

using testsupport::Translator;

// The texts that the layout passes to the levels of a payload, depth first: the payload, then
// each "nested_error" object (or element of an array of them) from brace to brace.
void collectLevels(const std::string& payload, std::vector<std::string>& out) {
  out.push_back(payload);
  const char* nested = jsonz_findMember(payload.c_str(), "nested_error");
  jsonz_Value v;
  const char* after = nested ? jsonz_parseValue(nested, &v) : nullptr;
  if (after == nullptr) return;
  if (v.kind == jsonz_object) {
    collectLevels(std::string(nested, after), out);
    return;
  }
  if (v.kind != jsonz_array) return;
  for (const char* e = jsonz_firstElement(nested); e != nullptr;) {
    jsonz_Value element;
    const char* end = jsonz_parseValue(e, &element);
    if (end == nullptr || element.kind != jsonz_object) return;
    collectLevels(std::string(e, end), out);
    e = jsonz_nextElement(end);
  }
}

// Counts the decodings of the helpers (which keep the decoder they find when first loaded), and
// compares, level by level, the helpers' "rest of input" text with a separate decoding and
// encoding of the level's own text. Answers "<decodings> ok" or the differences.
const char kCompareLevels[] = R"(
local cjson = require('cjson')
local plainDecode = cjson.decode
decodings = 0
cjson.decode = function(text) decodings = decodings + 1 return plainDecode(text) end
local levels = require('zuxlatorlua_levels')
cjson.decode = plainDecode
local function rest(t)
  t.translator_info = nil t.component = nil t.file = nil t.line = nil
  return t
end
function compareLevels(texts)
  local differences = {}
  for i, text in ipairs(texts) do
    local expected = cjson.encode(rest(plainDecode(text)))
    local got = levels.encode(rest(levels.decode(text)))
    if got ~= expected then
      differences[#differences + 1] = 'level ' .. i .. ': ' .. got .. ' instead of ' .. expected
    end
  end
  if #differences > 0 then return table.concat(differences, '\n') end
  return decodings .. ' ok'
end
)";

// Every level of payload compared by kCompareLevels in a translator of its own (the helpers are
// loaded afresh and count from zero): "<decodings> ok" or the differences. levels, when given,
// receives the number of levels found.
std::string compareLevelsAlone(const std::string& payload, size_t* levels = nullptr) {
  zuerr::Status status;
  zuxlator::Xlator* x =
      zumxl::createMxlator("mxlator_vexa", zumxl::mxlatorRegistrationInfo(), &status);
  if (x == nullptr) return "no translator";
  lua_State* L = reinterpret_cast<zuxlatorlua::LuaXlator*>(x)->state;
  std::string answer;
  if (luaL_dostring(L, kCompareLevels) != 0) {
    answer = lua_tostring(L, -1);
  } else {
    std::vector<std::string> texts;
    collectLevels(payload, texts);
    if (levels != nullptr) *levels = texts.size();
    lua_getglobal(L, "compareLevels");
    lua_createtable(L, static_cast<int>(texts.size()), 0);
    for (size_t i = 0; i < texts.size(); ++i) {
      lua_pushlstring(L, texts[i].data(), texts[i].size());
      lua_rawseti(L, -2, static_cast<int>(i) + 1);
    }
    lua_pcall(L, 1, 1, 0);
    answer = lua_tostring(L, -1);
  }
  lua_settop(L, 0);
  x->destroy(x);
  return answer;
}

std::string level(const std::string& code, const std::string& extra) {
  return "{\"code\":" + code +
         ",\"error_constant\":\"zuapalerr_resourceNotFound\",\"file\":\"a/b.cpp\",\"line\":30,"
         "\"component\":\"vexa\",\"translator\":\"mxlator_vexa\",\"translator_info\":{"
         "\"ordered_data\":[{\"type\":\"usage\",\"usage\":\"kUsageTypeDevice\",\"value\":"
         "\"Dev1\"}]}" +
         extra + "}";
}

// A payload whose nested errors form a chain of count levels below it.
std::string chainOf(int count) {
  std::string payload = level("-52006", "");
  for (int i = 0; i < count; ++i) payload = level("-52005", ",\"nested_error\":" + payload);
  return payload;
}

// A payload whose nested error is an array of count different errors.
std::string arrayOf(int count) {
  std::string elements;
  for (int i = 0; i < count; ++i)
    elements += (i == 0 ? "" : ",") + level(std::to_string(-52000 - i), "");
  return level("-52000", ",\"nested_error\":[" + elements + "]");
}

TEST_F(Translator, NestedLevelsShareOneDecoding) {
  const std::string deepest = level("-52006", ",\"limits\":[2.5,-1e-7,1e300,0.1,123456789012]");
  const std::string middle = level("-52005", ",\"nested_error\":" + deepest);
  const std::string plain = level("-50150", "");
  struct Case {
    const char* name;
    std::string payload;
    int decodings;  // how often the helpers decode for all levels
  } const cases[] = {
      {"nested objects", level("-52000", ",\"nested_error\":" + middle), 1},
      {"escapes and text in other scripts",
       level(
           "-52000",
           ",\"text\":\"q\\\" b\\\\ s\\/ \\u00e9 \\ud83d\\ude00 \\n\",\"nested_error\":" + middle),
       1},
      {"an array of nested errors",
       level("-52000", ",\"nested_error\":[" + middle + "," + plain + ",{}]"), 1},
      {"the same text twice in an array",
       level("-52000", ",\"nested_error\":[" + plain + "," + plain + "]"), 2},
      {"blanks between the members",
       "{ \"nested_error\" :\n\t" + middle + " ,\r\n \"code\" : -1 , \"x\" : [ ] }", 1},
      {"a nested error that is not last",
       level("-52000", ",\"nested_error\":" + middle + ",\"after\":{\"k\":[1,{}]}"), 1},
      // The layout's reader refuses them before the nested error, but not after it.
      {"raw control characters in a string after the nested error",
       level("-52000", ",\"nested_error\":" + middle + ",\"after\":{\"k\":[\"a\tb\x01]\"]}"), 1},
      {"a value that looks like the helpers' marker",
       level("-52000",
             ",\"m\":\"\\u0001zuxlatorlua nested error\\u0001\",\"nested_error\":" + deepest),
       1},
      {"an empty nested error", level("-52000", ",\"nested_error\":{}"), 1},
      // The layout takes the first member, a decoder keeps the last: no sharing.
      {"a repeated member",
       level("-52000", ",\"nested_error\":" + plain + ",\"nested_error\":" + deepest), 2},
      // A member name with escapes may name the nested error: no sharing.
      {"an escaped member name", level("-52000", ",\"nested\\u005ferror\":" + middle), 2},
      // The layout stops at an element that is no object: no sharing.
      {"an element that is not an object", level("-52000", ",\"nested_error\":[" + middle + ",3]"),
       2},
      // One scan records a bounded number of objects: the level where it stopped scans again.
      {"a chain longer than one scan records", chainOf(70), 1},
      // An array with more nested errors than one scan records is not shared.
      {"more nested errors than one scan records", arrayOf(70), 71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(compareLevelsAlone(c.payload), std::to_string(c.decodings) + " ok");
  }
}

// The helpers pass over plain characters a run at a time: quotes, backslashes and brackets inside
// strings, at every offset against the run width, must not end a string or a value early.
TEST_F(Translator, NestedLevelsFoundPastEscapesAtEveryOffset) {
  const char* const tricky[] = {"\\\"", "\\\\", "}", "]", "{[", "\\\\\\\"}"};
  for (size_t offset = 0; offset < 5; ++offset) {
    for (const char* piece : tricky) {
      const std::string text = std::string(offset, 'a') + piece + std::string(4 - offset, 'b');
      const std::string inner = level("-52006", ",\"s\":\"" + text + "\"");
      const std::string payload =
          level("-52000", ",\"t\":[\"" + text + "\",{\"" + text + "\":1}],\"nested_error\":" +
                              level("-52005", ",\"nested_error\":[" + inner + "," + inner + "]"));
      SCOPED_TRACE(payload);
      size_t levels = 0;
      // One decoding for the payload and one for the second copy of the same inner text.
      EXPECT_EQ(compareLevelsAlone(payload, &levels), "2 ok");
      EXPECT_EQ(levels, 4u);
    }
  }
}

// Each level of one translator gives the document that a translator of its own gives the level.
TEST_F(Translator, NestedLevelDocumentsAsAlone) {
  const std::string inner = level("-52006", "");
  const std::string payload =
      level("-52000", ",\"nested_error\":[" + level("-52005", ",\"nested_error\":" + inner) + "," +
                          inner + "]");
  std::vector<std::string> texts;
  collectLevels(payload, texts);
  ASSERT_EQ(texts.size(), 4u);
  for (const std::string& text : texts) {
    zuerr::Status shared;
    const std::string document = dynamicDesc(text, 0, "json1", shared);
    zuerr::Status aloneStatus;
    zuxlator::Xlator* alone =
        zumxl::createMxlator("mxlator_vexa", zumxl::mxlatorRegistrationInfo(), &aloneStatus);
    ASSERT_NE(alone, nullptr);
    const std::string expected = testsupport::take(alone->getDynamicDesc(
        alone, text.c_str(), 0, "json1", &testsupport::testAllocate, nullptr, &aloneStatus));
    alone->destroy(alone);
    EXPECT_EQ(shared.code, 0);
    EXPECT_EQ(document, expected) << text;
  }
}

void writeFile(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

std::string errorFile(int code, const char* text) {
  return "<?xml version=\"1.0\">\n<zudocument>\n<zuerror code=\"" + std::to_string(code) + "\">\n" +
         text + "\n</zuerror>\n</zudocument>\n";
}

// The quiet searches answer what a protected call of the utility functions answers, outside a
// translation and, twice over, inside one (where failed listings are remembered).
TEST_F(Translator, QuietSearchesAnswerLikeProtectedCalls) {
  char pattern[] = "/tmp/vexa_levels_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  ASSERT_EQ(mkdir((root + "/errors").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((root + "/errors/English").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((root + "/errors/German").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((root + "/plain").c_str(), 0700), 0);
  writeFile(root + "/errors/English/a.txt", errorFile(7, "English seven"));
  writeFile(root + "/errors/b.err", errorFile(8, "Shared eight"));
  writeFile(root + "/plain/c.txt", errorFile(9, "Plain nine"));
  lua("finders = require('zuxlatorlua_levels')");
  struct Case {
    const char* quiet;    // Lua call of the quiet finder, with root as R
    const char* raising;  // the utility function with the same arguments
  } const cases[] = {
      {"finders.findInDir(R .. '/plain', 9)",
       "zuxlatorluautils.findErrorDescriptionFromDir, R .. '/plain', 9"},
      {"finders.findInDir(R .. '/plain', 10)",
       "zuxlatorluautils.findErrorDescriptionFromDir, R .. '/plain', 10"},
      {"finders.findInDir(R .. '/missing', 9)",
       "zuxlatorluautils.findErrorDescriptionFromDir, R .. '/missing', 9"},
      {"finders.findInDir('', 9)", "zuxlatorluautils.findErrorDescriptionFromDir, '', 9"},
      {"finders.findInErrorsDir(R .. '/errors', 7, 0)",
       "zuxlatorluautils.findErrorDescriptionFromErrorsDir, R .. '/errors', 7, 0"},
      {"finders.findInErrorsDir(R .. '/errors', 8, 0)",
       "zuxlatorluautils.findErrorDescriptionFromErrorsDir, R .. '/errors', 8, 0"},
      {"finders.findInErrorsDir(R .. '/errors', 8, 2)",
       "zuxlatorluautils.findErrorDescriptionFromErrorsDir, R .. '/errors', 8, 2"},
      {"finders.findInErrorsDir(R .. '/errors', 7, 1)",
       "zuxlatorluautils.findErrorDescriptionFromErrorsDir, R .. '/errors', 7, 1"},
      {"finders.findInErrorsDir(R .. '/errors', 7, 9)",
       "zuxlatorluautils.findErrorDescriptionFromErrorsDir, R .. '/errors', 7, 9"},
      {"finders.findInErrorsDir(R .. '/missing', 7, 0)",
       "zuxlatorluautils.findErrorDescriptionFromErrorsDir, R .. '/missing', 7, 0"},
  };
  lua("R = '" + root + "'");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quiet);
    const std::string expected =
        lua(std::string("local ok, text = pcall(") + c.raising + ") return ok and text or nil");
    EXPECT_EQ(lua(std::string("return ") + c.quiet), expected);
    zuxlator::SearchMemo memo;
    zuxlator::SearchMemo::Scope scope(memo);
    EXPECT_EQ(lua(std::string("return ") + c.quiet), expected);
    EXPECT_EQ(lua(std::string("return ") + c.quiet), expected);
  }
  EXPECT_EQ(lua("return finders.findInDir(R .. '/plain', 9)"), "Plain nine");
  EXPECT_EQ(lua("return finders.findInErrorsDir(R .. '/errors', 8, 2)"), "Shared eight");
  const std::string remove = "rm -rf '" + root + "'";
  EXPECT_EQ(std::system(remove.c_str()), 0);
}

// Within one translation the script is asked once for a code's static description in a language
// word; later levels get the same text. Outside a translation, for another translator and for a
// call that fails, the script is asked every time.
TEST_F(Translator, StaticDescriptionsAreAskedOncePerTranslation) {
  lua("calls = 0 zuxlatorlua_xlator.getStaticDesc = function(code, lang, ade) "
      "calls = calls + 1 if code == 13 then error('no description') end "
      "if code == 5 then return '' end "
      "return 'text ' .. code .. ' ' .. lang .. ' ' .. ade .. ' #' .. calls end");
  zuerr::Status status;
  EXPECT_EQ(staticDesc(7, 0, status), "text 7 0 0 #1");
  EXPECT_EQ(staticDesc(7, 0, status), "text 7 0 0 #2");
  {
    zuxlator::SearchMemo memo;
    zuxlator::SearchMemo::Scope scope(memo);
    const struct {
      int32_t code;
      uint32_t language;
      const char* text;
    } cases[] = {
        {7, 0, "text 7 0 0 #3"},
        {7, 0, "text 7 0 0 #3"},
        {7, 1, "text 7 1 0 #4"},
        {7, 0x101, "text 7 1 1 #5"},
        {8, 0, "text 8 0 0 #6"},
        {7, 1, "text 7 1 0 #4"},
        {5, 0, ""},
        {5, 0, ""},
        {7, 0x101, "text 7 1 1 #5"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.language));
      EXPECT_EQ(staticDesc(c.code, c.language, status), c.text);
      EXPECT_EQ(status.code, 0) << testsupport::payload(status);
    }
    EXPECT_EQ(lua("return calls"), "7");
    for (int i = 0; i < 2; ++i) {
      zuerr::Status failing;
      EXPECT_EQ(staticDesc(13, 0, failing), "<null>");
      EXPECT_EQ(failing.code, zuapalerr_softwareFaultAPALInternalUseOnly);
    }
    EXPECT_EQ(lua("return calls"), "9");

    zuerr::Status otherStatus;
    zuxlator::Xlator* other =
        zumxl::createMxlator("mxlator_vexa", zumxl::mxlatorRegistrationInfo(), &otherStatus);
    ASSERT_NE(other, nullptr);
    // The other translator runs its own script, which the first one's memo does not answer for.
    const std::string otherText = testsupport::take(
        other->getStaticDesc(other, 7, 0, &testsupport::testAllocate, nullptr, &otherStatus));
    EXPECT_EQ(otherStatus.code, 0) << testsupport::payload(otherStatus);
    EXPECT_EQ(otherText.rfind("text ", 0), std::string::npos) << otherText;
    other->destroy(other);
  }
  EXPECT_EQ(staticDesc(7, 0, status), "text 7 0 0 #10");
}

}  // namespace

namespace {

std::string nestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The text of a document's "dynamic" member, or "<none>".
std::string itemsText(const std::string& document) {
  const char* items = jsonz_findMember(document.c_str(), "dynamic");
  jsonz_Value v;
  const char* end = items != nullptr ? jsonz_parseValue(items, &v) : nullptr;
  return end != nullptr ? std::string(items, end) : "<none>";
}

}  // namespace

// A caller that does not read the debug items gets the same "dynamic" items without them, unless
// building them could fail: then it gets exactly what a reader of them gets.
TEST_F(Translator, DebugItemsAreLeftOutOnlyWhereTheyCouldNotFail) {
  const std::string head = R"({"translator":"mxlator_vexa","file":"f","line":3,"component":)";
  const std::string items =
      R"("translator_info":{"ordered_data":[{"type":"usage","usage":"kUsageTypeAttributeId",)"
      R"("value":1250001},{"type":"elaboration","usage":"VEXA_elaboration_INVALID_NUM_SAMPLES"}]})";
  const struct {
    const char* what;
    std::string payload;
    bool left;  // the debug items are left out
  } cases[] = {
      {"items", head + R"("vexa",)" + items + "}", true},
      {"nested", level("-52000", ",\"nested_error\":[" + level("-52005", "") + "]"), true},
      {"long number", head + R"("vexa","extra":)" + std::string(300, '9') + "," + items + "}",
       true},
      {"longer number", head + R"("vexa","extra":)" + std::string(301, '9') + "," + items + "}",
       false},
      {"exponent", head + R"("vexa","extra":1e999,)" + items + "}", false},
      {"small exponent", head + R"("vexa","extra":1e9,)" + items + "}", false},
      {"nan", head + R"("vexa","extra":[nan],)" + items + "}", false},
      {"hex", head + R"("vexa","extra":0x10,)" + items + "}", false},
      {"literals", head + R"("vexa","extra":[true,false,null],)" + items + "}", true},
      {"string payload", R"("text")", false},
      {"array payload", R"([{"translator":"mxlator_vexa"}])", false},
      {"component 252 deep", head + nestedArrays(252) + "," + items + "}", true},
      {"component 253 deep", head + nestedArrays(253) + "," + items + "}", true},
      {"component 254 deep", head + nestedArrays(254) + "," + items + "}", false},
      {"component 997 deep", head + nestedArrays(997) + "," + items + "}", false},
      {"component 998 deep", head + nestedArrays(998) + "," + items + "}", false},
      {"component 999 deep", head + nestedArrays(999) + "," + items + "}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zuerr::Status read;
    const std::string whole = dynamicDesc(c.payload, 0, "json1", read);
    zuerr::Status notRead;
    std::string lean;
    {
      zuxlator::DebugItemsReadScope scope(false);
      lean = dynamicDesc(c.payload, 0, "json1", notRead);
    }
    EXPECT_EQ(notRead.code, read.code);
    EXPECT_EQ(testsupport::payload(notRead), testsupport::payload(read));
    if (!c.left) {
      EXPECT_EQ(lean, whole);
      continue;
    }
    ASSERT_EQ(read.code, 0) << testsupport::payload(read);
    EXPECT_EQ(jsonz_findMember(lean.c_str(), "debug"), nullptr) << lean;
    EXPECT_EQ(itemsText(lean), itemsText(whole));
  }
}
