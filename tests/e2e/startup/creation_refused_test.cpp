// libvexa loaded while the system refuses one of the two creation locks it makes at load: the
// language accessor's (REFUSED_LOCK 1) or the session registry's (REFUSED_LOCK 2). This process
// replaces pthread_mutex_init and refuses the REFUSED_LOCK-th call that libvexa's own code makes
// while it loads; the library makes these two locks first, in this order.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "LibraryEntry.h"
#include "vexa.h"

namespace {

bool loading = false;
int madeByLibrary = 0;

bool calledFromLibvexa(void* returnAddress) {
  Dl_info info;
  return dladdr(returnAddress, &info) != 0 && info.dli_fname != nullptr &&
         std::strstr(info.dli_fname, "/libvexa.so") != nullptr;
}

}  // namespace

extern "C" int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* attributes) {
  if (loading && calledFromLibvexa(__builtin_return_address(0)) && ++madeByLibrary == REFUSED_LOCK)
    return EAGAIN;
  static const auto real = reinterpret_cast<int (*)(pthread_mutex_t*, const pthread_mutexattr_t*)>(
      dlsym(RTLD_NEXT, "pthread_mutex_init"));
  return real(mutex, attributes);
}

namespace {

constexpr ViStatus kCreationFailed = static_cast<ViStatus>(0xBFFA9403u);
constexpr ViStatus kInvalidSession = static_cast<ViStatus>(0xBFFA1190u);

TEST(CreationLockRefused, LoadsAndEveryCallAnswersTheFailureItMeets) {
  loading = true;
  void* library = dlopen("libvexa.so", RTLD_NOW | RTLD_GLOBAL);
  loading = false;
  ASSERT_NE(library, nullptr) << dlerror();
  ASSERT_GE(madeByLibrary, REFUSED_LOCK);
  const auto abortCall = libraryEntry<decltype(&vexa_Abort)>(library, "vexa_Abort");
  const auto initWithOptions =
      libraryEntry<decltype(&vexa_InitWithOptions)>(library, "vexa_InitWithOptions");
  const auto getError = libraryEntry<decltype(&vexa_GetError)>(library, "vexa_GetError");

  // Without a registry no handle can be looked up; without the accessor the registry still
  // answers, and only the opening, which stores the process-wide language, fails.
  const ViStatus lookup = REFUSED_LOCK == 2 ? kCreationFailed : kInvalidSession;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(abortCall(1), lookup);
    ViStatus code = 0;
    char text[1024] = {};
    EXPECT_EQ(getError(VI_NULL, &code, sizeof text, text), 0);
    EXPECT_EQ(code, lookup);
    EXPECT_GT(std::strlen(text), 0u);

    ViSession vi = 0x4321;
    EXPECT_EQ(initWithOptions("Dev1", VI_FALSE, VI_FALSE, "Simulate=1", &vi), kCreationFailed);
    code = 0;
    std::memset(text, 0, sizeof text);
    EXPECT_EQ(getError(VI_NULL, &code, sizeof text, text), 0);
    EXPECT_EQ(code, kCreationFailed);
    EXPECT_GT(std::strlen(text), 0u);
  }
}

}  // namespace
