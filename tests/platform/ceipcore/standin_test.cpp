// Each core stand-in variant exports exactly the entry points its header promises, so that the
// client's tests exercise the binding rule they mean to.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Every entry point is checked in each variant, which must export each of these names except the
// ones in its missing set.
const std::vector<std::string> kAll = {"UDCCoreGetVersion",
                                       "UDCCoreGetAPIVersion",
                                       "UDCCoreLaunchLocalizedSettingsWindow",
                                       "UDCCoreLaunchLocalizedSettingsWindowForClient",
                                       "UDCCoreLaunchSettingsWindow",
                                       "UDCCoreIsEnabled",
                                       "UDCCoreStart",
                                       "UDCCoreLogMessage",
                                       "UDCCoreLogUsageData",
                                       "UDCCoreLogUsageDataEx",
                                       "UDCCoreStop",
                                       "UDCCoreIsInitialized",
                                       "UDCCoreIsEnabledForClient",
                                       "UDCCoreEnableForClient",
                                       "UDCCoreAddCount",
                                       "UDCCoreSetCount",
                                       "UDCCoreAreEngagementsEnabled",
                                       "UDCCoreAreEngagementsSuppressed",
                                       "UDCCoreIsEngagementActive",
                                       "UDCCoreEnableEngagements",
                                       "UDCCoreEnableLocalizedEngagements",
                                       "UDCCoreSuppressEngagement",
                                       "UDCCoreUnsuppressEngagement",
                                       "UDCCoreDismissEngagement"};

// name is the variant's subdirectory; version and api are what its two version functions must
// return.
struct Variant {
  const char* name;
  int version, api;
  std::set<std::string> missing;
};

// A variant passes only if its exports, its version and its API version all match its row.
TEST(CeipCoreStandin, VariantsDifferOnlyWhereDocumented) {
  // localizedboth lacks only the plain settings window, localizedone also lacks the ForClient
  // form, and noengagement lacks DismissEngagement besides the usual two.
  const Variant variants[] = {
      {"v3api1",
       3,
       1,
       {"UDCCoreLaunchLocalizedSettingsWindow", "UDCCoreLaunchLocalizedSettingsWindowForClient"}},
      {"v2api1",
       2,
       1,
       {"UDCCoreLaunchLocalizedSettingsWindow", "UDCCoreLaunchLocalizedSettingsWindowForClient"}},
      {"v2api2",
       2,
       2,
       {"UDCCoreLaunchLocalizedSettingsWindow", "UDCCoreLaunchLocalizedSettingsWindowForClient"}},
      {"localizedboth", 3, 1, {"UDCCoreLaunchSettingsWindow"}},
      {"localizedone",
       3,
       1,
       {"UDCCoreLaunchSettingsWindow", "UDCCoreLaunchLocalizedSettingsWindowForClient"}},
      {"noengagement",
       3,
       1,
       {"UDCCoreLaunchLocalizedSettingsWindow", "UDCCoreLaunchLocalizedSettingsWindowForClient",
        "UDCCoreDismissEngagement"}},
  };
  // Names the directory that holds one subdirectory per variant, each with its own zuceipcore.so.
  const std::string dir = std::getenv("CEIP_STANDIN_DIR");
  for (const Variant& v : variants) {
    // RTLD_NOW makes an unresolved symbol fail the load right here; RTLD_LOCAL keeps this
    // variant's names out of the global scope used by later loads.
    void* core = dlopen((dir + "/" + v.name + "/zuceipcore.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(core, nullptr) << dlerror();
    // Absent exactly when listed as missing, so an extra export fails the check as surely as a
    // missing one.
    for (const std::string& name : kAll)
      EXPECT_EQ(dlsym(core, name.c_str()) == nullptr, v.missing.count(name) == 1)
          << v.name << " " << name;
    // No variant lists either version function as missing.
    auto version = reinterpret_cast<int32_t (*)()>(dlsym(core, "UDCCoreGetVersion"));
    auto api = reinterpret_cast<int32_t (*)()>(dlsym(core, "UDCCoreGetAPIVersion"));
    EXPECT_EQ(version(), v.version) << v.name;
    EXPECT_EQ(api(), v.api) << v.name;
    dlclose(core);
  }
}

}  // namespace
