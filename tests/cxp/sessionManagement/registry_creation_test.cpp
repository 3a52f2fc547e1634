// Creation of the registry and the language accessor while the system refuses a mutex. This
// process replaces pthread_mutex_init; a test tells it which of the next calls to refuse. Each
// test uses a session type of its own, so each starts with neither object made.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cerrno>
#include <string>

#include "foundation/Exception.h"
#include "source/vexaCXP/sessionManagement/SessionRegistry.h"

namespace {

int callsMade = 0;
int refusedCall = 0;  // 1 refuses the next call, 2 the one after; 0 none

}  // namespace

extern "C" int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* attributes) {
  ++callsMade;
  if (refusedCall != 0 && --refusedCall == 0) return EAGAIN;
  static const auto real = reinterpret_cast<int (*)(pthread_mutex_t*, const pthread_mutexattr_t*)>(
      dlsym(RTLD_NEXT, "pthread_mutex_init"));
  return real(mutex, attributes);
}

namespace {

template <int Kind>
struct TestSession {
  std::uint32_t getLanguage() const { return 0; }
};

template <class T>
using Registry =
    vexacxp::registry::CreatedOnce<miivi::SessionRegistry<T>, vexacxp::registry::RegistryTag>;
template <class T>
using Accessor =
    vexacxp::registry::CreatedOnce<miivi::LanguageAccessor<T>, vexacxp::registry::AccessorTag>;

template <class F>
void expectMutexRefused(F call) {
  try {
    call();
    ADD_FAILURE() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(-52003, e.status.code);
    EXPECT_NE(std::string::npos,
              std::string(e.what()).find(
                  R"("file":"zuapal/quarks/synchronization","line":588,"component":"vexacxp")"))
        << e.what();
  }
}

TEST(RegistryCreation, RefusedMutexRaisesAndTheNextCallMakesTheRegistry) {
  using T = TestSession<0>;
  refusedCall = 1;
  expectMutexRefused([] { vexacxp::registry::sessionRegistryOf<T>(); });
  EXPECT_FALSE(Registry<T>::exists());
  auto& registry = vexacxp::registry::sessionRegistryOf<T>();
  EXPECT_TRUE(Registry<T>::exists());
  EXPECT_EQ(&registry, &vexacxp::registry::sessionRegistryOf<T>());
  // A complete registry: a writer and a reader get in.
  zuerr::Status status;
  registry.add(3, zuhtl::SharedPtr<T>(new T, status));
  EXPECT_TRUE(registry.get(3));
}

TEST(RegistryCreation, FirstAccessorCallMakesTheRegistryFirstAndRetriesOnlyWhatFailed) {
  using T = TestSession<1>;
  // The registry's mutex is the first one made: refused, neither object exists.
  refusedCall = 1;
  expectMutexRefused([] { vexacxp::registry::languageAccessorOf<T>(); });
  EXPECT_FALSE(Registry<T>::exists());
  EXPECT_FALSE(Accessor<T>::exists());
  // The accessor's is the second: the registry stays.
  refusedCall = 2;
  expectMutexRefused([] { vexacxp::registry::languageAccessorOf<T>(); });
  EXPECT_TRUE(Registry<T>::exists());
  EXPECT_FALSE(Accessor<T>::exists());
  callsMade = 0;
  auto& registry = vexacxp::registry::sessionRegistryOf<T>();
  EXPECT_EQ(0, callsMade);  // made before, not again
  vexacxp::registry::languageAccessorOf<T>();
  EXPECT_EQ(1, callsMade);  // the accessor's mutex only
  EXPECT_TRUE(Accessor<T>::exists());
  EXPECT_EQ(&registry, &vexacxp::registry::sessionRegistryOf<T>());
}

}  // namespace
