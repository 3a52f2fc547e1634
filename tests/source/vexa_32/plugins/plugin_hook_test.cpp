// SetQVRTTLSIndexHook and the process-wide cache, with the "standard" set on the loader path.
// The tests of this file share the process-wide cache and run in order in one process; the race
// runs in a process of its own (a CTest entry with a filter).
#include <gtest/gtest.h>

#include <thread>

#include "DeviceControls.h"
#include "foundation/Exception.h"
#include "source/vexa_32/SetQVRTTLSIndexHook.h"
#include "source/vexa_32/plugins/PluginBinding.h"
#include "source/vexa_32/plugins/PluginFactory.h"

extern "C" void SetQVRTTLSIndexHook(ViInt32 index);

namespace {

TEST(IndexHook, APluginLoadedAfterTheHookIsToldItsIndexRightAfterBinding) {
  EXPECT_TRUE(vexa::getPluginMultiton().getAll().empty());
  EXPECT_EQ(vexa::qvrtTlsIndex.load(), -1);
  SetQVRTTLSIndexHook(7);
  EXPECT_EQ(vexa::qvrtTlsIndex.load(), 7);
  EXPECT_TRUE(vexa::getPluginMultiton().getAll().empty());  // the hook loads nothing

  DeviceControls device("libvexadmf2u.so", "vexaDMF_");
  device.reset();
  vexa::Plugin* plugin = vexa::getPluginMultiton().get(3);
  ViSession vi = 0;
  ASSERT_TRUE(plugin->getWrapper().isInitWithOptionsAvailable());
  EXPECT_EQ(plugin->getWrapper().InitWithOptions("PXI1Slot2", 0, 0, "Simulate=1", &vi), 0);
  EXPECT_NE(vi, 0u);
  EXPECT_EQ(plugin->getWrapper().close(vi), 0);
  const auto calls = device.calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "SetQVRTTLSIndex");
  EXPECT_EQ(calls[0].args, "index=7;");
  EXPECT_EQ(calls[1].name, "SetCloseFunctionPointer");
  EXPECT_EQ(calls[2].name, "InitWithOptions");
}

TEST(IndexHook, TellsEveryLoadedPluginWithTheBareNameInKeyOrder) {
  vexa::PluginMultitonInterface& cache = vexa::getPluginMultiton();
  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  DeviceControls r3620("libvexa3620.so", "vexa3620_");
  DeviceControls r3610("libvexa3610.so", "vexa3610_");
  cache.get(5);  // only the prefixed index function: never told
  cache.get(4);
  cache.get(3);
  dmf.reset();
  r3620.reset();
  r3610.reset();

  SetQVRTTLSIndexHook(9);
  const auto three = dmf.calls();
  const auto four = r3620.calls();
  ASSERT_EQ(three.size(), 1u);
  ASSERT_EQ(four.size(), 1u);
  EXPECT_EQ(three[0].args, "index=9;");
  EXPECT_EQ(four[0].args, "index=9;");
  EXPECT_LT(three[0].time, four[0].time);
  EXPECT_EQ(r3610.calls().size(), 0u);
}

vexa::PluginMultitonInterface& noCache() {
  zuerr::throwError(-52003, ZUERR_SOURCE_LOCATION("zuapal/quarks/synchronization", 588, -52003));
}

TEST(IndexHook, WithoutACacheKeepsTheStoredIndexAndLetsNothingOut) {
  const int32_t before = vexa::qvrtTlsIndex.load();
  EXPECT_NO_THROW(vexa::setQVRTTLSIndexHook(13, &noCache));
  EXPECT_EQ(vexa::qvrtTlsIndex.load(), 13);
  vexa::storeQVRTTLSIndex(before);
}

// A hook racing the first load: the plug-in ends up told the latest index either way.
TEST(IndexHookRace, APluginLoadedWhileTheHookRunsEndsWithTheLatestIndex) {
  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  dmf.reset();
  std::thread loader([] { vexa::getPluginMultiton().get(3); });
  std::thread hook([] { SetQVRTTLSIndexHook(42); });
  loader.join();
  hook.join();
  const auto calls = dmf.calls();
  ASSERT_FALSE(calls.empty());
  std::string last;
  for (const auto& c : calls)
    if (c.name == "SetQVRTTLSIndex") last = c.args;
  EXPECT_EQ(last, "index=42;");
}

}  // namespace
