// The synchronisation library stand-in as the plug-in drives it: zuMeld_Initiate starts every
// listed session through the vexa_InitiateAcquisition of this process, the ordered call log,
// errors scripted with their text, and the variant without zuMeld_Synchronize.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <mutex>
#include <string>
#include <vector>

#include "TestStatus.h"
#include "zumeld_standin.h"

namespace {

struct Started {
  std::mutex mutex;
  std::vector<ViSession> handles;
  std::vector<unsigned long> threads;
  ViSession failing = 0;
};

// A function-local static, so the exported function and the fixture share one instance that is
// built on first use.
Started& started() {
  static Started s;
  return s;
}

}  // namespace

// Found by the stand-in in the process's global scope, as libvexa's would be.
extern "C" __attribute__((visibility("default"))) ViStatus vexa_InitiateAcquisition(ViSession vi) {
  // Only the handle equal to failing returns the error status; the tests use nonzero handles, so a
  // failing value of 0 lets every session start.
  Started& s = started();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.handles.push_back(vi);
  s.threads.push_back(static_cast<unsigned long>(pthread_self()));
  return vi == s.failing ? static_cast<ViStatus>(0xBFFA4100u) : 0;
}

namespace {

class Initiate : public ::testing::Test {
 protected:
  void SetUp() override {
    zumeldstandin_Reset();
    std::lock_guard<std::mutex> lock(started().mutex);
    started().handles.clear();
    started().threads.clear();
    started().failing = 0;
  }
};

TEST_F(Initiate, StartsEachListedSessionInOrderOnTheCallingThreadUntilOneFails) {
  struct Case {
    std::vector<ViSession> handles;
    ViSession failing;
    ViStatus expected;
    std::vector<ViSession> reached;
  } cases[] = {
      {{21, 22}, 0, 0, {21, 22}},
      {{21, 22, 23}, 22, static_cast<ViStatus>(0xBFFA4100u), {21, 22}},
      {{}, 0, 0, {}},
  };
  // With 22 failing among 21, 22, 23, starting stops at 22 and its status is returned; 23 is never
  // reached. An empty list returns 0 and starts nothing.
  for (Case& c : cases) {
    SetUp();
    started().failing = c.failing;
    EXPECT_EQ(zuMeld_Initiate(static_cast<ViUInt32>(c.handles.size()), c.handles.data()),
              c.expected);
    EXPECT_EQ(started().handles, c.reached);
    // Every start must run on the test's own thread, which shows that zuMeld_Initiate calls
    // through synchronously.
    for (unsigned long t : started().threads) {
      EXPECT_EQ(t, static_cast<unsigned long>(pthread_self()));
    }
  }
  // A scripted answer starts nothing.
  SetUp();
  ViSession h[2] = {21, 22};
  // The script covers one call; it returns -5 and no session reaches vexa_InitiateAcquisition.
  ASSERT_EQ(zumeldstandin_ScriptStatus("zuMeld_Initiate", -5, 1), 0);
  EXPECT_EQ(zuMeld_Initiate(2, h), -5);
  EXPECT_TRUE(started().handles.empty());
}

TEST_F(Initiate, TheOrderedLogKeepsEveryCallWithItsHandlesAndMinTime) {
  ViSession h[2] = {5, 6};
  ASSERT_EQ(zuMeld_ConfigureForHomogeneousTriggers(2, h), 0);
  ASSERT_EQ(zuMeld_Synchronize(2, h, 0.0), 0);
  ASSERT_EQ(zuMeld_ConfigureForHomogeneousTriggers(1, h), 0);
  ASSERT_EQ(zuMeld_Initiate(2, h), 0);
  ASSERT_EQ(zumeldstandin_LogSize(), 4);
  struct Expected {
    const char* function;
    ViInt32 count;
  } expected[] = {{"zuMeld_ConfigureForHomogeneousTriggers", 2},
                  {"zuMeld_Synchronize", 2},
                  {"zuMeld_ConfigureForHomogeneousTriggers", 1},
                  {"zuMeld_Initiate", 2}};
  long long previous = 0;
  for (ViInt32 i = 0; i < 4; ++i) {
    char name[64] = "";
    ViSession handles[4] = {};
    ViReal64 minTime = -1;
    long long when = 0;
    // LogAt returns the handle count of the entry. Every entry starts with handle 5 because the
    // same array is passed each time, and minTime overwrites the -1 preset with 0.0 even for calls
    // that take no time. The time stamps never decrease.
    EXPECT_EQ(zumeldstandin_LogAt(i, name, 64, handles, 4, &minTime, &when), expected[i].count);
    EXPECT_STREQ(name, expected[i].function);
    EXPECT_EQ(handles[0], 5);
    EXPECT_EQ(minTime, 0.0);
    EXPECT_GE(when, previous);
    previous = when;
  }
  // An eight-byte buffer holds seven characters plus the terminator, so the name is cut to
  // "zuMeld_" while the count 2 is still returned. Null outputs are accepted.
  char cut[8] = "";
  EXPECT_EQ(zumeldstandin_LogAt(1, cut, 8, nullptr, 0, nullptr, nullptr), 2);
  EXPECT_STREQ(cut, "zuMeld_");
  // Indices outside 0 to 3 return -1.
  EXPECT_EQ(zumeldstandin_LogAt(4, nullptr, 0, nullptr, 0, nullptr, nullptr), -1);
  EXPECT_EQ(zumeldstandin_LogAt(-1, nullptr, 0, nullptr, 0, nullptr, nullptr), -1);
  zumeldstandin_Reset();
  EXPECT_EQ(zumeldstandin_LogSize(), 0);
}

TEST_F(Initiate, AnErrorScriptedWithItsTextSetsTheExtendedErrorText) {
  ViSession h[2] = {5, 6};
  ASSERT_EQ(zumeldstandin_ScriptError("zuMeld_Synchronize", -5, "sync failed", 1), 0);
  // A null buffer asks only for the length: 0 before any scripted error, 11 for "sync failed" and
  // 5 for "other".
  EXPECT_EQ(zuMeld_GetExtendedErrorInfo(nullptr, 0), 0);  // not answered yet
  EXPECT_EQ(zuMeld_Synchronize(2, h, 0.0), -5);
  char text[32] = "";
  EXPECT_EQ(zuMeld_GetExtendedErrorInfo(text, 32), 11);
  EXPECT_STREQ(text, "sync failed");
  // The script is used up; a later text replaces the scripted one.
  EXPECT_EQ(zuMeld_Synchronize(2, h, 0.0), 0);
  zumeldstandin_SetExtendedErrorText("other");
  EXPECT_EQ(zuMeld_GetExtendedErrorInfo(nullptr, 0), 5);
  // A plain script drops the text again.
  ASSERT_EQ(zumeldstandin_ScriptError("zuMeld_Initiate", -7, "not started", 1), 0);
  ASSERT_EQ(zumeldstandin_ScriptStatus("zuMeld_Initiate", -7, 1), 0);
  EXPECT_EQ(zuMeld_Initiate(2, h), -7);
  // The length is still 5, so the text set earlier, "other", is what remains.
  EXPECT_EQ(zuMeld_GetExtendedErrorInfo(nullptr, 0), 5);
  EXPECT_EQ(zumeldstandin_ScriptError("zuMeld_IsDone", -5, "x", 1),
            static_cast<ViStatus>(0xBFFA0078u));
}

TEST(ZumeldVariant, TheNoSyncVariantLacksOnlyZuMeldSynchronize) {
  void* lib = dlopen(VEXA_ZUMELD_NOSYNC, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  EXPECT_EQ(dlsym(lib, "zuMeld_Synchronize"), nullptr);
  for (const char* name : {"zuMeld_ConfigureForHomogeneousTriggers", "zuMeld_Initiate",
                           "zuMeld_GetExtendedErrorInfo", "zuMeld_SynchronizeWithOptions"}) {
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  }
  using Configure = ViStatus (*)(ViUInt32, ViSession[]);
  // Looked up and called directly to show that the variant still works without zuMeld_Synchronize.
  auto configure =
      reinterpret_cast<Configure>(dlsym(lib, "zuMeld_ConfigureForHomogeneousTriggers"));
  ViSession h[1] = {9};
  ASSERT_NE(configure, nullptr);
  EXPECT_EQ(configure(1, h), 0);
  dlclose(lib);
}

}  // namespace
