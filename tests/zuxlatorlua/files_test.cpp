// The driver's translator with its registrations, error-text files and the readable text. Runs
// over a private /etc whose share.dir points at a directory the test fills.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/StatusCodes.h"
#include "translator_fixture.h"
#include "zumxl/translateErrorStatus.h"
#include "zuxlator/Session.h"
#include "zuxlator/registrations.h"

namespace {

namespace fs = std::filesystem;
using testsupport::payload;
using testsupport::Translator;

// Creates the parent directories first, then writes the zudocument wrapper around the given
// entries, replacing any file already at that path.
void writeErrors(const fs::path& file, const std::string& entries) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "<?xml version=\"1.0\">\n<zudocument>\n" << entries << "</zudocument>\n";
}

// Builds one zuerror element with the code as an attribute and the text on its own line. Entries
// can be concatenated to put several codes in one file: entry(5, "five") gives "<zuerror
// code=\"5\">\nfive\n</zuerror>\n".
std::string entry(int32_t code, const char* text) {
  return "<zuerror code=\"" + std::to_string(code) + "\">\n" + text + "\n</zuerror>\n";
}

// The shared directory of the test, announced through share.dir.
class Files : public Translator {
 protected:
  // The process id in the directory name keeps concurrent runs apart. share.dir is then written to
  // name that directory, so every translation in the suite looks there for error files.
  static void SetUpTestSuite() {
    shared = fs::temp_directory_path() / ("vexa_luaxlator_" + std::to_string(getpid()));
    fs::create_directories(shared);
    fs::create_directories("/etc/ambrel/share");
    std::ofstream("/etc/ambrel/share/share.dir") << shared.string() << "\n";
  }
  // Removes the whole shared tree once, after the last test; share.dir itself stays as written.
  static void TearDownTestSuite() { fs::remove_all(shared); }
  // Clears both error trees after each test, so files written by one test cannot answer for the
  // next; the fixture's own teardown runs last.
  void TearDown() override {
    for (const char* d : {"errors", "mierrors"}) fs::remove_all(shared / d);
    Translator::TearDown();
  }
  // Set once per suite by SetUpTestSuite; tests place their error files below it.
  static fs::path shared;
};
fs::path Files::shared;

// Before any file exists, the fallback text comes back with status 0: a missing description is an
// answer, not an error.
TEST_F(Files, StaticDescriptions) {
  zuerr::Status status;
  EXPECT_EQ(staticDesc(-52000, 0, status), "Error description not found");
  EXPECT_EQ(status.code, 0);

  // The driver's own mierrors tree holds -52000. The shared French file holds it too, so the case
  // for language 1 shows which tree is searched first.
  writeErrors(shared / "mierrors/vexa/English/t.txt", entry(-52000, "Driver memory text"));
  writeErrors(shared / "errors/French/f.txt", entry(5, "cinq") + entry(-52000, "mémoire"));
  writeErrors(shared / "errors/English/e.txt", entry(5, "five") + entry(6, "six"));
  writeErrors(shared / "errors/Japanese/j.txt", entry(6, "六"));
  // Each case is a code, a language number and the expected text. The English, German and
  // unknown-language cases check that a language without a directory, or without the code, falls
  // back to the English file.
  struct Case {
    int32_t code;
    uint32_t language;
    const char* expected;
  } const cases[] = {
      {static_cast<int32_t>(0xBFFA9400u), 0, "Driver memory text"},  // unmapped first
      {-52000, 1, "Driver memory text"},  // the driver's English before the shared French
      {5, 1, "cinq"},
      {5, 2, "five"},  // no German directory: English
      {6, 3, "六"},
      {6, 9, "six"},  // unknown language: English
      {6, 0x301, "six"},
      {7, 0, "Error description not found"},
  };
  // A fresh status per case. A code with no description in any file still leaves the code at 0.
  for (const Case& c : cases) {
    zuerr::Status s;
    EXPECT_EQ(staticDesc(c.code, c.language, s), c.expected) << c.code << " " << c.language;
    EXPECT_EQ(s.code, 0) << payload(s);
  }
}

