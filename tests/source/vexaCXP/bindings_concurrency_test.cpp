// First calls of the getters from several threads at once: one library object per binding, and
// the missing name of the test libvexa reported to exactly one caller.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/Exception.h"
#include "ivi_wrapper/IVILibrary.h"
#include "vexa_wrapper/VexaLibrary.h"
#include "zumeld_wrapper/ZUMeldLibrary.h"

namespace {

TEST(BindingsConcurrency, FirstCallsFromManyThreadsBindOnce) {
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::atomic<int> reported{0};
  std::vector<const void*> vexa(kThreads), meld(kThreads), ivi(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      ++ready;
      while (ready.load() < kThreads) {
      }
      try {
        vexa[t] = &vexa_wrapper::getVexaLibrary();
      } catch (const zuerr::Exception&) {
        ++reported;
        vexa[t] = &vexa_wrapper::getVexaLibrary();
      }
      meld[t] = &zumeld_wrapper::getZUMeldLibrary();
      ivi[t] = &ivi_wrapper::getIVILibrary();
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(1, reported.load());
  for (int t = 1; t < kThreads; ++t) {
    EXPECT_EQ(vexa[0], vexa[t]);
    EXPECT_EQ(meld[0], meld[t]);
    EXPECT_EQ(ivi[0], ivi[t]);
  }
  EXPECT_FALSE(vexa_wrapper::getVexaLibrary().isAvailable_vexa_GetOpenSessionsInformation());
}

}  // namespace
