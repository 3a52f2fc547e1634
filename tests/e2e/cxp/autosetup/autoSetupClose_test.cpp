// Closing a session from another thread while auto-setup runs on it: auto-setup's nested calls
// re-enter the plug-in on its own thread under the session's lock, and the close waits for that
// lock. Both calls end, and no instrument session stays open.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <ios>
#include <thread>

#include "AutoSetupSession.h"

namespace {

using autosetup::SimR2;

TEST_F(SimR2, AnotherThreadClosesTheSessionWhileAutoSetupRuns) {
  for (const char* resource : {"DevA", "DevB"}) {
    for (const char* channel : {"0", "1", "2", "3"}) silence(resource, channel);
  }
  const int before = digitizer.openSessions();
  open();
  const ViSession session = vi;
  const std::size_t mark = digitizer.callCount();

  auto autoSetup = std::async(std::launch::async, [session] { return vexa_AutoSetup(session); });
  // Once auto-setup has reached the instruments, it is inside its nested calls.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (digitizer.callCount() < mark + 40 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  auto close = std::async(std::launch::async, [session] { return vexa_close(session); });
  vi = VI_NULL;  // closed by the test itself

  ASSERT_EQ(std::future_status::ready, autoSetup.wait_for(std::chrono::seconds(60)));
  ASSERT_EQ(std::future_status::ready, close.wait_for(std::chrono::seconds(60)));
  const ViStatus setup = autoSetup.get();
  // Either the close came after the whole run (its plain configuration and warning), or the
  // calls after the close began found the handle gone.
  EXPECT_TRUE(setup == static_cast<ViStatus>(0x3FFA4004u) ||
              setup == static_cast<ViStatus>(0xBFFA1190u))
      << std::hex << setup;
  EXPECT_EQ(VI_SUCCESS, close.get());
  EXPECT_EQ(before, digitizer.openSessions());
}

}  // namespace
