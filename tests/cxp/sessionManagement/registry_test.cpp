// The plug-in's registry and language accessor over a small session type: taking sessions out
// (one of two threads that take one handle wins), the first use from several threads, the
// accessor's language lookup, and the remote-session manager's data.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Exception.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "source/vexaCXP/sessionManagement/RemoteSessionManager.h"
#include "source/vexaCXP/sessionManagement/SessionRegistry.h"
#include "support/Threads.h"

namespace {

// The status takeFrom is expected to raise for a handle the registry does not hold.
constexpr std::int32_t kInvalidSession = static_cast<std::int32_t>(0xBFFA1190u);

// Live TestSession objects of every kind, so a test can see when the last reference to a session
// is gone.
std::atomic<int> alive{0};

// Each Kind is its own type and so gets its own registry and accessor, keeping the tests' entries
// apart.
template <int Kind>
struct TestSession {
  explicit TestSession(std::uint32_t language = 0) : language(language) { ++alive; }
  ~TestSession() { --alive; }
  std::uint32_t getLanguage() const { return language; }
  std::uint32_t language;
};

// Builds a session through the status-taking SharedPtr constructor and fails the test if the
// status reports an error.
template <class T>
zuhtl::SharedPtr<T> make(std::uint32_t language = 0) {
  zuerr::Status status;
  zuhtl::SharedPtr<T> session(new T(language), status);
  EXPECT_FALSE(status.isError());
  return session;
}

using Taken = TestSession<0>;

// Handle 11 once taken, 99 never added, and 0 are each refused with kInvalidSession, and the
// refusals leave 12 in place.
TEST(TakeSessionFromRegistry, UnknownOrTakenHandleRaisesInvalidSessionAndChangesNothing) {
  auto& registry = vexacxp::registry::sessionRegistryOf<Taken>();
  registry.add(11, make<Taken>());
  registry.add(12, make<Taken>());
  zuhtl::SharedPtr<Taken> taken = vexacxp::registry::takeFrom(registry, 11);
  ASSERT_TRUE(taken);
  EXPECT_EQ(1, taken.useCount());  // the registry's reference went with the entry
  for (ViSession handle : {11u, 99u, 0u}) {
    try {
      vexacxp::registry::takeFrom(registry, handle);
      ADD_FAILURE() << "no exception for " << handle;
    } catch (const zuerr::Exception& e) {
      EXPECT_EQ(kInvalidSession, e.status.code);
      EXPECT_NE(std::string::npos,
                std::string(e.what()).find(
                    R"("file":"miivi/session/SessionRegistry","line":64,"component":"vexacxp")"))
          << e.what();
    }
  }
  EXPECT_TRUE(registry.find(12));
  taken.reset();
  // Only 12's session is still alive; removing 12 reaches 0, so the refused takes kept no
  // references.
  EXPECT_EQ(1, alive.load());
  registry.remove(12);
  EXPECT_EQ(0, alive.load());
}

TEST(TakeSessionFromRegistry, OfTwoThreadsThatTakeOneHandleExactlyOneGetsTheSession) {
  auto& registry = vexacxp::registry::sessionRegistryOf<Taken>();
  // Two hundred rounds give the race many chances; handle 5 is added again each round because the
  // winner removed it.
  for (int round = 0; round < 200; ++round) {
    registry.add(5, make<Taken>());
    std::atomic<int> got{0}, refused{0}, other{0};
    // The latch releases both threads together so their takeFrom calls overlap.
    testsupport::Latch ready(2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
      threads.emplace_back([&] {
        ready.arrive();
        ready.wait();
        try {
          // The returned pointer is a temporary, so the winner's session dies at the end of this
          // statement; hence alive is 0 after the join.
          if (vexacxp::registry::takeFrom(registry, 5)) ++got;
        } catch (const zuerr::Exception& e) {
          ++(e.status.code == kInvalidSession ? refused : other);
        }
      });
    for (auto& thread : threads) thread.join();
    ASSERT_EQ(1, got.load()) << round;
    ASSERT_EQ(1, refused.load()) << round;
    ASSERT_EQ(0, other.load()) << round;
    ASSERT_EQ(0, alive.load()) << round;  // the winner's reference was the last
  }
}

using Shared = TestSession<1>;

// Even threads ask for the registry first and odd ones for the accessor first, so both creation
// orders race; all eight must end with the same two addresses.
TEST(RegistryAndAccessor, FirstUseFromManyThreadsMakesOneOfEach) {
  constexpr int kThreads = 8;
  std::vector<const void*> registries(kThreads), accessors(kThreads), seen(kThreads);
  testsupport::Latch ready(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      ready.arrive();
      ready.wait();
      if (t % 2) {
        accessors[t] = &vexacxp::registry::languageAccessorOf<Shared>();
        registries[t] = &vexacxp::registry::sessionRegistryOf<Shared>();
      } else {
        registries[t] = &vexacxp::registry::sessionRegistryOf<Shared>();
        accessors[t] = &vexacxp::registry::languageAccessorOf<Shared>();
      }
    });
  for (auto& thread : threads) thread.join();
  for (int t = 1; t < kThreads; ++t) {
    EXPECT_EQ(registries[0], registries[t]);
    EXPECT_EQ(accessors[0], accessors[t]);
  }
}

// A registered handle answers its session's language, 3 here; an unknown or absent handle gets the
// host language, 0 in this process.
TEST(RegistryAndAccessor, AccessorAnswersARegisteredSessionsLanguageElseTheHostLanguage) {
  auto& accessor = vexacxp::registry::languageAccessorOf<Shared>();
  auto& registry = vexacxp::registry::sessionRegistryOf<Shared>();
  registry.add(40, make<Shared>(3));
  miivi::IviWrapper none, registered(40), unknown(41);
  EXPECT_EQ(3u, accessor.getLanguage(registered));
  EXPECT_EQ(0u, accessor.getLanguage(unknown));  // no graphical host here: English
  EXPECT_EQ(0u, accessor.getLanguage(none));
  // Once taken, handle 40 no longer answers 3.
  EXPECT_TRUE(vexacxp::registry::takeFrom(registry, 40));
  EXPECT_EQ(0u, accessor.getLanguage(registered));
}

// Calling the three hooks changes nothing: the getters still give the constructor's values, and
// each function name is the prefix "vexa_" joined to its fixed suffix.
TEST(RemoteSessionManager, KeepsItsDataAndItsHooksDoNothing) {
  vexacxp::RemoteSessionManager manager(0x1234, "DuvidA,DuvidB", "libvexa.so", "vexa_");
  nZUMIRemote100::RemoteSessionManagerInterface& hooks = manager;
  hooks.sessionCreated(true, true);
  hooks.beforeCall();
  hooks.beforeClose();
  EXPECT_EQ(0x1234u, manager.getVi());
  EXPECT_FALSE(manager.isFlagSet());
  EXPECT_EQ("DuvidA,DuvidB", manager.getResource());
  EXPECT_EQ("libvexa.so", manager.getLibrary());
  EXPECT_EQ("vexa_AllocateServer", manager.getAllocateServerName());
  EXPECT_EQ("vexa_FreeServer", manager.getFreeServerName());
  EXPECT_EQ("vexa_RevokeControl", manager.getRevokeControlName());
}

}  // namespace
