// A session the plug-in opened but libvexa cannot register is closed again before the failure is
// returned. Here every session record fails: libvexa is loaded by its full path and is not found
// under its bare name "libvexa.so", which each record loads once more.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "DeviceControls.h"
#include "LibraryEntry.h"
#include "vexa.h"

namespace {

TEST(OpenUnregistrable, PluginsSessionIsClosedAndTheFailureReturned) {
  ASSERT_EQ(dlopen("libvexa.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
  void* library = dlopen(VEXA_LIBRARY_PATH, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto initWithOptions =
      libraryEntry<decltype(&vexa_InitWithOptions)>(library, "vexa_InitWithOptions");
  const auto close = libraryEntry<decltype(&vexa_close)>(library, "vexa_close");
  const auto getError = libraryEntry<decltype(&vexa_GetError)>(library, "vexa_GetError");

  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  ViSession vi = 0;
  const ViStatus s =
      initWithOptions("Dev1", VI_TRUE, VI_FALSE, "Simulate=1,DriverSetup=Model:3470", &vi);
  EXPECT_LT(s, 0);
  ASSERT_EQ(dmf.countOf("InitWithOptions"), 1);
  ASSERT_NE(vi, 0u);
  // close ran once, with the handle the plug-in had written.
  EXPECT_EQ(dmf.countOf("close"), 1);
  std::string closeArgs;
  for (const RecordedCall& call : dmf.calls())
    if (call.name == "close") closeArgs = call.args;
  EXPECT_EQ(closeArgs, "vi=" + std::to_string(vi) + ";");
  // Nothing is registered under it.
  EXPECT_EQ(close(vi), static_cast<ViStatus>(0xBFFA1190u));
  EXPECT_EQ(dmf.countOf("close"), 1);

  // The registration's failure is what the caller reads for VI_NULL.
  ViStatus code = 0;
  EXPECT_GT(getError(VI_NULL, &code, 0, nullptr), 1);
  EXPECT_EQ(code, s);
}

}  // namespace
