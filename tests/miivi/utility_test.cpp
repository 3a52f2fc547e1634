// Option-string information and interchange-check warnings against the stand-in engine, with a
// wrapper factory that lets a test change one answer of the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "foundation/Exception.h"
#include "ivi_standin_control.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/iviwrapper/IviWrapperFactory.h"
#include "miivi/utility/OptionStringInformation.h"
#include "miivi/utility/interchangeWarnings.h"

namespace {

// A negative status that tests force onto engine calls and then expect back as the thrown
// exception's code.
constexpr ViStatus kError = -1074135024;

// A wrapper whose DriverSetup attribute reads as a chosen text (the engine's buffer rule), and
// whose interchange warnings can be made to fail when fetched.
class ScriptedWrapper : public miivi::IviWrapper {
 public:
  // A null driverSetup leaves every attribute read to the base wrapper; a non-zero fetchResult
  // replaces the status of each interchange-warning fetch that is not a size query.
  ScriptedWrapper(ViSession vi, const std::string* driverSetup, ViStatus fetchResult)
      : IviWrapper(vi), driverSetup_(driverSetup), fetchResult_(fetchResult) {}

  // Answers one attribute id with the scripted text, by the engine's buffer rule: for "Model:3470"
  // the size needed is 11, so size 0 returns 11 and writes nothing, size 8 writes "Model:3" and
  // returns 11, and size 11 writes it all and returns 0.
  ViStatus getAttributeViString(ViConstString channel, ViAttr id, ViInt32 flags, ViInt32 size,
                                ViChar value[], ViInt32 noThrow) override {
    // Other ids, no scripted text or a zero session go to the base wrapper unchanged.
    if (!driverSetup_ || id != 1050007 || getViSession() == 0)
      return IviWrapper::getAttributeViString(channel, id, flags, size, value, noThrow);
    const ViInt32 needed = static_cast<ViInt32>(driverSetup_->size() + 1);
    if (size == 0) return needed;
    const std::size_t n = std::min<std::size_t>(driverSetup_->size(), size - 1);
    std::memcpy(value, driverSetup_->data(), n);
    value[n] = '\0';
    return size >= needed ? 0 : needed;
  }

  // The base call always runs, so the warning is taken from the engine even when its status is
  // then replaced; size queries keep the engine's status, so the caller still learns the length.
  ViStatus getNextInterchangeCheckString(ViInt32 size, ViChar warning[], ViInt32 noThrow) override {
    const ViStatus result = IviWrapper::getNextInterchangeCheckString(size, warning, noThrow);
    return size != 0 && fetchResult_ != 0 ? fetchResult_ : result;
  }

 private:
  // Points at the factory's own member, so the factory must outlive its wrappers, and a later
  // change to its text reaches wrappers already made.
  const std::string* driverSetup_;
  ViStatus fetchResult_;
};

class ScriptedFactory : public miivi::IviWrapperFactoryInterface {
 public:
  // An empty driverSetup gives a null pointer, so the new wrapper defers to the engine for that
  // attribute.
  std::unique_ptr<miivi::IviWrapperInterface> create(ViSession vi) override {
    ++created;
    return std::unique_ptr<miivi::IviWrapperInterface>(
        new ScriptedWrapper(vi, driverSetup.empty() ? nullptr : &driverSetup, 0));
  }
  std::string driverSetup;  // empty: the engine's own answer
  int created = 0;
};

// Compares the engine's open-session count before and after each test, which is how a temporary
// session left open shows.
class OptionStringInformationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ivistandin_ResetControl();
    openBefore = ivistandin_OpenSessionCount();
  }
  void TearDown() override {
    EXPECT_EQ(openBefore, ivistandin_OpenSessionCount()) << "temporary session left open";
    ivistandin_ResetControl();
    // Set by the logical-name test; removed so that later tests do not resolve names through its
    // file.
    unsetenv("VEXA_IVI_LOGICAL_NAMES");
  }
  ViInt32 openBefore = 0;
  ScriptedFactory factory;
};

