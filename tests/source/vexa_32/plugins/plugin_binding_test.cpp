// Binding a plug-in's functions by name into vexa::Plugin, over the device stand-in's variants
// loaded by path.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "DeviceControls.h"
#include "source/vexa_32/plugins/PluginBinding.h"
#include "vexa_32/wrapforge_dvl_plugin/PluginAvailability.h"

namespace {

const std::string kDevices = VEXA_DEVICES_DIR;

// Passes the same prefix to all nine prefix slots, with every suffix empty. The caller owns the
// returned Plugin, and binding receives the binding status.
vexa::Plugin* bind(void* library, const char* prefix, zuerr::Status& binding) {
  const char* p = prefix;
  return new vexa::Plugin(library, p, "", p, "", p, "", p, "", p, "", p, "", p, "", p, "", p, "",
                          binding);
}

// Keeps only the names listAvailability marks as available, dropping the table each came from.
std::set<std::string> availableNames(vexa::Plugin& plugin) {
  std::set<std::string> names;
  for (const auto& n : vexa::listAvailability(plugin))
    if (n.available) names.insert(n.name);
  return names;
}

// Checks chosen names at their table positions, each table's size, and that no name appears in two
// tables.
TEST(FunctionTables, HoldTheirNamesInTableOrder) {
  const struct {
    size_t count;
    const char* const* names;
    size_t index;
    const char* name;
  } cases[] = {
      {vexa::vexaWrapper::kCount, vexa::vexaWrapper::kNames, 4, "ConfigureVertical"},
      {vexa::vexaWrapper::kCount, vexa::vexaWrapper::kNames, 58, "IsDeviceReady"},
      {vexa::vexaWrapper::kCount, vexa::vexaWrapper::kNames, 92, "GetStreamEndpointHandle"},
      {vexa::vexaCalWrapper::kCount, vexa::vexaCalWrapper::kNames, 21, "CalMeasureRISDistribution"},
      {vexa::vexaObsoleteWrapper::kCount, vexa::vexaObsoleteWrapper::kNames, 69, "CalGetFREeprom"},
      {vexa::vexaQVWrapper::kCount, vexa::vexaQVWrapper::kNames, 38, "QVDetachGrpcSession"},
      {vexa::vexaPrivateWrapper::kCount, vexa::vexaPrivateWrapper::kNames, 43,
       "SetRuntimeEnvironment"},
      {vexa::vexaInternalWrapper::kCount, vexa::vexaInternalWrapper::kNames, 0,
       "SetCloseFunctionPointer"},
      {vexa::vexaInternalErrorsWrapper::kCount, vexa::vexaInternalErrorsWrapper::kNames, 2,
       "GetErrorMessageWithLanguage"},
      {vexa::vexaRemoteDebugWrapper::kCount, vexa::vexaRemoteDebugWrapper::kNames, 10,
       "GetOpenSessionsInformation"},
      {vexa::PrivateDPPWrapper::kCount, vexa::PrivateDPPWrapper::kNames, 3,
       "RequestBaselineMonitoringEvent"},
      {vexa::setQVRTTLSWrapper::kCount, vexa::setQVRTTLSWrapper::kNames, 0, "SetQVRTTLSIndex"},
  };
  for (const auto& c : cases) {
    ASSERT_LT(c.index, c.count);
    EXPECT_STREQ(c.names[c.index], c.name);
  }
  const size_t counts[] = {vexa::vexaWrapper::kCount,
                           vexa::vexaCalWrapper::kCount,
                           vexa::vexaObsoleteWrapper::kCount,
                           vexa::vexaQVWrapper::kCount,
                           vexa::vexaPrivateWrapper::kCount,
                           vexa::vexaInternalWrapper::kCount,
                           vexa::vexaInternalErrorsWrapper::kCount,
                           vexa::vexaRemoteDebugWrapper::kCount,
                           vexa::PrivateDPPWrapper::kCount,
                           vexa::setQVRTTLSWrapper::kCount};
  // These sizes sum to 288 (93+22+70+39+44+1+3+11+4+1), the same number the distinct-name count
  // must reach, so any name repeated across tables would make that check fail.
  const size_t expected[] = {93, 22, 70, 39, 44, 1, 3, 11, 4, 1};
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(counts[i], expected[i]) << "table " << i;

  const struct {
    const char* const* names;
    size_t count;
  } tables[] = {{vexa::vexaWrapper::kNames, vexa::vexaWrapper::kCount},
                {vexa::vexaCalWrapper::kNames, vexa::vexaCalWrapper::kCount},
                {vexa::vexaObsoleteWrapper::kNames, vexa::vexaObsoleteWrapper::kCount},
                {vexa::vexaQVWrapper::kNames, vexa::vexaQVWrapper::kCount},
                {vexa::vexaPrivateWrapper::kNames, vexa::vexaPrivateWrapper::kCount},
                {vexa::vexaInternalWrapper::kNames, vexa::vexaInternalWrapper::kCount},
                {vexa::vexaInternalErrorsWrapper::kNames, vexa::vexaInternalErrorsWrapper::kCount},
                {vexa::vexaRemoteDebugWrapper::kNames, vexa::vexaRemoteDebugWrapper::kCount},
                {vexa::PrivateDPPWrapper::kNames, vexa::PrivateDPPWrapper::kCount},
                {vexa::setQVRTTLSWrapper::kNames, vexa::setQVRTTLSWrapper::kCount}};
  std::set<std::string> distinct;
  for (const auto& table : tables)
    for (size_t i = 0; i < table.count; ++i) distinct.insert(table.names[i]);
  EXPECT_EQ(distinct.size(), 288u);
}

// An 8-character prefix plus a 300-character name is cut to 255 characters: the prefix and 247
// 'x's. Filling out with 'y' first shows that a terminator is written at index 255.
TEST(SymbolName, IsPrefixNameSuffixCutTo255Characters) {
  char out[vexa::kSymbolNameSize];
  vexa::formatSymbolName(out, "vexaCXP_", "ConfigureVertical", "");
  EXPECT_STREQ(out, "vexaCXP_ConfigureVertical");
  vexa::formatSymbolName(out, "p_", "Name", "_s");
  EXPECT_STREQ(out, "p_Name_s");
  const std::string longName(300, 'x');
  std::memset(out, 'y', sizeof out);
  vexa::formatSymbolName(out, "vexaDMF_", longName.c_str(), "");
  EXPECT_EQ(std::strlen(out), 255u);
  EXPECT_EQ(std::string(out, 8), "vexaDMF_");
}

TEST(Binding, EveryNameOfAFullPluginIsAvailableAndCallsPassArgumentsUnchanged) {
  DeviceControls device(kDevices + "/standard/libvexadmf2u.so", "vexaDMF_");
  device.reset();
  zuerr::Status binding;
  std::unique_ptr<vexa::Plugin> plugin(bind(device.handle(), "vexaDMF_", binding));
  EXPECT_EQ(availableNames(*plugin).size(), 287u);  // all but SetQVRTTLSIndex, bound bare
  EXPECT_EQ(binding.code, 0);

  device.setStatus("ConfigureVertical", 0x3FFA0001);
  vexa::vexaWrapperInterface& main = plugin->getWrapper();
  ASSERT_TRUE(main.isConfigureVerticalAvailable());
  EXPECT_EQ(main.ConfigureVertical(17, "0,1", 2.5, -0.25, 1, 10.0, 1), 0x3FFA0001);
  vexa::vexaInternalErrorsWrapperInterface& errors = plugin->getInternalErrorsWrapper();
  ASSERT_TRUE(errors.isgetGlobalLanguageAvailable());
  EXPECT_EQ(errors.getGlobalLanguage(), 0);
  const auto calls = device.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "SetQVRTTLSIndex");
  EXPECT_EQ(calls[1].name, "ConfigureVertical");
  EXPECT_EQ(calls[1].args,
            "vi=17;channelList=\"0,1\";range=0x1.4p+1;offset=-0x1p-2;coupling=1;"
            "probeAttenuation=0x1.4p+3;enabled=1;");
  EXPECT_EQ(calls[2].name, "getGlobalLanguage");
}

