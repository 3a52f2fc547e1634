// The trace records of the opening and closing exports, read back from the call-logging
// stand-in's log (VIGIL_STANDIN_LOG), entry by entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "VigilLogFile.h"
#include "vexa.h"

namespace {

// This string is 33 characters, which is the total=33 in the optionString entry; "Dev1" shows
// total=4, so total counts characters without the terminator.
constexpr const char* kSim = "Simulate=1,DriverSetup=Model:3470";

using vigiltest::logPath;
// Each entry without its cookie number: "Param 2 resourceName type=45 ...".
inline std::vector<std::string> entries() { return vigiltest::logEntriesWithoutCookie(); }

using vigiltest::expectEntries;

// Each test checks the whole log from its first entry, so SetUp has to leave the log empty and no
// error pending.
class OpenCloseTrace : public ::testing::Test {
 protected:
  // Each test starts with no pending VI_NULL error and an empty log.
  void SetUp() override {
    // Reading the pending VI_NULL error takes it, so no earlier failure carries over into this
    // test's records.
    std::vector<char> text(8192);
    ViStatus code = 0;
    (void)vexa_GetError(VI_NULL, &code, -1, text.data());
    // Deleting the log means only this test's calls appear. If the file is missing, std::remove
    // just fails and nothing else happens.
    std::remove(logPath().c_str());
  }
};

// With a null handle pointer the opening fails. Its returns are only dummyerror and FuncReturn
// (EndReturns 2); no "*vi" entry appears.
TEST_F(OpenCloseTrace, OpeningWithoutHandlePointerRecordsNoSessionOnReturn) {
  EXPECT_LT(vexa_InitWithOptions("Dev1", VI_TRUE, VI_FALSE, kSim, nullptr), 0);
  expectEntries({
      "GetCookie api=17 function=1 one=1 name=vexa_InitWithOptions",
      "Param 0 dummyerror type=14 element=8 total=8",
      "Param 1 dummysessn type=14 element=8 total=8 data=0",
      "Param 2 resourceName type=45 element=1 total=4 data=\"Dev1\"",
      "Param 3 idQuery type=21 element=2 total=2 data=1",
      "Param 4 resetDevice type=21 element=2 total=2 data=0",
      "Param 5 optionString type=45 element=1 total=33 data=\"Simulate=1,DriverSetup=Model:3470\"",
      "Param 6 vi type=36 element=8 total=8",
      "EndParams 7",
      "Return 0 dummyerror type=45 element=1",
      "FuncReturn 1 (null) type=23 element=4 total=4",
      "EndReturns 2",
      "FreeCookie",
  });
}

// A null option string is logged as a pointer (type=14, total=8), not as text. After the opening,
// dummysessn is returned as "Dev1", and the close's dummysessn carries "Dev1" when it is called.
TEST_F(OpenCloseTrace, OpeningRecordsTheNewSessionAndClosingItsName) {
  ViSession vi = 0;
  ASSERT_EQ(vexa_InitWithOptions("Dev1", VI_TRUE, VI_FALSE, nullptr, &vi), 0);
  ASSERT_EQ(vexa_close(vi), 0);
  // The handle's decimal text is the data of the "*vi" return and of the close's vi parameter.
  const std::string handle = std::to_string(vi);
  expectEntries({
      "GetCookie api=17 function=1 one=1 name=vexa_InitWithOptions",
      "Param 0 dummyerror type=14",
      "Param 1 dummysessn type=14 element=8 total=8",
      "Param 2 resourceName type=45",
      "Param 3 idQuery type=21",
      "Param 4 resetDevice type=21",
      "Param 5 optionString type=14 element=8 total=8",
      "Param 6 vi type=36 element=8 total=8",
      "EndParams 7",
      "Return 0 dummyerror type=45 element=1 total=0",
      "Return 1 dummysessn type=45 element=1 total=4 data=\"Dev1\"",
      "Return 2 *vi type=35 element=4 total=4 data=" + handle,
      "FuncReturn 3 (null) type=23 element=4 total=4 data=0 success=1",
      "EndReturns 4",
      "FreeCookie",
      "GetCookie api=17 function=2 one=1 name=vexa_close",
      "Param 0 dummyerror type=14 element=8 total=8",
      "Param 1 dummysessn type=45 element=1 total=4 data=\"Dev1\"",
      "Param 2 vi type=35 element=4 total=4 data=" + handle,
      "EndParams 3",
      "Return 0 dummyerror type=45 element=1 total=0",
      "FuncReturn 1 (null) type=23 element=4 total=4 data=0 success=1",
      "EndReturns 2",
      "FreeCookie",
  });
}

// vexa_init logs six parameters (EndParams 6) and no optionString. Releasing a live handle
// succeeds with success=1; releasing VI_NULL fails with success=0.
TEST_F(OpenCloseTrace, InitRecordsSixInputsAndReleasingNoSessionDescribesTheFailure) {
  ViSession vi = 0;
  ASSERT_EQ(vexa_init("Dev1", VI_TRUE, VI_FALSE, &vi), 0);
  EXPECT_EQ(ReleaseSessionForServer(vi), 0);
  // 0xBFFA1190 read as unsigned is 3220836752 (191·2^24 + 250·65536 + 17·256 + 144), the data of
  // the failing FuncReturn below.
  EXPECT_EQ(ReleaseSessionForServer(VI_NULL), static_cast<ViStatus>(0xBFFA1190u));
  // The entries are kept so the failure's dummyerror return can be checked after the comparison.
  // That return is the fourth entry from the end, before FuncReturn, EndReturns and FreeCookie.
  const std::vector<std::string> got = entries();
  const std::string handle = std::to_string(vi);
  expectEntries({
      "GetCookie api=17 function=0 one=1 name=vexa_init",
      "Param 0 dummyerror",
      "Param 1 dummysessn type=14",
      "Param 2 resourceName",
      "Param 3 idQuery",
      "Param 4 resetDevice",
      "Param 5 vi type=36",
      "EndParams 6",
      "Return 0 dummyerror",
      "Return 1 dummysessn",
      "Return 2 *vi type=35 element=4 total=4 data=" + handle,
      "FuncReturn 3",
      "EndReturns 4",
      "FreeCookie",
      "GetCookie api=17 function=233 one=1 name=vexa_ReleaseSessionForServer",
      "Param 0 dummyerror",
      "Param 1 dummysessn type=45 element=1 total=4 data=\"Dev1\"",
      "Param 2 vi type=35",
      "EndParams 3",
      "Return 0 dummyerror type=45 element=1 total=0",
      "FuncReturn 1 (null) type=23 element=4 total=4 data=0 success=1",
      "EndReturns 2",
      "FreeCookie",
      "GetCookie api=17 function=233 one=1 name=vexa_ReleaseSessionForServer",
      "Param 0 dummyerror",
      "Param 1 dummysessn type=45 element=1 total=0",
      "Param 2 vi type=35 element=4 total=4 data=0",
      "EndParams 3",
      "Return 0 dummyerror type=45 element=1",
      "FuncReturn 1 (null) type=23 element=4 total=4 data=3220836752 success=0",
      "EndReturns 2",
      "FreeCookie",
  });
  // The failure's description is the error output.
  EXPECT_EQ(got[got.size() - 4].find("total=0"), std::string::npos) << got[got.size() - 4];
}

// vexa_close(VI_NULL) leaves an error pending. The log is then deleted, so only the two text reads
// are recorded.
TEST_F(OpenCloseTrace, ErrorTextsRecordTheirOutputsOnReturn) {
  char text[256] = {};
  ViStatus code = 0;
  (void)vexa_close(VI_NULL);
  std::remove(logPath().c_str());
  // A size query with no buffer records the error code (3220836752, that is 0xBFFA1190) and
  // returns the length n as FuncReturn data.
  const ViStatus n = vexa_GetError(VI_NULL, &code, 0, nullptr);
  ASSERT_GT(n, 1);
  // Language 3 is logged as its own parameter. The message comes back as an errorMessage return.
  ASSERT_EQ(vexa_GetErrorMessageWithLanguage(VI_NULL, 0x3FFA4001, 256, text, 3), 0);
  expectEntries({
      "GetCookie api=17 function=62 one=1 name=vexa_GetError",
      "Param 0 dummyerror",
      "Param 1 dummysessn type=45 element=1 total=0",
      "Param 2 vi type=35",
      "Param 3 errorCode type=24 element=8 total=8",
      "Param 4 bufferSize type=3 element=4 total=4 data=0",
      "EndParams 5",
      "Return 0 dummyerror type=45 element=1 total=0",
      "Return 1 *errorCode type=3 element=4 total=4 data=3220836752",
      // No buffer: no "description" entry.
      ("FuncReturn 2 (null) type=23 element=4 total=4 data=" + std::to_string(n)).c_str(),
      "EndReturns 3",
      "FreeCookie",
      "GetCookie api=17 function=241 one=1 name=vexa_GetErrorMessageWithLanguage",
      "Param 0 dummyerror",
      "Param 1 dummysessn type=45 element=1 total=0",
      "Param 2 vi type=35",
      "Param 3 errorCode type=23 element=4 total=4",
      "Param 4 bufferSize type=3 element=4 total=4 data=256",
      "Param 5 language type=3 element=4 total=4 data=3",
      "EndParams 6",
      "Return 0 dummyerror type=45 element=1 total=0",
      "Return 1 errorMessage type=45 element=1",
      "FuncReturn 2 (null) type=23 element=4 total=4 data=0 success=1",
      "EndReturns 3",
      "FreeCookie",
  });
}

}  // namespace
