// Session registry and language accessor over a small session type: lookups, the rule that an
// existing entry is never replaced, reference lifetimes, and the reader and writer sections
// across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/Exception.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/session/LanguageAccessor.h"
#include "miivi/session/SessionRegistry.h"

namespace {

std::atomic<int> alive{0};

struct TestSession {
  explicit TestSession(std::uint32_t language = 0) : language(language) { ++alive; }
  ~TestSession() { --alive; }
  std::uint32_t getLanguage() const { return language; }
  std::uint32_t language;
};

using Registry = miivi::SessionRegistry<TestSession>;
using Ptr = zuhtl::SharedPtr<TestSession>;

Ptr make(std::uint32_t language = 0) {
  zuerr::Status status;
  Ptr p(new TestSession(language), status);
  EXPECT_FALSE(status.isError());
  return p;
}

class SessionRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, status.code); }
  VEXA_NS::nZUAPAL000::tStatus status;
  Registry registry{status};
};

// Runs f on a thread and reports whether it finished within a short wait after it started.
template <class F>
bool finishesSoon(std::thread& thread, std::atomic<bool>& done, F f) {
  std::promise<void> started;
  std::future<void> running = started.get_future();
  thread = std::thread([&done, f, started = std::move(started)]() mutable {
    started.set_value();
    f();
    done = true;
  });
  running.wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return done;
}

TEST_F(SessionRegistryTest, UnknownHandleRaisesInvalidSessionAndFindIsEmpty) {
  for (ViSession handle : {0u, 7u}) {
    try {
      registry.get(handle);
      FAIL() << "no exception for " << handle;
    } catch (const zuerr::Exception& e) {
      EXPECT_EQ(static_cast<int32_t>(0xBFFA1190u), e.status.code);
      const std::string payload = e.what();
      EXPECT_EQ(0u, payload.find("{\"error_constant\":\"ivierrors::ERR_INVALID_SESSION_HANDLE\","
                                 "\"file\":\"miivi/session/SessionRegistry\",\"line\":64,"
                                 "\"component\":\"vexa\""))
          << payload;
      EXPECT_NE(std::string::npos, payload.find("\"translator\":\"mxlator_vexa\""));
    }
    EXPECT_FALSE(registry.find(handle));
  }
  // No reader section stayed open: a writer still gets in.
  registry.add(7, make());
  EXPECT_TRUE(registry.get(7));
}

TEST_F(SessionRegistryTest, ExistingEntryIsNeverReplaced) {
  Ptr first = make(1);
  Ptr second = make(2);
  registry.add(5, first);
  registry.add(5, second);
  EXPECT_EQ(first.get(), registry.get(5).get());
  EXPECT_EQ(2, first.useCount());   // ours and the registry's
  EXPECT_EQ(1, second.useCount());  // the registry kept none
  second.reset();
  EXPECT_EQ(1, alive.load());
}

TEST_F(SessionRegistryTest, RemovedSessionLivesOnInItsHoldersOnly) {
  registry.add(3, make());
  registry.add(4, make());
  Ptr held = registry.get(3);
  registry.remove(3);
  registry.remove(3);   // absent: silent
  registry.remove(99);  // never there
  EXPECT_EQ(2, alive.load());
  EXPECT_EQ(1, held.useCount());
  EXPECT_FALSE(registry.find(3));
  EXPECT_THROW(registry.get(3), zuerr::Exception);
  held.reset();
  EXPECT_EQ(1, alive.load());
  EXPECT_TRUE(registry.find(4));
  registry.remove(4);  // the last reference: destroyed inside remove
  EXPECT_EQ(0, alive.load());
}

TEST_F(SessionRegistryTest, LookupsNestInsideAnOpenReaderSection) {
  registry.add(1, make());
  registry.sections().lockRead();
  EXPECT_TRUE(registry.find(1));
  EXPECT_TRUE(registry.get(1));
  EXPECT_THROW(registry.get(2), zuerr::Exception);
  miivi::unlockRead(registry.sections());
  registry.remove(1);
  EXPECT_EQ(0, alive.load());
}

TEST_F(SessionRegistryTest, WritersWaitUntilTheLastReaderLeaves) {
  registry.sections().lockRead();
  registry.sections().lockRead();  // nested
  std::atomic<bool> added{false};
  std::thread writer;
  EXPECT_FALSE(finishesSoon(writer, added, [this] { registry.add(8, make()); }));
  miivi::unlockRead(registry.sections());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(added.load());  // one reader is still inside
  miivi::unlockRead(registry.sections());
  writer.join();
  EXPECT_TRUE(added.load());
  EXPECT_TRUE(registry.find(8));
  registry.remove(8);
}