// This variant exports ConfigureVertical under "vexadmf_", which differs in case from the
// "vexaDMF_" prefix used to bind, so that name stays unavailable along with every other name
// except these three.
TEST(Binding, TheThreeNameVariantBindsExactlyItsThreeNames) {
  DeviceControls device(kDevices + "/three/libvexadmf2u.so", "vexaDMF_");
  device.reset();
  ASSERT_NE(dlsym(device.handle(), "vexadmf_ConfigureVertical"), nullptr);
  ASSERT_NE(dlsym(device.handle(), "vexaDMF_SetQVRTTLSIndex"), nullptr);
  zuerr::Status binding;
  std::unique_ptr<vexa::Plugin> plugin(bind(device.handle(), "vexaDMF_", binding));
  EXPECT_EQ(availableNames(*plugin),
            (std::set<std::string>{"SetCloseFunctionPointer", "InitWithOptions", "close"}));
  EXPECT_FALSE(plugin->getWrapper().isConfigureVerticalAvailable());
  // The prefixed index function is not the one libvexa looks for.
  plugin->applyQVRTTLSIndex();
  EXPECT_EQ(device.countOf("SetQVRTTLSIndex"), 0);
  // The binding status keeps the record of the first missing name.
  EXPECT_EQ(binding.code, -52005);
  ASSERT_NE(binding.json, nullptr);
  EXPECT_NE(std::strstr(binding.json, "\"zudynlib_symbol\":\"vexaDMF_init\""), nullptr)
      << binding.json;
}

