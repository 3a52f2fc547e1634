// With the call-logging stand-in on the loader path (one process for this configuration).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "VigilLogFile.h"
#include "telemetry/IOTraceLinker.h"
#include "telemetry/TraceRecord.h"

namespace {

using iotracetools::TraceRecord;
using vigiltest::clearLog;
using vigiltest::logLines;
using Lines = std::vector<std::string>;

// The stand-in's controls, looked up in the library the gate loaded.
template <class Fn>
Fn control(const char* name) {
  // RTLD_NOLOAD only finds a library that is already loaded and never loads one, so a null handle
  // means the gate never bound libVigilLog.so. The dlclose below drops only the reference this
  // call added.
  void* library = dlopen("libVigilLog.so", RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(library, nullptr);
  // The pointer is used after dlclose. That relies on the library staying loaded through the
  // handle the gate opened earlier, since this lookup added just one reference.
  Fn fn = reinterpret_cast<Fn>(dlsym(library, name));
  dlclose(library);
  return fn;
}

// Each control looks its symbol up again on every call. The toggler thread in the concurrency test
// calls setMode this way in a tight loop.
void setMode(int32_t mode) { control<void (*)(int32_t)>("VigilStandinSetMode")(mode); }
void setClearCookie(int32_t clear) {
  control<void (*)(int32_t)>("VigilStandinSetClearCookie")(clear);
}
int32_t liveCookies() { return control<int32_t (*)()>("VigilStandinLiveCookies")(); }

class Trace : public ::testing::Test {
 protected:
  void SetUp() override {
    // The gate is asked first so the library is bound before control() looks it up. The assertion
    // also requires the mode to read 0 here, which TearDown restores after every test.
    ASSERT_FALSE(iotracetools::traceGate().isEnabled());  // binds; the mode starts at 0
    setMode(1);
    // With clearing off, the library leaves each cookie in place, so TraceRecord itself must send
    // FreeCookie.
    setClearCookie(0);
    clearLog();
  }
  void TearDown() override {
    setMode(0);
    // Any cookie handed out during the test and neither freed nor cleared would leave this count
    // above 0.
    EXPECT_EQ(liveCookies(), 0);
  }
};

// vexa_ConfigureVertical(vi, channelList, range, ...) on handle 0, failing.
TEST_F(Trace, HandleZeroCallSendsThePlaceholdersWithoutIntch) {
  {
    TraceRecord trace(4, "vexa_ConfigureVertical");
    ASSERT_TRUE(trace.active());
    // On handle 0 the resource name is not sent: dummysessn goes out as an empty text, and no
    // dummyintch entry follows. Compare the session call in the next test.
    trace.beginParams(0, "ignored for handle 0");
    uint32_t vi = 0;
    // The last argument is the type code that appears as type=35 in the log. The size 4 is logged
    // both as element and as total.
    trace.addScalarParam("vi", &vi, 4, 35);
    const char* channelList = "0,1";
    trace.addStringParam("channelList", channelList);
    double range = 2.5;
    trace.addScalarParam("range", &range, 8, 19);
    const char* nullText = nullptr;
    // A null text is logged as type 14 with 8 zero bytes, not as an empty string.
    trace.addStringParam("offsetList", nullText);
    trace.endParams();
    int32_t numWfms = 7;
    // This status is negative as an int32_t. FuncReturn logs it as the unsigned value 3220836752
    // with success=0.
    int32_t status = static_cast<int32_t>(0xBFFA1190u);
    ASSERT_TRUE(trace.beginReturns());
    // Whatever is written into errorText() is sent by returnErrorText as the dummyerror return.
    // Here that is 23 characters, which gives total=23.
    std::strcpy(trace.errorText(), "Invalid session handle.");
    trace.returnErrorText();
    // On handle 0 the warnings are dropped, so *numWfms becomes return 1 right after dummyerror.
    trace.returnWarnings("not sent on handle 0");
    trace.addReturn("*numWfms", &numWfms, 4, 4, 3);
    trace.finish(status);
  }
  const Lines expected = {
      "GetCookie 1 api=17 function=4 one=1 name=vexa_ConfigureVertical",
      "Param 1 0 dummyerror type=14 element=8 total=8 data=0",
      "Param 1 1 dummysessn type=45 element=1 total=0 data=\"\"",
      "Param 1 2 vi type=35 element=4 total=4 data=0",
      "Param 1 3 channelList type=45 element=1 total=3 data=\"0,1\"",
      "Param 1 4 range type=19 element=8 total=8 data=4612811918334230528",
      "Param 1 5 offsetList type=14 element=8 total=8 data=0",
      "EndParams 1 6",
      "Return 1 0 dummyerror type=45 element=1 total=23 data=\"Invalid session handle.\"",
      "Return 1 1 *numWfms type=3 element=4 total=4 data=7",
      "FuncReturn 1 2 (null) type=23 element=4 total=4 data=3220836752 success=0",
      "EndReturns 1 3",
      "FreeCookie 1",
  };
  Lines lines = logLines();
  ASSERT_EQ(lines.size(), expected.size());
  // Cookie serials count over the whole process: compare with the serial masked.
  auto masked = [](std::string line) {
    // The cookie serial is the second space-separated field. For example, "GetCookie 17 api=..."
    // becomes "GetCookie # api=...".
    size_t begin = line.find(' ') + 1;
    size_t end = line.find(' ', begin);
    return line.replace(begin, (end == std::string::npos ? line.size() : end) - begin, "#");
  };
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(masked(lines[i]), masked(expected[i]));
}

TEST_F(Trace, SessionCallSendsItsNameCutTo255AndItsWarnings) {
  std::string longName(300, 'r');
  {
    TraceRecord trace(9, "vexa_InitiateAcquisition");
    // A session call sends the name cut to 255 characters and adds a dummyintch parameter. That
    // gives 11 lines: GetCookie, three Params, EndParams, three Returns, FuncReturn, EndReturns
    // and FreeCookie.
    trace.beginParams(77, longName.c_str());
    trace.endParams();
    ASSERT_TRUE(trace.beginReturns());
    trace.returnErrorText();
    trace.returnWarnings("w1;w2");
    // Because the text is not terminated, only sizeof out bounds it, so it is logged with total=4.
    char out[4] = {'a', 'b', 'c', 'd'};  // not terminated: bounded by its size
    trace.addStringReturn("name", out, sizeof out);
    // This status is positive, so FuncReturn reports success=1.
    trace.finish(0x3FFA0001);
  }
  Lines lines = logLines();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_NE(lines[2].find("dummysessn type=45 element=1 total=255 data=\"" +
                          longName.substr(0, 255) + "\""),
            std::string::npos);
  EXPECT_NE(lines[3].find(" 2 dummyintch type=14 element=8 total=8 data=0"), std::string::npos);
  EXPECT_NE(lines[4].find("EndParams"), std::string::npos);
  EXPECT_NE(lines[5].find(" 0 dummyerror type=45 element=1 total=0"), std::string::npos);
  EXPECT_NE(lines[6].find(" 1 dummyintch type=45 element=1 total=5 data=\"w1;w2\""),
            std::string::npos);
  EXPECT_NE(lines[7].find(" 2 name type=45 element=1 total=4 data=\"abcd\""), std::string::npos);
  EXPECT_NE(lines[8].find("success=1"), std::string::npos);  // a warning is a success
  EXPECT_NE(lines[9].find("EndReturns"), std::string::npos);
  EXPECT_NE(lines[10].find("FreeCookie"), std::string::npos);
}

TEST_F(Trace, SessionCreatingCallSendsTheNewHandle) {
  {
    TraceRecord trace(1, "vexa_InitWithOptions");
    // The parameters carry dummysessn as an 8-byte zero rather than a name. returnCreated sends
    // the resource name and the new handle as returns 1 and 2, which puts FuncReturn at 3 and
    // EndReturns at 4.
    trace.beginCreationParams();
    trace.endParams();
    uint32_t newVi = 1234;
    ASSERT_TRUE(trace.beginReturns());
    trace.returnErrorText();
    trace.returnCreated("PXI1Slot2", "*newVi", &newVi);
    trace.finish(0);
  }
  Lines lines = logLines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_NE(lines[2].find(" 1 dummysessn type=14 element=8 total=8 data=0"), std::string::npos);
  EXPECT_NE(lines[3].find("EndParams"), std::string::npos);
  EXPECT_NE(lines[4].find(" 0 dummyerror"), std::string::npos);
  EXPECT_NE(lines[5].find(" 1 dummysessn type=45 element=1 total=9 data=\"PXI1Slot2\""),
            std::string::npos);
  EXPECT_NE(lines[6].find(" 2 *newVi type=35 element=4 total=4 data=1234"), std::string::npos);
  EXPECT_NE(lines[7].find(" 3 (null) type=23"), std::string::npos);
  EXPECT_NE(lines[8].find("EndReturns"), std::string::npos);
  EXPECT_NE(lines[8].find(" 4"), std::string::npos);
}

TEST_F(Trace, ModeZeroAsksForNoCookieAndModeOneTracesTheNextCallFromItsStart) {
  // The mode is read when the record is built. With mode 0 no cookie is requested, and turning
  // tracing on later does not start the trace halfway.
  setMode(0);
  {
    TraceRecord trace(4, "vexa_ConfigureVertical");
    EXPECT_FALSE(trace.active());
    trace.beginParams(5, "x");
    trace.endParams();
    setMode(1);  // switched on during the call: this call stays untraced
    EXPECT_FALSE(trace.beginReturns());
    trace.finish(0);
  }
  EXPECT_TRUE(logLines().empty());
  {
    TraceRecord trace(4, "vexa_ConfigureVertical");
    EXPECT_TRUE(trace.active());
  }
  Lines lines = logLines();
  ASSERT_FALSE(lines.empty());
  // rfind(prefix, 0) == 0 is a starts-with test, used the same way throughout this file.
  EXPECT_EQ(lines[0].rfind("GetCookie", 0), 0u);
}

// A cookie taken at entry always goes back, even when tracing is switched off before the end
// or the call leaves early.
TEST_F(Trace, CookieIsFreedWhenTracingStopsDuringTheCall) {
  {
    TraceRecord trace(4, "vexa_ConfigureVertical");
    trace.beginParams(5, "x");
    trace.endParams();
    // Tracing stops after the parameters went out. beginReturns then fails, yet the destructor
    // still frees the cookie, giving GetCookie, three Params, EndParams and FreeCookie.
    setMode(0);
    EXPECT_FALSE(trace.beginReturns());
    EXPECT_FALSE(trace.active());
  }
  Lines lines = logLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines.back().rfind("FreeCookie", 0), 0u);
  setMode(1);
  clearLog();
  { TraceRecord abandoned(4, "vexa_ConfigureVertical"); }
  lines = logLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines.back().rfind("FreeCookie", 0), 0u);
}