TEST_F(SessionRegistryTest, ManyThreadsAddLookUpAndRemove) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 300;
  registry.add(1000, make());  // shared by all
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        const ViSession own = static_cast<ViSession>(10000 + t * kRounds + i);
        registry.add(own, make(static_cast<std::uint32_t>(t)));
        Ptr mine = registry.get(own);
        Ptr shared = registry.find(1000);
        if (!mine || mine->getLanguage() != static_cast<std::uint32_t>(t) || !shared) ++failures;
        registry.remove(own);
        if (registry.find(own)) ++failures;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(0, failures.load());
  EXPECT_EQ(1, alive.load());
  registry.remove(1000);
  EXPECT_EQ(0, alive.load());
}

// Waits (bounded) until a writer has announced itself on the registry's lock.
bool writerAnnounced(Registry& registry) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (registry.sections().writerFlag.load() == 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST_F(SessionRegistryTest, NestedLookupsGoOnWhileAWriterWaits) {
  registry.add(1, make());
  registry.sections().lockRead();
  std::atomic<bool> added{false};
  std::thread writer([&] {
    registry.add(2, make());
    added = true;
  });
  ASSERT_TRUE(writerAnnounced(registry));
  // Inside the outer section these must not wait for the writer, which waits for that section.
  EXPECT_TRUE(registry.find(1));
  EXPECT_TRUE(registry.get(1));
  EXPECT_FALSE(registry.find(2));
  EXPECT_FALSE(added.load());
  miivi::unlockRead(registry.sections());
  writer.join();
  EXPECT_TRUE(registry.find(2));
  registry.remove(1);
  registry.remove(2);
}

TEST_F(SessionRegistryTest, WriterGetsInUnderContinuouslyOverlappingReaders) {
  // Four threads keep 2 ms sections open so that at every moment at least one is inside. A writer
  // must not wait for readers that arrive after it: it gets in within a generous bound.
  constexpr int kReaders = 4;
  std::atomic<bool> stop{false};
  std::atomic<int> sections{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < kReaders; ++t) {
    readers.emplace_back([&, t] {
      std::this_thread::sleep_for(std::chrono::microseconds(500 * t));  // staggered
      while (!stop) {
        miivi::ReaderSection reader(registry.sections());
        ++sections;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  while (sections.load() < 2 * kReaders) std::this_thread::yield();
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  std::thread writer([&] {
    registry.add(5, make());
    registry.remove(5);
    done.set_value();
  });
  const bool inTime = finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  stop = true;
  for (auto& r : readers) r.join();
  writer.join();
  EXPECT_TRUE(inTime) << "the writer still waited after 10 s";
  EXPECT_EQ(0, alive.load());
}

TEST_F(SessionRegistryTest, ThreadsBeyondTheSlotsReadNestAndKeepWritersOut) {
  // More threads than reader slots hold a section at once; the ones without a slot share a count.
  constexpr int kThreads = miivi::ReaderSections::kSlots + 8;
  registry.add(1, make());
  std::atomic<int> inside{0};
  std::atomic<int> nested{0};
  std::atomic<int> failures{0};
  std::atomic<bool> release{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      miivi::ReaderSection reader(registry.sections());
      ++inside;
      if (!writerAnnounced(registry)) ++failures;
      if (!registry.find(1) || registry.find(9)) ++failures;  // nested, the writer waiting
      ++nested;
      while (!release) std::this_thread::yield();
    });
  }
  while (inside.load() < kThreads) std::this_thread::yield();
  std::atomic<bool> added{false};
  std::thread writer([&] {
    registry.add(9, make());
    added = true;
  });
  while (nested.load() < kThreads) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(added.load());
  release = true;
  for (auto& t : threads) t.join();
  writer.join();
  EXPECT_EQ(0, failures.load());
  EXPECT_TRUE(registry.find(9));
  registry.remove(1);
  registry.remove(9);
  EXPECT_EQ(0, alive.load());
}

TEST_F(SessionRegistryTest, ASectionIsClosedOnItsOwnThreadWhileOthersComeAndGo) {
  // One thread keeps a section open while twice as many threads as there are slots open and close
  // theirs and end, so that slots are handed back and taken again; the writer still waits for the
  // first thread's section and gets in once that thread closes it.
  std::promise<void> opened;
  std::promise<void> close;
  std::shared_future<void> closeNow = close.get_future().share();
  std::thread holder([&, closeNow] {
    miivi::ReaderSection reader(registry.sections());
    opened.set_value();
    closeNow.wait();
  });
  opened.get_future().wait();
  for (int round = 0; round < 2 * miivi::ReaderSections::kSlots; round += 8) {
    std::vector<std::thread> passing;
    for (int t = 0; t < 8; ++t) passing.emplace_back([this] { (void)registry.find(3); });
    for (auto& t : passing) t.join();
  }
  std::atomic<bool> added{false};
  std::thread writer([&] {
    registry.add(3, make());
    added = true;
  });
  ASSERT_TRUE(writerAnnounced(registry));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(added.load());
  close.set_value();
  holder.join();
  writer.join();
  EXPECT_TRUE(registry.find(3));
  registry.remove(3);
}

TEST(SessionRegistryInstance, OneObjectForEveryThread) {
  std::vector<std::thread> threads;
  std::atomic<Registry*> seen[4] = {};
  for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { seen[t] = &Registry::instance(); });
  for (auto& t : threads) t.join();
  for (auto& s : seen) EXPECT_EQ(&Registry::instance(), s.load());
}

class LanguageAccessorTest : public SessionRegistryTest {
 protected:
  miivi::LanguageAccessor<TestSession> accessor{registry, 0, status};
};

TEST_F(LanguageAccessorTest, RegisteredSessionKeepsItsOwnLanguage) {
  registry.add(11, make(3));
  accessor.setGlobalLanguage(2);
  struct Case {
    ViSession handle;
    std::uint32_t expected;
  };
  for (const Case& c : {Case{0, 2}, Case{12, 2}, Case{11, 3}}) {
    miivi::IviWrapper wrapper(c.handle);
    EXPECT_EQ(c.expected, accessor.getLanguage(wrapper)) << c.handle;
  }
  accessor.setGlobalLanguage(77);  // not checked
  miivi::IviWrapper none;
  EXPECT_EQ(77u, accessor.getLanguage(none));
  registry.remove(11);
}

TEST_F(LanguageAccessorTest, SettingTheGlobalLanguageWaitsForReaders) {
  // Readers of the global language run concurrently with writers; every read sees a whole value.
  accessor.setGlobalLanguage(1);
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    miivi::IviWrapper none;
    while (!stop) {
      const std::uint32_t l = accessor.getLanguage(none);
      if (l != 1 && l != 0x01020304) ++bad;
    }
  });
  for (int i = 0; i < 2000; ++i) accessor.setGlobalLanguage(i % 2 ? 1 : 0x01020304);
  stop = true;
  reader.join();
  EXPECT_EQ(0, bad.load());
}

}  // namespace

