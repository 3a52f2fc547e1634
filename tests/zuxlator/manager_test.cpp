// Translator sessions of the channel expansion plug-in's build, which reach "mxlator_vexa" only
// through the translator manager. VEXA_TEST_MANAGER says which manager the loader path offers:
//   full       the stand-in manager, which creates translators through libvexa's export
//   nodestroy  a manager without zuxlatormgr_destroyXlator
//   nolibvexa  the stand-in manager, but no libvexa on the loader path
//   late       none at first; the test copies the stand-in (VEXA_TEST_MANAGER_FILE) into the
//              first directory of the path (VEXA_TEST_LATE_DIR) while it runs
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/StatusCodes.h"
#include "jsonz/jsonz.h"
#include "zuxlator/Session.h"
#include "zuxlator/errorFiles.h"
#include "zuxlator/registrations.h"

namespace {

using zuxlator::Session;

std::string mode() {
  const char* m = std::getenv("VEXA_TEST_MANAGER");
  return m ? m : "";
}

std::string json(const zuerr::Status& s) { return s.json ? s.json : ""; }

bool managerLoaded() {
  void* library = dlopen("libzuxlator.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return false;
  dlclose(library);
  return true;
}

const char kNotFound[] = R"("zuxlator_exported":"could not find xlator")";

TEST(ManagerSessions, OnlyTheDefaultTranslatorIsLocal) {
  const zuxlator::LocalRegistration& head = zuxlator::localRegistrations();
  ASSERT_NE(head.next, nullptr);
  EXPECT_EQ(head.next->next, &head);
  EXPECT_STREQ(head.next->name, "zuxlator_default");
  const zuxlator::ExportRegistration& exports = zuxlator::exportRegistrations();
  EXPECT_TRUE(exports.next == nullptr || exports.next == &exports);
}

TEST(ManagerSessions, DriverTranslatorIsAskedOfLibvexaThroughTheManager) {
  if (mode() != "full") GTEST_SKIP() << "needs the stand-in manager";
  zuerr::Status created;
  Session* session = Session::create(created);
  ASSERT_NE(session, nullptr);
  // libvexa registers "mxlator_vexa" for export: the manager creates it there.
  zuerr::Status driver;
  zuxlator::Xlator* lua = session->getXlator("mxlator_vexa", driver);
  ASSERT_NE(lua, nullptr) << json(driver);
  EXPECT_EQ(driver.code, 0);
  ASSERT_NE(lua->getDynamicDesc, nullptr);
  char* text = lua->getDynamicDesc(lua, R"({"translator":"mxlator_vexa"})", 0, "json1",
                                   &zuxlator::defaultAllocator, nullptr, &driver);
  ASSERT_NE(text, nullptr) << json(driver);
  EXPECT_NE(std::string(text).find("rest_of_input_json"), std::string::npos) << text;
  zuxlator::defaultAllocator(text, 0, nullptr, nullptr);
  zuerr::Status status;
  EXPECT_EQ(session->getXlator("other", status), nullptr);
  EXPECT_EQ(status.code, zuapalerr_invalidParameter);
  EXPECT_NE(json(status).find(kNotFound), std::string::npos) << json(status);
  EXPECT_NE(json(status).find(R"("name":"other","registrationInfo":"{}")"), std::string::npos)
      << json(status);
  EXPECT_NE(json(status).find(R"("component":"vexa")"), std::string::npos) << json(status);
  zuerr::Status local;
  EXPECT_EQ(session->getXlator("zuxlator_default", local), &zuxlator::defaultXlator);
  EXPECT_TRUE(managerLoaded());
  Session::destroy(session);
  EXPECT_FALSE(managerLoaded());
}

TEST(ManagerSessions, ManagerAnsweringNoTranslatorIsRefused) {
  if (mode() != "full") GTEST_SKIP() << "needs the stand-in manager";
  ASSERT_EQ(setenv("VEXA_ZUXLATOR_STANDIN_NO_XLATOR", "1", 1), 0);
  zuerr::Status status;
  Session* session = Session::create(status);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(session->getXlator("mxlator_vexa", status), nullptr);
    EXPECT_EQ(status.code, zuapalerr_resourceNotFound);
    EXPECT_NE(json(status).find(
                  R"("zuxlator_debug":{"debug":"no xlator was created","name":"mxlator_vexa"})"),
              std::string::npos)
        << json(status);
    EXPECT_EQ(session->cachedCount(), 0u);
    status.code = 0;
  }
  Session::destroy(session);
  unsetenv("VEXA_ZUXLATOR_STANDIN_NO_XLATOR");
}

TEST(ManagerSessions, ManagerWithoutAFunctionIsUnloadedAndReportedAgain) {
  if (mode() != "nodestroy") GTEST_SKIP() << "needs the incomplete manager";
  zuerr::Status created;
  Session* session = Session::create(created);
  for (const char* name : {"mxlator_vexa", "other"}) {
    zuerr::Status status;
    EXPECT_EQ(session->getXlator(name, status), nullptr);
    EXPECT_EQ(status.code, zuapalerr_invalidParameter);
    EXPECT_NE(
        json(status).find(
            R"("debug":"failed to get symbol","zudynlib_symbol":"zuxlatormgr_destroyXlator")"),
        std::string::npos)
        << json(status);
    EXPECT_FALSE(managerLoaded());
  }
  Session::destroy(session);
}

// The manager writes its own failure through the shared status layout: a payload that reads back.
TEST(ManagerSessions, ManagerFailureArrivesInTheStatus) {
  if (mode() != "nolibvexa") GTEST_SKIP() << "needs the manager without libvexa";
  zuerr::Status status;
  Session* session = Session::create(status);
  EXPECT_EQ(session->getXlator("mxlator_vexa", status), nullptr);
  EXPECT_EQ(status.code, zuapalerr_invalidParameter);
  EXPECT_EQ(json(status),
            R"({"zuxlator_standin":"could not load libvexa.so","name":"mxlator_vexa"})");
  const char* member = jsonz_findMember(status.json, "name");
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(status.json[status.capacity - 1], 'J');
  Session::destroy(session);
}

TEST(ManagerSessions, SessionBindsTheManagerOnce) {
  if (mode() != "late") GTEST_SKIP() << "needs a manager that appears late";
  // The directory exists from the start (the loader passes over directories that did not exist
  // when the process started); only the library appears late.
  const std::filesystem::path dir = std::getenv("VEXA_TEST_LATE_DIR");
  std::filesystem::remove(dir / "libzuxlator.so.1");
  zuerr::Status created;
  Session* session = Session::create(created);
  zuerr::Status first;
  EXPECT_EQ(session->getXlator("mxlator_vexa", first), nullptr);
  EXPECT_NE(json(first).find(R"("path":"libzuxlator.so.1")"), std::string::npos) << json(first);

  std::filesystem::copy_file(std::getenv("VEXA_TEST_MANAGER_FILE"), dir / "libzuxlator.so.1");
  zuerr::Status again;
  EXPECT_EQ(session->getXlator("mxlator_vexa", again), nullptr);
  EXPECT_EQ(json(again), json(first));
  EXPECT_FALSE(managerLoaded());
  Session::destroy(session);

  // A new session binds the manager that is there now.
  zuerr::Status fresh;
  session = Session::create(fresh);
  EXPECT_NE(session->getXlator("mxlator_vexa", fresh), nullptr) << json(fresh);
  EXPECT_EQ(fresh.code, 0);
  Session::destroy(session);
  std::filesystem::remove(dir / "libzuxlator.so.1");
}

}  // namespace