TEST_F(OptionStringInformationTest, SimulatedSessionWithDriverSetup) {
  miivi::OptionStringInformation info("Dev1", "Simulate=1,DriverSetup=Model:3470", factory, "vexa");
  EXPECT_EQ("Dev1", info.getResourceName());
  EXPECT_EQ("Simulate=1,DriverSetup=Model:3470", info.getOptionString());
  EXPECT_FALSE(info.isLogicalName());
  EXPECT_TRUE(info.isSimulated());
  EXPECT_EQ("Model:3470", info.getDriverSetup());
  EXPECT_EQ(1, ivistandin_CallCount("Ivi_SpecificDriverNew"));
  EXPECT_EQ(1, ivistandin_CallCount("Ivi_Dispose"));
  EXPECT_EQ(2, factory.created);

  miivi::OptionStringInformation plain("Dev1", "", factory, "vexa");
  EXPECT_FALSE(plain.isSimulated());
  EXPECT_EQ("", plain.getDriverSetup());
}

TEST_F(OptionStringInformationTest, LongDriverSetupIsTakenWholeFromTheOptionString) {
  struct Case {
    std::size_t optionLength;  // DriverSetup length written in the option string
    std::string engineAnswer;  // what the engine says (empty: the stand-in's own, 511 at most)
    std::size_t expectedLength;
    char expectedFirst;
  };
  const std::string other511(511, 'y');
  const std::string other510(510, 'y');
  // The option string's text wins only when the engine's is a prefix of it: at 600 the engine
  // keeps 511 'x's, a prefix, so all 600 are taken from the options, while 511 'y's are no prefix
  // and stay.
  const Case cases[] = {
      {510, "", 510, 'x'},        // below the engine's limit: the engine's value
      {510, other510, 510, 'y'},  // taken from the engine, not from the option string
      {511, "", 511, 'x'},        // exactly the limit, nothing longer to find
      {600, "", 600, 'x'},        // the engine keeps 511; the option string has it whole
      {600, other511, 511, 'y'},  // engine text that is no prefix of the option's stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.optionLength);
    factory.driverSetup = c.engineAnswer;
    const std::string options = "Simulate=1,DriverSetup=" + std::string(c.optionLength, 'x');
    miivi::OptionStringInformation info("Dev1", options.c_str(), factory, "vexa");
    const std::string setup = info.getDriverSetup();
    EXPECT_EQ(c.expectedLength, setup.size());
    // Comparing with a run of expectedFirst checks which source the text came from, as well as its
    // length.
    EXPECT_EQ(std::string(setup.size(), c.expectedFirst), setup);
  }
}

TEST_F(OptionStringInformationTest, FailuresRaiseAndStillDisposeOfTheTemporarySession) {
  // Only the next call of that name fails, and it comes after the temporary session is open.
  ASSERT_EQ(0, ivistandin_ForceNextResult("Ivi_GetAttributeViString", kError));
  try {
    miivi::OptionStringInformation info("Dev1", "Simulate=1", factory, "vexa");
    FAIL() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(kError, e.status.code);
    EXPECT_NE(nullptr, std::strstr(e.what(), "\"line\":1475,"));
  }
  // The session is disposed of although the constructor throws.
  EXPECT_EQ(1, ivistandin_CallCount("Ivi_Dispose"));

  // The engine refuses the options: no temporary session, nothing to dispose.
  try {
    miivi::OptionStringInformation info("Dev1", "Bogus=1", factory, "vexa");
    FAIL() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_LT(e.status.code, 0);
    EXPECT_NE(nullptr, std::strstr(e.what(), "\"line\":33,"));
  }
  // Counts are not reset between the two halves, so 1 means nothing was disposed of here.
  EXPECT_EQ(1, ivistandin_CallCount("Ivi_Dispose"));
}

// "myscope" finds the line for "MyScope", and the caller's options follow the file's after a
// comma.
TEST_F(OptionStringInformationTest, LogicalNameResolvesThroughTheEngine) {
  const std::string path = ::testing::TempDir() + "miivi_logical_names";
  std::ofstream(path) << "MyScope|PXI1Slot2|Simulate=1,DriverSetup=Model:3470\n";
  setenv("VEXA_IVI_LOGICAL_NAMES", path.c_str(), 1);
  miivi::OptionStringInformation info("myscope", "RangeCheck=0", factory, "vexa");
  EXPECT_TRUE(info.isLogicalName());
  EXPECT_EQ("PXI1Slot2", info.getResourceName());
  EXPECT_EQ("Simulate=1,DriverSetup=Model:3470,RangeCheck=0", info.getOptionString());
  EXPECT_TRUE(info.isSimulated());
  EXPECT_EQ("Model:3470", info.getDriverSetup());
}