// The first call gets the index stored before binding (5), and applyQVRTTLSIndex passes the value
// stored later (6).
TEST(Binding, ABareIndexFunctionIsToldTheStoredIndexAtBindingAndOnRequest) {
  DeviceControls device(kDevices + "/standard/libvexadmf2u.so", "vexaDMF_");
  device.reset();
  // The index is process-wide, so its old value is saved here and put back before the calls are
  // read, keeping other tests unaffected.
  const int32_t before = vexa::qvrtTlsIndex.load();
  vexa::storeQVRTTLSIndex(5);
  zuerr::Status binding;
  std::unique_ptr<vexa::Plugin> plugin(bind(device.handle(), "vexaDMF_", binding));
  vexa::storeQVRTTLSIndex(6);
  plugin->applyQVRTTLSIndex();
  vexa::storeQVRTTLSIndex(before);
  const auto calls = device.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args, "index=5;");
  EXPECT_EQ(calls[1].args, "index=6;");
}

// Construction does not fail when no name binds: the object exists, nothing is available, and the
// status carries the code.
TEST(Binding, ALibraryWithoutAnyNameStillYieldsAnObjectWithNothingAvailable) {
  DeviceControls device(kDevices + "/standard/libvexaremote.so", "vexaRemote_");
  zuerr::Status binding;
  std::unique_ptr<vexa::Plugin> plugin(bind(device.handle(), "vexaRemote_", binding));
  EXPECT_TRUE(availableNames(*plugin).empty());
  EXPECT_EQ(binding.code, -52005);
}

TEST(Binding, TheChannelExpansionPluginHasExactlyItsExports) {
  DeviceControls device(kDevices + "/standard/libvexacxp.so", "vexaCXP_");
  zuerr::Status binding;
  std::unique_ptr<vexa::Plugin> plugin(bind(device.handle(), "vexaCXP_", binding));
  // The chained conditional picks which counter to increment from the table name. The expected
  // counts total 115 available names, none of them in the remaining tables.
  int main = 0, priv = 0, qv = 0, remote = 0, internal = 0, other = 0;
  for (const auto& n : vexa::listAvailability(*plugin)) {
    if (!n.available) continue;
    const std::string t = n.table;
    (t == "vexaWrapper"              ? main
     : t == "vexaPrivateWrapper"     ? priv
     : t == "vexaQVWrapper"          ? qv
     : t == "vexaRemoteDebugWrapper" ? remote
     : t == "vexaInternalWrapper"    ? internal
                                     : other)++;
  }
  EXPECT_EQ(main, 82);
  EXPECT_EQ(priv, 9);
  EXPECT_EQ(qv, 20);
  EXPECT_EQ(remote, 3);
  EXPECT_EQ(internal, 1);
  EXPECT_EQ(other, 0);
}

}  // namespace
