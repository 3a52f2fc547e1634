// A multi-instrument session through libvexa's public C interface: opened over two simulated
// digitizers, asked for its channel names, closed, with what the children, the engine and the
// error records saw.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DigitizerLog.h"
#include "MultiInstrument.h"
#include "ivi_standin_control.h"
#include "vexa.h"

namespace {

// Returned for channel index 9 on a session whose two instruments give 8 channels.
constexpr ViStatus kBadChannelIndex = static_cast<ViStatus>(0xBFFA0051u);

// The simulated digitizer's library that serves the children (model 3470).
void* digitizerLibrary() {
  // The static local opens the library once, on the first call, and later calls reuse that handle;
  // it is null if loading failed, which SetUp asserts.
  static void* const library = dlopen("libvexadmf2u.so", RTLD_NOW | RTLD_GLOBAL);
  return library;
}

template <class F>
F control(const char* name) {
  // Prefixes name with "vexaDMF_" and casts whatever dlsym finds to F.
  return reinterpret_cast<F>(dlsym(digitizerLibrary(), (std::string("vexaDMF_") + name).c_str()));
}

// Reads a session-level string attribute from the engine (empty channel name) and expects the read
// to succeed.
std::string engineText(ViSession vi, ViAttr id) {
  char text[256] = {};
  EXPECT_EQ(0, Ivi_GetAttributeViString(vi, "", id, 0, sizeof text, text));
  return text;
}

class MultiInstrumentTest : public ::testing::Test {
 protected:
  // Resets the plug-in's controls and VI_NULL's error, then records how many engine sessions are
  // open so a test can check that none leak.
  void SetUp() override {
    ASSERT_NE(nullptr, digitizerLibrary()) << dlerror();
    control<void (*)()>("standin_reset")();
    Ivi_ClearErrorInfo(VI_NULL);
    engineSessions = ivistandin_OpenSessionCount();
  }
  void TearDown() override {
    // Tests that close the session themselves set vi back to VI_NULL, so it is not closed a second
    // time here.
    if (vi != VI_NULL) vexa_close(vi);
  }

  ViStatus open(const char* resource = "DuvidA,DuvidB") {
    return vexa_InitWithOptions(resource, VI_FALSE, VI_FALSE, kOptions, &vi);
  }

