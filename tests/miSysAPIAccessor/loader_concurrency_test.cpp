// Two threads asking a fresh loader for the framework at once instantiate it once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "miSysAPIAccessor/sysAPIFrameworkLoader/SysAPIFrameworkLoader.h"
#include "zusysapi_standin.h"

namespace {

TEST(FrameworkLoaderConcurrencyTest, ConcurrentFirstCallsInstantiateOnce) {
  zusysStandin_reset();
  static misysapiaccessor::SysAPIFrameworkLoader loader("vexaplex,korvel");  // its handle lives on
  std::atomic<int> ready{0};
  misysapiaccessor::FrameworkHandle* seen[2] = {nullptr, nullptr};
  auto run = [&](int i) {
    ++ready;
    while (ready.load() < 2) {
    }
    seen[i] = loader.getFramework();
  };
  std::thread a(run, 0), b(run, 1);
  a.join();
  b.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(zusysStandin_instantiationCount(), 1u);
  EXPECT_EQ(zusysStandin_instantiationAttempts(), 1u);
}

}  // namespace
