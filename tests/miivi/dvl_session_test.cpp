// The driver library's session records: registration under the engine handle, lookup, removal,
// the order in which a dropped record frees its parts, and the one-time load of the driver
// library by its own name. The load needs libvexa.so on the loader path (the CTest entry sets it);
// the entry without it checks the failure.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestStatus.h"
#include "foundation/Exception.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/session/LanguageAccessor.h"
#include "miivi/session/dvlSession.h"
#include "telemetry/DelayLogger.h"

namespace {

std::vector<std::string> destroyed;

class NotedWrapper : public miivi::IviWrapper {
 public:
  explicit NotedWrapper(ViSession vi) : IviWrapper(vi) {}
  ~NotedWrapper() override { destroyed.push_back("wrapper"); }
};

zuceip_client_interface::NoopCeip client;

class NotedLogger : public ceipdrivertools::DelayLogger {
 public:
  NotedLogger() : DelayLogger(client) {}
  ~NotedLogger() override { destroyed.push_back("logger"); }
};

char pluginStandIn;
vexa::Plugin* const kPlugin = reinterpret_cast<vexa::Plugin*>(&pluginStandIn);

zuhtl::SharedPtr<dvl::Session> registerOn(ViSession vi, std::uint32_t language = 0,
                                          const char* name = "PXI1Slot2") {
  std::unique_ptr<miivi::IviWrapperInterface> wrapper(new NotedWrapper(vi));
  std::unique_ptr<ceipdrivertools::DelayLogger> logger(new NotedLogger);
  auto session = dvl::registerSession(wrapper, language, false, kPlugin, name, logger);
  EXPECT_FALSE(wrapper);
  EXPECT_FALSE(logger);
  return session;
}

bool driverLibraryLoaded() {
  void* handle = dlopen("libvexa.so", RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// First in the file: no session has been constructed in this process yet.
TEST(DvlSession, FirstSessionLoadsTheDriverLibraryOnce) {
  ASSERT_FALSE(driverLibraryLoaded());
  auto first = registerOn(501);
  EXPECT_TRUE(driverLibraryLoaded());
  auto second = registerOn(502);
  EXPECT_TRUE(driverLibraryLoaded());
  dvl::unregisterSession(501);
  dvl::unregisterSession(502);
}

TEST(DvlSession, RegisteredRecordIsFoundUntilUnregistered) {
  auto session = registerOn(11, 3, "Dev1");
  EXPECT_EQ(session.get(), dvl::getSession(11).get());
  EXPECT_EQ(kPlugin, session->getPlugin());
  EXPECT_STREQ("Dev1", session->getResourceName());
  EXPECT_EQ(3u, session->getLanguage());
  EXPECT_FALSE(session->isOpenedThroughQuivera());
  EXPECT_EQ(11u, session->getIviWrapper()->getViSession());
  EXPECT_NE(nullptr, session->getUsageLogger());

  // The language accessor of the driver library answers with the session's own language.
  auto& accessor = miivi::LanguageAccessor<dvl::Session>::instance();
  accessor.setGlobalLanguage(2);
  miivi::IviWrapper on11(11), on12(12);
  EXPECT_EQ(3u, accessor.getLanguage(on11));
  EXPECT_EQ(2u, accessor.getLanguage(on12));
  accessor.setGlobalLanguage(0);

  session.reset();
  destroyed.clear();
  auto removed = dvl::unregisterSession(11);
  EXPECT_TRUE(destroyed.empty());  // the returned reference keeps it whole
  EXPECT_STREQ("Dev1", removed->getResourceName());
  EXPECT_EQ(11u, removed->getIviWrapper()->getViSession());
  EXPECT_THROW(dvl::getSession(11), zuerr::Exception);
  removed.reset();
  EXPECT_EQ((std::vector<std::string>{"logger", "wrapper"}), destroyed);
}

TEST(DvlSession, SecondRegistrationUnderAHandleIsNotHeld) {
  auto first = registerOn(21, 1);
  auto second = registerOn(21, 2);
  EXPECT_EQ(1, second.useCount());
  EXPECT_EQ(first.get(), dvl::getSession(21).get());
  destroyed.clear();
  second.reset();
  EXPECT_EQ((std::vector<std::string>{"logger", "wrapper"}), destroyed);
  EXPECT_EQ(first.get(), dvl::getSession(21).get());
  dvl::unregisterSession(21);
}

TEST(DvlSession, UnregisteringAnUnknownHandleRaisesAndChangesNothing) {
  auto kept = registerOn(31);
  for (ViSession vi : {0u, 32u}) {
    try {
      dvl::unregisterSession(vi);
      FAIL() << "no exception";
    } catch (const zuerr::Exception& e) {
      EXPECT_EQ(kInvalidSession, e.status.code);
      EXPECT_NE(nullptr, std::strstr(e.what(),
                                     "\"file\":\"miivi/session/SessionRegistry\","
                                     "\"line\":64,"));
    }
  }
  EXPECT_EQ(kept.get(), dvl::getSession(31).get());
  EXPECT_EQ(2, kept.useCount());
  dvl::unregisterSession(31);
}

// Run without libvexa.so on the loader path.
TEST(DvlSessionWithoutDriverLibrary, FailedSelfLoadRaisesAndRegistersNothing) {
  destroyed.clear();
  std::unique_ptr<miivi::IviWrapperInterface> wrapper(new NotedWrapper(41));
  std::unique_ptr<ceipdrivertools::DelayLogger> logger(new NotedLogger);
  try {
    dvl::registerSession(wrapper, 0, true, kPlugin, "Dev", logger);
    FAIL() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(-52005, e.status.code);
    EXPECT_NE(nullptr, std::strstr(e.what(), "libvexa.so")) << e.what();
  }
  EXPECT_EQ((std::vector<std::string>{"logger", "wrapper"}), destroyed);
  EXPECT_THROW(dvl::getSession(41), zuerr::Exception);
}

}  // namespace