namespace {

// A process-wide object whose first build fails as a lock creation would.
struct FlakyUnit {
  static int builds;
  static int teardowns;
  explicit FlakyUnit(VEXA_NS::nZUAPAL000::tStatus& status) noexcept {
    if (builds++ == 0) status.setCode(-52003, "vexa", "zuapal/quarks/synchronization", 588);
  }
  ~FlakyUnit() { ++teardowns; }
};
int FlakyUnit::builds = 0;
int FlakyUnit::teardowns = 0;

TEST(SessionSingleton, FailedBuildRaisesAndTheNextCallTriesAgain) {
  try {
    miivi::Singleton<FlakyUnit>::instance();
    FAIL() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(-52003, e.status.code);
    EXPECT_NE(nullptr, std::strstr(e.what(),
                                   "\"file\":\"zuapal/quarks/synchronization\","
                                   "\"line\":588"))
        << e.what();
  }
  EXPECT_EQ(1, FlakyUnit::teardowns);
  FlakyUnit& built = miivi::Singleton<FlakyUnit>::instance();
  EXPECT_EQ(&built, &miivi::Singleton<FlakyUnit>::instance());
  EXPECT_EQ(2, FlakyUnit::builds);
  EXPECT_EQ(1, FlakyUnit::teardowns);
}

}  // namespace

namespace {

TEST(LanguageAccessorInstance, StartsWithTheHostLanguageAndConsultsTheRegistryInstance) {
  auto& accessor = miivi::LanguageAccessor<TestSession>::instance();
  EXPECT_EQ(&accessor, &miivi::LanguageAccessor<TestSession>::instance());
  miivi::IviWrapper none, on77(77);
  EXPECT_EQ(0u, accessor.getLanguage(none));  // no graphical host in this process: English
  Registry::instance().add(77, make(4));
  EXPECT_EQ(4u, accessor.getLanguage(on77));
  Registry::instance().remove(77);
  EXPECT_EQ(0u, accessor.getLanguage(on77));
}

}  // namespace
