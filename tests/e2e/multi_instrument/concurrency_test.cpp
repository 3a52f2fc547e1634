// A call that waits for a multi-instrument session's lock while another thread closes the
// session: it finds the session gone, and nothing crashes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ivi_standin_control.h"
#include "vexa.h"

namespace {

constexpr ViStatus kInvalidSession = static_cast<ViStatus>(0xBFFA1190u);

TEST(MultiInstrumentConcurrency, ACallWaitingForTheLockOfAClosingSessionFindsItGone) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    ViSession vi = VI_NULL;
    ASSERT_EQ(0, vexa_InitWithOptions("DuvidA,DuvidB", VI_FALSE, VI_FALSE,
                                      "Simulate=1,DriverSetup=Model:3470", &vi));
    // This thread keeps the session's lock past the call, so the other one has to wait.
    ASSERT_EQ(0, vexa_LockSession(vi, nullptr));
    const ViInt64 locks = ivistandin_CallCount("Ivi_LockSession");
    ViStatus answered = 0;
    std::thread caller([&] {
      char name[256] = {};
      answered = vexa_GetChannelName(vi, 1, sizeof name, name);
    });
    while (ivistandin_CallCount("Ivi_LockSession") == locks)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(0, vexa_close(vi));
    caller.join();
    EXPECT_EQ(kInvalidSession, answered);
  }
}

}  // namespace
