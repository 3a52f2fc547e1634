// Translator sessions over the local registrations, without a translator manager on the loader
// path, and the driver library's zuxlator_exported_create.
#include "zuxlator/Session.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fakeXlators.h"
#include "foundation/StatusCodes.h"
#include "zuxlator/errorFiles.h"
#include "zuxlator/registrations.h"

namespace {

using zuxlator::Session;

// Gives an empty text when the status carries no JSON, so the find() checks below fail plainly
// instead of building a string from a null pointer.
std::string json(const zuerr::Status& s) { return s.json ? s.json : ""; }

// Frees a text of the default allocator.
void release(char* text) { zuxlator::defaultAllocator(text, 0, nullptr, nullptr); }

// Owns one session for a test's scope: it is created with its own status, and its destruction at
// the closing brace is what the destroyed counters checked after an inner block observe.
struct SessionPtr {
  SessionPtr() { session = Session::create(status); }
  ~SessionPtr() { Session::destroy(session); }
  zuerr::Status status;
  Session* session = nullptr;
};

class SessionTest : public ::testing::Test {
 protected:
  // Runs fake::reset() before each test of this fixture, ahead of the counters the tests check.
  void SetUp() override { fake::reset(); }
};

TEST_F(SessionTest, DefaultTranslatorIsTheOneRecordAndComesFromTheCache) {
  SessionPtr p;
  ASSERT_NE(p.session, nullptr);
  zuerr::Status status;
  zuxlator::Xlator* first = p.session->getXlator("zuxlator_default", status);
  zuxlator::Xlator* second = p.session->getXlator("zuxlator_default", status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(first, &zuxlator::defaultXlator);
  EXPECT_EQ(second, first);
  // Two lookups of the same name leave a single cache entry, and the second returns the pointer
  // the first cached.
  EXPECT_EQ(p.session->cachedCount(), 1u);
  EXPECT_EQ(first->size, 32u);
  EXPECT_EQ(first->getDynamicDesc, nullptr);
}

TEST_F(SessionTest, TranslatorIsCreatedOnceAndReleasedOnceWhenTheSessionEnds) {
  {
    SessionPtr p;
    zuerr::Status status;
    zuxlator::Xlator* first = p.session->getXlator("fake", status);
    EXPECT_EQ(p.session->getXlator("fake", status), first);
    // Same bytes and length only: a longer or shorter name is another translator.
    EXPECT_EQ(p.session->getXlator("fak", status), nullptr);
    // The failed lookup of "fak" overwrites the status that the earlier successful lookups left at
    // zero.
    EXPECT_EQ(status.code, zuapalerr_invalidParameter);  // no manager here
    EXPECT_EQ(fake::counters().created, 1);
    EXPECT_EQ(fake::counters().destroyed, 0);
  }
  // The destroyed count moves from 0 to 1 only here, when SessionPtr's destructor ends the
  // session, so the translator is released once, at session end, not per lookup.
  EXPECT_EQ(fake::counters().destroyed, 1);
}

TEST_F(SessionTest, CacheGrowsAndReleasesEveryTranslator) {
  {
    SessionPtr p;
    zuerr::Status status;
    // Ten lookups over eight distinct names, because "fake" and "fake3" each come twice; the
    // repeats must return the pointers cached at indexes 0 and 3.
    const char* names[] = {"fake",  "fake1",     "fake2",
                           "fake3", "fake4",     "fake5",
                           "fake",  "fake_bare", "zuxlator_default",
                           "fake3"};
    zuxlator::Xlator* seen[10] = {};
    for (int i = 0; i < 10; ++i) {
      seen[i] = p.session->getXlator(names[i], status);
      ASSERT_NE(seen[i], nullptr) << names[i];
    }
    EXPECT_EQ(seen[6], seen[0]);
    EXPECT_EQ(seen[9], seen[3]);
    EXPECT_EQ(p.session->cachedCount(), 8u);
  }
  // Seven, not eight: zuxlator_default is one of the eight cached entries, but it is the shared
  // defaultXlator rather than one made by the fake factory, so only the other seven count as
  // created and destroyed.
  EXPECT_EQ(fake::counters().created, 7);
  EXPECT_EQ(fake::counters().destroyed, 7);
}

TEST_F(SessionTest, FactoryWithoutTranslatorOrErrorIsRefusedAndNeverCached) {
  SessionPtr p;
  for (int attempt = 0; attempt < 2; ++attempt) {
    zuerr::Status status;
    // fake_null's factory gives neither a translator nor an error; the session turns that into
    // resourceNotFound with a debug item naming it.
    EXPECT_EQ(p.session->getXlator("fake_null", status), nullptr);
    EXPECT_EQ(status.code, zuapalerr_resourceNotFound);
    EXPECT_NE(json(status).find(
                  R"("zuxlator_debug":{"debug":"no xlator was created","name":"fake_null"})"),
              std::string::npos)
        << json(status);
  }
  // Two factory calls for two attempts show the refused result was not cached: the second attempt
  // asked the factory again.
  EXPECT_EQ(fake::counters().nullFactoryCalls, 2);
  EXPECT_EQ(p.session->cachedCount(), 0u);
  // Describing through it fails the same way instead of calling a translator that does not exist.
  zuerr::Status status;
  // getStaticDesc resolves its translator name through the same lookup, so it fails with the same
  // code before any description function could be called.
  EXPECT_EQ(
      p.session->getStaticDesc(-1, "fake_null", 0, &zuxlator::defaultAllocator, nullptr, status),
      nullptr);
  EXPECT_EQ(status.code, zuapalerr_resourceNotFound);
}

TEST_F(SessionTest, FactoryFailureIsPassedOnAndNothingIsCached) {
  SessionPtr p;
  zuerr::Status status;
  EXPECT_EQ(p.session->getXlator("fake_error", status), nullptr);
  EXPECT_EQ(status.code, zuapalerr_invalidParameter);
  // The factory's own error arrives in the status, including its "file" member, rather than being
  // replaced by a session message.
  EXPECT_NE(json(status).find(R"("file":"tests/fake")"), std::string::npos) << json(status);
  EXPECT_EQ(p.session->cachedCount(), 0u);
}

TEST_F(SessionTest, MissingDescriptionsAreReported) {
  SessionPtr p;
  struct Case {
    bool dynamic;
    const char* statusJson;
    const char* expected;
  } cases[] = {
      {false, nullptr,
       R"("zuxlator_debug":{"debug":"xlator doesn't support getStaticDesc","xlatorName":"fake_bare"})"},
      {true, R"({"translator":"fake_bare"})",
       R"("zuxlator_debug":{"debug":"xlator doesn't support getDynamicDesc","xlatorName":"fake_bare"})"},
      {true, R"({"translator":"zuxlator_default"})", R"("xlatorName":"zuxlator_default")"},
      {true, R"({"code":1})",
       R"("zuxlator_debug":{"debug":"could not find translator key in json","json":"{\"code\":1}"})"},
      {true, R"({"translator":""})", R"("could not find translator key in json")"},
      {true, R"({"translator":7})", R"("could not find translator key in json")"},
      {true, "{", R"("could not find translator key in json","json":"{")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    zuerr::Status status;
    char* text = c.dynamic ? p.session->getDynamicDesc(c.statusJson, 0, "json1",
                                                       &zuxlator::defaultAllocator, nullptr, status)
                           : p.session->getStaticDesc(-1, "fake_bare", 0,
                                                      &zuxlator::defaultAllocator, nullptr, status);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(status.code, zuapalerr_resourceNotFound);
    EXPECT_NE(json(status).find(c.expected), std::string::npos) << json(status);
  }
}

TEST_F(SessionTest, DescriptionsComeFromTheNamedTranslator) {
  SessionPtr p;
  zuerr::Status status;
  char* staticText =
      p.session->getStaticDesc(-3, "fake", 0, &zuxlator::defaultAllocator, nullptr, status);
  char* dynamicText =
      p.session->getDynamicDesc(R"({"translator":"fake","json1":{"dynamic":[]}})", 0, "json1",
                                &zuxlator::defaultAllocator, nullptr, status);
  EXPECT_EQ(status.code, 0) << json(status);
  ASSERT_NE(staticText, nullptr);
  ASSERT_NE(dynamicText, nullptr);
  EXPECT_STREQ(staticText, "S-3");
  EXPECT_STREQ(dynamicText, R"({"dynamic":[]})");
  release(staticText);
  release(dynamicText);
  // Both descriptions were served by one fake translator, created on the first call and found in
  // the cache on the second.
  EXPECT_EQ(fake::counters().created, 1);
}

TEST_F(SessionTest, StatusHoldingAnErrorMakesEveryOperationANoOp) {
  zuerr::Status failed;
  // Every call below receives a status already holding code -7; each returns null and leaves both
  // the code and the JSON as they were.
  failed.setCode(-7);
  failed.setJson(R"({"kept":1})");
  EXPECT_EQ(Session::create(failed), nullptr);
  SessionPtr p;
  EXPECT_EQ(p.session->getXlator("fake", failed), nullptr);
  EXPECT_EQ(p.session->getStaticDesc(-1, "fake", 0, &zuxlator::defaultAllocator, nullptr, failed),
            nullptr);
  EXPECT_EQ(p.session->getDynamicDesc(R"({"translator":"fake"})", 0, "json1",
                                      &zuxlator::defaultAllocator, nullptr, failed),
            nullptr);
  EXPECT_EQ(zuxlator::createDefaultXlator("zuxlator_default", "{}", &failed), nullptr);
  EXPECT_EQ(zuxlator::defaultAllocator(nullptr, 8, nullptr, &failed), nullptr);
  EXPECT_EQ(failed.code, -7);
  EXPECT_EQ(json(failed), R"({"kept":1})");
  // None of the calls reached the fake factory, so no translator was created.
  EXPECT_EQ(fake::counters().created, 0);
}

TEST_F(SessionTest, WithoutManagerLibraryUnknownNamesFailWithTheLoadFailure) {
  SessionPtr p;
  zuerr::Status first;
  // With no libzuxlator.so.1 on the loader path, an unknown name fails with the loader's failure
  // to open the manager, reported under zudynlib_debug.
  EXPECT_EQ(p.session->getXlator("unknown_one", first), nullptr);
  EXPECT_EQ(first.code, zuapalerr_invalidParameter);
  EXPECT_NE(
      json(first).find(
          R"("zudynlib_debug":{"debug":"failed to zudynlib_load library","path":"libzuxlator.so.1"})"),
      std::string::npos)
      << json(first);
  zuerr::Status second;
  EXPECT_EQ(p.session->getXlator("unknown_two", second), nullptr);
  EXPECT_EQ(second.code, first.code);
  // A second unknown name gets exactly the same code and JSON as the first.
  EXPECT_EQ(json(second), json(first));
  // Local translators still work in that session.
  zuerr::Status local;
  EXPECT_NE(p.session->getXlator("fake", local), nullptr);
  EXPECT_EQ(local.code, 0);
}

TEST(Registrations, DefaultTranslatorIsRegisteredLocallyOnly) {
  const zuxlator::LocalRegistration& head = zuxlator::localRegistrations();
  int found = 0;
  // The local list is circular with the head as sentinel: the walk ends on returning to the head,
  // and zuxlator_default must appear exactly once, with "{}" as its registration info.
  for (const zuxlator::LocalRegistration* e = head.next; e != &head; e = e->next) {
    if (std::strcmp(e->name, "zuxlator_default") != 0) continue;
    ++found;
    EXPECT_STREQ(e->registrationInfo, "{}");
  }
  EXPECT_EQ(found, 1);
  const zuxlator::ExportRegistration& exports = zuxlator::exportRegistrations();
  // The export list is stopped both at null and at its head, so the walk ends whichever way the
  // list is closed.
  for (const zuxlator::ExportRegistration* e = exports.next; e && e != &exports; e = e->next)
    EXPECT_STRNE(e->name, "zuxlator_default");
}

TEST(DefaultAllocator, ReallocatesAndFrees) {
  zuerr::Status status;
  char* block = static_cast<char*>(zuxlator::defaultAllocator(nullptr, 4, nullptr, &status));
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "abc", 4);
  // Growing from 4 to 4000 bytes keeps the earlier contents, so "abc" still reads back; this call
  // passes no status.
  block = static_cast<char*>(zuxlator::defaultAllocator(block, 4000, nullptr, nullptr));
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block, "abc");
  // A size of 0 frees the block and returns null, and the status stays at 0.
  EXPECT_EQ(zuxlator::defaultAllocator(block, 0, nullptr, &status), nullptr);
  EXPECT_EQ(status.code, 0);
}

// The export as the translator manager finds it: in libvexa.so, opened by that bare name.
TEST(ExportedCreate, DefaultTranslatorIsNotExported) {
  // Opened by the bare name and with RTLD_LOCAL, as the comment above says the manager finds it.
  void* library = dlopen("libvexa.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using Create = zuxlator::Xlator* (*)(const char*, const char*, zuerr::Status*);
  auto create = reinterpret_cast<Create>(dlsym(library, "zuxlator_exported_create"));
  ASSERT_NE(create, nullptr);
  zuerr::Status status;
  // zuxlator_default is registered only locally, so the export refuses it with invalidParameter
  // and a debug item carrying the name and registration info.
  EXPECT_EQ(create("zuxlator_default", "{}", &status), nullptr);
  EXPECT_EQ(status.code, zuapalerr_invalidParameter);
  EXPECT_NE(
      json(status).find(
          R"("zuxlator_debug":{"zuxlator_exported":"could not find xlator","name":"zuxlator_default","registrationInfo":"{}"})"),
      std::string::npos)
      << json(status);
  EXPECT_NE(json(status).find(R"("component":"vexa")"), std::string::npos);
  zuerr::Status failed;
  failed.setCode(-3);
  EXPECT_EQ(create("zuxlator_default", "{}", &failed), nullptr);
  // A status already holding -3 makes the export return null and keep the code.
  EXPECT_EQ(failed.code, -3);
  // Nothing but the export is visible.
  EXPECT_EQ(dlsym(library, "_ZN8zuxlator20createExportedXlatorEPKcS1_PN5zuerr6StatusE"), nullptr);
  dlclose(library);
}

}  // namespace
