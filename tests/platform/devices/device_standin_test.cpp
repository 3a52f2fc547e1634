// The device plug-in stand-in: per-name statuses, recording, the engine session of
// InitWithOptions, and copies of one plug-in that never answer for each other.
#include "device_standin.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "ivi_engine.h"
#include "vexa.h"

namespace {

const std::string kDevices = VEXA_DEVICES_DIR;

// dlopen of a path already loaded returns the same handle, so the constructor resets the controls
// and records that earlier tests left in it.
struct Device {
  explicit Device(const std::string& set) {
    // RTLD_GLOBAL makes this copy's symbols available to libraries loaded after it.
    handle = dlopen((kDevices + "/" + set + "/libvexadmf2u.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    reset();
  }
  template <class F>
  F fn(const char* name) {
    void* p = dlsym(handle, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F>(p);
  }
  void reset() { fn<vexa_device_reset_fn>("vexaDMF_standin_reset")(); }
  void setStatus(const char* name, ViStatus s) {
    fn<vexa_device_setStatus_fn>("vexaDMF_standin_setStatus")(name, s);
  }
  int count() { return fn<vexa_device_callCount_fn>("vexaDMF_standin_callCount")(); }
  // Formats record i as name(arguments); callAt must answer 0 for an index within the record.
  std::string args(int i) {
    char name[64], args[256];
    EXPECT_EQ(fn<vexa_device_callAt_fn>("vexaDMF_standin_callAt")(i, name, 64, args, 256), 0);
    return std::string(name) + "(" + args + ")";
  }
  void* handle;
};

using InitFn = ViStatus (*)(ViConstString, ViBoolean, ViBoolean, ViConstString, ViSession*);
using CloseFn = ViStatus (*)(ViSession);

TEST(DeviceStandin, InitWithOptionsOpensAnEngineSessionUnlessItsStatusIsAnError) {
  Device d("standard");
  auto init = d.fn<InitFn>("vexaDMF_InitWithOptions");
  auto close = d.fn<CloseFn>("vexaDMF_close");

  ViSession vi = 0;
  ASSERT_EQ(init("PXI1Slot2", 1, 0, "Simulate=1, DriverSetup=Model:3470", &vi), 0);
  ASSERT_NE(vi, 0u);
  ViBoolean simulate = 0;
  // Read straight from the engine: the handle the plug-in returned is an engine session that took
  // the option string's settings.
  EXPECT_EQ(Ivi_GetAttributeViBoolean(vi, "", 1050005, 0, &simulate), 0);
  EXPECT_EQ(simulate, 1);
  EXPECT_EQ(close(vi), 0);
  EXPECT_LT(close(vi), 0);  // the engine no longer knows it

  // An error status answers without opening a session, so none stays 0.
  d.setStatus("InitWithOptions", static_cast<ViStatus>(0xBFFA4001u));
  ViSession none = 0;
  EXPECT_EQ(init("PXI1Slot2", 0, 0, "", &none), static_cast<ViStatus>(0xBFFA4001u));
  EXPECT_EQ(none, 0u);

  // A positive status lets the call go on to the engine, which refuses the unknown option.
  d.setStatus("InitWithOptions", 0x3FFA0001);
  EXPECT_LT(init("PXI1Slot2", 0, 0, "NoSuchOption=1", &none), 0);  // the engine's error
  EXPECT_EQ(none, 0u);

  // Every call is recorded, failing ones included: three inits and two closes.
  ASSERT_EQ(d.count(), 5);
  EXPECT_EQ(d.args(0),
            "InitWithOptions(resourceName=\"PXI1Slot2\";idQuery=1;resetDevice=0;"
            "optionString=\"Simulate=1, DriverSetup=Model:3470\";vi=ptr;)");
  EXPECT_EQ(d.args(1), "close(vi=" + std::to_string(vi) + ";)");
}

TEST(DeviceStandin, RecordsNullTextsAndPointersAndAnswersEachNamesStatus) {
  Device d("standard");
  using GetChannelName = ViStatus (*)(ViSession, ViInt32, ViInt32, ViChar[]);
  using SetString = ViStatus (*)(ViSession, ViConstString, ViAttr, ViConstString);
  auto get = d.fn<GetChannelName>("vexaDMF_GetChannelName");
  auto set = d.fn<SetString>("vexaDMF_SetAttributeViString");
  d.setStatus("GetChannelName", 0x3FFA0002);
  EXPECT_EQ(get(3, 1, 0, nullptr), 0x3FFA0002);
  // The status set for GetChannelName does not reach SetAttributeViString, which answers 0.
  EXPECT_EQ(set(3, nullptr, 1150001, "x"), 0);
  // A null output buffer is recorded as null, and a null text as (null).
  EXPECT_EQ(d.args(0), "GetChannelName(vi=3;index=1;bufferSize=0;channelString=null;)");
  EXPECT_EQ(d.args(1),
            "SetAttributeViString(vi=3;channelList=(null);attributeId=1150001;"
            "value=\"x\";)");
}

// The tests' support asks for the log from the start; a call made while recording is off still
// answers its switches but leaves no entry.
TEST(DeviceStandin, RecordsOnlyWhileRecordingIsOn) {
  Device d("standard");
  auto setRecording = d.fn<vexa_device_setRecording_fn>("vexaDMF_standin_setRecording");
  auto close = d.fn<CloseFn>("vexaDMF_close");
  d.setStatus("close", 0x3FFA0004);
  EXPECT_EQ(close(1), 0x3FFA0004);
  setRecording(0);
  EXPECT_EQ(close(2), 0x3FFA0004);
  // Clears the record of close(1); recording stays off.
  d.reset();  // keeps recording off
  d.setStatus("close", 0x3FFA0005);
  EXPECT_EQ(close(3), 0x3FFA0005);
  // Neither close(2) nor close(3) left an entry.
  EXPECT_EQ(d.count(), 0);
  setRecording(1);
  EXPECT_EQ(close(4), 0x3FFA0005);
  ASSERT_EQ(d.count(), 1);
  EXPECT_EQ(d.args(0), "close(vi=4;)");
}

TEST(DeviceStandin, CopiesLoadedTogetherKeepTheirOwnControlsAndRecords) {
  Device full("standard");
  Device three("three");
  // Two variants loaded together are separate objects with separate state.
  ASSERT_NE(full.handle, three.handle);
  full.setStatus("close", 0x3FFA0003);
  auto closeFull = full.fn<CloseFn>("vexaDMF_close");
  auto closeThree = three.fn<CloseFn>("vexaDMF_close");
  EXPECT_EQ(closeFull(0), 0x3FFA0003);
  // The status set on one copy does not reach the other.
  EXPECT_NE(closeThree(0), 0x3FFA0003);
  EXPECT_EQ(full.count(), 1);
  EXPECT_EQ(three.count(), 1);
  // What each copy exports is fixed by its variant.
  EXPECT_EQ(dlsym(three.handle, "vexaDMF_ConfigureVertical"), nullptr);
  EXPECT_NE(dlsym(full.handle, "vexaDMF_ConfigureVertical"), nullptr);
  // SetQVRTTLSIndex is exported only by the standard variant.
  EXPECT_NE(dlsym(full.handle, "SetQVRTTLSIndex"), nullptr);
  EXPECT_EQ(dlsym(three.handle, "SetQVRTTLSIndex"), nullptr);
}

}  // namespace