// Replacing the settings with an empty table removes the shared errors directory from the script's
// view. The lookup then fails outright: the fixture gives "<null>" and the status carries a
// software-fault code and a debug item.
TEST_F(Files, RegistrationWithoutSharedErrorsDirectoryFailsStaticDescriptions) {
  lua("zuxlatorlua_settings = {}");
  zuerr::Status status;
  EXPECT_EQ(staticDesc(5, 0, status), "<null>");
  EXPECT_EQ(status.code, zuapalerr_softwareFaultAPALInternalUseOnly);
  EXPECT_NE(payload(status).find("\"debug\":\"failed to get static desc\""), std::string::npos);
}

// Both registration lists are circular through their head. The local list runs head → mxlator_vexa
// → zuxlator_default → head, so the driver translator is found before the default. The export list
// holds only mxlator_vexa.
TEST(Registrations, DriverTranslatorComesBeforeTheDefaultAndIsAlsoExported) {
  const zuxlator::LocalRegistration& local = zuxlator::localRegistrations();
  ASSERT_NE(local.next, nullptr);
  EXPECT_STREQ(local.next->name, "mxlator_vexa");
  EXPECT_STREQ(local.next->registrationInfo, zumxl::mxlatorRegistrationInfo());
  EXPECT_STREQ(local.next->next->name, "zuxlator_default");
  EXPECT_EQ(local.next->next->next, &local);
  const zuxlator::ExportRegistration& exports = zuxlator::exportRegistrations();
  ASSERT_NE(exports.next, nullptr);
  EXPECT_STREQ(exports.next->name, "mxlator_vexa");
  EXPECT_EQ(exports.next->next, &exports);

  // The export takes the manager's registration text.
  zuerr::Status status;
  // The text passed here names the module but has no settings. A nil driverName afterwards shows
  // that the exported factory uses the text it is given, not the driver's built-in registration
  // info.
  zuxlator::Xlator* x = zuxlator::createExportedXlator(
      "mxlator_vexa", "{\"zuxlatorlua_xlator\":\"mxlator\"}", &status);
  ASSERT_NE(x, nullptr) << payload(status);
  lua_State* L = reinterpret_cast<zuxlatorlua::LuaXlator*>(x)->state;
  // tostring turns a nil result into the string "nil", so lua_tostring has a string to read.
  luaL_dostring(L, "return tostring(zuxlatorlua_settings.driverName)");
  EXPECT_STREQ(lua_tostring(L, -1), "nil");
  x->destroy(x);
}

