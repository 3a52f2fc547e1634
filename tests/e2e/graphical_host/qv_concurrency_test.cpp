// Threads attach to one filed session, call on their handles and detach, while the session is
// closed under them: every call answers a status of its own (no crash, no race), and once the
// close returned nobody can attach any more.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TestStatus.h"
#include "vexa.h"

namespace {

constexpr ViStatus kUnknownServerSession = static_cast<ViStatus>(0xBFFA4F03u);

TEST(FiledSessionConcurrency, AttachCallDetachWhileClosing) {
  char err[256];
  ViSession vi = 0;
  ASSERT_EQ(vexa_QVInitializeForGrpcSession("Unconfigured1", VI_FALSE, nullptr, "Shared",
                                            "localhost", 50051, &vi, sizeof err, err),
            0)
      << err;
  std::atomic<bool> closed{false};
  std::atomic<int> attached{0};
  std::atomic<int> unexpected{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      char text[256];
      for (int round = 0; round < 200; ++round) {
        ViSession v2 = 0;
        const ViStatus a =
            vexa_QVAttachGrpcSession("Shared", "localhost", 50051, &v2, sizeof text, text);
        if (a == kUnknownServerSession) {
          if (!closed.load()) ++unexpected;  // refused although never closed
          continue;
        }
        if (a != 0) {
          ++unexpected;
          continue;
        }
        ++attached;
        ViStatus code = 0;
        const ViStatus g = vexa_QVGetError(v2, &code, sizeof text, text);
        const ViStatus c = vexa_ConfigureVertical(v2, "0", 2.0, 0.0, 1, 1.0, VI_TRUE);
        const ViStatus d = vexa_QVDetachGrpcSession(v2, sizeof text, text);
        for (ViStatus st : {g, c, d})
          if (st < 0 && st != kInvalidSession) ++unexpected;
      }
    });
  }
  while (attached.load() < 20) std::this_thread::yield();
  closed = true;  // from here on a refused attach is expected
  EXPECT_EQ(vexa_QVClose(vi, sizeof err, err), 0);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(unexpected.load(), 0);
  ViSession late = 0;
  EXPECT_EQ(vexa_QVAttachGrpcSession("Shared", "localhost", 50051, &late, sizeof err, err),
            kUnknownServerSession);
}

}  // namespace
