// The platform layer's thread controller: the new thread names itself and runs its body; a second
// start while the thread runs reports -52016 and starts nothing.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <atomic>
#include <cstring>
#include <string>

#include "foundation/zuapal/thread.h"

namespace {

using vexacxp::nZUAPAL000::iThread;
using vexacxp::nZUAPAL000::tStatus;
using vexacxp::nZUAPAL000::tThreadController;

class Body : public iThread {
 public:
  int32_t run() override {
    char buffer[17] = {};
    prctl(PR_GET_NAME, buffer, 0, 0, 0);
    name = buffer;
    ++runs;
    while (hold.load()) {
    }
    return 0;
  }
  std::string name;
  std::atomic<int> runs{0};
  std::atomic<bool> hold{false};
};

TEST(ThreadControllerTest, RunsTheBodyUnderItsName) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {{nullptr, "vexacxp"}, {"worker", "worker"}};
  for (const Case& c : cases) {
    Body body;
    tThreadController controller;
    tStatus status;
    if (c.name)
      controller.start(&body, 0, c.name, status);
    else
      controller.start(&body, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(controller.isRunning());
    controller.join();
    EXPECT_FALSE(controller.isRunning());
    EXPECT_EQ(body.runs.load(), 1);
    EXPECT_EQ(body.name, c.expected);
    controller.join();  // a second join does nothing
  }
}

TEST(ThreadControllerTest, StartWhileRunningReportsAndStartsNothing) {
  Body body;
  body.hold = true;
  tThreadController controller;
  tStatus status;
  controller.start(&body, status);
  ASSERT_EQ(status.code, 0);
  tStatus second;
  controller.start(&body, second);
  EXPECT_EQ(second.code, -52016);
  EXPECT_STREQ(second.component, "vexacxp");
  EXPECT_STREQ(second.file, "tThreadController");
  EXPECT_EQ(second.line, 56u);
  body.hold = false;
  controller.join();
  EXPECT_EQ(body.runs.load(), 1);

  // A status that already holds an error starts nothing either.
  tStatus failed;
  failed.code = -1;
  controller.start(&body, failed);
  EXPECT_FALSE(controller.isRunning());
  EXPECT_EQ(body.runs.load(), 1);
}

}  // namespace
