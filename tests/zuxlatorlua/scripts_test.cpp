// The translator scripts through the host: display items of payloads, vocabulary and attribute
// names in the four languages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/StatusCodes.h"
#include "translator_fixture.h"

namespace {

using testsupport::payload;
using testsupport::Translator;

// One usage item with a key and a value (raw JSON), optionally with a value type.
std::string usage(const std::string& key, const std::string& value,
                  const std::string& valueType = "") {
  // The value goes in as raw JSON, so strings must come already quoted (e.g. "\"v\"") and arrays
  // as JSON text.
  std::string item = "{\"type\":\"usage\",\"usage\":\"" + key + "\",\"value\":" + value;
  if (!valueType.empty()) item += ",\"value_type\":" + valueType;
  return item + "}";
}

// Wraps the items as a payload for mxlator_vexa, under translator_info.ordered_data, where the
// translator reads its display items.
std::string withItems(const std::string& items) {
  return "{\"translator\":\"mxlator_vexa\",\"translator_info\":{\"ordered_data\":[" + items + "]}}";
}

// Items as "type|key|value" joined by ";" (array values joined by ","), so that the comparison
// does not depend on the order in which Lua CJSON writes members.
const char kCanon[] =
    "function canon(items) local out = {} for _, i in ipairs(items) do local v = i.value"
    " if type(v) == 'table' then v = '[' .. table.concat(v, ',') .. ']' end"
    " out[#out + 1] = i.type .. '|' .. tostring(i.key) .. '|' .. tostring(v) end"
    " return table.concat(out, ';') end";

// canon is defined as a global in the translator's own state, so later chunks in the same test can
// call it; a missing key or value prints as "nil" through tostring.
TEST_F(Translator, DynamicItems) {
  lua(kCanon);
  // Language 0 gives English, 1 French, 2 German and 3 Japanese; 4 and 9 give English. 0x103 still
  // gives Japanese from its low byte 3, while 0x900 gives English. An unknown attribute id such as
  // 74565 (0x12345) appears under "Property" as "0x" plus eight hex digits, arrays may mix numbers
  // and numeric strings, and a comment item produces nothing.
  struct Case {
    const char* name;
    std::string json;
    uint32_t language;
    const char* expected;  // the "dynamic" array as encoded
  } const cases[] = {
      {"attribute id", withItems(usage("kUsageTypeAttributeId", "1250001")), 0,
       "usage|Attribute Id|Vertical Range"},
      {"unknown attribute", withItems(usage("kUsageTypeAttributeIdentifier", "74565")), 0,
       "usage|Property|0x00012345"},
      {"attribute ids in an array",
       withItems(usage("kUsageTypeConflictingAttr", "[1050002,\"1250001\"]")), 0,
       "usage|Conflicting Properties|[Range Check,Vertical Range]"},
      {"unknown key shows itself", withItems(usage("kUsageTypeNoSuchKey", "\"v\"")), 0,
       "usage|kUsageTypeNoSuchKey|v"},
      {"number and array values", withItems(usage("kUsageTypeValue", "[1,2.5,true]")), 2,
       "usage|Wert|[1,2.5,true]"},
      {"enum value named",
       withItems(usage("kUsageTypeValue", "2", "{\"type\":\"enum\",\"id\":1250003}")), 3,
       "usage|値|グランド"},
      {"enum value kept in English by the Japanese table",
       withItems(usage("kUsageTypeValue", "[0,1]", "{\"type\":\"enum\",\"id\":1250003}")), 3,
       "usage|値|[AC,DC]"},
      {"enum value without a name",
       withItems(usage("kUsageTypeValue", "7", "{\"type\":\"enum\",\"id\":1250003}")), 0,
       "usage|Value|7"},
      {"other value type has no value",
       withItems(usage("kUsageTypeValue", "7", "{\"type\":\"bitfield\"}")), 0, "usage|Value|nil"},
      {"elaboration, header, empty and comment",
       withItems("{\"type\":\"elaboration\",\"usage\":\"VEXA_elaboration_INVALID_NUM_SAMPLES\"},"
                 "{\"type\":\"header\",\"usage\":\"kUsageTypeDevice\"},{\"type\":\"empty\"},"
                 "{\"type\":\"comment\",\"comment\":\"x\"}"),
       1,
       "elaboration|nil|Nombre d'échantillons non valide.;header|nil|Périphérique;empty|nil|nil"},
      {"language 9 uses English", withItems(usage("kUsageTypeAttributeId", "1250003")), 9,
       "usage|Attribute Id|Vertical Coupling"},
      {"Korean uses English", withItems(usage("kUsageTypeDevice", "\"d\"")), 4, "usage|Device|d"},
      {"Japanese with an environment", withItems(usage("kUsageTypeDevice", "\"d\"")), 0x103,
       "usage|デバイス|d"},
      {"environment without a name", withItems(usage("kUsageTypeDevice", "\"d\"")), 0x900,
       "usage|Device|d"},
  };
  for (const Case& c : cases) {
    zuerr::Status status;
    // Every case asks for the "json1" format.
    const std::string out = dynamicDesc(c.json, c.language, "json1", status);
    ASSERT_EQ(status.code, 0) << c.name << payload(status);
    // The long bracket [==[ keeps quotes and single brackets in the output from ending the Lua
    // string.
    lua("result = cjson.decode([==[" + out + "]==])");
    EXPECT_EQ(lua("return canon(result.dynamic)"), c.expected) << c.name << ": " << out;
  }
}

// file, line and component move into debug items; every other member of the payload is kept as
// JSON under rest_of_input_json, and with no ordered_data the dynamic list is empty.
TEST_F(Translator, DebugItemsAndTheRestOfThePayload) {
  lua(kCanon);
  zuerr::Status status;
  const std::string out = dynamicDesc(
      "{\"error_constant\":\"zuapalerr_memoryFull\",\"file\":\"a/b\",\"line\":12,\"component\":"
      "\"vexa\",\"translator\":\"mxlator_vexa\"}",
      0, "json1", status);
  ASSERT_EQ(status.code, 0) << payload(status);
  lua("result = cjson.decode([==[" + out + "]==])");
  // Lua CJSON encodes an empty table as an object, hence "{}" rather than "[]".
  EXPECT_EQ(lua("return cjson.encode(result.dynamic)"), "{}");
  EXPECT_EQ(lua("return canon(result.debug)"),
            "usage|Component|vexa;usage|File|a/b;usage|Line|12;usage|rest_of_input_json|"
            "{\"error_constant\":\"zuapalerr_memoryFull\",\"translator\":\"mxlator_vexa\"}");
  // No attribute table at all: the last name tried is reported.
  lua("package.preload.zumxl_defaultAttrTable = nil; package.loaded.zumxl_defaultAttrTable = nil;"
      "zuxlatorlua_settings = {}");
  // Both the preloaded and the loaded module are cleared and the settings emptied, so no attribute
  // table can be found, and the failure becomes a debug item rather than a failed call.
  const std::string bare = dynamicDesc("{}", 0, "json1", status);
  lua("result = cjson.decode([==[" + bare + "]==])");
  EXPECT_EQ(lua("return canon(result.debug)"),
            "usage|internal_error_string|Cannot load zumxl_defaultAttrTable\n;"
            "usage|rest_of_input_json|{}");
}

TEST_F(Translator, TableWithAnotherEncodingFailsTheCall) {
  // require returns the module table it has cached, so changing its encoding field here changes
  // what the translator sees in this state.
  lua("require('commonTerms_eng').encoding = 'latin1'");
  zuerr::Status status;
  // A table whose encoding is not utf-8 fails the whole call: no text comes back (take gives
  // "<null>"), and the status carries the code and the reason.
  EXPECT_EQ(dynamicDesc(withItems(usage("kUsageTypeDevice", "1")), 0, "json1", status), "<null>");
  EXPECT_EQ(status.code, zuapalerr_softwareFaultAPALInternalUseOnly);
  EXPECT_NE(payload(status).find("Unsupported encoding"), std::string::npos);
}

// Blank-line and empty-string keys map to empty strings in every language, the atat_ key exists
// only in English, and an unknown key gives nil, which tostring prints as "nil".
TEST_F(Translator, CommonTerms) {
  struct Case {
    const char* key;
    const char* eng;
    const char* deu;
    const char* fra;
    const char* jpn;
  } const cases[] = {
      {"kUsageTypeDevice", "Device", "Gerät", "Périphérique", "デバイス"},
      {"kUsageTypeBlankLine", "", "", "", ""},
      {"kUsageTypeEmptyString", "", "", "", ""},
      {"atat_kUsageTypeConfigurationListStep", "Configuration List Step", "nil", "nil", "nil"},
      {"kUsageTypeNoSuchKey", "nil", "nil", "nil", "nil"},
  };
  for (const Case& c : cases) {
    const std::string get =
        std::string("return tostring(require('commonTerms_%s').getString('") + c.key + "'))";
    // Replaces "%s" in the chunk with the language suffix, so each call requires commonTerms_eng,
    // _deu, _fra or _jpn.
    auto in = [&](const char* lng) {
      std::string chunk = get;
      chunk.replace(chunk.find("%s"), 2, lng);
      return lua(chunk);
    };
    EXPECT_EQ(in("eng"), c.eng) << c.key;
    EXPECT_EQ(in("deu"), c.deu) << c.key;
    EXPECT_EQ(in("fra"), c.fra) << c.key;
    EXPECT_EQ(in("jpn"), c.jpn) << c.key;
  }
  // Loading the tables also sets them as globals, and each one declares its encoding as utf-8.
  EXPECT_EQ(lua("return usageTypes_eng.encoding .. usageTypes_jpn.encoding"), "utf-8utf-8");
}

TEST_F(Translator, AttributeNames) {
  // Attribute tables are keyed by the id as eight uppercase hex digits: '00100592' is 1050002 and
  // '001312D3' is 1250003, matching the names in the dynamic items; enum keys are strings.
  EXPECT_EQ(lua("local r = require('vexa_attributes_eng').getAttribute('00100592')"
                " return r.shortName .. ':' .. tostring(next(r.enums))"),
            "Range Check:nil");
  EXPECT_EQ(lua("local r = require('vexa_attributes_jpn').getAttribute('001312D3')"
                " return r.shortName .. ':' .. r.enums['0'] .. r.enums['1'] .. r.enums['2']"),
            "Vertical Coupling:ACDCグランド");
  // The same key in lowercase is not found, so lookup is by exact text.
  EXPECT_EQ(lua("return tostring(require('vexa_attributes_eng').getAttribute('001312d3'))"), "nil");
  EXPECT_EQ(lua("return vexa_32_attributes_eng.encoding"), "utf-8");
}

// The error table of a language comes from wherever require finds it: a file on the search path,
// the preloaded modules or the loaded ones; nowhere, the description comes from the directories.
TEST_F(Translator, ErrorTableFromWhereverRequireFindsIt) {
  // Builds the source of an error table whose getString answers only code 5, with the given text.
  auto table = [](const char* text) {
    return std::string("{encoding = 'utf-8', getString = function(c) if c == 5 then return '") +
           text + "' end end}";
  };
  // The process id keeps parallel runs from sharing the directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vexa_errtable_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "errors_eng.lua") << "return " << table("from a file") << "\n";
  zuerr::Status status;
  // Restricts the search path to the new directory, so require finds errors_eng there.
  lua("package.path = '" + (dir / "?.lua").string() + "'");
  EXPECT_EQ(staticDesc(5, 0, status), "from a file");
  // Emptying the path and dropping the cached module leaves preload as the only source for the
  // next require.
  lua("package.path = ''; package.loaded.errors_eng = nil");
  lua("package.preload.errors_eng = function() return " + table("preloaded") + " end");
  EXPECT_EQ(staticDesc(5, 0, status), "preloaded");
  // With nothing in preload, require falls back to the table already in package.loaded.
  lua("package.preload.errors_eng = nil; package.loaded.errors_eng = " + table("loaded"));
  EXPECT_EQ(staticDesc(5, 0, status), "loaded");
  EXPECT_EQ(status.code, 0) << payload(status);
  lua("package.loaded.errors_eng = nil");
  // With no table anywhere, the description comes from the error directories instead, so it is no
  // longer "loaded".
  EXPECT_NE(staticDesc(5, 0, status), "loaded");
  std::filesystem::remove_all(dir);
}

}  // namespace