  // Gives access to the calls the digitizer plug-in recorded, with each call's resource and
  // options.
  DigitizerLog log{digitizerLibrary(), "vexaDMF_"};
  ViSession vi = VI_NULL;
  ViInt32 engineSessions = 0;
};

TEST_F(MultiInstrumentTest, OpensOneChildPerInstrumentWithTheParentInItsOptions) {
  ASSERT_EQ(0, open());
  ASSERT_NE(VI_NULL, vi);
  std::vector<DigitizerCall> opens;
  for (const DigitizerCall& c : log.calls())
    if (c.function == "InitWithOptions") opens.push_back(c);
  ASSERT_EQ(2u, opens.size());
  // Each child gets the parent's options plus the parent's handle and the resource with commas
  // turned into '|'. For a parent handle of 5:
  // "...Model:3470;ParentSession:5;ParentResource:DuvidA|DuvidB".
  const std::string expected = std::string(kOptions) + ";ParentSession:" + std::to_string(vi) +
                               ";ParentResource:DuvidA|DuvidB";
  EXPECT_EQ("DuvidA", opens[0].resource);
  EXPECT_EQ("DuvidB", opens[1].resource);
  for (const DigitizerCall& c : opens) EXPECT_EQ(expected, c.options);
  EXPECT_EQ("DuvidA,DuvidB", engineText(vi, 1050304));  // VEXA_ATTR_RESOURCE_DESCRIPTOR
  EXPECT_EQ("Model:3470", engineText(vi, 1050007));     // VEXA_ATTR_DRIVER_SETUP
}

TEST_F(MultiInstrumentTest, NamesTheChannelsOfEveryInstrumentInOrder) {
  ASSERT_EQ(0, open());
  // Channel indexes are 1-based across instruments: 1 to 4 are DuvidA/0 to /3 and 5 to 8 are
  // DuvidB/0 to /3.
  const char* const expected[] = {"DuvidA/0", "DuvidA/1", "DuvidA/2", "DuvidA/3",
                                  "DuvidB/0", "DuvidB/1", "DuvidB/2", "DuvidB/3"};
  for (ViInt32 index = 1; index <= 8; ++index) {
    char name[256] = {};
    EXPECT_EQ(0, vexa_GetChannelName(vi, index, sizeof name, name)) << index;
    EXPECT_STREQ(expected[index - 1], name);
  }
  char name[256] = {};
  EXPECT_EQ(kBadChannelIndex, vexa_GetChannelName(vi, 9, sizeof name, name));
  // "DuvidA/1,DuvidA/0" and its terminating zero.
  EXPECT_EQ(18, vexa_GetChannelNameFromString(vi, "1,0", 0, nullptr));
}

TEST_F(MultiInstrumentTest, ClosesTheChildrenLastOpenedFirst) {
  ASSERT_EQ(0, open());
  ASSERT_EQ(0, vexa_close(vi));
  std::vector<std::string> closing;
  for (const DigitizerCall& c : log.calls())
    if (c.function == "DisableParentSessionAutoClose" || c.function == "close")
      closing.push_back(c.function + " " + c.resource);
  // Children close in reverse order of opening, and each close is preceded by
  // DisableParentSessionAutoClose for that child.
  EXPECT_EQ((std::vector<std::string>{"DisableParentSessionAutoClose DuvidB", "close DuvidB",
                                      "DisableParentSessionAutoClose DuvidA", "close DuvidA"}),
            closing);
  EXPECT_EQ(engineSessions, ivistandin_OpenSessionCount());
  // The closed handle is unknown; vi is then reset so that TearDown leaves it alone.
  EXPECT_EQ(kInvalidSession, vexa_close(vi));
  vi = VI_NULL;
}

TEST_F(MultiInstrumentTest, ACallAnswersTheWarningLeftOnTheSessionButNotAnError) {
  ASSERT_EQ(0, open());
  const struct {
    ViStatus recorded, answered;
  } cases[] = {{kWarning, kWarning}, {kRefused, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recorded);
    // Cleared in every round so one case's record does not carry over into the next.
    ASSERT_EQ(0, Ivi_ClearErrorInfo(vi));
    if (c.recorded != 0) {
      ASSERT_EQ(0, Ivi_SetErrorInfo(vi, VI_FALSE, c.recorded, 0, "left"));
    }
    EXPECT_EQ(c.answered, vexa_LockSession(vi, nullptr));
    EXPECT_EQ(c.answered, vexa_UnlockSession(vi, nullptr));
    // The text queries answer their own value instead.
    char name[256] = {};
    EXPECT_EQ(0, vexa_GetChannelName(vi, 1, sizeof name, name));
    EXPECT_EQ(18, vexa_GetChannelNameFromString(vi, "1,0", 0, nullptr));
  }
  ASSERT_EQ(0, Ivi_ClearErrorInfo(vi));
}

TEST_F(MultiInstrumentTest, TheGraphicalHostOpensAndClosesWithoutErrorText) {
  // Stays "untouched" if a successful open and close write no error text.
  char text[256] = "untouched";
  ASSERT_EQ(0, vexa_QVInitWithOptions("DuvidA,DuvidB", VI_FALSE, VI_FALSE, kOptions, &vi,
                                      sizeof text, text));
  EXPECT_STREQ("untouched", text);
  char name[256] = {};
  EXPECT_EQ(0, vexa_GetChannelName(vi, 5, sizeof name, name));
  EXPECT_STREQ("DuvidB/0", name);
  EXPECT_EQ(0, vexa_QVClose(vi, sizeof text, text));
  EXPECT_EQ(engineSessions, ivistandin_OpenSessionCount());
  vi = VI_NULL;
}

TEST_F(MultiInstrumentTest, AFailedChildCloseStillEndsTheSession) {
  ASSERT_EQ(0, open());
  control<ViStatus (*)(const char*, const char*, ViStatus, const char*)>(
      "standin_setResourceStatus")("DuvidB", "close", kRefused, "close refused for the test");
  EXPECT_EQ(kRefused, vexa_close(vi));
  control<void (*)()>("standin_reset")();
  // The refused child stays open in its plug-in, but nothing of the session is left: the
  // plug-in's engine record is gone and the handle is unknown.
  EXPECT_EQ(kInvalidSession, Ivi_LockSession(vi, nullptr));
  EXPECT_EQ(kInvalidSession, vexa_close(vi));
  char name[256] = {};
  EXPECT_EQ(kInvalidSession, vexa_GetChannelName(vi, 1, sizeof name, name));
  vi = VI_NULL;
}

TEST_F(MultiInstrumentTest, RealInstrumentsInTwoChassisAreRefused) {
  ViSession refused = 42;
  EXPECT_EQ(kNotInOneChassis,
            vexa_InitWithOptions("DuvidA,DuvidB", VI_FALSE, VI_FALSE, "", &refused));
  EXPECT_EQ(VI_NULL, refused);
  ViStatus code = 0;
  char text[1024] = {};
  // The refusal is recorded on VI_NULL, with text naming the chassis problem and the instrument
  // DuvidB.
  EXPECT_EQ(0, vexa_GetError(VI_NULL, &code, sizeof text, text));
  EXPECT_EQ(kNotInOneChassis, code);
  EXPECT_NE(std::string::npos, std::string(text).find("same chassis")) << text;
  EXPECT_NE(std::string::npos, std::string(text).find("DuvidB")) << text;
  EXPECT_EQ(engineSessions, ivistandin_OpenSessionCount());
}

}  // namespace
