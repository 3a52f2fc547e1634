// The plug-in's start-up objects, as the code of the plug-in reads them.
#include "source/vexaCXP/startup/StartupObjects.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

namespace startup = vexacxp::startup;

// Collects a schema's "required" names in their order, so the comparisons below also fix that
// order.
std::vector<std::string> required(const rapidjson::Value& schema) {
  std::vector<std::string> names;
  for (const auto& name : schema["required"].GetArray()) names.emplace_back(name.GetString());
  return names;
}

// Reads the special terminal values in order between their begin and end, and checks the exact
// library version string.
TEST(StartupObjectsTest, SpecialTerminalValuesAndVersion) {
  const std::vector<std::string> values(startup::specialTerminalValuesBegin(),
                                        startup::specialTerminalValuesEnd());
  EXPECT_EQ(values,
            (std::vector<std::string>{"VAL_NO_SOURCE", "VAL_IMMEDIATE", "VAL_SW_TRIG_FUNC"}));
  EXPECT_STREQ(startup::kLibraryVersion, "23.8.0f145");
}

// Both creation locks start with code 0, a status size equal to tStatus and an initialised mutex,
// and their mutexes differ. The two framework locks are non-null and distinct, and each require
// function returns the object its plain getter points to.
TEST(StartupObjectsTest, LocksAndLookupObjectsArePresent) {
  for (const startup::CreationLock& lock :
       {startup::sessionRegistryCreationLock(), startup::languageAccessorCreationLock()}) {
    EXPECT_EQ(lock.status.code, 0);
    EXPECT_EQ(lock.status.structSize, sizeof(vexacxp::nZUAPAL000::tStatus));
    EXPECT_TRUE(lock.mutex.isInitialised());
  }
  EXPECT_NE(&startup::sessionRegistryCreationLock().mutex,
            &startup::languageAccessorCreationLock().mutex);
  EXPECT_NE(startup::frameworkStartLock(), nullptr);
  EXPECT_NE(startup::frameworkLock(), nullptr);
  EXPECT_NE(startup::frameworkStartLock(), startup::frameworkLock());
  EXPECT_EQ(&startup::requireTranslatorWrapper(), startup::translatorWrapper());
  EXPECT_EQ(&startup::requireErrorAccessor(), startup::errorAccessor());
  EXPECT_EQ(&startup::requireDeviceInformationRetriever(), startup::deviceInformationRetriever());
  EXPECT_EQ(&startup::requireFrameworkLoader(), startup::frameworkLoader());
}

// The header schema requires six fields. The document schema requires those same six plus
// "attributes", and its attributes property must equal the standalone attributes schema.
TEST(StartupObjectsTest, SchemaTextsOfConfigurationDocuments) {
  const std::vector<std::string> header = {"formatVersion", "oldestCompatibleFormatVersion",
                                           "timeStamp",     "session",
                                           "generatedBy",   "devices"};
  ASSERT_NE(startup::headerSchemaText(), nullptr);
  rapidjson::Document headerSchema;
  ASSERT_FALSE(headerSchema.Parse(startup::headerSchemaText()->c_str()).HasParseError());
  EXPECT_EQ(required(headerSchema), header);
  const rapidjson::Value& properties = headerSchema["properties"];
  EXPECT_EQ(required(properties["session"]),
            (std::vector<std::string>{"channels", "optionString"}));
  EXPECT_EQ(required(properties["generatedBy"]), (std::vector<std::string>{"name", "version"}));
  EXPECT_EQ(required(properties["devices"]["items"]), (std::vector<std::string>{"modelNumber"}));
  EXPECT_STREQ(properties["devices"]["items"]["properties"]["modelNumber"]["type"].GetString(),
               "integer");
  // Only the document schema carries attributes; the header schema has no such property.
  EXPECT_FALSE(properties.HasMember("attributes"));

  ASSERT_NE(startup::documentSchemaText(), nullptr);
  rapidjson::Document document;
  ASSERT_FALSE(document.Parse(startup::documentSchemaText()->c_str()).HasParseError());
  std::vector<std::string> all = header;
  all.emplace_back("attributes");
  EXPECT_EQ(required(document), all);

  ASSERT_NE(startup::attributesSchemaText(), nullptr);
  rapidjson::Document attributes;
  ASSERT_FALSE(attributes.Parse(startup::attributesSchemaText()->c_str()).HasParseError());
  EXPECT_STREQ(attributes["type"].GetString(), "array");
  EXPECT_EQ(required(attributes["items"]), (std::vector<std::string>{"id", "channel", "value"}));
  // rapidjson compares the two values member by member, so the embedded schema must match the
  // standalone text exactly.
  EXPECT_TRUE(document["properties"]["attributes"] == attributes);
}

}  // namespace
