// The exports that need no session, through libvexa.so as an application calls them, with the
// device plug-in stand-ins loaded for real from the loader path and the devices of devices.json.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "DeviceControls.h"
#include "ProcessError.h"
#include "ivi_engine.h"
#include "vexa.h"

namespace {

constexpr ViStatus code(uint32_t value) { return static_cast<ViStatus>(value); }

bool mapped(const char* library) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

TEST(ProcessLanguage, SetAndGetKeepAnyValue) {
  EXPECT_EQ(vexa_setGlobalLanguage(2), 0);
  EXPECT_EQ(vexa_getGlobalLanguage(), 2);
  EXPECT_EQ(vexa_setGlobalLanguage(99), 0);
  EXPECT_EQ(vexa_getGlobalLanguage(), 99);
  EXPECT_EQ(vexa_setGlobalLanguage(-1), 0);
  EXPECT_EQ(vexa_getGlobalLanguage(), -1);
}

TEST(CancelFetch, AnswersNotSupportedAndRecordsNothing) {
  takeProcessError();
  int dummy = 0;
  EXPECT_EQ(vexa_CancelFetch(&dummy), code(0xBFFA0011));
  EXPECT_EQ(vexa_CancelFetch(VI_NULL), code(0xBFFA0011));
  EXPECT_EQ(takeProcessError(), 0);
}

TEST(RuntimeEnvironment, TextsAreStoredAndNullIsRefused) {
  takeProcessError();
  EXPECT_EQ(vexa_SetRuntimeEnvironment("Bench", "1.0", VI_NULL, VI_NULL), 0);
  EXPECT_EQ(vexa_SetRuntimeEnvironment("Bench", "1.0", VI_NULL, VI_NULL), 0);
  EXPECT_EQ(takeProcessError(), 0);
  EXPECT_EQ(vexa_SetRuntimeEnvironment(VI_NULL, "1.0", VI_NULL, VI_NULL), code(0xBFFA0058));
  EXPECT_EQ(takeProcessError(), code(0xBFFA0058));
  EXPECT_EQ(vexa_SetRuntimeEnvironment("Bench", VI_NULL, VI_NULL, VI_NULL), code(0xBFFA0058));
  EXPECT_EQ(takeProcessError(), code(0xBFFA0058));
}

// Runs first among the plug-in tests: nothing has loaded the remote-session plug-in yet.
TEST(DeviceReadiness, AsksTheDevicePluginAndSetsTheProcessLanguage) {
  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  dmf.reset();
  int a = 0, b = 0;
  ASSERT_EQ(vexa_setGlobalLanguage(2), 0);
  EXPECT_EQ(vexa_IsDeviceReady("Scope1", &a, &b), 0);
  EXPECT_EQ(vexa_getGlobalLanguage(), 0);  // the resource names no language
  ASSERT_EQ(dmf.countOf("IsDeviceReady"), 1);
  EXPECT_EQ(dmf.calls().back().args, "resourceName=\"Scope1\";pointer1=ptr;pointer2=ptr;");

  // The plug-in's answer is the call's answer, a warning included.
  dmf.setStatus("IsDeviceReady", code(0xBFFA4444));
  EXPECT_EQ(vexa_IsDeviceReady("Scope2", VI_NULL, VI_NULL), code(0xBFFA4444));
  dmf.setStatus("IsDeviceReady", 0x3FFA0001);
  EXPECT_EQ(vexa_IsDeviceReady("Scope2", VI_NULL, VI_NULL), 0x3FFA0001);
  dmf.setStatus("IsDeviceReady", 0);

  // A device set up for remote use, or a debug session, is still asked on its own plug-in.
  EXPECT_EQ(vexa_IsDeviceReady("Remote1", VI_NULL, VI_NULL), 0);
  EXPECT_EQ(dmf.countOf("IsDeviceReady"), 4);
  EXPECT_FALSE(mapped("libvexaremote.so"));
}

TEST(DeviceReadiness, TheResourcesConfiguredLanguageWins) {
  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  dmf.reset();
  ASSERT_EQ(vexa_setGlobalLanguage(0), 0);
  EXPECT_EQ(vexa_IsDeviceReady("GermanScope", VI_NULL, VI_NULL), 0);
  EXPECT_EQ(vexa_getGlobalLanguage(), 2);
  // The plug-in gets the caller's name, not the resolved one.
  ASSERT_EQ(dmf.countOf("IsDeviceReady"), 1);
  EXPECT_EQ(dmf.calls().back().args, "resourceName=\"GermanScope\";pointer1=null;pointer2=null;");
  EXPECT_EQ(vexa_QVIsDeviceReady("GermanScope", VI_NULL, VI_NULL, 0, VI_NULL), 0);
  EXPECT_EQ(vexa_getGlobalLanguage(), 2);
}

TEST(DeviceReadiness, FailuresAreRecordedForTheProcess) {
  takeProcessError();
  ASSERT_EQ(vexa_setGlobalLanguage(3), 0);
  EXPECT_EQ(vexa_IsDeviceReady(VI_NULL, VI_NULL, VI_NULL), code(0xBFFA0058));
  EXPECT_EQ(takeProcessError(), code(0xBFFA0058));
  EXPECT_EQ(vexa_getGlobalLanguage(), 0);  // stored before the name was looked at

  EXPECT_EQ(vexa_IsDeviceReady("NoSuchDevice", VI_NULL, VI_NULL), code(0xBFFF0011));
  EXPECT_EQ(takeProcessError(), code(0xBFFF0011));
  // A device whose identifier no plug-in serves.
  EXPECT_EQ(vexa_IsDeviceReady("Odd1", VI_NULL, VI_NULL), code(0xBFFA4022));
  EXPECT_EQ(takeProcessError(), code(0xBFFA4022));
  // A list goes to the channel expansion plug-in, which has no readiness question.
  EXPECT_EQ(vexa_IsDeviceReady("Scope1,Scope2", VI_NULL, VI_NULL), code(0xBFFA0011));
  EXPECT_EQ(takeProcessError(), code(0xBFFA0011));
}

TEST(OpenSessionsInformation, AsksThePluginOfTheResource) {
  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  dmf.reset();
  int a = 0;
  dmf.setStatus("GetOpenSessionsInformation", code(0xBFFA4321));
  EXPECT_EQ(vexa_GetOpenSessionsInformation("Scope1", &a, VI_NULL, &a), code(0xBFFA4321));
  dmf.setStatus("GetOpenSessionsInformation", 0);
  ASSERT_EQ(dmf.countOf("GetOpenSessionsInformation"), 1);
  EXPECT_EQ(dmf.calls().back().args,
            "resourceName=\"Scope1\";pointer1=ptr;pointer2=null;pointer3=ptr;");

  takeProcessError();
  EXPECT_EQ(vexa_GetOpenSessionsInformation("Scope1,Scope2", VI_NULL, VI_NULL, VI_NULL),
            code(0xBFFA0011));
  EXPECT_EQ(takeProcessError(), code(0xBFFA0011));
  EXPECT_EQ(vexa_GetOpenSessionsInformation(VI_NULL, VI_NULL, VI_NULL, VI_NULL), code(0xBFFA0058));
  EXPECT_EQ(takeProcessError(), code(0xBFFA0058));
}

TEST(HostReadiness, AsksTheDevicePluginInTheHostLanguage) {
  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  dmf.reset();
  char text[64] = "untouched";
  // A pending error of an earlier call is cleared first.
  ASSERT_EQ(Ivi_SetErrorInfo(VI_NULL, VI_FALSE, code(0xBFFA1111), 0, VI_NULL), 0);
  ASSERT_EQ(vexa_setGlobalLanguage(2), 0);
  EXPECT_EQ(vexa_QVIsDeviceReady("Scope1", VI_NULL, VI_NULL, sizeof text, text), 0);
  EXPECT_EQ(vexa_getGlobalLanguage(), 0);  // no graphical host in this process: English
  EXPECT_EQ(takeProcessError(), 0);
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(vexa_QVIsDeviceReserved("Scope1", VI_NULL, VI_NULL, sizeof text, text), 0);
  const std::vector<RecordedCall> calls = dmf.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "QVIsDeviceReady");
  EXPECT_EQ(calls[0].args,
            "resourceName=\"Scope1\";pointer1=null;pointer2=null;errorTextSize=64;errorText=ptr;");
  EXPECT_EQ(calls[1].name, "QVIsDeviceReserved");

