/*
 * Checks the dynamic library loader against dlopen itself. zudynlib_load and zudynlib_getSymbol
 * report failures into a zuerr::Status whose JSON payload includes the dlerror text, and do
 * nothing when the status already holds an error. AutoLib loads on first use and opens the library
 * once even when first calls race; on failure it throws and stays unloaded, so a later call tries
 * again. The helpers probe with RTLD_NOLOAD to see whether the test library is resident.
 */
#include "foundation/zudynlib/zudynlib.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Exception.h"

namespace {

// The loader's message for a failed dlopen of path, as the test sees it.
std::string dlopenMessage(const char* path) {
  // Repeats the failing dlopen so the expected payload holds this system's exact loader message.
  EXPECT_EQ(nullptr, dlopen(path, RTLD_NOW));
  const char* message = dlerror();
  return message != nullptr ? message : "";
}

bool isLoaded(const char* path) {
  // RTLD_NOLOAD yields a handle only if the library is already resident, and that handle adds a
  // reference the dlclose drops again.
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// How many references the process holds on the library, released one by one until it unloads.
int releaseAllReferences(const char* path) {
  int references = 0;
  while (void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD)) {
    dlclose(handle);
    // Each round closes the probe's own reference and then one the process held, so the number of
    // rounds equals the references held before.
    dlclose(handle);
    ++references;
  }
  return references;
}

TEST(ZudynlibLoad, AMissingLibraryRecordsTheLoaderMessage) {
  const char* path = "libvexa-no-such-library.so";
  const std::string message = dlopenMessage(path);
  zuerr::Status status;
  EXPECT_EQ(nullptr, zudynlib_load(path, RTLD_NOW, status));
  EXPECT_EQ(-52005, status.code);
  ASSERT_NE(nullptr, status.json);
  EXPECT_EQ(std::string(
                "{\"error_constant\":\"zuapalerr_invalidParameter\",\"file\":\"zudynlib/zudynlib\","
                "\"line\":65,\"component\":\"vexa\","
                "\"zudynlib_debug\":{\"debug\":\"failed to zudynlib_load library\",\"path\":\"") +
                path + "\"},\"internal_error\":{\"api\":\"dlerror\",\"string\":\"" + message +
                "\"}}",
            status.json);
  EXPECT_EQ(nullptr, dlerror());  // no message left pending
}

TEST(ZudynlibLoad, AStatusHoldingAnErrorMakesNoAttempt) {
  // The test library must not be resident yet, or the check after the call would prove nothing.
  ASSERT_FALSE(isLoaded(TEST_LIBRARY));
  zuerr::Status status;
  status.setCode(-7);
  EXPECT_EQ(nullptr, zudynlib_load(TEST_LIBRARY, RTLD_NOW, status));
  EXPECT_FALSE(isLoaded(TEST_LIBRARY));
  EXPECT_EQ(-7, status.code);
  EXPECT_EQ(nullptr, status.json);
}

TEST(ZudynlibLoad, LoadsLooksUpAndUnloads) {
  zuerr::Status status;
  status.setCode(3);  // a warning does not stop the loader
  void* library = zudynlib_load(TEST_LIBRARY, RTLD_NOW, status);
  ASSERT_NE(nullptr, library);
  auto* answer =
      reinterpret_cast<int (*)()>(zudynlib_getSymbol(library, "zudynlib_test_answer", status));
  ASSERT_NE(nullptr, answer);
  EXPECT_EQ(42, answer());
  EXPECT_EQ(3, status.code);

  // A missing symbol records -52005 with the symbol name, followed by the dlerror text, which ends
  // with that name.
  EXPECT_EQ(nullptr, zudynlib_getSymbol(library, "zudynlib_no_such_symbol", status));
  EXPECT_EQ(-52005, status.code);
  ASSERT_NE(nullptr, status.json);
  const std::string json = status.json;
  EXPECT_NE(std::string::npos, json.find("\"line\":140,"));
  EXPECT_NE(std::string::npos, json.find("\"zudynlib_debug\":{\"debug\":\"failed to get symbol\","
                                         "\"zudynlib_symbol\":\"zudynlib_no_such_symbol\"},"
                                         "\"internal_error\":{\"api\":\"dlerror\",\"string\":\""));
  EXPECT_NE(std::string::npos, json.find("zudynlib_no_such_symbol\"}}"));
  EXPECT_EQ(nullptr, dlerror());

  // Now the status holds an error: nothing more is looked up.
  EXPECT_EQ(nullptr, zudynlib_getSymbol(library, "zudynlib_test_answer", status));
  EXPECT_EQ(-52005, status.code);

  zudynlib_unload(library);
  EXPECT_FALSE(isLoaded(TEST_LIBRARY));
}

TEST(AutoLib, ConcurrentFirstLoadsOpenTheLibraryOnce) {
  zudynlib::AutoLib lib(TEST_LIBRARY);
  EXPECT_FALSE(lib.isLoaded());
  std::vector<std::thread> threads;
  // Eight threads race the first load, and one more load follows on this thread.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] { lib.load(); });
  for (std::thread& t : threads) t.join();
  lib.load();
  EXPECT_TRUE(lib.isLoaded());
  // Exactly one reference shows the race and the extra load opened the library a single time.
  EXPECT_EQ(1, releaseAllReferences(TEST_LIBRARY));
}

TEST(AutoLib, AFailureThrowsTheLoaderPayloadAndIsRetried) {
  zudynlib::AutoLib lib("libvexa-no-such-library.so");
  // The failed first attempt is not remembered, so the second load tries again and throws the same
  // way.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      lib.load();
      ADD_FAILURE() << "nothing thrown";
    } catch (const zuerr::ExceptionBase& e) {
      EXPECT_EQ(-52005, e.status.code);
      EXPECT_NE(nullptr, std::strstr(e.what(), "\"path\":\"libvexa-no-such-library.so\""));
    }
    EXPECT_FALSE(lib.isLoaded());
  }
}

}  // namespace
