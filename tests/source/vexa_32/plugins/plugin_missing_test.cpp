// A plug-in library that is not on the loader path: the failure names it and carries the loader's
// record, and a later request looks for it again. The loader path holds the "three" set and an
// empty directory into which the test copies the library after the first failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "foundation/Exception.h"
#include "source/vexa_32/plugins/PluginFactory.h"

namespace {

TEST(PluginFactory, AMissingLibraryFailsWithItsNameAndIsLoadedOnALaterRequest) {
  const std::string late = std::string(VEXA_LATE_DIR) + "/libvexa3620.so";
  std::remove(late.c_str());
  zuceip_client_interface::NoopCeip sink;
  ceipdrivertools::DVLPluginLogger logger("VEXA");
  vexa::PluginFactory factory(sink, logger);
  vexa::PluginMultiton cache(factory);

  std::string json;
  int32_t code = 0;
  try {
    cache.get(4);
  } catch (const zuerr::Exception& e) {
    code = e.status.code;
    json = e.what();
  }
  EXPECT_EQ(code, static_cast<int32_t>(0xBFFA9170u));
  const std::string head =
      "{\"error_constant\":\"zumxl::kErrorDllFailedToLoad\",\"file\":\"plugins/PluginFactory\","
      "\"line\":53,\"component\":\"vexa\",\"translator\":\"mxlator_vexa\","
      "\"translator_info\":{\"is_debug\":\"0\",\"version\":1,\"ordered_data\":["
      "{\"type\":\"usage\",\"usage\":\"kUsageTypeLibraryName\",\"value\":\"libvexa3620.so\","
      "\"value_type\":\"string\"}]},\"nested_error\":[{";
  EXPECT_EQ(json.substr(0, head.size()), head) << json;
  const std::string tail = ",\"code\":-52005}]}";
  ASSERT_GT(json.size(), tail.size());
  EXPECT_EQ(json.substr(json.size() - tail.size()), tail) << json;
  EXPECT_NE(json.find("\"zudynlib_debug\":{\"debug\":\"failed to zudynlib_load library\","
                      "\"path\":\"libvexa3620.so\"}"),
            std::string::npos)
      << json;
  EXPECT_TRUE(cache.getAll().empty());

  {
    std::ifstream from(std::string(VEXA_DEVICES_DIR) + "/standard/libvexa3620.so",
                       std::ios::binary);
    std::ofstream to(late, std::ios::binary);
    to << from.rdbuf();
  }
  vexa::Plugin* plugin = cache.get(4);
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(plugin->getWrapper().isInitWithOptionsAvailable());
  std::remove(late.c_str());
}

}  // namespace