  // The plug-in's own failure: its result, the buffer left to it.
  dmf.setStatus("QVIsDeviceReserved", code(0xBFFA4567));
  EXPECT_EQ(vexa_QVIsDeviceReserved("Scope1", VI_NULL, VI_NULL, sizeof text, text),
            code(0xBFFA4567));
  dmf.setStatus("QVIsDeviceReserved", 0);
  EXPECT_STREQ(text, "untouched");
}

TEST(HostReadiness, TheCallsOwnFailureFillsTheBuffer) {
  char text[256] = "untouched";
  // The channel expansion plug-in has no host readiness questions.
  EXPECT_EQ(vexa_QVIsDeviceReady("Scope1,Scope2", VI_NULL, VI_NULL, sizeof text, text),
            code(0xBFFA0011));
  EXPECT_STRNE(text, "untouched");
  EXPECT_GT(std::strlen(text), 0u);
  EXPECT_EQ(takeProcessError(), 0);  // taken with the text

  // Size 0 writes nothing and leaves the error pending.
  std::strcpy(text, "untouched");
  EXPECT_EQ(vexa_QVIsDeviceReserved("NoSuchDevice", VI_NULL, VI_NULL, 0, text), code(0xBFFF0011));
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(takeProcessError(), code(0xBFFF0011));

  // A short buffer takes the text cut to its size.
  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(vexa_QVIsDeviceReady(VI_NULL, VI_NULL, VI_NULL, sizeof small, small), code(0xBFFA0058));
  EXPECT_EQ(small[3], '\0');
  EXPECT_EQ(takeProcessError(), 0);
}