TEST_F(Trace, CookieClearedByTheLibraryIsNotFreedAgain) {
  // The library clears the cookie at EndReturns, so the record must not free it again, and the log
  // ends there.
  setClearCookie(1);
  {
    TraceRecord trace(4, "vexa_ConfigureVertical");
    trace.beginParams(0, nullptr);
    trace.endParams();
    ASSERT_TRUE(trace.beginReturns());
    trace.returnErrorText();
    trace.finish(0);
  }
  Lines lines = logLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("EndReturns", 0), 0u);
  for (const std::string& l : lines) EXPECT_EQ(l.rfind("FreeCookie", 0), std::string::npos);
}

// Many threads trace at once while the tool switches tracing on and off: every cookie handed
// out comes back exactly once (the stand-in counts them) and nothing races.
TEST_F(Trace, ConcurrentCallsWhileTheModeChanges) {
  std::atomic<bool> stop{false};
  std::thread toggler([&] {
    // This loop alternates between modes 0 and 1 as fast as it can until the callers are done.
    for (int i = 0; !stop.load(); ++i) setMode(i % 2);
  });
  std::vector<std::thread> callers;
  for (int t = 0; t < 6; ++t)
    callers.emplace_back([t] {
      for (int i = 0; i < 300; ++i) {
        TraceRecord trace(4, "vexa_ConfigureVertical");
        trace.beginParams(static_cast<uint32_t>(t + 1), "dev");
        trace.endParams();
        // beginReturns is false when tracing was off at entry or was switched off during the call.
        // In that case finish is skipped, and any cookie taken goes back through the destructor.
        if (trace.beginReturns()) {
          trace.returnErrorText();
          trace.finish(0);
        }
      }
    });
  for (auto& c : callers) c.join();
  stop = true;
  toggler.join();
  setMode(1);
  Lines lines = logLines();
  size_t cookies = 0, frees = 0;
  for (const std::string& l : lines) {
    if (l.rfind("GetCookie", 0) == 0) ++cookies;
    if (l.rfind("FreeCookie", 0) == 0) ++frees;
  }
  // Equal counts mean each GetCookie has its FreeCookie. TearDown also checks that the library
  // holds no live cookie.
  EXPECT_EQ(cookies, frees);
}

}  // namespace