// A second getXlator for the same name must return the same pointer, so the session keeps the
// translator it made. driverName "vexa" shows that the translator was built from the local
// registration's info.
TEST(Registrations, SessionCreatesTheDriverTranslatorFromTheLocalRegistration) {
  zuerr::Status status;
  zuxlator::Session* session = zuxlator::Session::create(status);
  zuxlator::Xlator* x = session->getXlator("mxlator_vexa", status);
  ASSERT_NE(x, nullptr) << payload(status);
  EXPECT_EQ(session->getXlator("mxlator_vexa", status), x);
  lua_State* L = reinterpret_cast<zuxlatorlua::LuaXlator*>(x)->state;
  luaL_dostring(L, "return zuxlatorlua_settings.driverName");
  EXPECT_STREQ(lua_tostring(L, -1), "vexa");
  // Pops the value that luaL_dostring left before the state is used further.
  lua_settop(L, 0);
  // RTLD_NOLOAD returns null unless the library is already loaded, so a null here shows that
  // creating the driver translator never loaded the manager library.
  void* manager = dlopen("libzuxlator.so.1", RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(manager, nullptr);  // never asked
  if (manager) dlclose(manager);
  zuxlator::Session::destroy(session);
}

// The expected text is the top code's description, then one line per ordered_data item, then a
// blank line and the nested error's description indented by three spaces.
TEST_F(Files, ReadableTextOfANestedStatus) {
  writeErrors(shared / "errors/English/e.txt",
              entry(-52005, "Invalid parameter.") + entry(-52006, "Resource not found."));
  zuerr::Status in;
  in.setCode(-52005);
  in.setJson(
      "{\"error_constant\":\"zuapalerr_invalidParameter\",\"file\":\"a/b\",\"line\":7,"
      "\"component\":\"vexa\",\"translator\":\"mxlator_vexa\",\"translator_info\":{\"ordered_"
      "data\":"
      "[{\"type\":\"elaboration\",\"usage\":\"VEXA_elaboration_INVALID_NUM_SAMPLES\"},"
      "{\"type\":\"usage\",\"usage\":\"kUsageTypeAttributeId\",\"value\":1250001},"
      "{\"type\":\"usage\",\"usage\":\"kUsageTypeChannelName\",\"value\":\"0\"}]},"
      "\"nested_error\":{\"code\":-52006,\"translator\":\"mxlator_vexa\"}}");
  struct Case {
    uint32_t language;
    const char* expected;
  } const cases[] = {
      {0,
       "Invalid parameter.\nInvalid number of samples.\nAttribute Id: Vertical Range\nChannel "
       "Name: 0\n\n   Resource not found."},
      {2,
       "Invalid parameter.\nUngültige Sample-Anzahl.\nAttribut-ID: Vertical Range\nKanalname: "
       "0\n\n   Resource not found."},
  };
  for (const Case& c : cases) {
    zuerr::Status status;
    zuhtl::String text;
    // Each case gets a new status and output string. The same input status is translated again in
    // another language.
    zumxl::translateErrorStatus(in, c.language, 0x4000000Bu, text, status);
    EXPECT_EQ(status.code, 0) << payload(status);
    EXPECT_STREQ(text.c_str(), c.expected);
  }
}

// A translation that finds the shared directory missing does not let the next one miss it once it
// is there, nor the other way round; one that names a file lists nothing below it.
TEST_F(Files, SharedDirectoryThatComesAndGoesBetweenTranslations) {
  // root starts out absent. file is a regular file, later named as the share directory, where a
  // directory is expected.
  const fs::path root = shared / "later";
  const fs::path file = shared / "plain";
  std::ofstream(file) << "not a directory\n";
  zuerr::Status in;
  in.setCode(-52005);
  // Three chained levels (-52005 → -52006 → -52005). Each level's text is indented three spaces
  // more than the one above it.
  in.setJson(
      "{\"component\":\"vexa\",\"translator\":\"mxlator_vexa\",\"nested_error\":{\"code\":"
      "-52006,\"translator\":\"mxlator_vexa\",\"nested_error\":{\"code\":-52005,"
      "\"translator\":\"mxlator_vexa\"}}}");
  // Rewrites share.dir before every translation. The test relies on each translation reading it
  // again, not on a value kept from an earlier call.
  auto translate = [&](const fs::path& shareDir) {
    std::ofstream("/etc/ambrel/share/share.dir") << shareDir.string() << "\n";
    zuerr::Status status;
    zuhtl::String text;
    zumxl::translateErrorStatus(in, 0, 0x4000000Bu, text, status);
    EXPECT_EQ(status.code, 0) << payload(status);
    return std::string(text.c_str());
  };
  const std::string missing =
      "Error description not found\n\n   Error description not found\n\n      Error description "
      "not found";
  const std::string found =
      "Invalid parameter.\n\n   Resource not found.\n\n      Invalid parameter.";
  // The sequence covers every transition between a missing and a present directory
  // (missing→missing, missing→present, present→present, present→missing) more than once.
  const struct {
    bool present;
    const std::string& expected;
  } steps[] = {{false, missing}, {false, missing}, {true, found},    {true, found},
               {false, missing}, {false, missing}, {true, found},    {false, missing},
               {true, found},    {true, found},    {false, missing}, {true, found}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    // Removing the tree before every step makes sure an absent step really finds no directory,
    // whatever the previous step wrote.
    fs::remove_all(root);
    if (steps[i].present)
      writeErrors(root / "errors/English/e.txt",
                  entry(-52005, "Invalid parameter.") + entry(-52006, "Resource not found."));
    EXPECT_EQ(translate(root), steps[i].expected) << "step " << i;
  }
  // A share path that is a regular file, or a path below one, gives the not-found text at every
  // level with status 0.
  EXPECT_EQ(translate(file), missing);
  EXPECT_EQ(translate(file / "below"), missing);
  fs::remove_all(root);
  fs::remove(file);
  // Points share.dir back at the suite directory, so later tests in Files find their files again.
  std::ofstream("/etc/ambrel/share/share.dir") << shared.string() << "\n";
}

}  // namespace
