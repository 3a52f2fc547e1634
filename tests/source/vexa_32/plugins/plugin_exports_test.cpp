// The exports of this part of libvexa, reached as an application reaches them: libvexa.so opened
// by name, its functions looked up by their C names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "vexa.h"

namespace {

TEST(LibvexaExports, TheIndexHookAndTheCloseFunctionAreExportedUnderTheirCNames) {
  void* libvexa = dlopen("libvexa.so", RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(libvexa, nullptr) << dlerror();
  auto hook = reinterpret_cast<void (*)(ViInt32)>(dlsym(libvexa, "SetQVRTTLSIndexHook"));
  auto close = reinterpret_cast<ViStatus (*)(ViSession)>(dlsym(libvexa, "vexa_close"));
  ASSERT_NE(hook, nullptr);
  ASSERT_NE(close, nullptr);
  hook(3);  // no plug-in loaded yet: the index is kept, nothing reported
  hook(-1);
  EXPECT_EQ(close(1), static_cast<ViStatus>(0xBFFA1190u));
  // The machinery behind them stays inside the library.
  EXPECT_EQ(dlsym(libvexa, "_ZN4vexa17getPluginMultitonEv"), nullptr);
}

}  // namespace
