// A handle the plug-in made but libvexa cannot register is given back once: a filed session's
// attached handle is detached, any other session closed; the failure is returned with its text.
// Here every session record fails: libvexa is loaded by its full path and is not found under its
// bare name "libvexa.so", which each record loads once more.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "DeviceControls.h"
#include "LibraryEntry.h"
#include "vexa.h"

namespace {

TEST(QvUnregistrable, TheNewHandleIsGivenBackOnce) {
  ASSERT_EQ(dlopen("libvexa.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
  void* library = dlopen(VEXA_LIBRARY_PATH, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto initialize = libraryEntry<decltype(&vexa_QVInitializeForGrpcSession)>(
      library, "vexa_QVInitializeForGrpcSession");
  const auto attach =
      libraryEntry<decltype(&vexa_QVAttachGrpcSession)>(library, "vexa_QVAttachGrpcSession");
  const auto close = libraryEntry<decltype(&vexa_QVClose)>(library, "vexa_QVClose");

  DeviceControls grpc("libvexagrpc.so", "vexaGRPC_");
  auto openSessions = reinterpret_cast<vexa_device_openSessionCount_fn>(
      dlsym(grpc.handle(), "vexaGRPC_standin_openSessionCount"));
  ASSERT_NE(openSessions, nullptr);
  char err[256] = {};
  ViSession vi = 0;
  EXPECT_LT(
      initialize("Unconfigured1", VI_FALSE, nullptr, "S1", "localhost", 1, &vi, sizeof err, err),
      0);
  EXPECT_GT(std::strlen(err), 0u);
  EXPECT_EQ(grpc.countOf("close"), 1);
  EXPECT_EQ(openSessions(), 0);
  EXPECT_EQ(close(vi, sizeof err, err), static_cast<ViStatus>(0xBFFA1190u));

  // A session filed by the plug-in itself; attaching to it cannot be registered either.
  auto file = libraryEntry<decltype(&vexa_QVInitializeForGrpcSession)>(
      grpc.handle(), "vexaGRPC_QVInitializeForGrpcSession");
  ViSession owner = 0;
  ASSERT_EQ(file("Unconfigured1", VI_FALSE, "", "S2", "localhost", 1, &owner, 0, nullptr), 0);
  ViSession attached = 0;
  std::memset(err, 0, sizeof err);
  EXPECT_LT(attach("S2", "localhost", 1, &attached, sizeof err, err), 0);
  EXPECT_GT(std::strlen(err), 0u);
  EXPECT_EQ(grpc.countOf("QVDetachGrpcSession"), 1);
  EXPECT_EQ(grpc.countOf("close"), 1);
  // The filed session itself stays.
  EXPECT_EQ(openSessions(), 1);
}

}  // namespace