TEST(RemoteControl, ReachesTheRemotePluginWithoutASession) {
  void* remote = dlopen("libvexaremote.so", RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(remote, nullptr) << dlerror();
  auto setStatus = reinterpret_cast<void (*)(ViStatus)>(dlsym(remote, "remoteprobe_setStatus"));
  auto calls = reinterpret_cast<const char* (*)()>(dlsym(remote, "remoteprobe_calls"));
  ASSERT_TRUE(setStatus && calls);
  int a = 0;
  EXPECT_EQ(vexa_FreeServer(12345), 0);  // no session has this handle: passed on all the same
  EXPECT_EQ(vexa_AllocateServer(&a, 77), 0);
  setStatus(code(0xBFFA1234));
  EXPECT_EQ(vexa_RevokeControl(VI_NULL, VI_NULL), code(0xBFFA1234));
  setStatus(0x3FFA0002);
  EXPECT_EQ(vexa_FreeServer(0), 0x3FFA0002);
  setStatus(0);
  EXPECT_STREQ(calls(),
               "FreeServer(12345);AllocateServer(ptr,77);RevokeControl(0,null);FreeServer(0);");
}

// Own process (CTest entry without libvexaremote.so on the loader path).
TEST(RemoteControlMissing, EveryCallFailsAndTriesTheLoadAgain) {
  for (int i = 0; i < 2; ++i) {
    takeProcessError();
    EXPECT_EQ(vexa_FreeServer(VI_NULL), code(0xBFFA9170));
    EXPECT_EQ(takeProcessError(), code(0xBFFA9170));
    EXPECT_EQ(vexa_FreeServer(5), code(0xBFFA9170));
    EXPECT_EQ(vexa_AllocateServer(VI_NULL, 0), code(0xBFFA9170));
    EXPECT_EQ(vexa_RevokeControl(0, VI_NULL), code(0xBFFA9170));
  }
  EXPECT_FALSE(mapped("libvexaremote.so"));
}

}  // namespace
