// A platform mutex that the system refuses to set up. This process replaces the three POSIX calls
// that tMutex makes: each forwards to the system's own until a test refuses it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cerrno>

#include "foundation/zuapal/synchronization.h"

namespace {

enum class Refused { none, attributes, type, mutex };
Refused refused = Refused::none;

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int pthread_mutexattr_init(pthread_mutexattr_t* attributes) {
  if (refused == Refused::attributes) return ENOMEM;
  static const auto real = next<int (*)(pthread_mutexattr_t*)>("pthread_mutexattr_init");
  return real(attributes);
}

extern "C" int pthread_mutexattr_settype(pthread_mutexattr_t* attributes, int type) {
  if (refused == Refused::type) return EINVAL;
  static const auto real = next<int (*)(pthread_mutexattr_t*, int)>("pthread_mutexattr_settype");
  return real(attributes, type);
}

extern "C" int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* attributes) {
  if (refused == Refused::mutex) return EAGAIN;
  static const auto real =
      next<int (*)(pthread_mutex_t*, const pthread_mutexattr_t*)>("pthread_mutex_init");
  return real(mutex, attributes);
}

namespace {

using VEXA_NS::nZUAPAL000::tMutex;
using VEXA_NS::nZUAPAL000::tStatus;

TEST(TMutexRefused, EachRefusalRecordsTheSameCodeAndPlace) {
  for (const Refused step : {Refused::attributes, Refused::type, Refused::mutex}) {
    SCOPED_TRACE(static_cast<int>(step));
    tStatus status;
    refused = step;
    tMutex mutex(status);
    refused = Refused::none;
    EXPECT_FALSE(mutex.isInitialised());
    EXPECT_EQ(-52003, status.code);
    EXPECT_STREQ("zuapal/quarks/synchronization", status.file);
    EXPECT_EQ(588u, status.line);
    EXPECT_STREQ(EXPECTED_COMPONENT, status.component);
    mutex.lock();  // a mutex that was not made is never locked
    mutex.unlock();
  }
  tStatus status;
  tMutex mutex(status);
  EXPECT_TRUE(mutex.isInitialised());
  EXPECT_EQ(0, status.code);
}

}  // namespace
