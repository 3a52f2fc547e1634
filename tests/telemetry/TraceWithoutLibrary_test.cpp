// Without libVigilLog.so: tracing is off, the forwarders do nothing, and the library is looked
// for once per process (installing it later changes nothing).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "telemetry/IOTraceLinker.h"
#include "telemetry/TraceRecord.h"

TEST(TraceWithoutLibrary, OffForTheLifeOfTheProcess) {
  const char* late = std::getenv("VIGIL_LATE_DIR");
  const char* standin = std::getenv("VIGIL_STANDIN_PATH");
  ASSERT_NE(late, nullptr);
  ASSERT_NE(standin, nullptr);
  std::string link = std::string(late) + "/libVigilLog.so";
  unlink(link.c_str());

  EXPECT_FALSE(iotracetools::traceGate().isEnabled());
  EXPECT_EQ(iotracetools::VigilGetCookie(17, 4, 1, "vexa_ConfigureVertical"), nullptr);
  ASSERT_NE(iotracetools::VigilModeLocation(), nullptr);
  EXPECT_EQ(*iotracetools::VigilModeLocation(), 0);
  void* cookie = nullptr;
  iotracetools::VigilEndReturns(&cookie, 0);
  iotracetools::VigilFreeCookie(nullptr);

  // The library appears on the loader path, with its mode on.
  ASSERT_EQ(symlink(standin, link.c_str()), 0);
  setenv("VIGIL_STANDIN_MODE", "1", 1);
  EXPECT_FALSE(iotracetools::traceGate().isEnabled());
  {
    iotracetools::TraceRecord trace(4, "vexa_ConfigureVertical");
    EXPECT_FALSE(trace.active());
  }
  EXPECT_EQ(dlopen("libVigilLog.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
  unlink(link.c_str());
}
