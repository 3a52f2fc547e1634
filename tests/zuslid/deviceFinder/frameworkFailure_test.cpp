// A framework whose creation fails is not created again: every later lookup of the process
// reports the stored failure as the not-found code. Its own process, since the framework is
// process-wide.
#include <gtest/gtest.h>

#include <string>

#include "deviceFile.h"
#include "zuslid/deviceFinder/SysAPIFrameworkMgr.h"
#include "zuslid/deviceFinder/SystemAPIDeviceInformationRetriever.h"
#include "zuslid/deviceFinder/expertNames.h"

namespace {

// Before any lookup there is no framework, and getInitializedFramework reports -52003; it must run
// first, since a lookup would start the framework.
TEST(FrameworkFailureTest, AFailedCreationIsReportedAndNotRetried) {
  DeviceFile file;
  file.write(R"({"devices": [{"name": "Real1", "present": 1, "productCode": 1}]})");
  zuerr::Status noManager;
  EXPECT_EQ(zuslid::getInitializedFramework(noManager), nullptr);
  EXPECT_EQ(noManager.code, -52003) << "no lookup has started the framework yet";

  // Only one instantiation is made to fail, so a second attempt would succeed; the attempt count
  // of 1 and creation count of 0 afterwards show there was no retry.
  zusysStandin_failInstantiations(static_cast<HRESULT>(0x80004005u), 1);
  zuslid::SystemAPIDeviceInformationRetriever retriever(vexacxp::getExpertNames(),
                                                        static_cast<std::int32_t>(0xBFFA0060u));
  for (int attempt = 0; attempt < 2; ++attempt) {
    zuerr::Status status;
    retriever.getDeviceInformation("Real1", status);
    // Both attempts wrap the stored 0x80004005, shown as -2147467259, in the not-found code.
    EXPECT_EQ(status.code, static_cast<std::int32_t>(0xBFFA0060u)) << attempt;
    const std::string json = status.json ? status.json : "";
    EXPECT_NE(json.find("Original error: -2147467259"), std::string::npos) << json;
  }
  EXPECT_EQ(zusysStandin_instantiationAttempts(), 1u);
  EXPECT_EQ(zusysStandin_instantiationCount(), 0u);

  // The stored failure itself keeps its own code and the place in SysAPIFrameworkMgr where
  // creation failed.
  zuerr::Status stored;
  EXPECT_EQ(zuslid::getInitializedFramework(stored), nullptr);
  EXPECT_EQ(stored.code, static_cast<std::int32_t>(0x80004005u));
  const std::string json = stored.json ? stored.json : "";
  EXPECT_NE(json.find("\"file\":\"zuslid/deviceFinder/SysAPIFrameworkMgr\",\"line\":144"),
            std::string::npos)
      << json;
}

}  // namespace