TEST_F(OptionStringInformationTest, NameThatIsNotTextInTheLocaleRaisesTheConversionStatus) {
  try {
    // The byte \xE4 does not convert under the "C" locale, so construction fails before any engine
    // call.
    miivi::OptionStringInformation info("Ger\xE4t", "Simulate=1", factory, "vexa");  // "C" locale
    FAIL() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(-52027, e.status.code);
    EXPECT_NE(nullptr, std::strstr(e.what(),
                                   "\"error_constant\":\"err\",\"file\":\"zusstutf8/mbsToUtf8\","
                                   "\"line\":77,\"component\":\"vexa\""))
        << e.what();
  }
  EXPECT_EQ(0, ivistandin_CallCount("Ivi_SpecificDriverNew"));
}

class InterchangeWarnings : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, Ivi_SpecificDriverNew("vexa", "Simulate=1", &vi)); }
  void TearDown() override {
    Ivi_Dispose(vi);
    ivistandin_ResetControl();
  }
  ViSession vi = 0;
};

TEST_F(InterchangeWarnings, JoinsPendingWarningsAndEndsWithOneNul) {
  std::string none = "x";
  // Warnings are appended to what the string already holds, and one NUL is added even when none is
  // pending.
  miivi::collectInterchangeWarnings(vi, none);
  EXPECT_EQ(std::string("x\0", 2), none);

  ASSERT_EQ(0, ivistandin_QueueInterchangeWarning(vi, "A"));
  ASSERT_EQ(0, ivistandin_QueueInterchangeWarning(vi, "B"));
  std::string two;
  miivi::collectInterchangeWarnings(vi, two);
  // A blank line, CR LF twice, joins the two warnings: 1 + 4 + 1 bytes of text plus the NUL make
  // 7.
  EXPECT_EQ(std::string("A\r\n\r\nB\0", 7), two);

  std::string again;  // consumed
  miivi::collectInterchangeWarnings(vi, again);
  EXPECT_EQ(std::string("\0", 1), again);
}

TEST_F(InterchangeWarnings, FailingFetchStopsWithTheReservedBytes) {
  ASSERT_EQ(0, ivistandin_QueueInterchangeWarning(vi, "AB"));
  ScriptedWrapper wrapper(vi, nullptr, 0x3FFA0001);
  std::string text;
  miivi::appendInterchangeWarnings(wrapper, text);
  // The size query passes unchanged, so room for "AB" is reserved and filled before the replaced
  // status stops the loop; the expected four bytes keep that room as written.
  EXPECT_EQ(std::string("AB\0\0", 4), text);
}

TEST_F(InterchangeWarnings, EngineErrorRaisesAndKeepsWhatWasRead) {
  ASSERT_EQ(0, ivistandin_QueueInterchangeWarning(vi, "A"));
  ASSERT_EQ(0, ivistandin_QueueInterchangeWarning(vi, "B"));
  std::string text;
  // The size query and fetch of "A" run; the next size query fails.
  struct FailThird : miivi::IviWrapper {
    using IviWrapper::IviWrapper;
    // Counts size queries and fetches alike, so the third call is the size query for "B".
    int calls = 0;
    ViStatus getNextInterchangeCheckString(ViInt32 size, ViChar w[], ViInt32 noThrow) override {
      if (++calls == 3) ivistandin_ForceNextResult("Ivi_GetNextInterchangeCheckString", kError);
      return IviWrapper::getNextInterchangeCheckString(size, w, noThrow);
    }
  } failing(vi);
  EXPECT_THROW(miivi::appendInterchangeWarnings(failing, text), zuerr::Exception);
  // What was appended before the throw stays, and no closing NUL is added.
  EXPECT_EQ("A", text);
}

}  // namespace
